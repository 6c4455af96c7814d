/*
 * Answers RowTableAccessible's questions from the list and its model, holding nothing but the list
 * pointer. Qt reaches it through the factory once that is installed. Rectangles and points here
 * are in the list widget's coordinates, while the list itself reckons in its viewport's, so each
 * geometry method converts between them.
 */
#include "analyzer/history_list_accessible.h"

#include <QAccessible>
#include <QScrollBar>

#include "analyzer/history_list.h"
#include "analyzer/history_model.h"
#include "widgets/row_table_accessible.h"

namespace kvx {

namespace {

class HistoryListAccessible : public RowTableAccessible {
public:
    explicit HistoryListAccessible(HistoryList* list) : RowTableAccessible(list, QAccessible::Table), list_(list) {}

    const QAbstractItemModel* Model() const override { return &list_->Model(); }
    int Columns() const override { return HistoryModel::ColumnCount; }
    // A field of width 0 (the bytes) runs to the line's right edge. The width is kept to at least
    // 1, as a field can start beyond that edge in a narrow window.
    QRect CellRect(int row, int column) const override {
        const QRect line = list_->RowRect(row);
        const int left = list_->TextX(HistoryModel::FieldStart(column));
        const int width = HistoryModel::FieldWidth(column);
        const int right = width > 0 ? list_->TextX(HistoryModel::FieldStart(column) + width) : line.right() + 1;
        return QRect(left, line.top(), std::max(1, right - left), line.height())
            .translated(list_->viewport()->geometry().topLeft());
    }
    QRect RowsArea() const override { return list_->viewport()->geometry(); }
    bool RowSelected(int row) const override { return row == list_->CurrentRow(); }
    void ChooseRow(int row) override { list_->SetCurrentRow(row); }
    int CurrentRow() const override { return list_->CurrentRow(); }
    // A negative y has to go before the division: -5 / 18 is 0 and would pick the first visible
    // row for a point above the rows.
    int RowAt(const QPoint& at) const override {
        const QPoint inView = list_->viewport()->mapFrom(list_, at);
        const int height = list_->RowRect(0).height();
        if (height <= 0 || inView.y() < 0) return -1;
        const int row = list_->FirstVisibleRow() + inView.y() / height;
        return row < rowCount() ? row : -1;
    }

private:
    HistoryList* list_;
};

// Qt also asks with the names of base classes; null leaves those to other factories.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className != QLatin1String("kvx::HistoryList")) return nullptr;
    auto* list = qobject_cast<HistoryList*>(object);
    return list ? new HistoryListAccessible(list) : nullptr;
}

}  // namespace

void InstallHistoryListAccessibility() {
    // The static runs its initializer once, however many lists are built.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace kvx
