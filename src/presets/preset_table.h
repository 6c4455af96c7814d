#pragma once
// The "Presets" page: the unit's presets in a fixed-pitch list (line i is preset
// i), an entry for the selected preset's pan and tilt, and the buttons that save,
// store the present position, add the lens positions, go to a preset or clear
// the table. The local copy of the table is filled only from preset replies.
//
// For other features: ReloadPresets() (the connection sequence, the offset
// sequence), Tables(), LineCount() and PresetLine() (the tour editor's list).

#include <QObject>
#include <QStringList>

#include <QCoroTask>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

#include "link/link.h"
#include "link/yield_once.h"
#include "wire/preset_line.h"
#include "status/offsets_dependent.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace kvx {

class Messages;

struct FeatureContext;
struct SharedState;
class DigitSpinner;

class PresetTable : public QObject, public OffsetsDependent {
    Q_OBJECT
public:
    // The unit takes about 3 s to clear its table; its reply is awaited this long.
    static constexpr int kClearReplyTimeoutMs = 5000;

    explicit PresetTable(FeatureContext& ctx, QObject* parent = nullptr);
    ~PresetTable() override;

    // Clears PresetList and reads presets 0..31, each awaited up to the reply
    // time-out, with no poll in between; then selects line 0. False when it ended
    // early because the port closed or the window is going away.
    QCoro::Task<bool> ReloadPresets();
    QCoro::Task<> ReadAfterOffsetsChange() override { co_await ReloadPresets(); }
    // Reply codes 0x40..0x43.
    void DecodePresetReply(std::span<const std::uint8_t> reply);

    const PresetTables& Tables() const { return tables_; }
    // The controller model the lines are built for (0 or 1; other values show two cameras).
    std::uint8_t CameraConfig() const;
    int LineCount() const;
    // Line i of PresetList rebuilt from the local tables, for each line the list holds.
    QStringList LinesFromTables() const;

    // The controls' handlers. A click (or the keyboard's selection) on line `row`.
    void PresetListClick(int row);
    void PresetListDoubleClick();
    void SavePreButClick();
    QCoro::Task<> SaveCurPreButClick();
    void AddAuxButClick();
    QCoro::Task<> ClearPreButClick();

signals:
    // A preset line was written (the tour editor may refresh what it shows).
    void presetLineChanged(int n);

private:
    void Build(QWidget* section);
    QWidget* BuildList(QWidget* parent);
    QWidget* BuildEntry(QWidget* parent);
    // The preset the buttons act on: the selected line, if any.
    std::optional<int> SelectedPreset() const;
    void ShowPreset(int n);
    void ApplyOneCameraLayout();
    void MarkUnconfirmedLines();

    Link& link_;
    SharedState& shared_;
    Messages& messages_;
    QWidget* window_;
    PresetTables tables_;
    // The presets whose reply came in the reload that runs or ran last.
    std::bitset<kPresetCount> confirmed_;

    QListWidget* presetList_ = nullptr;
    std::array<QLabel*, 7> headings_{};  // Label2(7..13)
    DigitSpinner* panPreLed_ = nullptr;
    DigitSpinner* tiltPreLed_ = nullptr;
    QPushButton* clearPreBut_ = nullptr;
    QLabel* progress_ = nullptr;  // "Reading Presets: 12 of 32" while the table is read
    Link::RouteToken route_;
    YieldOnce yield_;  // last: see yield_once.h
};

}  // namespace kvx
