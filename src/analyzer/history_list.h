#pragma once
// The capture history's list: one fixed-pitch line per row of a HistoryModel,
// painted straight from the model for the rows in view. It keeps no per-row
// geometry (the stock item views lay out every row again when rows come and go,
// which at 100,000 rows ten times a second costs more than the rest of the
// program), and it keeps the shaped text of the rows in view, so following the
// newest frames shapes only the new ones.
//
// It follows the newest row while scrolled to the end; a click or the arrow keys
// select a row, which currentChanged() reports.

#include <QAbstractScrollArea>
#include <QStaticText>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace kvx {

class HistoryModel;

class HistoryList : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit HistoryList(HistoryModel& model, QWidget* parent = nullptr);

    // A heading line over the rows, in their font, scrolled sideways with them.
    void SetHeading(const QString& heading);
    QString Heading() const { return heading_; }

    int CurrentRow() const { return current_; }
    void SetCurrentRow(int row);
    int FirstVisibleRow() const;
    int VisibleRows() const;
    bool AtEnd() const;
    void ScrollToEnd();
    HistoryModel& Model() const { return model_; }
    // Where a row is drawn, in the viewport's coordinates (outside it when not in view).
    QRect RowRect(int row) const;
    // The x where a text column starts, in the viewport's coordinates.
    int TextX(int chars) const;

signals:
    void currentChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int RowHeight() const;
    void UpdateRanges();
    void OnRowsRemoved(int first, int last);
    void OnRowsInserted(int first, int last);
    void ScheduleSync();
    void Sync();

    void PlaceHeading();

    HistoryModel& model_;
    QString heading_;
    QWidget* headingStrip_ = nullptr;
    int current_ = -1;
    bool follow_ = true;  // stay at the end as rows come
    bool syncPending_ = false;
    int removedFront_ = 0;  // since the last sync
    int appended_ = 0;
    bool reset_ = false;
    std::unordered_map<std::uint64_t, QStaticText> shaped_;  // by history sequence number
};

}  // namespace kvx
