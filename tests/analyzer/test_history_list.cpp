// The capture history's list as it paints while frames arrive: following the
// end, each new row moves the rows above it up and is drawn whole, on a view
// whose height is no whole number of rows, exactly as a full repaint draws it.
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <array>
#include <cstdint>

#include "analyzer/frame_history.h"
#include "analyzer/history_list.h"
#include "analyzer/history_model.h"

using namespace kvx;

namespace {

// What the window shows of the list's rows: the window's pixels as last painted,
// not a fresh rendering.
QImage Shown(HistoryList& list) {
    QWidget* viewport = list.viewport();
    const QPoint at = viewport->mapTo(list.window(), QPoint(0, 0));
    return list.screen()
        ->grabWindow(list.window()->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage();
}

}  // namespace

class TestHistoryList : public QObject {
    Q_OBJECT
private slots:
    void newRowsAreDrawnWhole_data() {
        QTest::addColumn<int>("spare");  // pixels below the last whole row
        QTest::addColumn<int>("perRefresh");
        QTest::newRow("1 px spare, one row at a time") << 1 << 1;
        QTest::newRow("half a row spare, one row at a time") << -2 << 1;
        QTest::newRow("half a row spare, two rows at a time") << -2 << 2;
        QTest::newRow("whole rows") << 0 << 1;
    }
    void newRowsAreDrawnWhole() {
        QFETCH(int, spare);
        QFETCH(int, perRefresh);
        FrameHistory history;
        HistoryModel model(history);
        QWidget window;
        HistoryList list(model, &window);
        window.resize(500, 300);
        list.setGeometry(0, 0, 500, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The view's height set to a number of whole rows and the spare pixels
        // (-2: half a row).
        const int rowHeight = list.fontMetrics().height() + 2;
        const int extra = spare < 0 ? rowHeight / 2 : spare;
        const int frame = list.height() - list.viewport()->height();
        list.resize(500, 10 * rowHeight + extra + frame);
        QTRY_COMPARE_WITH_TIMEOUT(list.viewport()->height(), 10 * rowHeight + extra, 2000);

        const std::array<std::uint8_t, 5> bytes{0x02, 0x00, 0x31, 0x31, 0x03};
        for (int i = 0; i < 30; ++i) {
            for (int k = 0; k < perRefresh; ++k)
                history.Add(1000 + i * 100 + k, k % 2 ? FrameDirection::Rx : FrameDirection::Tx,
                            k % 2 ? FrameCheck::Good : FrameCheck::Sent, bytes);
            model.Refresh();
            // The list catches up and paints before the next frames come.
            QTest::qWait(30);
        }
        const QImage incremental = Shown(list);
        list.viewport()->repaint();
        const QImage full = Shown(list);
        QVERIFY(!full.isNull());
        QCOMPARE(incremental, full);
    }
};

QTEST_MAIN(TestHistoryList)
#include "test_history_list.moc"
