// The move monitor's arithmetic: the move line's fields and the record step's
// count, maxima and averages.
#include <QtTest>

#include "movemon/move_record.h"

using namespace kvx;

// Feeds hand-made values to the move monitor's formatting and statistics functions, with no
// widgets or device. The table-driven tests give one float per row to a formatter and compare the
// text. The others fill a MoveMonitorState and pass it to MoveRecordStep with the number of moves
// already recorded. The state carries sums and maxima from one step to the next, so the order of
// steps in a test matters.
class TestMoveRecord : public QObject {
    Q_OBJECT
private slots:
    void field_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("10.00") << 10.0f << "   10.00";
        QTest::newRow("9.95") << 9.95f << "    9.95";
        QTest::newRow("0.05") << 10.0f - 9.95f << "    0.05";
        QTest::newRow("zero") << 0.0f << "    0.00";
        QTest::newRow("negative") << -1.5f << "   -1.50";
        QTest::newRow("rounds") << 2.006f << "    2.01";
        // Rounded to two decimals this is zero, and plain formatting would leave "-0.00".
        QTest::newRow("tiny negative shows no sign") << -0.001f << "    0.00";
        QTest::newRow("exactly eight") << 12345.67f << "12345.67";
        // Two decimals make nine characters, "-12345.67"; the cut drops the last digit, so the
        // columns after it do not shift.
        QTest::newRow("cut to the leftmost 8") << -12345.67f << "-12345.6";
        QTest::newRow("large") << 83886.07f << "83886.07";
        QTest::newRow("largest negative") << -83886.08f << "-83886.0";
    }
    void field() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(MoveField(value), text);
    }

    void line() {
        const QString l = MoveLine(10.0f, 9.95f, 5.0f, 5.02f);
        // Six fields of eight characters, with one space between fields and two between pan and
        // tilt: 48 + 4 + 2 = 54. The third of each trio is destination minus position, 5.00 - 5.02
        // = -0.02.
        QCOMPARE(l, QStringLiteral("   10.00     9.95     0.05      5.00     5.02    -0.02"));
        QCOMPARE(l.size(), kMoveLineLength);
        QCOMPARE(MoveLine(-12345.67f, 0, 0, -12345.67f).size(), kMoveLineLength);
    }

    // The first record after a clear compares the destination with itself.
    void firstRecordHasNoDeviation() {
        MoveMonitorState s;
        s.LastPanDestination = 20.0f;
        s.LastTiltDestination = -3.0f;
        s.LastPanPosition = 7.0f;  // from before the monitor started: not a deviation
        // Count 0 makes the step use the destination as the position too; with the stale 7 the pan
        // difference would be 13.00.
        const MoveRecordTexts t = MoveRecordStep(s, 0);
        QCOMPARE(t.line, QStringLiteral("   20.00    20.00     0.00     -3.00    -3.00     0.00"));
        QCOMPARE(t.count, QStringLiteral("1 Moves"));
        QCOMPARE(t.maxPan, QStringLiteral("0.00"));
        QCOMPARE(t.avgTilt, QStringLiteral("0.000"));
    }

    void statistics() {
        MoveMonitorState s;
        s.MoveMonitorOn = true;
        s.LastPanDestination = 10.0f;
        s.LastTiltDestination = 5.0f;
        MoveRecordStep(s, 0);
        s.LastPanPosition = 9.95f;
        s.LastTiltPosition = 5.02f;
        MoveRecordTexts t = MoveRecordStep(s, 1);
        QCOMPARE(t.count, QStringLiteral("2 Moves"));
        QCOMPARE(t.maxPan, QStringLiteral("0.05"));
        // The first record counts as a zero deviation: (0 + 0.05) / 2.
        QCOMPARE(t.avgPan, QStringLiteral("0.025"));
        QCOMPARE(t.maxTilt, QStringLiteral("0.02"));
        QCOMPARE(t.avgTilt, QStringLiteral("0.010"));

        // Stopping and starting again resets only the maxima.
        ToggleMoveMonitor(s);
        QVERIFY(!s.MoveMonitorOn);
        // Stopping keeps the maximum; the next start resets it.
        QCOMPARE(s.MaxPanDeviation, 10.0f - 9.95f);
        ToggleMoveMonitor(s);
        QVERIFY(s.MoveMonitorOn);
        QCOMPARE(s.MaxPanDeviation, 0.0f);
        QCOMPARE(s.MaxTiltDeviation, 0.0f);
        s.LastPanPosition = 10.01f;  // -0.01 off
        s.LastTiltPosition = 5.0f;
        t = MoveRecordStep(s, 2);
        QCOMPARE(t.count, QStringLiteral("3 Moves"));
        QCOMPARE(t.maxPan, QStringLiteral("0.01"));
        QCOMPARE(t.avgPan, QStringLiteral("0.020"));  // (0 + 0.05 + 0.01) / 3
        QCOMPARE(t.maxTilt, QStringLiteral("0.00"));
        // The tilt sum survived the restart: (0 + 0.02 + 0) / 3, rounded.
        QCOMPARE(t.avgTilt, QStringLiteral("0.007"));

        // Unlike the toggle, this also zeroes the sums behind the averages.
        ClearMoveMonitor(s);
        QVERIFY(s.MoveMonitorOn);
        QCOMPARE(s.PanDeviationSum, 0.0f);
        QCOMPARE(s.TiltDeviationSum, 0.0f);
        QCOMPARE(s.MaxPanDeviation, 0.0f);
    }

    void deviationTexts_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("avg");
        QTest::newRow("zero") << 0.0f << "0.00" << "0.000";
        QTest::newRow("negative shown absolute") << -1.2345f << "1.23" << "1.235";
        QTest::newRow("hundreds") << 359.999f << "360.00" << "359.999";
        // These texts are not cut to eight characters as the line's fields are.
        QTest::newRow("beyond three digits") << 12345.5f << "12345.50" << "12345.500";
    }
    void deviationTexts() {
        QFETCH(float, value);
        QFETCH(QString, max);
        QFETCH(QString, avg);
        QCOMPARE(MaxDeviationText(value), max);
        QCOMPARE(AverageDeviationText(value), avg);
    }
};

QTEST_GUILESS_MAIN(TestMoveRecord)
#include "test_move_record.moc"
