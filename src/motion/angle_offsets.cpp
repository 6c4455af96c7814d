/*
 * Builds the offset controls and runs the exchanges behind their buttons. Replies come back
 * through one route into DecodeOffsetsReply(), which updates the shared offsets and both entries,
 * whichever command caused them. The four changing commands share OffsetAdjustSequence(): it locks
 * the tabs, lets the new captions paint, sends the request, has each dependent read again and then
 * restores the window. The sequence is a coroutine on the window's own event loop, so its order of
 * steps and its early exits matter.
 */
#include "motion/angle_offsets.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string_view>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "motion/motion_log.h"
#include "wire/offset_wire.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_display.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/digit_spinner.h"
#include "widgets/led_display.h"

namespace kvx {

namespace {

// Shown at the start and put back after each sequence, so both places must use the same text.
const QString kGroupCaption = QStringLiteral("Angle Offsets Adjustment");

}  // namespace

AngleOffsets::AngleOffsets(FeatureContext& ctx, QObject* parent)
    : QObject(parent),
      link_(ctx.link),
      shared_(ctx.shared),
      status_(ctx.status),
      window_(ctx.window),
      tabs_(ctx.tabs) {
    // The entries must exist before the route does: its handler writes through panCorLed_ and
    // tiltCorLed_, which are null until Build() has run.
    Build(ctx.sections.Get(Section::Offsets));
    route_ = link_.Route({CommandCode::CmdSetOffsets, CommandCode::CmdAlignCenter, CommandCode::CmdAlignCoordinates,
                          CommandCode::CmdZeroOffsets, CommandCode::CmdGetOffsets},
                         [this](std::span<const std::uint8_t> reply) { DecodeOffsetsReply(reply); });
    // The start-up step awaits the query, so it ends only when the request has.
    ctx.startup.Register("QueryOffsets", [this]() -> QCoro::Task<> { co_await QueryOffsets(); });
}

// Members go in reverse order, so yield_ is destroyed first; a sequence waiting in it resumes with
// false and returns while the labels, link reference and entries are still there.
AngleOffsets::~AngleOffsets() = default;

void AngleOffsets::Build(QWidget* outer) {
    auto* frame = new QFrame(outer);
    frame->setObjectName(QStringLiteral("AngleOffsetsFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->addWidget(frame);
    outerLayout->addStretch(1);
    QWidget* section = frame;
    auto* v = new QVBoxLayout(section);
    label2_6_ = new QLabel(kGroupCaption, section);
    label2_6_->setObjectName(QStringLiteral("Label2(6)"));
    QFont bold = label2_6_->font();
    bold.setBold(true);
    label2_6_->setFont(bold);
    v->addWidget(label2_6_);

    auto* row = new QHBoxLayout;
    auto* grid = new QGridLayout;
    // One row for each axis. The bound serves as both limits: 180 lets pan run from -180 to 180,
    // 90 lets tilt run from -90 to 90.
    const struct {
        const char* label;
        const char* caption;
        const char* led;
        const char* buttons;
        double bound;
        const char* role;
        const char* clear;
    } axes[] = {{"Label2(4)", "Pan", "PanCorLED", "PanCorBut", 180.0, "Pan offset", "ClrLEDBut(2)"},
                {"Label2(5)", "Tilt", "TiltCorLED", "TiltCorBut", 90.0, "Tilt offset", "ClrLEDBut(3)"}};
    for (int i = 0; i < 2; ++i) {
        const auto& a = axes[i];
        auto* label = new QLabel(QString::fromLatin1(a.caption), section);
        label->setObjectName(QString::fromLatin1(a.label));
        auto* entry = new DigitSpinner(QString::fromLatin1(a.led), QString::fromLatin1(a.buttons), section);
        entry->setEntryName(QString::fromLatin1(a.role));
        entry->setBounds({-a.bound, a.bound, DigitSpinner::Precision::Double});
        entry->addClearButton(QString::fromLatin1(a.clear));
        entry->setMaximumWidth(240);
        label->setBuddy(entry->display());
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(entry, i, 1);
        (i == 0 ? panCorLed_ : tiltCorLed_) = entry;
    }
    row->addLayout(grid);
    row->addSpacing(12);

    auto* buttons = new QVBoxLayout;
    auto* getAlignBut = Button(section, "GetAlignBut", "Get Current Offsets", "Retrieve The Current Offset Values");
    auto* zeroOffBut = Button(section, "ZeroOffBut", "Zero Offsets", "Clear Offset Values To Zero");
    auto* setCorBut = Button(section, "SetCorBut", "Set Angle Offsets",
                             "Align Platform So The Centered Positions Are Offset By The Entered Values");
    auto* alignCorBut = Button(section, "AlignCorBut", "Align To Coordinates",
                               "Align Platform So The Current Position Equals The Entered Values");
    auto* alignCenBut = Button(section, "AlignCenBut", "Align To Center",
                               "Align Platform So The Current Position Equals 0/0");
    for (auto* b : {getAlignBut, zeroOffBut, setCorBut, alignCorBut, alignCenBut}) buttons->addWidget(b);
    row->addLayout(buttons);
    v->addLayout(row);

    // The returned task is dropped here and below. A QCoro task starts at once and carries on
    // without its Task object, so the click handler returns at the first suspension.
    connect(getAlignBut, &QPushButton::clicked, this, [this] { QueryOffsets(); });
    connect(zeroOffBut, &QPushButton::clicked, this, [this] { OffsetAdjustSequence(CommandCode::CmdZeroOffsets); });
    connect(setCorBut, &QPushButton::clicked, this, [this] { OffsetAdjustSequence(CommandCode::CmdSetOffsets); });
    connect(alignCorBut, &QPushButton::clicked, this,
            [this] { OffsetAdjustSequence(CommandCode::CmdAlignCoordinates); });
    connect(alignCenBut, &QPushButton::clicked, this, [this] { OffsetAdjustSequence(CommandCode::CmdAlignCenter); });
}

// The awaited reply is not used here, because the values reach the entries through the route's
// handler.
QCoro::Task<> AngleOffsets::QueryOffsets() { co_await link_.Request(GetOffsetsRequest()); }

// Keeps only the address, so a dependent must outlive every sequence that may still call it.
void AngleOffsets::AddDependent(OffsetsDependent& dependent) { dependents_.push_back(&dependent); }

// A payload that does not parse changes nothing: the shared offsets and both entries keep their
// values.
void AngleOffsets::DecodeOffsetsReply(std::span<const std::uint8_t> payload) {
    const auto reply = ParseOffsetsReply(payload);
    if (!reply) return WarnIgnoredReply(lcMotion, payload);
    // What the unit holds now replaces whatever was entered.
    shared_.PanOffset = WireToDegrees(reply->pan);
    shared_.TiltOffset = WireToDegrees(reply->tilt);
    panCorLed_->setValue(shared_.PanOffset);
    tiltCorLed_->setValue(shared_.TiltOffset);
}

// Only the group label belongs to this class; the pan and tilt captions are labels of the status
// display, borrowed to show progress.
void AngleOffsets::SetCaptions(const QString& group, const QString& pan, const QString& tilt) {
    label2_6_->setText(group);
    status_.Label2(0)->setText(pan);
    status_.Label2(1)->setText(tilt);
}

QCoro::Task<> AngleOffsets::OffsetAdjustSequence(CommandCode code) {
    tabs_->setEnabled(false);
    window_->setCursor(Qt::WaitCursor);
    SetCaptions(QStringLiteral("Reloading Tables"), QStringLiteral("Reinitializing"), QStringLiteral("Reinitializing"));
    // Without this turn of the event loop the captions and the wait cursor might not be painted
    // before the work starts.
    const bool going = co_await yield_.Once();
    // False means this object is being destroyed, so nothing is restored and no member is touched.
    if (!going) co_return;

    // The entries are read after the yield, not at the click, so an offsets reply decoded in that
    // turn is already in the values sent.
    std::vector<std::uint8_t> request;
    switch (code) {
    case CommandCode::CmdSetOffsets: request = SetOffsetsRequest(panCorLed_->value(), tiltCorLed_->value()); break;
    case CommandCode::CmdAlignCoordinates:
        request = AlignCoordinatesRequest(panCorLed_->value(), tiltCorLed_->value());
        break;
    case CommandCode::CmdAlignCenter: request = AlignCenterRequest(); break;
    // Takes CmdZeroOffsets and also any code not named above, so a new command needs its own case
    // or it will zero the offsets.
    default: request = ZeroOffsetsRequest(); break;
    }
    // Normally ended by this command's offsets reply; a lost or damaged one ends it
    // at its deadline, and the reloads run all the same.
    const Reply reply = co_await link_.Request(std::move(request));
    // The loop keeps iterators into dependents_ across suspensions, so AddDependent() must not be
    // called while a sequence runs: growing the vector would invalidate them.
    for (OffsetsDependent* dependent : dependents_) {
        // A closed link (the program leaving) ends the sequence here: the
        // dependents may be going.
        if (reply.Closed() || !link_.IsOpen()) break;
        // One re-read ends before the next begins, and the link is tested again in between because
        // it can close during any of them.
        co_await dependent->ReadAfterOffsetsChange();
    }
    // Set even when the reply was lost or the loop stopped early, since the unit may have taken
    // the change all the same.
    shared_.status.ResyncDestinations = true;

    SetCaptions(kGroupCaption, QStringLiteral("Pan"), QStringLiteral("Tilt"));
    window_->unsetCursor();
    tabs_->setEnabled(true);
    emit sequenceFinished();
}

}  // namespace kvx
