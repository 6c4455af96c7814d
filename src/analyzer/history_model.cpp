/*
 * Presents the history as a table whose rows are the sequence numbers of the frames that pass the
 * filter, in ascending order; the frames themselves stay in the history and are fetched when a
 * cell is asked for. Refresh brings the rows up to date with the history, from seen_ onwards, and
 * Rebuild starts them afresh. The fixed-width line, its heading and the field positions all come
 * from one width table, so they agree. WriteHistory exports straight from the history with the
 * same cell texts, whatever the model shows.
 */
#include "analyzer/history_model.h"

#include <QColor>
#include <QDateTime>
#include <QIODevice>
#include <QTextStream>

#include <functional>

#include "codec/command_code.h"

namespace kvx {

namespace {

// Beyond this many new frames one reset is cheaper for the view than an insertion.
constexpr std::uint64_t kRebuildAbove = 20'000;

const char* const kHeaders[HistoryModel::ColumnCount] = {"Time", "Dir", "Addr", "Code", "Name", "Check", "Bytes"};
// Widths of the fixed-width line's fields, two spaces apart.
constexpr int kTextWidths[HistoryModel::ColumnCount] = {12, 3, 4, 4, 20, 10, 0};

// leftJustified pads but does not cut, so the last field's width of 0 leaves the bytes at full
// length.
QString JoinFixed(const std::function<QString(int)>& cell) {
    QString line;
    for (int c = 0; c < HistoryModel::ColumnCount; ++c) {
        if (c > 0) line += QStringLiteral("  ");
        line += cell(c).leftJustified(kTextWidths[c]);
    }
    return line;
}

// Pads to two digits: 10 gives "0A".
QString HexByte(std::uint8_t b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

// With a code set, a record that has no code fails, since an empty optional never equals a filled
// one.
bool HistoryFilter::Passes(const FrameRecord& r) const {
    if (direction && r.direction != *direction) return false;
    if (code && r.Code() != code) return false;
    return true;
}

HistoryModel::HistoryModel(const FrameHistory& history, QObject* parent)
    : QAbstractTableModel(parent), history_(history) {}

int HistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// The column beyond the fields is Line, the whole frame as one text.
int HistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount + 1; }

QString HistoryModel::LineText(const FrameRecord& r) {
    return JoinFixed([&r](int c) { return CellText(r, c); });
}

// Column 3 starts at (12 + 2) + (3 + 2) + (4 + 2) = 25 characters.
int HistoryModel::FieldStart(int column) {
    int start = 0;
    for (int c = 0; c < column && c < ColumnCount; ++c) start += kTextWidths[c] + 2;
    return start;
}

int HistoryModel::FieldWidth(int column) { return column >= 0 && column < ColumnCount ? kTextWidths[column] : 0; }

QString HistoryModel::HeaderLine() {
    return JoinFixed([](int c) { return QString::fromLatin1(kHeaders[c]); });
}

QString HistoryModel::CellText(const FrameRecord& r, int column) {
    switch (column) {
    case Time: return QDateTime::fromMSecsSinceEpoch(r.timeMs).toString(QStringLiteral("HH:mm:ss.zzz"));
    case Direction: return DirectionText(r.direction);
    case Address: {
        const auto a = r.Address();
        return a ? QString::number(*a) : QString();
    }
    case Code: {
        const auto c = r.Code();
        return c ? HexByte(*c) : QString();
    }
    case Name: {
        const auto c = r.Code();
        return c ? QString::fromLatin1(CommandName(*c).data(), qsizetype(CommandName(*c).size())) : QString();
    }
    case Bytes: return r.Hex();
    case Check: return CheckText(r.check);
    case Line: return LineText(r);
    default: return {};
    }
}

// The history can drop a frame before the next Refresh takes its row away, so a row in range may
// still have nothing to show.
std::optional<FrameRecord> HistoryModel::Row(int row) const {
    if (row < 0 || row >= int(rows_.size()) || !history_.Holds(rows_[std::size_t(row)])) return std::nullopt;
    return history_.At(rows_[std::size_t(row)]);
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const std::uint64_t seq = rows_[std::size_t(index.row())];
    if (!history_.Holds(seq)) return {};
    const FrameRecord r = history_.At(seq);
    if (role == Qt::DisplayRole) return CellText(r, index.column());
    if (role == Qt::ForegroundRole && (index.column() == Check || index.column() == Line) &&
        (r.check == FrameCheck::BadLrc || r.check == FrameCheck::Incomplete || r.check == FrameCheck::TimeOut))
        return QColor(Qt::red);
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > Line) return {};
    return section == Line ? HeaderLine() : QString::fromLatin1(kHeaders[section]);
}

void HistoryModel::SetFilter(const HistoryFilter& filter) {
    filter_ = filter;
    Rebuild();
}

// While paused seen_ stands still, so the Refresh on resuming picks up what arrived meanwhile, as
// far as it is still held.
void HistoryModel::SetPaused(bool paused) {
    paused_ = paused;
    if (!paused_) Refresh();
}

// Runs even when paused, so a new filter then also brings in the frames added since the pause.
void HistoryModel::Rebuild() {
    beginResetModel();
    rows_.clear();
    for (std::uint64_t seq = history_.FirstSeq(); seq < history_.EndSeq(); ++seq)
        if (filter_.Passes(history_.At(seq))) rows_.push_back(seq);
    seen_ = history_.EndSeq();
    endResetModel();
}

void HistoryModel::Refresh() {
    // Counts only frames still held: with seen_ at 100 and 30,000 to 45,000 held, 15,000 are new,
    // and they are inserted rather than rebuilt.
    if (!paused_ && history_.EndSeq() - std::max(seen_, history_.FirstSeq()) > kRebuildAbove) {
        Rebuild();
        return;
    }
    // Rows ascend and the history drops its oldest frames first, so the stale rows are all at the
    // front. They go even while paused, as their frames can no longer be read.
    std::size_t dropped = 0;
    while (dropped < rows_.size() && !history_.Holds(rows_[dropped])) ++dropped;
    if (dropped > 0) {
        beginRemoveRows({}, 0, int(dropped) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + std::ptrdiff_t(dropped));
        endRemoveRows();
    }
    if (paused_) return;
    std::vector<std::uint64_t> added;
    for (std::uint64_t seq = std::max(seen_, history_.FirstSeq()); seq < history_.EndSeq(); ++seq)
        if (filter_.Passes(history_.At(seq))) added.push_back(seq);
    // Moves on even if no frame passed the filter, so the rejected ones are not tested again.
    seen_ = history_.EndSeq();
    if (added.empty()) return;
    // Taken after the removal above, so it is the index the first new row will really have.
    const int at = int(rows_.size());
    beginInsertRows({}, at, at + int(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

// Goes through the history oldest first, independent of any model's rows or pause. Returns false
// if the stream reports a failed write.
bool WriteHistory(const FrameHistory& history, const HistoryFilter& filter, HistoryFormat format, QIODevice& out) {
    QTextStream s(&out);
    if (format == HistoryFormat::Text) {
        s << HistoryModel::HeaderLine().trimmed() << '\n';
    } else {
        for (int c = 0; c < HistoryModel::ColumnCount; ++c) s << (c > 0 ? "," : "") << kHeaders[c];
        s << '\n';
    }
    for (std::uint64_t seq = history.FirstSeq(); seq < history.EndSeq(); ++seq) {
        // The record's bytes are a view into the history, so nothing may be added to it while this
        // record is in use.
        const FrameRecord r = history.At(seq);
        if (!filter.Passes(r)) continue;
        if (format == HistoryFormat::Text) {
            s << HistoryModel::LineText(r).trimmed() << '\n';
            continue;
        }
        // A full date in CSV, where the file is likely to be sorted or joined.
        for (int c = 0; c < HistoryModel::ColumnCount; ++c) {
            if (c > 0) s << ',';
            s << (c == HistoryModel::Time
                      ? QDateTime::fromMSecsSinceEpoch(r.timeMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                      : HistoryModel::CellText(r, c));
        }
        s << '\n';
    }
    // The stream buffers its output; flushing first lets a write error show in the status.
    s.flush();
    return s.status() == QTextStream::Ok;
}
}  // namespace kvx
