#include "presets/tours.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "codec/byte_utils.h"
#include "presets/presets_log.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_display.h"
#include "status/status_log.h"
#include "widgets/help_files.h"
#include "widgets/messages.h"
#include "widgets/user_actions.h"

namespace kvx {

namespace {
using C = CommandCode;

enum Mode { kAppend = 0, kInsert = 1, kReplace = 2 };

bool KnownTour(std::uint8_t tour) { return tour < Tours::kTours; }
}  // namespace

int SelectedRow(const QListWidget* list) {
    const auto selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

Tours::Tours(FeatureContext& ctx, QObject* parent)
    : QObject(parent),
      link_(ctx.link),
      shared_(ctx.shared),
      messages_(ctx.messages),
      window_(ctx.window),
      help_(ctx.help),
      stop_(ctx),
      page_(BuildTourPage(ctx.sections.Get(Section::Tours))) {
    // A click on the selected tour loads it again: the operator's way to refresh
    // the list and the count.
    for (int i = 0; i < kTours; ++i) OnOptionClick(page_.TourSel[std::size_t(i)], [this, i] { TourSelClick(i); });
    // The keys do what the double-clicks do.
    connect(page_.ScriptPreList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ScriptPreListDoubleClick(page_.ScriptPreList->row(item)); });
    OnKeys(page_.ScriptPreList, {Qt::Key_Return, Qt::Key_Insert},
           [this] { ScriptPreListDoubleClick(SelectedRow(page_.ScriptPreList)); });
    connect(page_.ScriptList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { ScriptListDoubleClick(page_.ScriptList->row(item)); });
    OnKeys(page_.ScriptList, {Qt::Key_Return, Qt::Key_Delete},
           [this] { ScriptListDoubleClick(SelectedRow(page_.ScriptList)); });
    connect(page_.WaitScroll, &QScrollBar::valueChanged, this,
            [this](int value) { page_.dwellCaption->setText(DwellCaption(value)); });
    connect(page_.VBlankCheck, &QCheckBox::toggled, this,
            [this](bool checked) { BlankBetweenMoves_ = checked ? 255 : 0; });
    // Clear, count and execute: the command pattern; their replies are decoded when they come.
    const std::pair<QPushButton*, std::uint8_t> plain[] = {
        {page_.ClearScriptBut, +C::CmdClearTour},
        {page_.Command3, +C::CmdTourCount},
        {page_.ExecScriptBut, +C::CmdExecuteTour}};
    for (const auto& [button, code] : plain)
        connect(button, &QPushButton::clicked, this, [this, c = code] { link_.SendCommand({c, CurrentTour_}); });
    connect(page_.TourHelpBut, &QPushButton::clicked, this, [this] {
        if (help_) help_->Show(QString::fromLatin1(kHelpFile), QString::fromLatin1(kHelpTitle));
    });
    connect(&stop_, &StopButton::stopPressed, this, &Tours::StopPressed);
    // Start again while a tour runs: what the page knows of the run is gone
    // with the old connection; the page is left as Stop leaves it.
    connect(&ctx.connection, &ConnectionSequence::opening, this, [this] {
        if (TourRunning_) StopPressed();
    });
    connect(&ctx.status, &StatusDisplay::indicatorsUpdated, this, &Tours::TourEndCheck);
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &Tours::ApplyOneCameraLayout);

    executeRoute_ =
        link_.Route({C::CmdExecuteTour}, [this](std::span<const std::uint8_t> r) { DecodeTourExecuteReply(r); });
    clearRoute_ = link_.Route({C::CmdClearTour}, [this](std::span<const std::uint8_t> r) { DecodeTourClearReply(r); });
    entryRoute_ = link_.Route({C::CmdReadTourEntry, C::CmdAppendTourEntry, C::CmdReplaceTourEntry},
                              [this](std::span<const std::uint8_t> r) { DecodeTourEntryReply(r); });
    countRoute_ = link_.Route({C::CmdTourCount}, [this](std::span<const std::uint8_t> r) { DecodeTourCountReply(r); });

    ctx.startup.Register("TourSel", [this]() -> QCoro::Task<> { co_await StartupSelect(); });
}

Tours::~Tours() = default;

void Tours::SetTourCaptions(int tour) {
    page_.ExecScriptBut->setText(ExecuteCaption(tour));
    page_.ClearScriptBut->setText(ClearCaption(tour));
}

QCoro::Task<> Tours::LoadTour(int tour) {
    const int generation = ++loadGeneration_;
    page_.ScriptList->clear();
    CurrentTour_ = std::uint8_t(tour);
    SetTourCaptions(tour);
    // No poll between the count and the entries, nor between the entries.
    auto hold = link_.HoldBusy();
    // Payloads are built outside the co_await: GCC 12 rejects a braced list in it.
    std::vector<std::uint8_t> countRequest{+C::CmdTourCount, CurrentTour_};
    const Reply counted = co_await link_.Request(std::move(countRequest));
    if (!counted || generation != loadGeneration_) co_return;
    // An entry reply of a load this one superseded may have arrived meanwhile.
    page_.ScriptList->clear();
    const int count = TourCount_;
    // Cleared however the load ends; a newer load sets its own.
    struct ProgressLine {
        QLabel* label;
        const int& latest;
        int mine;
        ~ProgressLine() {
            if (latest == mine) label->clear();
        }
    } progressLine{page_.loadProgress, loadGeneration_, generation};
    for (int n = 0; n < count; ++n) {
        page_.loadProgress->setText(QStringLiteral("Loading Tour %1: %2 of %3").arg(tour + 1).arg(n + 1).arg(count));
        std::vector<std::uint8_t> request{+C::CmdReadTourEntry, CurrentTour_, std::uint8_t(n)};
        const Reply entry = co_await link_.Request(std::move(request));
        // A damaged entry leaves its line out and the load goes on; a unit that
        // stopped answering would hold the poll off for a deadline per entry.
        if (entry.end == ReplyEnd::TimedOut || entry.Closed() || generation != loadGeneration_) co_return;
    }
}

QCoro::Task<> Tours::StartupSelect() {
    // The selection alone loads nothing here; the load below is the one read.
    selectingQuietly_ = true;
    page_.TourSel[0]->setChecked(true);  // the group clears the other two
    selectingQuietly_ = false;
    co_await LoadTour(0);
}

void Tours::TourSelClick(int tour) {
    if (!selectingQuietly_) LoadTour(tour);
}

void Tours::EnterToursPage(const QStringList& presetLines) {
    page_.ScriptPreList->clear();
    page_.ScriptPreList->addItems(presetLines);
    if (page_.ScriptPreList->count() > 0) page_.ScriptPreList->setCurrentRow(0);
    page_.Option1[std::size_t(kAppend)]->setChecked(true);  // the group clears Insert and Replace
}

TourEntry Tours::EntryFromControls(int presetRow) const {
    TourCamera camera = TourCamera::Default;
    if (page_.CamSel[1]->isChecked()) {
        camera = TourCamera::Camera1;
    } else if (page_.CamSel[2]->isChecked()) {
        camera = TourCamera::Camera2;
    }
    return MakeTourEntry(presetRow, camera, BlankBetweenMoves_ != 0, page_.WaitScroll->value());
}

void Tours::ScriptPreListDoubleClick(int preset) {
    if (preset < 0) return;
    const TourEntry e = EntryFromControls(preset);
    const int row = SelectedRow(page_.ScriptList);
    switch (page_.modeGroup->checkedId()) {
    case kAppend:
        link_.SendCommand({+C::CmdAppendTourEntry, CurrentTour_, e.A, e.B});
        break;
    case kInsert:
        if (row < 0) {
            messages_.Warning(window_, QStringLiteral("Could Not Insert Into Tour"),
                              QStringLiteral("You must select a position in the tour list to insert."));
            break;
        }
        SendWaitReload({+C::CmdInsertTourEntry, CurrentTour_, std::uint8_t(row), e.A, e.B});
        break;
    case kReplace:
        if (row < 0) {
            messages_.Warning(window_, QStringLiteral("Could Not Replace In The Tour"),
                              QStringLiteral("You must select a position in the tour list to replace."));
            break;
        }
        link_.SendCommand({+C::CmdReplaceTourEntry, CurrentTour_, std::uint8_t(row), e.A, e.B});
        break;
    default:
        break;  // no mode chosen yet
    }
}

void Tours::ScriptListDoubleClick(int row) {
    if (row < 0) return;
    SendWaitReload({+C::CmdDeleteTourEntry, CurrentTour_, std::uint8_t(row)});
}

QCoro::Task<> Tours::SendWaitReload(std::vector<std::uint8_t> payload) {
    {
        // Held through the wait, so no poll goes out between the edit and the reload.
        auto hold = link_.HoldBusy();
        // The edit may have been made even when its reply is lost: reload either way.
        const Reply edited = co_await link_.Request(std::move(payload));
        if (edited.Closed()) co_return;
    }
    co_await LoadTour(std::min<int>(CurrentTour_, kTours - 1));
}

void Tours::DecodeTourExecuteReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 2) return WarnIgnoredReply(lcPresets, reply);
    const std::uint8_t tour = reply[1];
    if (tour == kEmptyTour) {
        // CurrentTour keeps the tour the page works with.
        messages_.Warning(window_, QStringLiteral("Execute Tour"), QStringLiteral("The tour is empty."));
        return;
    }
    if (!KnownTour(tour)) return WarnIgnoredReply(lcPresets, reply);
    CurrentTour_ = tour;
    page_.ExecScriptBut->setText(ExecutingCaption(tour));
    TourRunning_ = true;
    SetEditingEnabled(false);
}

void Tours::DecodeTourClearReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 2 || !KnownTour(reply[1])) return WarnIgnoredReply(lcPresets, reply);
    CurrentTour_ = reply[1];
    // A changed selection reloads the now empty tour.
    page_.TourSel[std::size_t(reply[1])]->setChecked(true);
    page_.ScriptList->clear();
}

void Tours::DecodeTourEntryReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 5 || !KnownTour(reply[1])) return WarnIgnoredReply(lcPresets, reply);
    CurrentTour_ = reply[1];
    const int index = reply[2];
    const QString line = TourLine(index, TourEntry{reply[3], reply[4]}, shared_.status.CameraConfig);
    QListWidget* list = page_.ScriptList;
    switch (PlaceTourLine(index, list->count(), reply[0])) {
    case TourPlacement::ReplaceInPlace:
        delete list->takeItem(index);
        list->insertItem(index, line);
        list->setCurrentRow(index);
        break;
    case TourPlacement::ReplaceLast:
        delete list->takeItem(index);
        list->addItem(line);
        list->setCurrentRow(index);
        break;
    case TourPlacement::Append:
        list->addItem(line);
        break;
    case TourPlacement::Nothing:
        break;
    }
}

void Tours::DecodeTourCountReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 3 || !KnownTour(reply[1])) return WarnIgnoredReply(lcPresets, reply);
    CurrentTour_ = reply[1];
    TourCount_ = reply[2];
    page_.Label23->setText(QString::number(reply[2]));
}

void Tours::SetEditingEnabled(bool enabled) {
    page_.ClearScriptBut->setEnabled(enabled);
    page_.ScriptPreList->setEnabled(enabled);
    page_.ScriptList->setEnabled(enabled);
    for (auto* b : page_.TourSel) b->setEnabled(enabled);
}

void Tours::RestoreIdle() {
    page_.ExecScriptBut->setText(ExecuteCaption(CurrentTour_));
    TourRunning_ = false;
    SetEditingEnabled(true);
}

void Tours::StopPressed() {
    // StopBut has set the stop request already.
    if (TourRunning_) RestoreIdle();
    if (page_.ScriptList->count() > 0) page_.ScriptList->setCurrentRow(0);
}

void Tours::TourEndCheck() {
    // The unit's executing bit is not used: a limit or fault indication ends the run.
    if (!TourRunning_ || !shared_.status.LimitFaultFlag) return;
    link_.SetJogControl(SetBit(link_.JogControl(), 1));
    RestoreIdle();
}

void Tours::ApplyOneCameraLayout() {
    page_.VideoFrame->hide();
    for (auto* heading : page_.cameraHeadings) heading->hide();
}

}  // namespace kvx
