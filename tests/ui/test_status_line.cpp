// The status bar's line as the window shows it after a run of new texts: only
// the words that changed are repainted, and what shows is exactly what a full
// repaint draws and what a line given the last text alone draws (no word left
// behind where the text moved, shrank or was cut).
#include <QScreen>
#include <QtTest>

#include "ui/status_line.h"

using namespace kvx;

namespace {

// The window's pixels of the line as last painted, not a fresh rendering.
QImage Shown(StatusLine& line) {
    const QPoint at = line.mapTo(line.window(), QPoint(0, 0));
    return line.screen()->grabWindow(line.window()->winId(), at.x(), at.y(), line.width(), line.height()).toImage();
}

const QString kOnline = QStringLiteral("Online | /dev/ttyUSB0 at 9600 | ID 1, replies from 1 | ");
const QString kMinute = QStringLiteral("last minute: %1 sent, %1 good, 0 bad, 0 time-outs, 0 unanswered | ");

}  // namespace

class TestStatusLine : public QObject {
    Q_OBJECT
private slots:
    void showsWhatAFullRepaintShows_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("width");
        const QString age = QStringLiteral("last good reply %1 s ago");
        QTest::newRow("the age ticks") << QStringList{kOnline + kMinute.arg(600) + age.arg("0.1"),
                                                      kOnline + kMinute.arg(600) + age.arg("0.0"),
                                                      kOnline + kMinute.arg(600) + age.arg("12.3")}
                                       << 900;
        QTest::newRow("a count grows, the rest moves")
            << QStringList{kOnline + kMinute.arg(99) + age.arg("0.1"), kOnline + kMinute.arg(100) + age.arg("0.1"),
                           kOnline + kMinute.arg(7) + age.arg("0.1")}
            << 900;
        QTest::newRow("a piece comes and goes")
            << QStringList{kOnline + age.arg("0.1"), kOnline + age.arg("0.1") + " | 4200 bytes of line noise dropped",
                           kOnline + age.arg("0.1")}
            << 900;
        QTest::newRow("the first piece changes")
            << QStringList{kOnline + age.arg("0.1"), QStringLiteral("Link lost: the device went | press Start to reconnect"),
                           QStringLiteral("Offline")}
            << 900;
        QTest::newRow("cut at the edge") << QStringList{kOnline + kMinute.arg(600) + age.arg("0.1"),
                                                        kOnline + kMinute.arg(601) + age.arg("0.1"),
                                                        kOnline + kMinute.arg(601) + age.arg("0.2"),
                                                        QStringLiteral("Online | /dev/ttyUSB0 at 9600")}
                                         << 260;
        QTest::newRow("cut further on") << QStringList{kOnline + kMinute.arg(600) + age.arg("0.1"),
                                                       kOnline + kMinute.arg(601) + age.arg("0.1"),
                                                       kOnline + kMinute.arg(6) + age.arg("0.2")}
                                        << 420;
    }
    void showsWhatAFullRepaintShows() {
        QFETCH(QStringList, texts);
        QFETCH(int, width);
        QWidget window;
        StatusLine line(&window), fresh(&window);
        window.resize(width, 80);
        line.setGeometry(0, 10, width, line.sizeHint().height());
        fresh.setGeometry(0, 45, width, line.sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage blank = Shown(line);
        for (const QString& text : texts) {
            line.setText(text);
            QTest::qWait(30);  // painted before the next text comes
        }
        QCOMPARE(line.text(), texts.last());
        const QImage shown = Shown(line);
        line.repaint();
        const QImage full = Shown(line);
        QVERIFY(!full.isNull());
        QCOMPARE(shown, full);
        QVERIFY(full != blank);  // the text did draw
        // And as a line given that text alone draws it.
        fresh.setText(texts.last());
        fresh.repaint();
        QCOMPARE(Shown(fresh), shown);
    }

    // A tick of the age repaints its own piece, not the line.
    void aTickRepaintsItsPiece() {
        QWidget window;
        StatusLine line(&window);
        window.resize(900, 40);
        line.setGeometry(0, 10, 900, line.sizeHint().height());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString before = kOnline + kMinute.arg(600) + QStringLiteral("last good reply 0.1 s ago");
        line.setText(before);
        QVERIFY(line.LastDirty().width() >= line.fontMetrics().horizontalAdvance(before) - 2);
        line.setText(kOnline + kMinute.arg(600) + QStringLiteral("last good reply 0.2 s ago"));
        const int piece = line.fontMetrics().horizontalAdvance(QStringLiteral(" | last good reply 0.2 s ago"));
        QVERIFY2(line.LastDirty().width() <= piece + 4,
                 qPrintable(QStringLiteral("%1 px repainted for a piece of %2").arg(line.LastDirty().width()).arg(piece)));
        QVERIFY(line.LastDirty().left() > line.fontMetrics().horizontalAdvance(kOnline));
    }
};

QTEST_MAIN(TestStatusLine)
#include "test_status_line.moc"
