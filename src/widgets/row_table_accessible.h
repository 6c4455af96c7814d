#pragma once
// What assistive technology reads of a view of rows: a list (one column, its
// cells list items) or a table (rows and columns with their headings), over a
// flat model, each cell with its text, place, selection and whether it is
// showing. A cell is showing only while its view is shown and the cell is in
// view: the lists of a page in the background do not say their items are on
// screen. Cells are made when asked for and forgotten when rows come or go.
//
// A view class derives from it and says where its rows are and how a row is
// chosen; InstallListViewAccessibility() does so for QListView and QListWidget.

#include <QAccessibleWidget>

#include <QList>
#include <QMetaObject>

#include <map>
#include <utility>

class QAbstractItemModel;

namespace kvx {

class RowTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    // role: QAccessible::List (cells are list items) or QAccessible::Table.
    RowTableAccessible(QWidget* view, QAccessible::Role role);
    ~RowTableAccessible() override;
    RowTableAccessible(const RowTableAccessible&) = delete;
    RowTableAccessible& operator=(const RowTableAccessible&) = delete;

    // ---- what the view says
    virtual const QAbstractItemModel* Model() const = 0;
    // The model's index of a cell (by default, of the model's top level, whose rows are the rows).
    virtual QModelIndex IndexOf(int row, int column) const;
    // The model's columns shown, from the first.
    virtual int Columns() const = 0;
    // A cell's place in the view's own coordinates; empty while it has none.
    virtual QRect CellRect(int row, int column) const = 0;
    // The part of the view the rows are shown in, in its coordinates.
    virtual QRect RowsArea() const = 0;
    virtual bool RowSelected(int row) const = 0;
    // Makes row the current and only selected row, as the keyboard does.
    virtual void ChooseRow(int row) = 0;
    virtual int CurrentRow() const = 0;
    // The row at a point of the view's coordinates, -1 for none (by default, looked
    // for among every row's cells).
    virtual int RowAt(const QPoint& at) const;

    // ---- the cells' side
    QString CellText(int row, int column) const;
    QString HeaderText(int column) const;
    QRect ScreenRect(int row, int column) const;
    bool Showing(int row, int column) const;
    QAccessibleInterface* HeaderCell(int column) const;
    // Forgets every cell made (rows came, went or moved).
    void Forget();

    // ---- QAccessibleInterface
    void* interface_cast(QAccessible::InterfaceType t) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // ---- QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override { return HeaderText(column); }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return Columns(); }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return RowSelected(row); }
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    // Cells are made for rows: rows that come or go forget them, whether or not
    // the change is reported as an accessibility event.
    void WatchModel() const;

    QAccessible::Role cellRole_;
    mutable const QAbstractItemModel* watched_ = nullptr;
    mutable QList<QMetaObject::Connection> watching_;
    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
    mutable std::map<int, QAccessible::Id> headers_;
};

// Lists (QListView, QListWidget) read through RowTableAccessible. Once per program.
void InstallListViewAccessibility();

// Tells assistive technology, through `view`'s interface, when rows of `model`
// come, go or change (item views do this themselves; a view of its own calls it).
void ReportModelChanges(QWidget* view, const QAbstractItemModel* model);

}  // namespace kvx
