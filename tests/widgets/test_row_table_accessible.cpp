// Lists as assistive technology reads them (RowTableAccessible over QListWidget):
// items of a list on a page in the background, or scrolled out of view, are not
// showing; a row chosen through the interface is chosen as the keyboard does;
// rows that come or go are read afresh.
#include <QtTest>

#include <QAccessible>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>

#include "widgets/row_table_accessible.h"

using namespace kvx;

namespace {

struct Pages {
    QTabWidget tabs;
    QListWidget* list = new QListWidget;
    Pages() {
        InstallListViewAccessibility();
        for (int i = 0; i < 40; ++i) list->addItem(QStringLiteral("Preset %1").arg(i));
        tabs.addTab(list, QStringLiteral("Presets"));
        tabs.addTab(new QWidget, QStringLiteral("Tours"));
        tabs.resize(300, 200);
        tabs.show();
    }
    QAccessibleInterface* List() const { return QAccessible::queryAccessibleInterface(list); }
    QAccessibleInterface* Item(int row) const { return List()->tableInterface()->cellAt(row, 0); }
    static bool Showing(QAccessibleInterface* item) { return !item->state().invisible; }
};

}  // namespace

class TestRowTableAccessible : public QObject {
    Q_OBJECT
private slots:
    void listReadsItsItems() {
        Pages p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.tabs));
        QAccessibleInterface* list = p.List();
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->childCount(), 40);
        QCOMPARE(list->tableInterface()->rowCount(), 40);
        QCOMPARE(list->tableInterface()->columnCount(), 1);
        // The view reports focus by an item's row, as a child index.
        QCOMPARE(list->child(7)->text(QAccessible::Name), QStringLiteral("Preset 7"));
        QCOMPARE(list->child(7)->role(), QAccessible::ListItem);
        QCOMPARE(list->indexOfChild(list->child(7)), 7);
        QCOMPARE(list->child(7)->parent(), list);
        // A cell's place is its item's place on the screen.
        const QRect item = p.list->visualRect(p.list->model()->index(2, 0));
        QCOMPARE(p.Item(2)->rect(), QRect(p.list->viewport()->mapToGlobal(item.topLeft()), item.size()));
        QCOMPARE(list->childAt(p.Item(2)->rect().center().x(), p.Item(2)->rect().center().y()), p.Item(2));
    }

    // Showing while the list is shown and the item in view; a page in the
    // background shows none of its items.
    void showingOnlyInView() {
        Pages p;
        QVERIFY(QTest::qWaitForWindowExposed(&p.tabs));
        QVERIFY(Pages::Showing(p.Item(0)));
        QVERIFY(!Pages::Showing(p.Item(39)));  // below the end of the view
        QTest::mouseClick(p.tabs.tabBar(), Qt::LeftButton, {}, p.tabs.tabBar()->tabRect(1).center());
        QCOMPARE(p.tabs.currentIndex(), 1);
        QVERIFY(!Pages::Showing(p.Item(0)));
        QVERIFY(p.List()->state().invisible);
        QTest::mouseClick(p.tabs.tabBar(), Qt::LeftButton, {}, p.tabs.tabBar()->tabRect(0).center());
        QVERIFY(Pages::Showing(p.Item(0)));
    }

    // Choosing an item through the interface makes it the current and only
    // selected row, with the signals the keyboard's choice gives.
    void choosingARow() {
        Pages p;
        QSignalSpy rows(p.list, &QListWidget::currentRowChanged);
        QAccessibleInterface* item = p.Item(5);
        QVERIFY(item->actionInterface());
        item->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(p.list->currentRow(), 5);
        QCOMPARE(rows.count(), 1);
        QVERIFY(p.Item(5)->state().selected);
        QVERIFY(p.List()->tableInterface()->selectRow(6));
        QCOMPARE(p.list->selectedItems().size(), 1);
        QCOMPARE(p.List()->tableInterface()->selectedRows(), QList<int>{6});
        QVERIFY(!p.Item(5)->tableCellInterface()->isSelected());
    }

    // Rows that come or go: the items read so far are forgotten (a client asks
    // again), and the new ones read the rows now there.
    void rowsComeAndGo() {
        Pages p;
        const QAccessible::Id first = QAccessible::uniqueId(p.Item(0));
        delete p.list->takeItem(0);
        QVERIFY(!QAccessible::accessibleInterface(first));
        QCOMPARE(p.Item(0)->text(QAccessible::Name), QStringLiteral("Preset 1"));
        QCOMPARE(p.List()->childCount(), 39);
        const QAccessible::Id second = QAccessible::uniqueId(p.Item(0));
        p.list->clear();
        QVERIFY(!QAccessible::accessibleInterface(second));
        QCOMPARE(p.List()->childCount(), 0);
        QVERIFY(!p.List()->tableInterface()->cellAt(0, 0));
        // Changed text needs nothing new: an item reads its row when asked.
        p.list->addItem(QStringLiteral("a"));
        QAccessibleInterface* item = p.Item(0);
        p.list->item(0)->setText(QStringLiteral("b"));
        QCOMPARE(item->text(QAccessible::Name), QStringLiteral("b"));
    }
};

QTEST_MAIN(TestRowTableAccessible)
#include "test_row_table_accessible.moc"
