#pragma once
// A table view's window onto the capture history: one row per frame that passes
// the filter, data formatted only for the rows the view asks for. The model never
// follows the history on its own; its owner calls Refresh() while the list is on
// screen, so a hidden window costs nothing.

#include <QAbstractTableModel>

#include <cstdint>
#include <deque>
#include <optional>

#include "analyzer/frame_history.h"

class QIODevice;

namespace kvx {

struct HistoryFilter {
    std::optional<std::uint8_t> code;
    std::optional<FrameDirection> direction;

    bool Passes(const FrameRecord& r) const;
};

class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The bytes come last: the one column of no fixed width.
    enum Column { Time, Direction, Address, Code, Name, Check, Bytes, ColumnCount };
    // Beyond the columns, the whole row as one line of fixed-width fields (what the
    // list shows, one text per row, and what the text file holds).
    static constexpr int Line = ColumnCount;

    explicit HistoryModel(const FrameHistory& history, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void SetFilter(const HistoryFilter& filter);
    const HistoryFilter& Filter() const { return filter_; }
    // Rows for the frames added since the last call (unless paused) and none for
    // the frames the history has dropped.
    void Refresh();
    // Rebuilds every row from the history.
    void Rebuild();
    void SetPaused(bool paused);
    // The history frame shown in a row (none past the end or once dropped).
    std::optional<FrameRecord> Row(int row) const;
    std::uint64_t SeqOfRow(int row) const { return rows_[std::size_t(row)]; }

    static QString CellText(const FrameRecord& r, int column);
    // Where a column's field starts in LineText(), in characters, and how wide it
    // is (0: to the end of the line).
    static int FieldStart(int column);
    static int FieldWidth(int column);
    static QString LineText(const FrameRecord& r);
    static QString HeaderLine();

private:
    const FrameHistory& history_;
    HistoryFilter filter_;
    std::deque<std::uint64_t> rows_;  // history sequence numbers
    std::uint64_t seen_ = 0;          // history frames before this one have been looked at
    bool paused_ = false;
};

// One frame a line, the model's columns: aligned text, or comma-separated values
// with a header line. Writes every frame the history holds that passes the filter.
enum class HistoryFormat { Text, Csv };
bool WriteHistory(const FrameHistory& history, const HistoryFilter& filter, HistoryFormat format, QIODevice& out);

}  // namespace kvx
