#pragma once
// DataWatch, the protocol analyzer window: the last frame sent and received, the
// last of each whose code is the one picked with SpinButton1, and below them the
// capture history as a list.
//
// The window is created hidden and receives every line. While it is hidden a line
// only updates AnalyzerState (a copy of its bytes); the boxes and the list catch
// up, formatted, when it is shown.

#include <QWidget>

#include <array>
#include <cstdint>
#include <span>

#include "analyzer/capture.h"
#include "analyzer/history_model.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace kvx {

class HistoryList;
class SpinButton;

class DataWatch : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 200;

    DataWatch(const FrameHistory& history, QWidget* parent = nullptr);

    // The link's lines, as their byte entries; each runs the capture step.
    void SetTXData(std::span<const std::uint8_t> entries);
    void SetRXData(std::span<const std::uint8_t> entries);
    void SpinButton1Up();
    void SpinButton1Down();

    const AnalyzerState& State() const { return state_; }
    HistoryModel& History() { return model_; }
    HistoryList* HistoryView() const { return view_; }
    // Writes the frames the list's filter passes; the format follows the name's
    // extension (.csv, else text). False when the file could not be written.
    bool SaveHistory(const QString& path);

signals:
    // why: the system's reason, in its words.
    void historySaveFailed(const QString& path, const QString& why);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildHistory();
    void ShowState();
    void ApplyFilter();
    void RefreshHistory();
    void OpenSaveDialog();

    const FrameHistory& history_;
    AnalyzerState state_;
    HistoryModel model_;

    QLineEdit* txData_ = nullptr;
    QLineEdit* rxData_ = nullptr;
    QLineEdit* capTxData_ = nullptr;
    QLineEdit* capRxData_ = nullptr;
    QLabel* label5_ = nullptr;
    SpinButton* spinButton1_ = nullptr;
    QComboBox* codeFilter_ = nullptr;
    QComboBox* directionFilter_ = nullptr;
    QCheckBox* pause_ = nullptr;
    QPushButton* save_ = nullptr;
    QLabel* count_ = nullptr;
    HistoryList* view_ = nullptr;
    QLineEdit* frame_ = nullptr;
    QTimer* refresh_ = nullptr;
    // The versions of the four lines the boxes show (0: the initial text).
    std::array<std::uint64_t, 4> shown_{};
};

}  // namespace kvx
