/*
 * Builds the identity panel, the fault reset and the identity page, turns clicks into link
 * commands and puts the replies back into the controls. Two ID bars are kept apart: currId_ sets
 * the address the link uses, while id_ holds the ID to assign and follows the unit ID replies.
 * Commands from the page go through Send, which can redirect a single frame to address 0.
 * shared_.SettingsLive keeps the heater buttons from sending a mode back while a reply is being
 * shown.
 */
#include "setup/unit_identity.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "setup/setup_log.h"
#include "wire/setup_wire.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/user_actions.h"

namespace kvx {

namespace {
using C = CommandCode;
}  // namespace

UnitIdentity::UnitIdentity(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    // Both build calls come before the connections and the route, whose handlers write to the
    // labels, bars and radio buttons made here.
    BuildPanel(ctx.sections.Get(Section::PanelIdentity), ctx.sections.Get(Section::PanelFaultReset));
    BuildPage(ctx.sections.Get(Section::Identity));
    // Every reply names its unit; the caption is made and set only when that changes.
    connect(&link_, &Link::receivingId, this, [this](int id) {
        // shownId_ starts at -1, so a first reply from unit 0 still replaces the design-time
        // caption. Replies from 5, 5 and 7 set the text twice.
        if (id == shownId_) return;
        shownId_ = id;
        label25_->setText(QStringLiteral("Currently Receiving ID Of %1").arg(id));
    });
    route_ = link_.Route({C::CmdUnitId, C::CmdCommTimeout, C::CmdHeater, C::CmdFirmwareRev},
                         [this](std::span<const std::uint8_t> reply) {
                             // The default branch takes CmdFirmwareRev, the one routed code
                             // without a case of its own.
                             switch (reply[0]) {
                             case +C::CmdUnitId: DecodeUnitIdReply(reply); break;
                             case +C::CmdCommTimeout: DecodeCommTimeoutReply(reply); break;
                             case +C::CmdHeater: DecodeHeaterReply(reply); break;
                             default: DecodeFirmwareReply(reply); break;
                             }
                         });
    // The three start-up queries carry the same payloads as the Get buttons they are named after.
    // In the first two, QueryFlag stands where a set would carry its value.
    ctx.startup.Register("GetTOBut", [this] { return setup::SendRequest(link_, {+C::CmdCommTimeout, QueryFlag}); });
    ctx.startup.Register("GetHeatBut", [this] { return setup::SendRequest(link_, {+C::CmdHeater, QueryFlag}); });
    ctx.startup.Register("RevBut", [this] { return setup::SendRequest(link_, {+C::CmdFirmwareRev}); });
    // Window load: the address in use and the ID to assign are 0.
    currId_.bar->setValue(0);
    id_.bar->setValue(0);
    // Needed besides the bar: setValue(0) on a bar already at 0 signals nothing, so the handler
    // that passes the address on would not run.
    link_.SetUnitId(0);
}

void UnitIdentity::BuildPanel(QWidget* identity, QWidget* faultReset) {
    auto* v = new QVBoxLayout(identity);
    v->setContentsMargins(0, 0, 0, 0);
    label25_ = setup::MakeLabel(identity, "Label25", QStringLiteral("Received Identity"));
    v->addWidget(label25_);
    auto* row = new QHBoxLayout;
    currId_ = setup::MakeValueBar(identity, {"CurrIDScroll", "Label22", 0, 99, 0, "Unit ID in use"});
    // Narrower than the width MakeValueBar gives, as an ID has at most two digits.
    currId_.label->setMinimumWidth(24);
    // Every frame from the next one on goes to this address, and replies are checked with it.
    connect(currId_.bar, &QScrollBar::valueChanged, this, [this](int value) { link_.SetUnitId(std::uint8_t(value)); });
    row->addWidget(setup::MakeLabel(identity, "Label2(37)", QStringLiteral("ID")));
    row->addWidget(currId_.bar, 1);
    row->addWidget(currId_.label);
    v->addLayout(row);

    auto* layout = new QHBoxLayout(faultReset);
    layout->setContentsMargins(0, 0, 0, 0);
    // The click builds on the link's current jog control value instead of a fresh one, so a jog in
    // progress is not replaced by the reset request.
    auto* resetBut = Button(faultReset, "ResetBut", QStringLiteral("Fault Reset"),
                            QStringLiteral("Reset Latching Faults"));
    layout->addWidget(resetBut);
    // The fault-reset request travels once, in the next poll.
    connect(resetBut, &QPushButton::clicked, this, [this] { link_.SetJogControl(SetBit(link_.JogControl(), 0)); });
}

void UnitIdentity::BuildPage(QWidget* section) {
    auto* v = new QVBoxLayout(section);
    v->addWidget(BuildIdRow(section));
    v->addWidget(BuildTimeoutRow(section));
    v->addWidget(BuildHeater(section));
    v->addWidget(BuildFirmware(section));
    v->addStretch(1);
}

// With CurrIDScroll at 3 and IDScroll at 7, Addressed Set ID sends the value 7 to address 3, and
// Broadcast Set ID sends the same payload to address 0.
QWidget* UnitIdentity::BuildIdRow(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Unit ID"), parent);
    auto* grid = new QGridLayout(box);
    // The range of 0 to 99 lets the click handlers cast the value to a byte without loss.
    id_ = setup::MakeValueBar(box, {"IDScroll", "Label20", 0, 99, 0, "Unit ID to assign"});
    grid->addWidget(id_.bar, 0, 0, 1, 2);
    grid->addWidget(id_.label, 0, 2);
    auto* setId = Button(box, "SetIDBut", QStringLiteral("Addressed Set ID"),
                         QStringLiteral("Sets a New Unit ID Transmitting The Current ID (Network Safe)"));
    auto* bSetId = Button(box, "BSetIDBut", QStringLiteral("Broadcast Set ID"),
                          QStringLiteral("Sets a New Unit ID Transmitting the 0 Broadcast ID (Not Network Safe)"));
    auto* getId = Button(box, "GetIDBut", QStringLiteral("Broadcast Get ID"),
                         QStringLiteral("Gets the Current Unit ID"));
    grid->addWidget(setId, 1, 0);
    grid->addWidget(bSetId, 1, 1);
    grid->addWidget(getId, 1, 2);
    // Neither set changes UnitId: the operator follows the unit with CurrIDScroll.
    connect(setId, &QPushButton::clicked, this, [this] { Send({+C::CmdUnitId, std::uint8_t(id_.bar->value())}); });
    connect(bSetId, &QPushButton::clicked, this,
            [this] { Send({+C::CmdUnitId, std::uint8_t(id_.bar->value())}, true); });
    // Asking by broadcast needs no knowledge of the unit's address. The answer moves IDScroll, not
    // the address in use.
    connect(getId, &QPushButton::clicked, this, [this] { Send({+C::CmdUnitId, QueryFlag}, true); });
    return box;
}

QWidget* UnitIdentity::BuildTimeoutRow(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("Comm Timeout"), parent);
    auto* grid = new QGridLayout(box);
    // kMaxCommTimeout has to fit in a byte, because the Set click casts the bar's value to one.
    // The bar shows 1 until a reply or the operator moves it.
    timeout_ = setup::MakeValueBar(box, {"TOScroll", "Label1(23)", 0, setup::kMaxCommTimeout, 1,
                                         "Communication time-out in seconds"});
    grid->addWidget(timeout_.bar, 0, 0, 1, 2);
    grid->addWidget(timeout_.label, 0, 2);
    auto* setTo = Button(box, "SetTOBut", QStringLiteral("Set Comm Timeout"),
                         QStringLiteral("Set Communication Timeout in Seconds (0 = Disabled)"));
    auto* getTo = Button(box, "GetTOBut", QStringLiteral("Get Comm Timeout"),
                         QStringLiteral("Get Communication Timeout in Seconds (0 = Disabled)"));
    grid->addWidget(setTo, 1, 0);
    grid->addWidget(getTo, 1, 1);
    connect(setTo, &QPushButton::clicked, this,
            [this] { Send({+C::CmdCommTimeout, std::uint8_t(timeout_.bar->value())}); });
    connect(getTo, &QPushButton::clicked, this, [this] { Send({+C::CmdCommTimeout, QueryFlag}); });
    return box;
}

// One index serves as position in the arrays, button id, object name and mode byte, so the order
// of the captions is the order of the modes on the wire: Full Power is entry 2 and sends 2.
QWidget* UnitIdentity::BuildHeater(QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("Heater Mode"), parent);
    frame->setObjectName(QStringLiteral("HeatFrame"));
    auto* grid = new QGridLayout(frame);
    auto* group = new QButtonGroup(frame);
    const QString captions[] = {QStringLiteral("Disabled"), QStringLiteral("Share Power"), QStringLiteral("Full Power"),
                                QString()};
    const QString tips[] = {
        QStringLiteral("Disables the Internal Heater"),
        QStringLiteral("Heater Will Activate As Required But Will Shut Off When Motors Run To Share Power"),
        QStringLiteral("Allows The Heater To Operate With Full Power As Required"), QString()};
    // captions and tips must have at least as many entries as heatOp_, which is four; the last
    // ones are empty.
    for (std::size_t i = 0; i < heatOp_.size(); ++i) {
        auto* op = new QRadioButton(captions[i], frame);
        op->setObjectName(QStringLiteral("HeatOp(%1)").arg(i));
        if (!tips[i].isEmpty()) op->setToolTip(tips[i]);
        group->addButton(op, int(i));
        heatOp_[i] = op;
        // A copy for each pass, captured by value, so every button keeps its own mode after the
        // loop.
        const auto mode = std::uint8_t(i);
        // A selection made by the decoder finds SettingsLive false and sends nothing.
        // A click on the mode already shown sends it again: the unit may have
        // changed since its last reply, and the operator's click is what counts.
        OnOptionClick(op, [this, mode] {
            if (shared_.SettingsLive) Send({+C::CmdHeater, mode});
        });
        if (i < 3) grid->addWidget(op, int(i), 0);
    }
    // The fourth button is kept out of the grid and hidden but stays in the exclusive group. If
    // HeaterMode yields 3, it takes the check and none of the three visible modes appears
    // selected.
    heatOp_[3]->setVisible(false);
    auto* getHeat = Button(frame, "GetHeatBut", QStringLiteral("Get Heater Mode"),
                           QStringLiteral("Gets Pan & Tilt Heater Mode"));
    // Spans the three rows of visible modes, so the button sits centred beside them.
    grid->addWidget(getHeat, 0, 1, 3, 1, Qt::AlignVCenter);
    connect(getHeat, &QPushButton::clicked, this, [this] { Send({+C::CmdHeater, QueryFlag}); });
    return frame;
}

QWidget* UnitIdentity::BuildFirmware(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* revBut = Button(w, "RevBut", QStringLiteral("Get Firmware Rev"),
                          QStringLiteral("Returns the RTC Time and Date"));
    revLabel_ = setup::MakeLabel(w, "RevLabel", QString());
    revLabel_->setAccessibleDescription(QStringLiteral("Firmware revision"));  // it reads as the revision
    row->addWidget(revBut);
    row->addWidget(revLabel_, 1);
    // The command code alone is the request; unlike the time-out and heater queries it carries no
    // QueryFlag.
    connect(revBut, &QPushButton::clicked, this, [this] { Send({+C::CmdFirmwareRev}); });
    return w;
}

// Moves the bar for the ID to assign. The link's address stays as it is, since only the other ID
// bar's handler changes it.
void UnitIdentity::DecodeUnitIdReply(std::span<const std::uint8_t> reply) {
    if (const auto id = setup::DecodeByte1(reply)) id_.bar->setValue(*id);
    else WarnIgnoredReply(lcSetup, reply);
}

// The byte goes through CommTimeoutShown first, and the bar then keeps the result between 0 and
// kMaxCommTimeout.
void UnitIdentity::DecodeCommTimeoutReply(std::span<const std::uint8_t> reply) {
    if (const auto seconds = setup::DecodeByte1(reply)) timeout_.bar->setValue(setup::CommTimeoutShown(*seconds));
    else WarnIgnoredReply(lcSetup, reply);
}

// The result of HeaterMode is used directly as an index, so it must be from 0 to 3.
void UnitIdentity::DecodeHeaterReply(std::span<const std::uint8_t> reply) {
    const auto byte1 = setup::DecodeByte1(reply);
    if (!byte1) return WarnIgnoredReply(lcSetup, reply);
    // The flag is lowered after the reply has been accepted, so the early return above cannot
    // leave it false and the heater buttons dead.
    shared_.SettingsLive = false;
    heatOp_[std::size_t(setup::HeaterMode(*byte1))]->setChecked(true);
    shared_.SettingsLive = true;
}

// The text is formatted with the system locale; a reply that gives none leaves the previous
// revision on show.
void UnitIdentity::DecodeFirmwareReply(std::span<const std::uint8_t> reply) {
    if (const auto text = setup::FirmwareText(reply, QLocale::system())) revLabel_->setText(*text);
    else WarnIgnoredReply(lcSetup, reply);
}

// The payload is taken by value so that the coroutine owns it once the click handler has returned.
// A QCoro task starts running at the call, so the override and the send both happen within the
// click.
QCoro::Task<> UnitIdentity::Send(std::vector<std::uint8_t> payload, bool broadcast) {
    // The override binds to the next frame asked for, which is this one: nothing
    // runs between setting it and SendCommand taking it.
    if (broadcast) link_.SetAddressOverride(0);
    // A broadcast leaves the link's unit ID alone, so the frame after it goes to the address on
    // CurrIDScroll again.
    co_await link_.SendCommand(std::move(payload));
}

}  // namespace kvx
