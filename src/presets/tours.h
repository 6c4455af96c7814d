#pragma once
// The "Tours" page: reads one of the unit's three tours entry by entry into the
// tour list, edits it in the unit (append, insert, replace, delete, clear) from
// the presets offered beside it, reads its entry count, and starts it. While a
// tour runs the editing controls are disabled, until StopBut or a limit or
// fault indication ends it. The unit holds the master copy; the list is
// rebuilt from its replies.
//
// It owns StopBut beside the tabs (the stop request rides on the next poll) and
// listens to the status display's indicator update for the limit/fault end.

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <cstdint>
#include <span>
#include <vector>

#include "link/link.h"
#include "presets/stop_button.h"
#include "wire/tour_format.h"
#include "presets/tour_page.h"

class QListWidget;
class QWidget;

namespace kvx {

class HelpFiles;
class Messages;
struct FeatureContext;
struct SharedState;

class Tours : public QObject {
    Q_OBJECT
public:
    static constexpr int kTours = 3;
    static constexpr std::uint8_t kEmptyTour = 255;
    // What TourHelpBut opens, and the help window's caption for it.
    static constexpr const char* kHelpFile = "Tour Help.RTF";
    static constexpr const char* kHelpTitle = "Tour Setup";

    explicit Tours(FeatureContext& ctx, QObject* parent = nullptr);
    ~Tours() override;

    // State of the page.
    std::uint8_t CurrentTour() const { return CurrentTour_; }
    std::uint8_t TourCount() const { return TourCount_; }
    bool TourRunning() const { return TourRunning_; }
    std::uint8_t BlankBetweenMoves() const { return BlankBetweenMoves_; }
    const TourPage& Page() const { return page_; }
    // StopBut beside the tabs, which the tours own.
    StopButton& Stop() { return stop_; }

    // Selects and loads a tour (0..2): the count, then every entry, with the
    // poll held off for the whole read. Each wait ends with its reply or the
    // reply time-out; a time-out ends the load with what was read so far. A
    // newer load supersedes a running one.
    QCoro::Task<> LoadTour(int tour);
    // The start-up step "TourSel": Tour 1 selected and loaded, once.
    QCoro::Task<> StartupSelect();

public slots:
    // The "Tours" page was selected: the presets offered are `presetLines`
    // (PresetList's lines, row = preset number); line 0 and "Append" selected.
    void EnterToursPage(const QStringList& presetLines);

private:
    // Decoders; each ignores a reply shorter than the bytes it reads and one
    // naming a tour the unit does not have.
    void DecodeTourExecuteReply(std::span<const std::uint8_t> reply);
    void DecodeTourClearReply(std::span<const std::uint8_t> reply);
    void DecodeTourEntryReply(std::span<const std::uint8_t> reply);
    void DecodeTourCountReply(std::span<const std::uint8_t> reply);

    // A TourSel click, or a change of the selection made by the program.
    void TourSelClick(int tour);
    // The preset of ScriptPreList row `preset` added to the tour in the chosen mode.
    void ScriptPreListDoubleClick(int preset);
    // Tour entry `row` deleted.
    void ScriptListDoubleClick(int row);
    // Sends and waits for the reply (or its deadline), then reloads the tour.
    QCoro::Task<> SendWaitReload(std::vector<std::uint8_t> payload);
    void StopPressed();
    void TourEndCheck();
    void RestoreIdle();
    void SetEditingEnabled(bool enabled);
    void ApplyOneCameraLayout();
    TourEntry EntryFromControls(int presetRow) const;
    void SetTourCaptions(int tour);

    Link& link_;
    SharedState& shared_;
    Messages& messages_;
    QWidget* window_;
    HelpFiles* help_;
    StopButton stop_;
    TourPage page_;

    std::uint8_t CurrentTour_ = 0;
    std::uint8_t TourCount_ = 0;
    bool TourRunning_ = false;
    std::uint8_t BlankBetweenMoves_ = 0;

    int loadGeneration_ = 0;
    // Set while the program itself selects a tour that it then loads.
    bool selectingQuietly_ = false;
    Link::RouteToken executeRoute_;
    Link::RouteToken clearRoute_;
    Link::RouteToken entryRoute_;
    Link::RouteToken countRoute_;
};

// The selected row of a list (not merely its current one), or -1.
int SelectedRow(const QListWidget* list);

}  // namespace kvx
