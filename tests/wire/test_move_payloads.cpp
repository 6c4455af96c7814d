// The move payloads: holds, rounding of the displays' values, the 24-bit form and
// the lens bytes.
#include <QtTest>

#include "wire/move_payloads.h"
#include "support/hex.h"

using namespace kvx;
using kvx::test::ToHex;

// Compares the move payloads with their exact bytes: absolute with and without lens bytes, delta,
// and the two moves that are a single code byte. The absolute slot feeds the same row to both
// absolute forms, so one table covers the two. An axis takes three bytes, low byte first, pan
// before tilt. A held axis is sent as 99999, hex 01869F, in place of its value.
class TestMovePayloads : public QObject {
    Q_OBJECT
private slots:
    void absolute_data() {
        QTest::addColumn<double>("pan");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<bool>("holdPan");
        QTest::addColumn<bool>("holdTilt");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("hold pan, tilt -5.00") << 12.34 << -5.0 << true << false << QByteArray("33 9F 86 01 0C FE FF");
        QTest::newRow("12.34, -5.00") << 12.34 << -5.0 << false << false << QByteArray("33 D2 04 00 0C FE FF");
        QTest::newRow("hold tilt") << 100.0 << 45.0 << false << true << QByteArray("33 10 27 00 9F 86 01");
        // The given 1.00 and 2.00 leave no trace in the bytes: a held axis ignores its argument.
        QTest::newRow("hold both") << 1.0 << 2.0 << true << true << QByteArray("33 9F 86 01 9F 86 01");
        QTest::newRow("-100.00") << -100.0 << 0.0 << false << false << QByteArray("33 F0 D8 FF 00 00 00");
        // value x 100 rounded, halves to even
        QTest::newRow("0.125 -> 12") << 0.125 << 0.135 << false << false << QByteArray("33 0C 00 00 0E 00 00");
        // 0.01f widened to double is a little under 0.01, so times 100 it falls just short of 1.
        // Cutting off the fraction would send 0; rounding sends 1.
        QTest::newRow("single 0.01f") << double(0.01f) << double(-0.01f) << false << false << QByteArray("33 01 00 00 FF FF FF");
        QTest::newRow("the 24-bit ends") << 83886.07 << -83886.08 << false << false << QByteArray("33 FF FF 7F 00 00 80");
    }
    void absolute() {
        QFETCH(double, pan);
        QFETCH(double, tilt);
        QFETCH(bool, holdPan);
        QFETCH(bool, holdTilt);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToHex(MoveAbsolutePayload(pan, tilt, holdPan, holdTilt)), bytes);
        // The lens form carries the same first six bytes after its own code.
        const auto zf = MoveAbsoluteZFPayload(pan, tilt, holdPan, holdTilt, {0, 1, 0x7F, 0xFF});
        // mid(2) drops the two digits of the code but keeps the space after them, so the 3A joins
        // on directly. The four lens bytes all differ, so a swap would show.
        QCOMPARE(ToHex(zf), "3A" + bytes.mid(2) + " 00 01 7F FF");
    }

    void delta_data() {
        QTest::addColumn<double>("pan");
        QTest::addColumn<double>("tilt");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("-5, 12.34") << -5.0 << 12.34 << QByteArray("34 0C FE FF D2 04 00");
        QTest::newRow("zero") << 0.0 << 0.0 << QByteArray("34 00 00 00 00 00 00");
        // The delta form has no hold: 999.99 goes as its plain value.
        QTest::newRow("999.99") << 999.99 << 0.0 << QByteArray("34 9F 86 01 00 00 00");
    }
    void delta() {
        QFETCH(double, pan);
        QFETCH(double, tilt);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToHex(MoveDeltaPayload(pan, tilt)), bytes);
    }

    void centreAndHome() {
        QCOMPARE(ToHex(MoveCenterPayload()), QByteArray("35"));
        QCOMPARE(ToHex(MoveHomePayload()), QByteArray("36"));
    }
};

QTEST_APPLESS_MAIN(TestMovePayloads)
#include "test_move_payloads.moc"
