#include "presets/preset_table.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "presets/presets_log.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/digit_spinner.h"
#include "widgets/led_display.h"
#include "widgets/messages.h"
#include "widgets/user_actions.h"

namespace kvx {

namespace {

const QString kClearCaption = QStringLiteral("Clear All Preset Entries To 0/0");
const QString kClearingCaption = QStringLiteral("Clearing And Reloading Presets");
const QString kUnconfirmedMark = QStringLiteral("  (unconfirmed)");

}  // namespace

PresetTable::PresetTable(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared), messages_(ctx.messages), window_(ctx.window) {
    Build(ctx.sections.Get(Section::PresetTable));
    route_ = link_.Route({CommandCode::CmdGetPreset, CommandCode::CmdSavePreset, CommandCode::CmdSaveCurrentPreset,
                          CommandCode::CmdAddZoomFocus},
                         [this](std::span<const std::uint8_t> reply) { DecodePresetReply(reply); });
    ctx.startup.Register("ReloadPresets", [this]() -> QCoro::Task<> { co_await ReloadPresets(); });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &PresetTable::ApplyOneCameraLayout);
}

PresetTable::~PresetTable() = default;

// ---- building

void PresetTable::Build(QWidget* section) {
    auto* row = new QHBoxLayout(section);
    // The list as wide as its lines, the entry beside it, the room left over after them.
    row->addWidget(BuildList(section));
    row->addWidget(BuildEntry(section));
    row->addStretch(1);
}

QWidget* PresetTable::BuildList(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    presetList_ = new QListWidget(box);
    presetList_->setObjectName(QStringLiteral("PresetList"));
    const QString tip =
        QStringLiteral("Single Click A Preset For Modification Or Double-Click To Execute A Move To The Preset");
    presetList_->setToolTip(tip);
    presetList_->setAccessibleName(QStringLiteral("Presets"));
    presetList_->setAccessibleDescription(tip);
    presetList_->setFont(ListFont());
    presetList_->setSelectionMode(QAbstractItemView::SingleSelection);
    presetList_->setUniformItemSizes(true);

    // Headings over the fixed columns: "Preset" from column 1, the others
    // right-aligned on the last column of their field.
    const QFontMetrics fm(presetList_->font());
    // Where column `c` ends, measured on the text itself: a character's advance
    // may be fractional, so column widths are not a whole number of pixels.
    auto columnEnd = [&fm](int c) { return fm.horizontalAdvance(QString(c, QLatin1Char('0'))); };
    struct Heading {
        const char* text;
        int columns;  // from the end of the previous heading to the end of this one
        Qt::Alignment align;
    };
    const Heading headings[] = {{"Preset", 6, Qt::AlignLeft}, {"Pan", 7, Qt::AlignRight}, {"Tilt", 9, Qt::AlignRight},
                                {"Z1", 6, Qt::AlignRight},    {"F1", 6, Qt::AlignRight}, {"Z2", 6, Qt::AlignRight},
                                {"F2", 6, Qt::AlignRight}};
    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    const int indent = presetList_->frameWidth() +
                       presetList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, presetList_) + 1;
    headingRow->setContentsMargins(indent, 0, 0, 0);
    int column = 0;
    for (std::size_t i = 0; i < headings_.size(); ++i) {
        auto* l = new QLabel(QString::fromLatin1(headings[i].text), box);
        l->setObjectName(QStringLiteral("Label2(%1)").arg(7 + int(i)));
        l->setFont(presetList_->font());
        l->setFixedWidth(columnEnd(column + headings[i].columns) - columnEnd(column));
        column += headings[i].columns;
        l->setAlignment(headings[i].align | Qt::AlignBottom);
        headingRow->addWidget(l);
        headings_[i] = l;
    }
    headingRow->addStretch(1);
    v->addLayout(headingRow);
    v->addWidget(presetList_, 1);
    progress_ = new QLabel(box);
    progress_->setObjectName(QStringLiteral("PresetProgress"));
    progress_->setAccessibleDescription(QStringLiteral("Preset reading progress"));
    v->addWidget(progress_);
    presetList_->setMinimumWidth(columnEnd(48) + 2 * indent +
                                 presetList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // As wide as its lines, however wide the page: the edit column stays beside them.
    presetList_->setMaximumWidth(presetList_->minimumWidth());
    // A dozen lines at the least: the page gives the list the height it has, at
    // the default window size room for all 32 presets at once.
    presetList_->setMinimumHeight(12 * fm.lineSpacing() + 2 * presetList_->frameWidth());

    // The row comes with the signal: on a mouse press the row becomes current
    // before it is selected. A click on the current row shows it again.
    connect(presetList_, &QListWidget::currentRowChanged, this, &PresetTable::PresetListClick);
    connect(presetList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { PresetListClick(presetList_->row(item)); });
    connect(presetList_, &QListWidget::itemDoubleClicked, this, [this] { PresetListDoubleClick(); });
    OnKeys(presetList_, {Qt::Key_Return}, [this] { PresetListDoubleClick(); });
    return box;
}

QWidget* PresetTable::BuildEntry(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Modify and Save Selected Preset"), box);
    caption->setObjectName(QStringLiteral("Label5"));
    v->addWidget(caption);

    auto* grid = new QGridLayout;
    const struct {
        const char* led;
        const char* buttons;
        const char* label;
        const char* caption;
        const char* role;
    } entries[] = {{"PanPreLED", "PanPreBut", "Label2(2)", "Pan", "Preset pan"},
                   {"TiltPreLED", "TiltPreBut", "Label2(3)", "Tilt", "Preset tilt"}};
    for (int i = 0; i < 2; ++i) {
        const auto& e = entries[i];
        auto* label = new QLabel(QString::fromLatin1(e.caption), box);
        label->setObjectName(QString::fromLatin1(e.label));
        auto* entry = new DigitSpinner(QString::fromLatin1(e.led), QString::fromLatin1(e.buttons), box);
        entry->setEntryName(QString::fromLatin1(e.role));
        label->setBuddy(entry->display());
        grid->addWidget(label, i, 0, Qt::AlignTop);
        grid->addWidget(entry, i, 1);
        (i == 0 ? panPreLed_ : tiltPreLed_) = entry;
    }
    // A preset is always kept inside the soft limits, also while pan is unlimited.
    panPreLed_->setBoundsSource([this] {
        return DigitSpinner::Bounds{shared_.SoftLimitCCW, shared_.SoftLimitCW, DigitSpinner::Precision::Single};
    });
    tiltPreLed_->setBoundsSource([this] {
        return DigitSpinner::Bounds{shared_.SoftLimitDown, shared_.SoftLimitUp, DigitSpinner::Precision::Single};
    });
    v->addLayout(grid);

    auto* savePreBut = Button(box, "SavePreBut", "Save Coordinates As Preset",
                              "Save The Above Coordinates To The Currently Selected Preset");
    auto* saveCurPreBut = Button(box, "SaveCurPreBut", "Save Current Position As Preset",
                                 "Save The Current Platform And Zoom/Focus Positions To The Currently Selected Preset");
    auto* addAuxBut = Button(box, "AddAuxBut", "Add Zoom/Focus To Preset",
                             "Add The Current Zoom/Focus Positions To The Currently Selected Preset");
    clearPreBut_ = Button(box, "ClearPreBut", kClearCaption, "Zero All Preset List Entries (About 3 Seconds)");
    for (auto* b : {savePreBut, saveCurPreBut, addAuxBut, clearPreBut_}) v->addWidget(b);
    v->addStretch(1);

    connect(savePreBut, &QPushButton::clicked, this, &PresetTable::SavePreButClick);
    connect(saveCurPreBut, &QPushButton::clicked, this, [this] { SaveCurPreButClick(); });
    connect(addAuxBut, &QPushButton::clicked, this, &PresetTable::AddAuxButClick);
    connect(clearPreBut_, &QPushButton::clicked, this, [this] { ClearPreButClick(); });
    return box;
}

void PresetTable::ApplyOneCameraLayout() {
    headings_[5]->hide();  // Label2(12) "Z2"
    headings_[6]->hide();  // Label2(13) "F2"
}

// ---- the table

std::uint8_t PresetTable::CameraConfig() const { return shared_.status.CameraConfig; }

int PresetTable::LineCount() const { return presetList_->count(); }

QStringList PresetTable::LinesFromTables() const {
    QStringList lines;
    for (int i = 0; i < presetList_->count() && i < int(PresetTables::kEntries); ++i)
        lines << PresetLine(tables_, i, CameraConfig());
    return lines;
}

QCoro::Task<bool> PresetTable::ReloadPresets() {
    // Nothing to read from a closed port; returning at once also lets a sequence
    // that the closing link ends run to its end before its owner goes away.
    if (!link_.IsOpen()) co_return false;
    const bool going = co_await yield_.Once();
    if (!going) co_return false;
    presetList_->clear();
    {
        // No poll goes out between the requests: every tick is ours until the end.
        auto hold = link_.HoldBusy();
        confirmed_.reset();
        for (int n = 0; n < kPresetCount; ++n) {
            progress_->setText(QStringLiteral("Reading Presets: %1 of %2").arg(n + 1).arg(kPresetCount));
            // A lost reply costs its deadline and leaves its line to the local copy.
            const Reply reply = co_await link_.Request(GetPresetRequest(n));
            if (reply.Closed()) {
                progress_->clear();
                co_return false;
            }
        }
        progress_->clear();
        const bool passed = co_await link_.SlotWait();
        if (!passed) co_return false;
    }
    if (presetList_->count() > 0) presetList_->setCurrentRow(0);
    co_return true;
}

void PresetTable::DecodePresetReply(std::span<const std::uint8_t> reply) {
    const auto record = ParsePresetReply(reply);
    // The unit has presets 0..31; anything else is a damaged reply.
    if (!record || record->number >= kPresetCount) return WarnIgnoredReply(lcPresets, reply);
    const int n = record->number;
    tables_.Store(*record);
    confirmed_.set(std::size_t(n));
    // A line lost earlier in a reload is filled from the local copy, so a line's
    // position stays its preset number.
    for (int i = presetList_->count(); i < n; ++i) presetList_->addItem(PresetLine(tables_, i, CameraConfig()));
    if (n < presetList_->count()) delete presetList_->takeItem(n);
    presetList_->insertItem(n, PresetLine(tables_, n, CameraConfig()));
    presetList_->setCurrentRow(n);
    ShowPreset(n);
    emit presetLineChanged(n);
}

std::optional<int> PresetTable::SelectedPreset() const {
    const int row = presetList_->currentRow();
    if (row < 0 || !presetList_->currentItem()->isSelected()) return std::nullopt;
    return row;
}

void PresetTable::ShowPreset(int n) {
    if (n < 0 || n >= int(PresetTables::kEntries)) return;
    panPreLed_->setValue(WireToDegrees(tables_.PresetPan[std::size_t(n)]));
    tiltPreLed_->setValue(WireToDegrees(tables_.PresetTilt[std::size_t(n)]));
}

// ---- handlers

void PresetTable::PresetListClick(int row) {
    if (row >= 0) ShowPreset(row);
}

void PresetTable::PresetListDoubleClick() {
    if (const auto n = SelectedPreset()) link_.SendCommand(GotoPresetRequest(*n));
}

void PresetTable::SavePreButClick() {
    // The CmdSavePreset reply brings the whole record back and replaces the line.
    if (const auto n = SelectedPreset())
        link_.SendCommand(SavePresetRequest(*n, panPreLed_->value(), tiltPreLed_->value()));
}

QCoro::Task<> PresetTable::SaveCurPreButClick() {
    const auto n = SelectedPreset();
    if (!n) co_return;
    co_await link_.Request(SaveCurrentPresetRequest(*n));
}

void PresetTable::AddAuxButClick() {
    if (const auto n = SelectedPreset()) link_.SendCommand(AddZoomFocusRequest(*n));
}

QCoro::Task<> PresetTable::ClearPreButClick() {
    // Every preset of the unit is lost: ask first, Cancel the default.
    QPointer<PresetTable> self(this);
    const bool sure = co_await messages_.Ask(
        window_, QStringLiteral("Clear All Presets"),
        QStringLiteral("This sets all 32 presets of the unit to 0/0 and cannot be undone. Clear them?"));
    if (!self || !sure) co_return;
    clearPreBut_->setText(kClearingCaption);
    progress_->setText(QStringLiteral("Clearing Presets..."));
    const bool going = co_await yield_.Once();
    if (!going) co_return;
    bool cleared = false;
    bool closed = false;
    {
        // The unit needs about 3 s and hears nothing meanwhile: no poll goes out
        // to be counted unanswered, and its reply may take that long without the
        // line being at fault. The reload must not read a unit still clearing.
        auto hold = link_.HoldBusy();
        link_.SetReplyTimeout(kClearReplyTimeoutMs);
        const Reply reply = co_await link_.Request(ClearPresetsRequest(), {}, kClearReplyTimeoutMs);
        link_.SetReplyTimeout(Link::kReplyTimeoutMs);
        cleared = bool(reply);
        closed = reply.Closed();
    }
    if (!closed) {
        // The reply to the next poll: the unit is listening again.
        const ReplyCodes poll{CommandCode::CmdJogPoll};
        const Reply listening = co_await link_.AwaitReply(poll, Link::kPollIntervalMs + Link::kReplyTimeoutMs);
        if (!listening.Closed()) co_await ReloadPresets();
        // Without the unit's word that it cleared, a line it did not send again
        // may show a preset that is no longer there.
        if (!cleared) MarkUnconfirmedLines();
    }
    progress_->clear();
    clearPreBut_->setText(kClearCaption);
}

void PresetTable::MarkUnconfirmedLines() {
    for (int i = 0; i < presetList_->count() && i < kPresetCount; ++i) {
        if (confirmed_.test(std::size_t(i))) continue;
        QListWidgetItem* item = presetList_->item(i);
        item->setText(item->text() + kUnconfirmedMark);
        item->setForeground(presetList_->palette().brush(QPalette::Disabled, QPalette::Text));
        item->setToolTip(QStringLiteral("Not confirmed by the unit since the clear"));
    }
}

}  // namespace kvx
