/*
 * Builds the centre position and homing groups, sends their commands and shows the unit's replies
 * in labels. One route carries the replies of three commands, and its handler sorts them by their
 * first byte to the two decoders. HomingCycle hands the long procedure to the shared
 * ProcedureRunner, while the index readings arrive separately through the route. homingAnswered_
 * joins the two: the decoder sets it, and the coroutine reads it once the run has ended.
 */
#include "setup/setup_mechanics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/command_code.h"
#include "setup/setup_controls.h"
#include "setup/setup_log.h"
#include "wire/setup_wire.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/messages.h"

namespace kvx {

namespace {
using C = CommandCode;
}  // namespace

SetupMechanics::SetupMechanics(FeatureContext& ctx, ProcedureRunner& procedures, QObject* parent)
    : QObject(parent), link_(ctx.link), messages_(ctx.messages), procedures_(procedures), window_(ctx.window) {
    // Build comes before the route because the decoders write to labels that it creates.
    Build(ctx.sections.Get(Section::SetupMechanics));
    route_ = link_.Route({C::CmdGetCenter, C::CmdSetCenter, C::CmdHomingCycle},
                         [this](std::span<const std::uint8_t> reply) {
                             // The replies to Get and Set Center Pos share one decoder, so a
                             // successful set also refreshes the two centre readings.
                             if (reply[0] == +C::CmdHomingCycle) DecodeHomingReply(reply);
                             else DecodeCenterReply(reply);
                         });
    // This is the query the Get Center Pos button sends, but through SendRequest, whose task the
    // start-up sequence can wait for.
    ctx.startup.Register("GetCenBut", [this] { return setup::SendRequest(link_, {+C::CmdGetCenter}); });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &SetupMechanics::ApplyOneCameraLayout);
}

void SetupMechanics::Build(QWidget* section) {
    auto* column = new QVBoxLayout(section);
    auto* centre = new QGroupBox(QStringLiteral("Center Position"), section);
    auto* grid = new QGridLayout(centre);
    auto* getCen = Button(centre, "GetCenBut", QStringLiteral("Get Center Pos"),
                          QStringLiteral("Returns The Pan & Tilt Resolver Center Readings In Resolver Units"));
    setCenBut_ = Button(
        centre, "SetCenBut", QStringLiteral("Set Center Pos"),
        QStringLiteral("Sets The Current Platform Position As Center Position And Aligns The Resolvers"));
    grid->addWidget(getCen, 0, 0);
    grid->addWidget(setCenBut_, 1, 0);
    grid->addWidget(setup::MakeLabel(centre, "Label2(23)", QStringLiteral("Pan")), 0, 1);
    grid->addWidget(setup::MakeLabel(centre, "Label2(24)", QStringLiteral("Tilt")), 1, 1);
    panCentre_ = setup::MakeLabel(centre, "Label1(18)", QString());
    tiltCentre_ = setup::MakeLabel(centre, "Label1(19)", QString());
    panCentre_->setAccessibleName(QStringLiteral("Pan centre reading"));
    tiltCentre_->setAccessibleName(QStringLiteral("Tilt centre reading"));
    grid->addWidget(panCentre_, 0, 2);
    grid->addWidget(tiltCentre_, 1, 2);
    // The empty fourth column takes the spare width, so the buttons and readings stay together on
    // the left.
    grid->setColumnStretch(3, 1);
    column->addWidget(centre);

    homingBox_ = new QGroupBox(QStringLiteral("Homing"), section);
    // The button, then the two readings one above the other with their captions
    // beside them, then the progress of a running cycle.
    auto* row = new QGridLayout(homingBox_);
    encHomeBut_ = Button(homingBox_, "EncHomeBut", QStringLiteral("Homing Cycle"),
                         QStringLiteral("Realigns Pan to the Index Point, Improves Accuracy"));
    pIndex_ = setup::MakeLabel(homingBox_, "Pindex", QString());
    tIndex_ = setup::MakeLabel(homingBox_, "Tindex", QString());
    pIndex_->setAccessibleName(QStringLiteral("Pan index reading"));
    tIndex_->setAccessibleName(QStringLiteral("Tilt index reading"));
    pIndex_->setMinimumWidth(70);
    row->addWidget(encHomeBut_, 0, 0);
    row->addWidget(setup::MakeLabel(homingBox_, nullptr, QStringLiteral("Pan index:")), 0, 1);
    row->addWidget(pIndex_, 0, 2);
    row->addWidget(setup::MakeLabel(homingBox_, nullptr, QStringLiteral("Tilt index:")), 1, 1);
    row->addWidget(tIndex_, 1, 2);
    row->setColumnStretch(2, 1);
    homingView_ = ProcedureRunner::MakeView(homingBox_, QStringLiteral("Homing cycle"));
    homingView_.progress->setObjectName(QStringLiteral("HomingProgress"));
    homingView_.giveUp->setObjectName(QStringLiteral("HomingGiveUpBut"));
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(homingView_.progress, 1);
    progressRow->addWidget(homingView_.giveUp);
    // Row 2 spans all three columns, giving the progress bar the width of the box.
    row->addLayout(progressRow, 2, 0, 1, 3);
    column->addWidget(homingBox_);
    // One procedure at a time, whichever page started it.
    connect(&procedures_, &ProcedureRunner::runningChanged, encHomeBut_,
            [this](bool running) { encHomeBut_->setEnabled(!running); });
    column->addStretch(1);

    // The clicks do not wait for an answer: the readings change when a reply comes through the
    // route.
    connect(getCen, &QPushButton::clicked, this, [this] { link_.SendCommand({+C::CmdGetCenter}); });
    connect(setCenBut_, &QPushButton::clicked, this, [this] { link_.SendCommand({+C::CmdSetCenter}); });
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // HomingCycle itself has to cope with this object being destroyed meanwhile.
    connect(encHomeBut_, &QPushButton::clicked, this, [this] { HomingCycle(); });
}

// Hides setting the centre and the whole homing group, but leaves Get Center Pos and its two
// readings, so the start-up query still has somewhere to show its answer.
void SetupMechanics::ApplyOneCameraLayout() {
    // The casts give the list a single element type; buttons and labels mixed would not deduce
    // one.
    for (QWidget* w : {static_cast<QWidget*>(encHomeBut_), static_cast<QWidget*>(setCenBut_),
                       static_cast<QWidget*>(pIndex_), static_cast<QWidget*>(tIndex_)})
        w->hide();
    // Its caption with them: nothing is left in it.
    homingBox_->hide();
}

// Both readings change together or not at all: a reply that does not decode is reported and the
// old texts stay.
void SetupMechanics::DecodeCenterReply(std::span<const std::uint8_t> reply) {
    const auto r = setup::DecodeReadings(reply);
    if (!r) return WarnIgnoredReply(lcSetup, reply);
    panCentre_->setText(QString::number(r->pan));
    tiltCentre_->setText(QString::number(r->tilt));
}

// Also runs for a reply that arrives outside a cycle. A reply that does not decode leaves
// homingAnswered_ false, so the cycle then ends as if none had come. Each axis has its own found
// flag, so one may show a reading while the other reports none.
void SetupMechanics::DecodeHomingReply(std::span<const std::uint8_t> reply) {
    const auto h = setup::DecodeHoming(reply);
    if (!h) return WarnIgnoredReply(lcSetup, reply);
    homingAnswered_ = true;
    pIndex_->setText(setup::IndexText(h->panFound, h->index.pan));
    tIndex_->setText(setup::IndexText(h->tiltFound, h->index.tilt));
}

// Runs in three stages: the checklist, the procedure, and the fallback texts if no reply was
// decoded. The object may be destroyed during either wait, so each co_await is followed by a check
// of self before a member is touched.
QCoro::Task<> SetupMechanics::HomingCycle() {
    // One cycle at a time: a second click would only meet a unit that hears nothing.
    if (homing_ || procedures_.Running()) co_return;
    // Set before the checklist opens: no procedure is running yet at that point, so this flag
    // alone stops a second click from opening a second checklist.
    homing_ = true;
    QPointer<SetupMechanics> self(this);
    const bool confirmed = co_await messages_.Ask(
        window_, QStringLiteral("Critical Homing Cycle Checklist"),
        QStringLiteral("To Prevent Potential Damage To The Unit Confirm Normal/Reverse And Con Rotation Are Correct "
                       "And That Hard Limits Are Properly Set Before Performing This Alignment! If You Are Not Sure "
                       "Cancel This Procedure! Host Will Lose Communications During This Alignment!"));
    if (!self) co_return;
    // The other procedure may have started while the checklist was open.
    if (!confirmed || procedures_.Running()) {
        // This way out must clear the flag, or later clicks on Homing Cycle would return at the
        // first test.
        homing_ = false;
        co_return;
    }
    pIndex_->setText(QStringLiteral("Looking..."));
    tIndex_->setText(QStringLiteral("Looking..."));
    // Cleared before the run starts, so a reply from an earlier cycle cannot count for this one;
    // DecodeHomingReply may set it again while Run is awaited.
    homingAnswered_ = false;
    const auto outcome =
        co_await procedures_.Run(+C::CmdHomingCycle, QStringLiteral("Homing"), homingView_, kTimeoutAfterHomingMs);
    if (!self) co_return;
    homing_ = false;
    // Without its reply the readings are unknown, not still being looked for;
    // a reply that comes later is still shown.
    if (!homingAnswered_) {
        // Giving up before a reply shows "Unknown"; each other outcome without one shows "No
        // Reply". If the reply was decoded before the operator gave up, its readings stay.
        const QString text = outcome == ProcedureRunner::Outcome::GivenUp ? QStringLiteral("Unknown")
                                                                          : QStringLiteral("No Reply");
        pIndex_->setText(text);
        tIndex_->setText(text);
    }
}

}  // namespace kvx
