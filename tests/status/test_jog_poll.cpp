// The poll frame on the wire, from the jog state and the control byte.
#include <QtTest>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "status/jog_poll.h"
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::ToHex;

// Each case builds a JogPoll over a Link on a fake port, ticks the link by hand and checks both
// the bytes written and the control byte left for the next poll.
class TestJogPoll : public QObject {
    Q_OBJECT
private slots:
    void pollFrame_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("panSlo");
        QTest::addColumn<int>("tiltSlo");
        QTest::addColumn<QByteArray>("jogBytes");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<int>("controlAfter");
        const QByteArray zero(6, '\0');
        // After 02 come unit 1, code 31, the control byte, six jog bytes, a checksum and 03. The
        // checksum is the XOR of everything between the markers: 01 ^ 31 = 30.
        QTest::newRow("02 01 31 00 00 00 00 00 00 00 30 03")
            << 0 << false << false << 0 << 0 << zero << QByteArray("02 01 31 00 00 00 00 00 00 00 30 03") << 0;
        // The two directions give 0xC0 and the two low speeds 0x18, together 0xD8; the checksum
        // follows as 30 ^ D8 = E8.
        QTest::newRow("directions and low speed")
            << 0 << true << true << 1 << 1 << zero << QByteArray("02 01 31 D8 00 00 00 00 00 00 E8 03") << 0xD8;
        // Here 1 is checked and 2 is grey, the reverse of Qt::CheckState, so a plain non-zero test
        // would set the low speed bits wrongly.
        QTest::newRow("grey check box counts as unchecked")
            << 0 << false << false << 2 << 2 << zero << QByteArray("02 01 31 00 00 00 00 00 00 00 30 03") << 0;
        QTest::newRow("stale direction bits are refreshed")
            << 0xC0 << false << false << 0 << 0 << zero << QByteArray("02 01 31 00 00 00 00 00 00 00 30 03") << 0;
        QTest::newRow("fault reset goes once, override stays")
            << 0x05 << false << false << 0 << 0 << zero << QByteArray("02 01 31 05 00 00 00 00 00 00 35 03")
            << 0x04;
        // A stuffed byte goes out as 1B and the byte plus 0x80, so 02 becomes 1B 82. The checksum
        // B9 is taken over the bytes before stuffing; 80 is outside the set.
        QTest::newRow("jog bytes in the stuffing set are stuffed")
            << 0 << false << false << 0 << 0 << QByteArray("\x02\x03\x06\x15\x1B\x80", 6)
            << QByteArray("02 01 31 00 1B 82 1B 83 1B 86 1B 95 1B 9B 80 B9 03") << 0;
    }
    void pollFrame() {
        QFETCH(int, control);
        QFETCH(bool, right);
        QFETCH(bool, up);
        QFETCH(int, panSlo);
        QFETCH(int, tiltSlo);
        QFETCH(QByteArray, jogBytes);
        QFETCH(QByteArray, wire);
        QFETCH(int, controlAfter);
        FakeSerialPort port;
        Link link(port);
        JogState state;
        state.PanJogRight = right;
        state.TiltJogUp = up;
        state.PanSloCheck = panSlo;
        state.TiltSloCheck = tiltSlo;
        for (int i = 0; i < 6; ++i) state.JogBytes[std::size_t(i)] = std::uint8_t(jogBytes[i]);
        JogPoll poll(link, state);
        link.SetUnitId(1);
        link.SetJogControl(std::uint8_t(control));
        link.Open("fake", 9600);
        link.PollTick();
        QCOMPARE(ToHex(port.writes.back()), wire);
        QCOMPARE(int(link.JogControl()), controlAfter);
    }

    // A one-shot request set between two polls travels in exactly the next one.
    void resetBitTravelsOnce() {
        FakeSerialPort port;
        Link link(port);
        JogState state;
        JogPoll poll(link, state);
        link.Open("fake", 9600);
        link.PollTick();
        link.SetJogControl(SetBit(link.JogControl(), 0));
        link.PollTick();
        link.PollTick();
        // Each tick writes one frame, so writes[0] is the poll before the request. Index 2 is the
        // code and index 3 the control byte.
        QCOMPARE(port.writes[1][2], std::uint8_t(0x31));
        QCOMPARE(port.writes[1][3], std::uint8_t(0x01));
        QCOMPARE(port.writes[2][3], std::uint8_t(0x00));
    }
};

QTEST_GUILESS_MAIN(TestJogPoll)
#include "test_jog_poll.moc"
