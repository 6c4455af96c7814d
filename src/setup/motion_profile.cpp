/*
 * Shows five pan and tilt pairs of motion settings as scroll bars and exchanges them with the
 * unit. The bars are the only store: a Set button reads them when clicked, and a decoded reply
 * writes them. Start/stop speed, ramp and accel/decel rate travel together in one request, while
 * each auto max speed set has its own. Replies do not return to the button that asked; they arrive
 * through the route, which picks a decoder by the first byte, so a reply nobody asked for is shown
 * in the same way.
 */
#include "setup/motion_profile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "codec/command_code.h"
#include "setup/setup_log.h"
#include "status/feature_context.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"

namespace kvx {

using setup::AxisPair;
using setup::SpeedSet;

// Const because only the widgets behind the pointers change, not the row itself.
void MotionProfile::Row::Show(AxisPair values) const {
    pan.bar->setValue(values.pan);
    tilt.bar->setValue(values.tilt);
}

AxisPair MotionProfile::Row::Values() const { return {pan.bar->value(), tilt.bar->value()}; }

MotionProfile::MotionProfile(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link) {
    // The bars must exist before the route is set up, since the decoders write to them without a
    // null test.
    Build(ctx.sections.Get(Section::MotionParameters));
    route_ = link_.Route({CommandCode::CmdRates, CommandCode::CmdAutoMaxSpeed, CommandCode::CmdRamps},
                         [this](std::span<const std::uint8_t> reply) {
                             if (reply[0] == +CommandCode::CmdRates) DecodeRatesReply(reply);
                             else if (reply[0] == +CommandCode::CmdAutoMaxSpeed) DecodeAutoMaxSpeedReply(reply);
                             else DecodeRampReply(reply);
                         });
    // These three queries cover all five rows: the rates reply brings the first three, and the
    // other two bring one auto max speed set each.
    ctx.startup.Register("GetRateBut", [this] { return setup::SendRequest(link_, setup::RatesQuery()); });
    ctx.startup.Register("GetCMaxBut",
                         [this] { return setup::SendRequest(link_, setup::AutoMaxQuery(SpeedSet::Current)); });
    ctx.startup.Register("GetIMaxBut",
                         [this] { return setup::SendRequest(link_, setup::AutoMaxQuery(SpeedSet::Initial)); });
}

void MotionProfile::Build(QWidget* section) {
    auto* grid = new QGridLayout(section);
    grid->addWidget(new QLabel(QStringLiteral("Pan"), section), 0, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Tilt"), section), 0, 3, 1, 2, Qt::AlignCenter);
    struct RowLayout {
        Row* row;
        const char* caption;
        setup::BarLayout pan;
        setup::BarLayout tilt;
    };
    const RowLayout rows[] = {
        {&safe_, "Start/Stop Speed", {"PSafeScroll", "Label28", 1, 127, 1, "Pan start/stop speed"},
         {"TSafeScroll", "Label29", 1, 127, 1, "Tilt start/stop speed"}},
        {&ramp_, "Move To Ramp", {"PRampScroll", "Label27", 1, 255, 1, "Pan move-to ramp"},
         {"TRampScroll", "Label21", 1, 255, 1, "Tilt move-to ramp"}},
        {&decel_, "Accel/Decel Rate", {"PDecelScroll", "Label35", 1, 63, 1, "Pan accel/decel rate"},
         {"TDecelScroll", "Label36", 1, 63, 1, "Tilt accel/decel rate"}},
        {&top_, "Current Auto Max Speed", {"PTopScroll", "Label30", 1, 255, 1, "Pan current auto max speed"},
         {"TTopScroll", "Label31", 1, 255, 1, "Tilt current auto max speed"}},
        {&iTop_, "Initial Auto Move Max Speed", {"PITopScroll", "Label32", 1, 255, 1, "Pan initial auto max speed"},
         {"TITopScroll", "Label33", 1, 255, 1, "Tilt initial auto max speed"}},
    };
    int line = 1;
    for (const RowLayout& s : rows) {
        s.row->pan = setup::MakeValueBar(section, s.pan);
        s.row->tilt = setup::MakeValueBar(section, s.tilt);
        grid->addWidget(new QLabel(QString::fromLatin1(s.caption), section), line, 0);
        grid->addWidget(s.row->pan.bar, line, 1);
        grid->addWidget(s.row->pan.label, line, 2);
        grid->addWidget(s.row->tilt.bar, line, 3);
        grid->addWidget(s.row->tilt.label, line, 4);
        ++line;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Puts a Set and Get pair in column 5, centred over `span` lines, and returns both buttons so
    // the caller can connect them.
    auto buttons = [&](int atLine, int span, const char* set, const QString& setCaption, const char* get,
                       const QString& getCaption) {
        auto* box = new QHBoxLayout;
        auto* setBut = Button(section, set, setCaption);
        auto* getBut = Button(section, get, getCaption);
        box->addWidget(setBut);
        box->addWidget(getBut);
        grid->addLayout(box, atLine, 5, span, 1, Qt::AlignVCenter);
        return std::make_pair(setBut, getBut);
    };
    const auto [setRate, getRate] = buttons(1, 3, "SetRateBut", QStringLiteral("Set"), "GetRateBut", QStringLiteral("Get"));
    const auto [setCMax, getCMax] =
        buttons(4, 1, "SetCMaxBut", QStringLiteral("Set Cur"), "GetCMaxBut", QStringLiteral("Get Cur"));
    const auto [setIMax, getIMax] =
        buttons(5, 1, "SetIMaxBut", QStringLiteral("Set Init"), "GetIMaxBut", QStringLiteral("Get Init"));
    connect(setRate, &QPushButton::clicked, this,
            [this] { Send(setup::RatesRequest({safe_.Values(), ramp_.Values(), decel_.Values()})); });
    connect(getRate, &QPushButton::clicked, this, [this] { Send(setup::RatesQuery()); });
    connect(setCMax, &QPushButton::clicked, this,
            [this] { Send(setup::AutoMaxRequest(SpeedSet::Current, top_.Values())); });
    connect(getCMax, &QPushButton::clicked, this, [this] { Send(setup::AutoMaxQuery(SpeedSet::Current)); });
    connect(setIMax, &QPushButton::clicked, this,
            [this] { Send(setup::AutoMaxRequest(SpeedSet::Initial, iTop_.Values())); });
    connect(getIMax, &QPushButton::clicked, this, [this] { Send(setup::AutoMaxQuery(SpeedSet::Initial)); });
}

// The reply is decoded as a whole before any bar moves, so a rejected one leaves all six as they
// were.
void MotionProfile::DecodeRatesReply(std::span<const std::uint8_t> reply) {
    const auto p = setup::DecodeRates(reply);
    if (!p) return WarnIgnoredReply(lcSetup, reply);
    // Pan first, then tilt, as the reply lays them out.
    safe_.pan.bar->setValue(p->safe.pan);
    ramp_.pan.bar->setValue(p->ramp.pan);
    decel_.pan.bar->setValue(p->decel.pan);
    safe_.tilt.bar->setValue(p->safe.tilt);
    ramp_.tilt.bar->setValue(p->ramp.tilt);
    decel_.tilt.bar->setValue(p->decel.tilt);
}

// Both speed sets answer with the same code, so the set named in the reply picks the row, not the
// button last clicked.
void MotionProfile::DecodeAutoMaxSpeedReply(std::span<const std::uint8_t> reply) {
    const auto a = setup::DecodeAutoMax(reply);
    if (!a) return WarnIgnoredReply(lcSetup, reply);
    (a->set == SpeedSet::Initial ? iTop_ : top_).Show(a->speeds);
}

// Touches only the move-to ramp row; the other values of the rates group keep what their bars
// show.
void MotionProfile::DecodeRampReply(std::span<const std::uint8_t> reply) {
    if (const auto r = setup::DecodeRamps(reply)) ramp_.Show(*r);
    else WarnIgnoredReply(lcSetup, reply);
}

// The payload is taken by value because the callers pass temporaries that are gone once the click
// handler returns, while the coroutine may still be suspended.
QCoro::Task<> MotionProfile::Send(std::vector<std::uint8_t> payload) {
    co_await link_.SendCommand(std::move(payload));
}

}  // namespace kvx
