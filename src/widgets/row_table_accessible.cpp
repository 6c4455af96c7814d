/*
 * Serves the rows of an item view to Qt's accessibility layer as a grid of cell interfaces built
 * on first request. Lookups by index, point or focus end in cellAt(), which registers a RowCell in
 * Qt's cache and keeps its id in cells_; the cell holds a row and column and asks the table back
 * for text, place and state at each call. Since a cell stands for a position and not for an item,
 * signals that shift rows empty the map through Forget(). Heading cells sit in a separate map that
 * lasts as long as the table.
 */
#include "widgets/row_table_accessible.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>

#include <algorithm>

namespace kvx {

namespace {

// One cell: a list item, a table cell, or (row -1) a column heading.
class RowCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    // table_ is a plain pointer because the table deletes its cells in its own destructor; view_
    // is guarded because the widget can go first.
    RowCell(RowTableAccessible* table, QWidget* view, int row, int column, QAccessible::Role role)
        : table_(table), view_(view), row_(row), column_(column), role_(role) {}

    // The view is tested first, since the row and column counts are read through it. A heading's
    // row of -1 passes the row test even with an empty model, while a cell made for row 3 turns
    // invalid once only 3 rows are left.
    bool isValid() const override {
        return view_ && row_ < table_->rowCount() && column_ < table_->Columns() && column_ >= 0;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return table_->window(); }
    QAccessibleInterface* parent() const override { return table_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return role_; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return row_ < 0 ? table_->HeaderText(column_) : table_->CellText(row_, column_);
        // The heading serves as description only where there are several columns to tell apart; a
        // one-column list gives none.
        if (t == QAccessible::Description && row_ >= 0 && table_->Columns() > 1) return table_->HeaderText(column_);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override {
        if (!isValid() || row_ < 0) return {};
        return table_->ScreenRect(row_, column_);
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A heading has no cell rectangle to test, so its visibility follows the view alone.
        if (row_ < 0) {
            s.invisible = !view_->isVisible();
            return s;
        }
        // A cell scrolled out of view and a cell on a hidden page get the same two flags, both
        // taken from Showing().
        s.invisible = !table_->Showing(row_, column_);
        s.offscreen = s.invisible;
        s.selectable = true;
        s.focusable = true;
        s.selected = table_->RowSelected(row_);
        // Focus belongs to the row: each cell of the current row reports it while the view has
        // keyboard focus.
        s.focused = view_->hasFocus() && table_->CurrentRow() == row_;
        return s;
    }

    // The casts must name the exact interface: each base sits at its own address within the cell,
    // and the caller turns the void pointer straight back into that type. Headings offer no
    // actions, so doAction() is not reached through them with row -1.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface && row_ >= 0) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- QAccessibleTableCellInterface
    bool isSelected() const override { return row_ >= 0 && isValid() && table_->RowSelected(row_); }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        if (row_ < 0 || table_->Columns() < 2) return {};
        QAccessibleInterface* header = table_->HeaderCell(column_);
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return table_; }

    // ---- QAccessibleActionInterface: choosing the row, as the keyboard does
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    // Both actions choose the row, and only the focus action also moves keyboard focus to the
    // view. Toggling a row that is already chosen leaves it selected, because ChooseRow() selects
    // and does not flip.
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == setFocusAction()) view_->setFocus(Qt::OtherFocusReason);
        if (name == toggleAction() || name == setFocusAction()) table_->ChooseRow(row_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    RowTableAccessible* table_;
    QPointer<QWidget> view_;
    int row_;
    int column_;
    QAccessible::Role role_;
};

// A QListView's rows.
class ListViewAccessible : public RowTableAccessible {
public:
    explicit ListViewAccessible(QListView* view) : RowTableAccessible(view, QAccessible::List), view_(view) {}

    const QAbstractItemModel* Model() const override { return view_->model(); }
    // Without a model there are no columns, which makes childCount() 0 and cellAt() refuse every
    // position.
    int Columns() const override { return view_->model() ? 1 : 0; }
    // visualRect() answers in viewport coordinates, while the table works in the view's own. With
    // the viewport at (1, 1), an item at (0, 20) becomes (1, 21).
    QRect CellRect(int row, int) const override {
        const QRect r = view_->visualRect(Index(row));
        return r.isEmpty() ? QRect() : r.translated(view_->viewport()->geometry().topLeft());
    }
    QRect RowsArea() const override { return view_->viewport()->geometry(); }
    bool RowSelected(int row) const override {
        return view_->selectionModel() && view_->selectionModel()->isSelected(Index(row));
    }
    void ChooseRow(int row) override {
        if (view_->selectionModel())
            view_->selectionModel()->setCurrentIndex(Index(row), QItemSelectionModel::ClearAndSelect);
    }
    int CurrentRow() const override { return view_->currentIndex().row(); }
    // Replaces the base class's scan over all cells with the view's own lookup. An invalid index
    // has row -1, which is the "none" that callers expect.
    int RowAt(const QPoint& at) const override {
        return view_->indexAt(view_->viewport()->mapFrom(view_, at)).row();
    }
    QModelIndex IndexOf(int row, int) const override { return Index(row); }

private:
    // Uses the column the view displays and the root it is set to, so text, place and selection
    // all refer to the same item.
    QModelIndex Index(int row) const {
        return view_->model() ? view_->model()->index(row, view_->modelColumn(), view_->rootIndex()) : QModelIndex();
    }
    QListView* view_;
};

// Qt asks with the object's class name and then with each base class's name in turn. A null answer
// passes the question on, so a derived list gets this interface only when nothing answered for its
// own class.
QAccessibleInterface* ListViewFactory(const QString& className, QObject* object) {
    // The list classes themselves only: a class of the program that derives from
    // one may have its own interface.
    if (className != QLatin1String("QListView") && className != QLatin1String("QListWidget")) return nullptr;
    auto* view = qobject_cast<QListView*>(object);
    return view ? new ListViewAccessible(view) : nullptr;
}

}  // namespace

RowTableAccessible::RowTableAccessible(QWidget* view, QAccessible::Role role)
    : QAccessibleWidget(view, role), cellRole_(role == QAccessible::List ? QAccessible::ListItem : QAccessible::Cell) {}

// The connections go first: they have no receiver object that would end them, and a later model
// signal would call Forget() on a destroyed table. The cells go next, as they point back at this
// table.
RowTableAccessible::~RowTableAccessible() {
    for (const auto& c : watching_) QObject::disconnect(c);
    Forget();
    for (const auto& [column, id] : headers_) QAccessible::deleteAccessibleInterface(id);
}

void RowTableAccessible::Forget() {
    // The map is emptied before any interface is deleted, so a lookup made during the deletions
    // cannot find an id that is about to vanish. A repeated call finds nothing to do.
    const auto cells = std::exchange(cells_, {});
    for (const auto& [at, id] : cells) QAccessible::deleteAccessibleInterface(id);
}

QModelIndex RowTableAccessible::IndexOf(int row, int column) const {
    const QAbstractItemModel* m = Model();
    return m ? m->index(row, column) : QModelIndex();
}

// An invalid index yields an empty value, hence an empty string.
QString RowTableAccessible::CellText(int row, int column) const { return IndexOf(row, column).data().toString(); }

QString RowTableAccessible::HeaderText(int column) const {
    const QAbstractItemModel* m = Model();
    return m ? m->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
}

// Shifts by the view's screen origin: with the view at (100, 200), a cell at (1, 21) lands at
// (101, 221). An empty rectangle stays empty, so a cell without a place gets no false position.
QRect RowTableAccessible::ScreenRect(int row, int column) const {
    const QRect r = CellRect(row, column);
    return r.isEmpty() ? QRect() : r.translated(widget()->mapToGlobal(QPoint(0, 0)));
}

bool RowTableAccessible::Showing(int row, int column) const {
    // isVisible(): shown, and every parent shown (a page in the background is not).
    return widget()->isVisible() && CellRect(row, column).intersects(RowsArea());
}

// Runs from cellAt() before a cell is made, so cells in the map are covered by connections to the
// current model. When the view has been given another model, the old connections are cut and new
// ones made. The handles are kept because this interface is no QObject and nothing else would
// disconnect them.
void RowTableAccessible::WatchModel() const {
    const QAbstractItemModel* m = Model();
    if (m == watched_) return;
    for (const auto& c : watching_) QObject::disconnect(c);
    watching_.clear();
    watched_ = m;
    if (!m) return;
    auto* self = const_cast<RowTableAccessible*>(this);
    const auto forget = [self] { self->Forget(); };
    watching_ << QObject::connect(m, &QAbstractItemModel::rowsInserted, forget)
              << QObject::connect(m, &QAbstractItemModel::rowsRemoved, forget)
              << QObject::connect(m, &QAbstractItemModel::rowsMoved, forget)
              << QObject::connect(m, &QAbstractItemModel::modelReset, forget)
              << QObject::connect(m, &QAbstractItemModel::layoutChanged, forget);
}

// Row -1 marks the cell as a heading. Headings are keyed by column and read their text when asked,
// so changes of rows leave them valid and Forget() does not touch them.
QAccessibleInterface* RowTableAccessible::HeaderCell(int column) const {
    if (column < 0 || column >= Columns()) return nullptr;
    auto it = headers_.find(column);
    if (it == headers_.end()) {
        auto* cell = new RowCell(const_cast<RowTableAccessible*>(this), widget(), -1, column, QAccessible::ColumnHeader);
        // Registering hands the interface to Qt's cache, which owns it from then on; only the id
        // is kept here, and deletion goes through that id.
        it = headers_.emplace(column, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(it->second);
}

void* RowTableAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

int RowTableAccessible::rowCount() const {
    const QAbstractItemModel* m = Model();
    return m ? m->rowCount() : 0;
}

// Children are counted row by row, headings left out: 3 rows of 4 columns make 12.
int RowTableAccessible::childCount() const { return rowCount() * Columns(); }

// With 4 columns, index 6 is row 1, column 2. The test for zero columns must stay ahead of the
// division.
QAccessibleInterface* RowTableAccessible::child(int index) const {
    const int columns = Columns();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    return cellAt(index / columns, index % columns);
}

QAccessibleInterface* RowTableAccessible::cellAt(int row, int column) const {
    if (row < 0 || column < 0 || row >= rowCount() || column >= Columns()) return nullptr;
    WatchModel();
    auto it = cells_.find({row, column});
    if (it == cells_.end()) {
        auto* cell = new RowCell(const_cast<RowTableAccessible*>(this), widget(), row, column, cellRole_);
        it = cells_.emplace(std::pair{row, column}, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(it->second);
}

// The inverse of child(): row 1, column 2 of 4 columns gives 6. Headings are this table's cells
// too but are not counted as children, so they answer -1.
int RowTableAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child || child->parent() != this) return -1;
    const QAccessibleTableCellInterface* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!cell || cell->rowIndex() < 0) return -1;
    return cell->rowIndex() * Columns() + cell->columnIndex();
}

// Tries cell after cell until one contains the point, so the cost grows with the model; a view
// that can look up a point directly should override it.
int RowTableAccessible::RowAt(const QPoint& at) const {
    for (int row = 0, rows = rowCount(); row < rows; ++row)
        for (int column = 0; column < Columns(); ++column)
            if (CellRect(row, column).contains(at)) return row;
    return -1;
}

// Takes screen coordinates. The rows' area is checked first so that a cell partly scrolled out of
// it is not hit where it is covered. A point inside the area but on no cell gives null.
QAccessibleInterface* RowTableAccessible::childAt(int x, int y) const {
    const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
    if (!RowsArea().contains(at)) return nullptr;
    const int row = RowAt(at);
    if (row < 0) return nullptr;
    for (int column = 0; column < Columns(); ++column)
        if (CellRect(row, column).contains(at)) return cellAt(row, column);
    return nullptr;
}

// The first cell stands for the whole current row.
QAccessibleInterface* RowTableAccessible::focusChild() const {
    const int row = CurrentRow();
    return widget()->hasFocus() && row >= 0 ? cellAt(row, 0) : nullptr;
}

// Asks about each row in turn, so the rows come out in ascending order and each call walks the
// whole model.
QList<int> RowTableAccessible::selectedRows() const {
    QList<int> rows;
    for (int row = 0, n = rowCount(); row < n; ++row)
        if (RowSelected(row)) rows << row;
    return rows;
}

int RowTableAccessible::selectedCellCount() const { return int(selectedRows().size()) * Columns(); }

// Makes an interface for every selected cell not asked for before: 2 selected rows of 4 columns
// give 8.
QList<QAccessibleInterface*> RowTableAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows())
        for (int column = 0; column < Columns(); ++column) cells << cellAt(row, column);
    return cells;
}

// Replaces the current selection and does not add to it, since ChooseRow() leaves this row as the
// only one selected.
bool RowTableAccessible::selectRow(int row) {
    if (row < 0 || row >= rowCount()) return false;
    ChooseRow(row);
    return true;
}

void RowTableAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    // A cell reads its text when asked, so changed data needs nothing; any other
    // change moves rows under the cells made so far (the model's signals have
    // forgotten them already, unless the model was replaced).
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) Forget();
}

// The static initializer runs once, so further calls change nothing.
void InstallListViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(ListViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// The view is the receiver of each connection, so they end with it. updateAccessibility() also
// passes the event to the view's table interface, which brings it to modelChange().
void ReportModelChanges(QWidget* view, const QAbstractItemModel* model) {
    using Change = QAccessibleTableModelChangeEvent::ModelChangeType;
    const auto report = [view](Change change, int first, int last) {
        // Without an active accessibility client no event is built, so frequent model changes stay
        // cheap.
        if (!QAccessible::isActive()) return;
        QAccessibleTableModelChangeEvent event(view, change);
        // Both ends are inclusive: three rows inserted at row 5 are reported as 5 to 7.
        event.setFirstRow(first);
        event.setLastRow(last);
        QAccessible::updateAccessibility(&event);
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view,
                     [report](const QModelIndex&, int first, int last) { report(Change::RowsInserted, first, last); });
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view,
                     [report](const QModelIndex&, int first, int last) { report(Change::RowsRemoved, first, last); });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [report] { report(Change::ModelReset, -1, -1); });
    // A layout change can reorder rows anywhere and names no range, so it is reported as a reset,
    // with -1 for both rows.
    QObject::connect(model, &QAbstractItemModel::layoutChanged, view, [report] { report(Change::ModelReset, -1, -1); });
    QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                     [report](const QModelIndex& from, const QModelIndex& to) {
                         report(Change::DataChanged, from.row(), to.row());
                     });
}

}  // namespace kvx
