// The link over a real pseudo-terminal: QSerialPort opens the slave, the test
// plays the unit on the master.
#include <QtTest>

#include "link/link.h"
#include "link/qt_serial_port.h"
#include "support/fake_serial_port.h"
#include "support/pty_pair.h"

using namespace kvx;
using namespace kvx::test;

namespace {
using kvx::test::Raw;
}  // namespace

class TestLinkPty : public QObject {
    Q_OBJECT
private slots:
    void pollAndReplyOverAPty() {
        PtyPair pty;
        QVERIFY(pty.IsOpen());
        QtSerialPort port;
        Link link(port);
        link.SetUnitId(1);
        link.SetPollSender([&link] {
            const std::uint8_t poll[8] = {0x31, link.JogControl(), 0, 0, 0, 0, 0, 0};
            link.SendPoll(poll);
        });
        int decoded = 0;
        auto route = link.Route({0x31}, [&](std::span<const std::uint8_t> reply) {
            ++decoded;
            QCOMPARE(reply.size(), std::size_t(3));
            QCOMPARE(reply[1], std::uint8_t(0x02));
        });
        QVERIFY(link.Open(pty.SlavePath(), 9600));
        link.StartPolling();

        const QByteArray frame = pty.ReadFrames(1, 1000);
        QCOMPARE(frame.left(12).toHex(' ').toUpper(), QByteArray("02 01 31 00 00 00 00 00 00 00 30 03"));
        // A reply split in two writes: the notification waits for the ETX.
        pty.Write(Raw("FF 06 01 31 1B"));
        QTest::qWait(30);
        QCOMPARE(decoded, 0);
        pty.Write(Raw("82 1B 9B 29 03"));
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 1, 1000);
        QCOMPARE(link.Picture(), LinkPicture::Good);
        QCOMPARE(link.RXData(), QString("06 01 31 02 1B 29 03 "));
        // Two replies in one read: the second is not left waiting for another ETX.
        pty.Write(Raw("06 01 31 1B 82 1B 9B 29 03 06 01 31 1B 82 1B 9B 29 03"));
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 3, 1000);
        link.Close();
    }

    // Unplugging the device: the link closes the port, shows the error picture
    // and then uses no CPU; opening again works once the device is back.
    void unplugWhileOpen() {
        auto pty = std::make_unique<PtyPair>();
        QtSerialPort port;
        Link link(port);
        link.SetPollSender([&link] {
            const std::uint8_t poll[8] = {0x31, 0, 0, 0, 0, 0, 0, 0};
            link.SendPoll(poll);
        });
        QSignalSpy failed(&link, &Link::portFailed);
        QVERIFY(link.Open(pty->SlavePath(), 9600));
        link.StartPolling();
        QVERIFY(!pty->ReadFrames(1, 1000).isEmpty());
        pty->CloseMaster();
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 2000);
        QVERIFY(!link.IsOpen());
        QCOMPARE(link.Picture(), LinkPicture::Error);

        const double before = CpuSeconds();
        QTest::qWait(1000);
        const double used = CpuSeconds() - before;
        QVERIFY2(used < 0.05, qPrintable(QString("CPU %1 s in 1 s idle").arg(used)));
        QCOMPARE(failed.size(), 1);  // reported once, not a stream

        PtyPair back;
        QVERIFY(link.Open(back.SlavePath(), 9600));
        link.StartPolling();
        QVERIFY(!back.ReadFrames(1, 1000).isEmpty());
        link.Close();
    }
};

QTEST_GUILESS_MAIN(TestLinkPty)
#include "test_link_pty.moc"
