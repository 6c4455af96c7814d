/*
 * Builds three groups of the factory page and ties each one to its request and its reply. Toggling
 * a box only changes normalReverseBits_, and the bars only hold their values; sending is left to
 * the buttons, whose handlers ask Locked() first. Replies come back through one route, where the
 * first byte picks the decoder, and the decoders write into the same widgets, so these are built
 * before the route is set up. The alignment is a coroutine: it asks for confirmation, lets the
 * shared ProcedureRunner do the waiting, and learns from alignAnswered_ whether a usable reply was
 * decoded.
 */
#include "setup/factory_mechanics.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "setup/factory_page.h"
#include "setup/setup_log.h"
#include "wire/setup_wire.h"
#include "status/feature_context.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/messages.h"

namespace kvx {

namespace {
using C = CommandCode;
}  // namespace

FactoryMechanics::FactoryMechanics(FeatureContext& ctx, ProcedureRunner& procedures, QObject* parent)
    : QObject(parent),
      link_(ctx.link),
      messages_(ctx.messages),
      procedures_(procedures),
      page_(setup::FactoryPage::Of(ctx.sections.Get(Section::Factory))),
      window_(ctx.window) {
    // The page hands out its groups without a layout and a Qt widget takes just one, so each
    // builder may run only once per page.
    BuildDirections(page_.Group(setup::FactoryGroup::Directions));
    BuildEncoders(page_.Group(setup::FactoryGroup::Encoders));
    BuildAlignment(page_.Group(setup::FactoryGroup::Alignment));
    route_ = link_.Route({C::CmdNormalReverse, C::CmdEncoder, C::CmdInitEncoderAlign},
                         [this](std::span<const std::uint8_t> reply) {
                             // The last branch takes whatever the first two tests leave over, so a
                             // code added to the route needs its own test here, or its replies
                             // would be read as alignment results.
                             if (reply[0] == +C::CmdNormalReverse) DecodeNormalReverseReply(reply);
                             else if (reply[0] == +C::CmdEncoder) DecodeEncoderReply(reply);
                             else DecodeEncoderAlignReply(reply);
                         });
    // The startup queries do not ask Locked(): the boxes and bars already exist in the hidden
    // content widget and can be filled while the password frame is still in front.
    ctx.startup.Register("GetRevBut",
                         [this] { return setup::SendRequest(link_, {+C::CmdNormalReverse, QueryFlag}); });
    ctx.startup.Register("GetEncBut", [this] { return setup::SendRequest(link_, setup::EncoderQuery()); });
}

// A box's index is both its grid row and its bit in the byte. With Tilt Mtr Reverse (1) and Invert
// Mount (5) on and the rest off, the byte is 0x02 + 0x20 = 0x22.
void FactoryMechanics::BuildDirections(QWidget* group) {
    auto* grid = new QGridLayout(group);
    struct Box {
        const char* name;
        const char* caption;
        const char* tip;
    };
    // The loop below runs over directions_, not over this table, so the table needs an entry for
    // each of the six slots, in bit order; swapping two entries would swap the bits their captions
    // stand for.
    const Box boxes[] = {
        {"RevCheck(0)", "Pan Mtr Reverse", "Reverses Pan Motor Direction"},
        {"RevCheck(1)", "Tilt Mtr Reverse", "Reverses Tilt Motor Direction"},
        {"RevCheck(2)", "Pan Res Invert", "Inverts Pan Resolver Direction"},
        {"RevCheck(3)", "Tilt Res Invert", "Inverts Tilt Resolver Direction"},
        {"ConCheck", "Con Rotation", nullptr},
        {"InvCheck", "Invert Mount", nullptr},
    };
    for (std::size_t i = 0; i < directions_.size(); ++i) {
        auto* box = new QCheckBox(QString::fromLatin1(boxes[i].caption), group);
        box->setObjectName(QString::fromLatin1(boxes[i].name));
        if (boxes[i].tip) box->setToolTip(QString::fromLatin1(boxes[i].tip));
        directions_[i] = box;
        grid->addWidget(box, int(i), 0, 1, 2);
        const auto bit = std::uint8_t(i);
        // Only the byte changes; "Set Normal/Reverse" sends it.
        connect(box, &QCheckBox::toggled, this,
                [this, bit](bool on) { normalReverseBits_ = AssignBit(normalReverseBits_, bit, on); });
    }
    auto* setRev = Button(group, "SetRevBut", QStringLiteral("Set Normal/Reverse"),
                          QStringLiteral("Sets Pan & Tilt Motor/Resolver Normal/Reverse Settings-Not Stored"));
    auto* getRev = Button(group, "GetRevBut", QStringLiteral("Get Normal/Reverse"),
                          QStringLiteral("Gets Pan & Tilt Motor/Resolver Normal/Reverse Settings"));
    // The six boxes fill rows 0 to 5. The empty row 7 takes the spare height, which keeps
    // everything above it together at the top.
    grid->addWidget(setRev, 6, 0);
    grid->addWidget(getRev, 6, 1);
    grid->setRowStretch(7, 1);
    // One command carries the whole byte, so boxes the operator did not touch are sent too, as
    // last read from the unit or, before any reply, as off.
    connect(setRev, &QPushButton::clicked, this, [this] {
        if (!page_.Locked()) link_.SendCommand({+C::CmdNormalReverse, normalReverseBits_});
    });
    connect(getRev, &QPushButton::clicked, this, [this] {
        if (!page_.Locked()) link_.SendCommand({+C::CmdNormalReverse, QueryFlag});
    });
}

// No copy of the counts is kept outside the bars: Set reads both at the moment of the click and
// sends them in one request, and a decoded reply overwrites a change that was not yet sent.
void FactoryMechanics::BuildEncoders(QWidget* group) {
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Enter Actual Line Count"), group), 0, 0, 1, 3);
    panLines_ = setup::MakeValueBar(group, {"PEncScroll", "Label34", 0, 10000, 15, "Pan encoder line count"});
    tiltLines_ = setup::MakeValueBar(group, {"TEncScroll", "Label37", 0, 10000, 15, "Tilt encoder line count"});
    grid->addWidget(new QLabel(QStringLiteral("Pan"), group), 1, 0);
    grid->addWidget(panLines_.bar, 1, 1);
    grid->addWidget(panLines_.label, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Tilt"), group), 2, 0);
    grid->addWidget(tiltLines_.bar, 2, 1);
    grid->addWidget(tiltLines_.label, 2, 2);
    grid->setColumnStretch(1, 1);
    auto* setEnc = Button(group, "SetEncBut", QStringLiteral("Set"));
    auto* getEnc = Button(group, "GetEncBut", QStringLiteral("Get"));
    auto* row = new QHBoxLayout;
    row->addWidget(setEnc);
    row->addWidget(getEnc);
    grid->addLayout(row, 3, 0, 1, 3);
    connect(setEnc, &QPushButton::clicked, this, [this] {
        if (!page_.Locked())
            link_.SendCommand(setup::EncoderRequest({panLines_.bar->value(), tiltLines_.bar->value()}));
    });
    connect(getEnc, &QPushButton::clicked, this, [this] {
        if (!page_.Locked()) link_.SendCommand(setup::EncoderQuery());
    });
}

// The result labels start empty. DecodeEncoderAlignReply fills them, or InitialEncoderAlign does
// when no usable reply came. The progress line and the give-up button start hidden and are shown
// by ProcedureRunner::Run for the length of the wait.
void FactoryMechanics::BuildAlignment(QWidget* group) {
    auto* grid = new QGridLayout(group);
    initEncBut_ = Button(group, "InitEncBut", QStringLiteral("Initial Encoder Align"),
                         QStringLiteral("Factory Encoder Alignment, Be Sure Pan is Centered"));
    label39_ = setup::MakeLabel(group, "Label39", QString());
    label40_ = setup::MakeLabel(group, "Label40", QString());
    // They read as the results; what they are, is their description.
    label39_->setAccessibleDescription(QStringLiteral("Alignment result, first value"));
    label40_->setAccessibleDescription(QStringLiteral("Alignment result, second value"));
    grid->addWidget(initEncBut_, 0, 0);
    // The results say what they are: the captions sit beside them.
    grid->addWidget(setup::MakeLabel(group, nullptr, QStringLiteral("Result:")), 0, 1);
    grid->addWidget(label39_, 0, 2);
    grid->addWidget(label40_, 0, 3);
    alignView_ = ProcedureRunner::MakeView(group, QStringLiteral("Encoder alignment"));
    alignView_.progress->setObjectName(QStringLiteral("AlignProgress"));
    alignView_.giveUp->setObjectName(QStringLiteral("AlignGiveUpBut"));
    grid->addWidget(alignView_.progress, 1, 0);
    grid->addWidget(alignView_.giveUp, 1, 1);
    grid->setColumnStretch(4, 1);
    connect(initEncBut_, &QPushButton::clicked, this, [this] { InitialEncoderAlign(); });
    // One procedure at a time, whichever page started it.
    connect(&procedures_, &ProcedureRunner::runningChanged, initEncBut_,
            [this](bool running) { initEncBut_->setEnabled(!running); });
}

// A reply that does not decode leaves the byte and the boxes as they were. Otherwise 0x05, for
// example, checks Pan Mtr Reverse (bit 0) and Pan Res Invert (bit 2) and clears the other four.
void FactoryMechanics::DecodeNormalReverseReply(std::span<const std::uint8_t> reply) {
    const auto bits = setup::DecodeNormalReverse(reply);
    if (!bits) return WarnIgnoredReply(lcSetup, reply);
    normalReverseBits_ = *bits;
    // Each box's handler writes its bit back, the same value.
    for (std::size_t i = 0; i < directions_.size(); ++i) directions_[i]->setChecked(BitIsSet(*bits, std::uint8_t(i)));
}

// Both counts are decoded before either bar moves, so a rejected reply never leaves a new pan
// count beside an old tilt count.
void FactoryMechanics::DecodeEncoderReply(std::span<const std::uint8_t> reply) {
    const auto counts = setup::DecodeEncoder(reply);
    if (!counts) return WarnIgnoredReply(lcSetup, reply);
    panLines_.bar->setValue(counts->pan);
    tiltLines_.bar->setValue(counts->tilt);
}

// The flag is set only once the readings have decoded, so a malformed reply does not count as an
// answer. Nothing here asks whether an alignment is running, which lets a late reply replace the
// "Unknown" or "No Reply" text.
void FactoryMechanics::DecodeEncoderAlignReply(std::span<const std::uint8_t> reply) {
    const auto r = setup::DecodeReadings(reply);
    if (!r) return WarnIgnoredReply(lcSetup, reply);
    alignAnswered_ = true;
    label39_->setText(QString::number(r->pan));
    label40_->setText(QString::number(r->tilt));
}

QCoro::Task<> FactoryMechanics::InitialEncoderAlign() {
    // One alignment at a time: a second click would only meet a unit that hears nothing.
    if (page_.Locked() || aligning_ || procedures_.Running()) co_return;
    // Covers the time the checklist is open, when the runner is not yet running and its Running()
    // would let a second click through.
    aligning_ = true;
    // This object may be destroyed while the coroutine is suspended. After each co_await the
    // pointer is tested before any member is touched, even aligning_.
    QPointer<FactoryMechanics> self(this);
    const bool confirmed = co_await messages_.Ask(
        window_, QStringLiteral("Critical Initial Alignment Checklist"),
        QStringLiteral("To Prevent Potential Damage To The Unit Confirm Pan & Tilt Is At 0/0 Position, "
                       "Normal/Reverse And Con Rotation Are Correct, And Hard Limits Are Properly Set Before "
                       "Performing This Alignment! If You Are Not Sure Cancel This Procedure Now! Host Will Lose "
                       "Communications During This Alignment!"));
    if (!self) co_return;
    // The other procedure may have started while the checklist was open.
    if (!confirmed || procedures_.Running() || page_.Locked()) {
        aligning_ = false;
        co_return;
    }
    // Cleared just before the request goes out, so that a reply to an earlier alignment does not
    // count for this one.
    alignAnswered_ = false;
    const auto outcome = co_await procedures_.Run(+C::CmdInitEncoderAlign, QStringLiteral("Aligning"), alignView_,
                                                  kTimeoutAfterAlignmentMs);
    if (!self) co_return;
    aligning_ = false;
    // Without its reply the last result would pass for this alignment's; a
    // reply that comes later is still shown.
    if (!alignAnswered_) {
        // Only giving up reads "Unknown"; every other outcome without decoded readings reads "No
        // Reply", a time-out and a closed port alike.
        const QString text = outcome == ProcedureRunner::Outcome::GivenUp ? QStringLiteral("Unknown")
                                                                          : QStringLiteral("No Reply");
        label39_->setText(text);
        label40_->setText(text);
    }
}

}  // namespace kvx
