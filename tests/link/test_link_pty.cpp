// The link over a real pseudo-terminal: QSerialPort opens the slave, the test
// plays the unit on the master.
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "link/link.h"
#include "link/qt_serial_port.h"
#include "support/fake_serial_port.h"
#include "support/pty_pair.h"

using namespace kvx;
using namespace kvx::test;

namespace {
using kvx::test::Raw;

// This process's resident memory, in kB.
long ResidentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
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
        auto route = link.Route({CommandCode::CmdJogPoll}, [&](std::span<const std::uint8_t> reply) {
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

    // After a read that leaves no whole reply waiting the port rests before it
    // reads again. What comes during the rest is read when it ends, also when
    // it is only the ETX (which QSerialPort takes as the one byte it holds), and
    // the reply is handled as if it had come in one piece.
    void restAfterAPartialReply_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("cut after the ACK and address") << Raw("06 01") << Raw("31 1B 82 1B 9B 29 03");
        QTest::newRow("only the ETX after the rest began") << Raw("06 01 31 1B 82 1B 9B 29") << Raw("03");
        QTest::newRow("noise, then the whole reply") << Raw("55 00 55 00") << Raw("06 01 31 1B 82 1B 9B 29 03");
    }
    void restAfterAPartialReply() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        PtyPair pty;
        QVERIFY(pty.IsOpen());
        QtSerialPort port;
        QCOMPARE(port.RestMs(), QtSerialPort::kDefaultRestMs);
        Link link(port);
        link.SetUnitId(1);
        int decoded = 0;
        auto route = link.Route({CommandCode::CmdJogPoll}, [&decoded](std::span<const std::uint8_t>) { ++decoded; });
        QVERIFY(link.Open(pty.SlavePath(), 9600));
        pty.Write(first);
        QTRY_COMPARE_WITH_TIMEOUT(port.Rests(), std::uint64_t(1), 1000);
        pty.Write(second);
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 1, 1000);
        QCOMPARE(link.Picture(), LinkPicture::Good);
        QCOMPARE(link.RXData(), QString("06 01 31 02 1B 29 03 "));
        QCOMPARE(port.BytesWaiting(), std::size_t(0));
        // A whole reply in one read needs no rest.
        const auto rests = port.Rests();
        pty.Write(Raw("06 01 31 1B 82 1B 9B 29 03"));
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 2, 1000);
        QCOMPARE(port.Rests(), rests);
        link.Close();
    }

    // A line that trickles single bytes and never an ETX (a floating RS-422
    // line, a wrong baud rate), each byte read on its own: resident memory stays
    // where it was, and a good reply afterwards is handled as good.
    void tricklingLineKeepsMemoryFlat() {
        PtyPair pty;
        QVERIFY(pty.IsOpen());
        QtSerialPort port;
        Link link(port);
        link.SetUnitId(1);
        int decoded = 0;
        auto route = link.Route({CommandCode::CmdJogPoll}, [&decoded](std::span<const std::uint8_t>) { ++decoded; });
        QVERIFY(link.Open(pty.SlavePath(), 9600));
        const auto taken = [&port] { return port.BytesWaiting() + port.DroppedBytes(); };
        const auto trickle = [&](int count) {
            for (int i = 0; i < count; ++i) {
                const auto before = taken();
                pty.Write(QByteArray(1, char(i % 3 ? 0x55 : 0x00)));
                QElapsedTimer t;
                t.start();
                while (taken() == before && t.elapsed() < 2000) QTest::qWait(1);
            }
        };
        trickle(200);  // first-use allocations out of the way
        const long before = ResidentKb();
        QVERIFY(before > 0);
        trickle(4000);
        const long grown = ResidentKb() - before;
        qInfo("resident memory %ld kB before, grew by %ld kB over 4000 single bytes", before, grown);
        QCOMPARE(taken(), std::uint64_t(4200));
        QVERIFY2(grown < 3 * 1024, qPrintable(QString("resident memory grew by %1 kB").arg(grown)));
        QVERIFY(port.DroppedBytes() > 0);  // more than the buffer holds went by
        QCOMPARE(link.Picture(), LinkPicture::None);

        pty.Write(Raw("06 01 31 1B 82 1B 9B 29 03"));
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 1, 1000);
        QCOMPARE(link.Picture(), LinkPicture::Good);
        QCOMPARE(link.RXData(), QString("06 01 31 02 1B 29 03 "));
        QCOMPARE(port.BytesWaiting(), std::size_t(0));
        link.Close();
    }

    // More than the buffers hold in one write, then a reply: reading goes on
    // past the full buffers and the reply is good.
    void burstLargerThanTheBuffers() {
        PtyPair pty;
        QtSerialPort port;
        Link link(port);
        link.SetUnitId(1);
        int decoded = 0;
        auto route = link.Route({CommandCode::CmdJogPoll}, [&decoded](std::span<const std::uint8_t>) { ++decoded; });
        QVERIFY(link.Open(pty.SlavePath(), 9600));
        QByteArray burst(3 * int(ReceiveBuffer::kCapacity), '\x55');
        burst += Raw("06 01 31 1B 82 1B 9B 29 03");
        // The pseudo-terminal takes a few kB at a time: write on as it drains.
        qsizetype sent = 0;
        QElapsedTimer t;
        t.start();
        while (sent < burst.size() && t.elapsed() < 5000) {
            const auto n = ::write(pty.MasterFd(), burst.constData() + sent, std::size_t(burst.size() - sent));
            if (n > 0) sent += n;
            QTest::qWait(1);
        }
        QCOMPARE(sent, burst.size());
        QTRY_COMPARE_WITH_TIMEOUT(decoded, 1, 2000);
        QCOMPARE(link.Picture(), LinkPicture::Good);
        // What did not fit went; the rest was skipped on the way to the ACK.
        QVERIFY(port.DroppedBytes() >= 2 * ReceiveBuffer::kCapacity);
        QVERIFY(port.DroppedBytes() <= 3 * ReceiveBuffer::kCapacity);
        QCOMPARE(port.BytesWaiting(), std::size_t(0));
        link.Close();
    }

    // Rates no serial port can run are reported as the baud rate's fault.
    void baudRateTheDeviceRefusesIsNamed() {
        PtyPair pty;
        QtSerialPort port;
        QVERIFY(!port.Open(pty.SlavePath(), 0));
        QCOMPARE(port.LastOpenFailure(), OpenFailure::BaudRate);
        QVERIFY2(port.ErrorString().contains("0 baud"), qPrintable(port.ErrorString()));
        QVERIFY(!port.IsOpen());
        QVERIFY(!port.Open(pty.SlavePath(), -9600));
        QVERIFY2(port.ErrorString().contains("-9600 baud"), qPrintable(port.ErrorString()));
        QVERIFY(port.Open(pty.SlavePath(), 9600));
        QCOMPARE(port.LastOpenFailure(), OpenFailure::None);
    }

    // A device already open here is busy, under any of its names; the message
    // names the process that holds it, and once that lets go the device opens.
    // The second way in, a program that only holds the device open and locked
    // without a lock file, is refused all the same (as root too, which the
    // terminal's exclusive mode does not stop).
    void busyDeviceUnderAnyName_data() {
        QTest::addColumn<bool>("byLink");
        QTest::addColumn<bool>("qtLockFile");
        QTest::newRow("same name, another port") << false << true;
        QTest::newRow("through a link, another port") << true << true;
        QTest::newRow("through a link, locked without a lock file") << true << false;
    }
    void busyDeviceUnderAnyName() {
        QFETCH(bool, byLink);
        QFETCH(bool, qtLockFile);
        PtyPair pty;
        QVERIFY(pty.IsOpen());
        QTemporaryDir dir;
        const QString other = dir.filePath("by-id-adapter");
        QVERIFY(QFile::link(pty.SlavePath(), other));

        QtSerialPort first;
        int held = -1;
        if (qtLockFile) {
            QVERIFY2(first.Open(pty.SlavePath(), 9600), qPrintable(first.ErrorString()));
        } else {
            held = ::open(QFile::encodeName(pty.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
            QVERIFY(held >= 0);
            QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
        QtSerialPort second;
        QVERIFY(!second.Open(byLink ? other : pty.SlavePath(), 9600));
        QCOMPARE(second.LastOpenFailure(), OpenFailure::Busy);
        const QString named = QStringLiteral("the device %1 is in use by process %2").arg(pty.SlavePath()).arg(::getpid());
        QVERIFY2(second.ErrorString().startsWith(named), qPrintable(second.ErrorString()));
        QVERIFY(!second.IsOpen());

        if (held >= 0) ::close(held);
        first.Close();
        QVERIFY2(second.Open(other, 9600), qPrintable(second.ErrorString()));
        QCOMPARE(second.LastOpenFailure(), OpenFailure::None);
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
