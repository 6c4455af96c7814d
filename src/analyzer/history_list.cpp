#include "analyzer/history_list.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

#include "analyzer/history_list_accessible.h"
#include "analyzer/history_model.h"
#include "widgets/row_table_accessible.h"
#include "widgets/controls.h"

namespace kvx {

namespace {
constexpr int kLineChars = 130;  // the widest line: the fields and a long frame's start
constexpr int kTextX = 4;        // the rows' left margin

// Paints the list's heading in the margin above the rows.
class HeadingStrip : public QWidget {
public:
    explicit HeadingStrip(HistoryList& list) : QWidget(&list), list_(list) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().buttonText().color());
        p.setFont(list_.font());
        p.drawText(QRect(kTextX - list_.horizontalScrollBar()->value(), 0, width() * 4, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, list_.Heading());
    }

private:
    HistoryList& list_;
};
}  // namespace

HistoryList::HistoryList(HistoryModel& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
    setFont(FixedPitchFont());
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);  // lets scroll() move pixels instead of repainting
    verticalScrollBar()->setSingleStep(1);
    headingStrip_ = new HeadingStrip(*this);
    headingStrip_->hide();
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, headingStrip_, qOverload<>(&QWidget::update));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        follow_ = AtEnd();
        viewport()->update();
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        current_ = -1;
        syncPending_ = false;
        removedFront_ = appended_ = 0;
        reset_ = false;
        shaped_.clear();
        UpdateRanges();
        ScrollToEnd();
        viewport()->update();
    });
    connect(&model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { OnRowsRemoved(first, last); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { OnRowsInserted(first, last); });
    UpdateRanges();
    // Assistive technology reads the rows as a table of the model's columns.
    InstallHistoryListAccessibility();
    ReportModelChanges(this, &model_);
}

void HistoryList::SetHeading(const QString& heading) {
    heading_ = heading;
    headingStrip_->setVisible(!heading.isEmpty());
    PlaceHeading();
}

void HistoryList::PlaceHeading() {
    if (!headingStrip_) return;  // font and size events come before the constructor ends
    const int h = heading_.isEmpty() ? 0 : RowHeight() + 2;
    setViewportMargins(0, h, 0, 0);
    const QRect v = viewport()->geometry();
    headingStrip_->setGeometry(v.left(), v.top() - h, v.width(), h);
    headingStrip_->update();
}

QRect HistoryList::RowRect(int row) const {
    return QRect(0, (row - FirstVisibleRow()) * RowHeight(), viewport()->width(), RowHeight());
}

int HistoryList::TextX(int chars) const {
    return kTextX - horizontalScrollBar()->value() + fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars;
}

int HistoryList::RowHeight() const { return fontMetrics().height() + 2; }

int HistoryList::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

int HistoryList::FirstVisibleRow() const { return verticalScrollBar()->value(); }

bool HistoryList::AtEnd() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }

void HistoryList::ScrollToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    follow_ = true;
}

void HistoryList::UpdateRanges() {
    const int visible = VisibleRows();
    QScrollBar* v = verticalScrollBar();
    const bool follow = follow_;
    v->setRange(0, std::max(0, model_.rowCount() - visible));
    v->setPageStep(visible);
    if (follow) ScrollToEnd();
    QScrollBar* h = horizontalScrollBar();
    const int width = fontMetrics().horizontalAdvance(QLatin1Char('0')) * kLineChars;
    h->setRange(0, std::max(0, width - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 4);
}

void HistoryList::OnRowsRemoved(int first, int last) {
    const int n = last - first + 1;
    if (current_ >= 0) current_ = current_ > last ? current_ - n : (current_ >= first ? -1 : current_);
    if (first == 0) removedFront_ += n;
    else reset_ = true;
    ScheduleSync();
}

void HistoryList::OnRowsInserted(int first, int last) {
    if (first == model_.rowCount() - (last - first + 1)) appended_ += last - first + 1;
    else reset_ = true;
    ScheduleSync();
}

// A refresh takes rows off the front and puts rows on the end; the list catches up
// once for both, so the scroll bar changes (and repaints) at most once.
void HistoryList::ScheduleSync() {
    if (syncPending_) return;
    syncPending_ = true;
    QMetaObject::invokeMethod(this, &HistoryList::Sync, Qt::QueuedConnection);
}

void HistoryList::Sync() {
    if (!syncPending_) return;
    syncPending_ = false;
    const int removed = std::exchange(removedFront_, 0);
    const int appended = std::exchange(appended_, 0);
    const bool reset = std::exchange(reset_, false);
    const bool follow = follow_;
    QScrollBar* v = verticalScrollBar();
    const int before = v->value();
    const int visible = VisibleRows();
    {
        const QSignalBlocker block(v);
        UpdateRanges();
        // At the end the end stays in view; elsewhere what is in view stays in view.
        v->setValue(follow ? v->maximum() : std::max(0, before - removed));
    }
    follow_ = follow || AtEnd();
    const int rows = model_.rowCount();
    if (reset || rows <= visible || rows - appended < visible) {
        viewport()->update();
        return;
    }
    if (follow) {
        // The newest rows push the view up: move what is drawn and draw only them.
        if (appended >= visible)
            viewport()->update();
        else if (appended > 0) {
            const int h = RowHeight();
            viewport()->scroll(0, -appended * h);
            // The scroll repaints a strip as high as the rows it moved by, from the
            // view's bottom; but the view is seldom a whole number of rows high, so
            // the new rows start above that strip: they are drawn whole here.
            viewport()->update(QRect(0, (visible - appended) * h, viewport()->width(), viewport()->height()));
        }
        return;
    }
    // Scrolled back: only rows that left from the top of the view change it.
    if (removed > before) viewport()->update();
}

void HistoryList::SetCurrentRow(int row) {
    row = std::clamp(row, -1, model_.rowCount() - 1);
    if (row == current_) return;
    current_ = row;
    if (row >= 0) {
        QScrollBar* v = verticalScrollBar();
        if (row < v->value()) v->setValue(row);
        if (row >= v->value() + VisibleRows()) v->setValue(row - VisibleRows() + 1);
    }
    viewport()->update();
    emit currentChanged(row);
}

void HistoryList::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const QRect area = event->rect();
    p.fillRect(area, palette().base());
    const int h = RowHeight();
    const int top = FirstVisibleRow();
    // Only the rows in the area to paint (after a scroll, the new ones).
    const int first = top + area.top() / h;
    const int end = std::min({model_.rowCount(), top + VisibleRows() + 1, top + area.bottom() / h + 1});
    const int x = kTextX - horizontalScrollBar()->value();
    // Shaped rows are kept while in view; a partial paint keeps those it did not touch.
    std::unordered_map<std::uint64_t, QStaticText> keep;
    if (area.height() < viewport()->height()) keep = shaped_;
    for (int row = first; row < end; ++row) {
        const auto r = model_.Row(row);
        if (!r) continue;
        const std::uint64_t seq = model_.SeqOfRow(row);
        auto it = shaped_.find(seq);
        QStaticText text = it != shaped_.end() ? it->second : QStaticText(HistoryModel::LineText(*r));
        if (it == shaped_.end()) {
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), font());
        }
        const int y = (row - top) * h;
        const bool failed =
            r->check == FrameCheck::BadLrc || r->check == FrameCheck::Incomplete || r->check == FrameCheck::TimeOut;
        if (row == current_) {
            p.fillRect(QRect(0, y, viewport()->width(), h), palette().highlight());
            p.setPen(palette().highlightedText().color());
        } else {
            p.setPen(failed ? QColor(Qt::red) : palette().text().color());
        }
        p.drawStaticText(x, y + 1, text);
        keep.insert_or_assign(seq, std::move(text));
    }
    // Forget rows that left the view.
    const int last = std::min(model_.rowCount(), top + VisibleRows() + 1) - 1;
    if (last >= top) {
        const std::uint64_t lo = model_.SeqOfRow(top), hi = model_.SeqOfRow(last);
        std::erase_if(keep, [lo, hi](const auto& e) { return e.first < lo || e.first > hi; });
    }
    shaped_.swap(keep);
}

void HistoryList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    PlaceHeading();
    UpdateRanges();
}

void HistoryList::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        shaped_.clear();
        PlaceHeading();
        UpdateRanges();
    }
}

void HistoryList::mousePressEvent(QMouseEvent* event) {
    const int row = FirstVisibleRow() + int(event->position().y()) / RowHeight();
    if (row < model_.rowCount()) SetCurrentRow(row);
    setFocus(Qt::MouseFocusReason);
}

void HistoryList::keyPressEvent(QKeyEvent* event) {
    const int last = model_.rowCount() - 1;
    const int at = current_ < 0 ? FirstVisibleRow() : current_;
    switch (event->key()) {
    case Qt::Key_Up: SetCurrentRow(std::max(0, at - 1)); break;
    case Qt::Key_Down: SetCurrentRow(std::min(last, at + 1)); break;
    case Qt::Key_PageUp: SetCurrentRow(std::max(0, at - VisibleRows())); break;
    case Qt::Key_PageDown: SetCurrentRow(std::min(last, at + VisibleRows())); break;
    case Qt::Key_Home: SetCurrentRow(0); break;
    case Qt::Key_End:
        SetCurrentRow(last);
        ScrollToEnd();
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

}  // namespace kvx
