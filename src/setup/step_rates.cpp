/*
 * Shows each axis's minimum and maximum step rate on a pair of scroll bars, sends them on Set,
 * asks for them on Get and moves the bars to what the replies report. Both axes run through the
 * same code, which takes an Axis and, for the buttons, a command code. The buttons send nothing
 * while the Factory page is locked; the start-up queries and the decoders do not look at the lock.
 */
#include "setup/step_rates.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "codec/command_code.h"
#include "setup/factory_page.h"
#include "setup/setup_log.h"
#include "wire/setup_wire.h"
#include "status/feature_context.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"

namespace kvx {

namespace {
using C = CommandCode;
}  // namespace

StepRates::StepRates(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), page_(setup::FactoryPage::Of(ctx.sections.Get(Section::Factory))) {
    // The bars must exist before the route is set up, since the decoders move them.
    Build(page_.Group(setup::FactoryGroup::MotorSetup));
    route_ = link_.Route({C::CmdPanStepRates, C::CmdTiltStepRates, C::CmdGetMaxSpeeds, C::CmdSetMaxSpeeds},
                         [this](std::span<const std::uint8_t> reply) {
                             if (reply[0] == +C::CmdPanStepRates) DecodePanStepRatesReply(reply);
                             else if (reply[0] == +C::CmdTiltStepRates) DecodeTiltStepRatesReply(reply);
                             else DecodeMaxSpeedReply(reply);
                         });
    ctx.startup.Register("GetPStepBut",
                         [this] { return setup::SendRequest(link_, setup::StepRatesQuery(+C::CmdPanStepRates)); });
    ctx.startup.Register("GetTStepBut",
                         [this] { return setup::SendRequest(link_, setup::StepRatesQuery(+C::CmdTiltStepRates)); });
}

void StepRates::Build(QWidget* group) {
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Pan"), group), 0, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Tilt"), group), 0, 3, 1, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Min Step Rate"), group), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Max Step Rate"), group), 2, 0);
    // The two ranges are offset by one so that there is a valid minimum below every maximum: with
    // the maximum at its lowest, 16, the limit is 15, the lowest minimum.
    pan_.min = setup::MakeValueBar(group, {"PMinScroll", "Label7", 15, 29999, 15, "Pan min step rate"});
    pan_.max = setup::MakeValueBar(group, {"PMaxScroll", "Label1(20)", 16, 30000, 10000, "Pan max step rate"});
    tilt_.min = setup::MakeValueBar(group, {"TMinScroll", "Label1(17)", 15, 29999, 15, "Tilt min step rate"});
    tilt_.max = setup::MakeValueBar(group, {"TMaxScroll", "Label1(21)", 16, 30000, 10000, "Tilt max step rate"});
    int column = 1;
    // The pointers refer to the members pan_ and tilt_, so the handlers may keep them after the
    // loop. Pan fills columns 1 and 2, tilt columns 3 and 4.
    for (Axis* axis : {&pan_, &tilt_}) {
        grid->addWidget(axis->min.bar, 1, column);
        grid->addWidget(axis->min.label, 1, column + 1);
        grid->addWidget(axis->max.bar, 2, column);
        grid->addWidget(axis->max.label, 2, column + 1);
        column += 2;
        // The label follows the bar, so it ends showing the corrected value.
        connect(axis->min.bar, &QScrollBar::valueChanged, this, [this, axis] { KeepMinimumBelowMaximum(*axis); });
    }
    // The click handlers outlive this call, so they copy the code; axis refers to a member, not to
    // a local. The bars are read at the click, not when the buttons are made.
    auto addButtons = [&](const char* set, const char* get, std::uint8_t code, Axis& axis, int col) {
        auto* row = new QHBoxLayout;
        auto* setBut = Button(group, set, QStringLiteral("Set"));
        auto* getBut = Button(group, get, QStringLiteral("Get"));
        row->addWidget(setBut);
        row->addWidget(getBut);
        grid->addLayout(row, 3, col, 1, 2);
        connect(setBut, &QPushButton::clicked, this, [this, code, &axis] {
            if (!page_.Locked()) Send(setup::StepRatesRequest(code, {axis.min.bar->value(), axis.max.bar->value()}));
        });
        connect(getBut, &QPushButton::clicked, this, [this, code] {
            if (!page_.Locked()) Send(setup::StepRatesQuery(code));
        });
    };
    // Columns 1 and 3 are where the loop above placed each axis's bars.
    addButtons("SetPStepBut", "GetPStepBut", +C::CmdPanStepRates, pan_, 1);
    addButtons("SetTStepBut", "GetTStepBut", +C::CmdTiltStepRates, tilt_, 3);
}

// With the maximum at 10000, a minimum dragged to 12000 is set back to 9999. That setValue signals
// again and re-enters here, where 9999 is within the limit, so it stops after one correction.
void StepRates::KeepMinimumBelowMaximum(Axis& axis) {
    const int limit = axis.max.bar->value() - 1;
    if (axis.min.bar->value() > limit) axis.min.bar->setValue(limit);
}

void StepRates::DecodeStepRates(Axis& axis, std::span<const std::uint8_t> reply) {
    // The qualifier is needed: the plain name would find this member function instead of the wire
    // decoder.
    const auto rates = setup::DecodeStepRates(reply);
    if (!rates) return WarnIgnoredReply(lcSetup, reply);
    // The maximum first: set the other way round, a minimum at or above the old
    // maximum would be pulled down to it and show a value the unit does not hold.
    axis.max.bar->setValue(rates->max);
    // With the bars at 15 and 10000 and a reply of 12000 and 20000, the limit is already 19999
    // here and 12000 stays; set first, it would have become 9999.
    axis.min.bar->setValue(rates->min);
}

void StepRates::DecodePanStepRatesReply(std::span<const std::uint8_t> reply) { DecodeStepRates(pan_, reply); }

void StepRates::DecodeTiltStepRatesReply(std::span<const std::uint8_t> reply) { DecodeStepRates(tilt_, reply); }

// Moves the two maximum bars together or, if the reply does not decode, neither. The bars clamp a
// speed outside 16 to 30000.
void StepRates::DecodeMaxSpeedReply(std::span<const std::uint8_t> reply) {
    const auto speeds = setup::DecodeMaxSpeeds(reply);
    if (!speeds) return WarnIgnoredReply(lcSetup, reply);
    pan_.max.bar->setValue(speeds->pan);
    tilt_.max.bar->setValue(speeds->tilt);
}

// The payload is taken by value so that the coroutine owns it after the click handler has returned
// and dropped the task.
QCoro::Task<> StepRates::Send(std::vector<std::uint8_t> payload) { co_await link_.SendCommand(std::move(payload)); }

}  // namespace kvx
