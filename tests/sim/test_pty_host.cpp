// The pty host: a line of units served on a pseudo-terminal, and no CPU used
// while nobody has the line open.
#include <QtTest>

#include "pty_client.h"
#include "sim/pty_host.h"
#include "sim_fixture.h"
#include "support/pty_pair.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
const Bytes kPoll = Hex("31 00 00 00 00 00 00 00");

// CPU seconds this process uses while the event loop runs idle for ms.
double CpuWhileIdle(int ms) {
    const double before = test::CpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return test::CpuSeconds() - before;
}
}  // namespace

class TestPtyHost : public QObject {
    Q_OBJECT
private slots:
    void servesOneLineOfUnits() {
        sim::SimOptions o;
        o.addresses = {1, 2};
        QString error;
        auto host = sim::StartSimulation(o, &error);
        QVERIFY2(host, qPrintable(error));
        QVERIFY(host->SlavePath().startsWith("/dev/pts/"));
        PtyClient c(host->SlavePath());
        QVERIFY(c.IsOpen());

        QVERIFY(c.Write(EncodeRequest(2, kPoll)));
        Reply r = DecodeOne(c.ReadReply(2000), 2);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(int(r.address), 2);
        // A broadcast gets one reply, from the first unit.
        QVERIFY(c.Write(EncodeRequest(0, Hex("9F 80"))));
        r = DecodeOne(c.ReadReply(2000), 0);
        QCOMPARE(ToHex(r.payload), QByteArray("9F 01"));
        QVERIFY(c.ReadReply(200).empty());
        // Bytes split across writes are put together by the unit.
        const Bytes frame = EncodeRequest(1, kPoll);
        QVERIFY(c.Write(Bytes(frame.begin(), frame.begin() + 4)));
        QVERIFY(c.ReadReply(100).empty());
        QVERIFY(c.Write(Bytes(frame.begin() + 4, frame.end())));
        QCOMPARE(DecodeOne(c.ReadReply(2000), 1).status, ReplyStatus::Good);
    }

    void delayedRepliesReachTheLine() {
        sim::SimOptions o;
        o.faults.replyDelayMs = 30;
        QString error;
        auto host = sim::StartSimulation(o, &error);
        QVERIFY(host);
        PtyClient c(host->SlavePath());
        QVERIFY(c.Write(EncodeRequest(1, kPoll)));
        QCOMPARE(DecodeOne(c.ReadReply(2000), 1).status, ReplyStatus::Good);
    }

    // With nobody on the slave the master must not wake the host without pause,
    // before a client has opened the line and after it has closed it again.
    void idleWithoutAClientUsesNoCpu() {
        QString error;
        auto host = sim::StartSimulation({}, &error);
        QVERIFY(host);
        double used = CpuWhileIdle(1500);
        QVERIFY2(used < 0.075, qPrintable(QString("%1 s of CPU in 1.5 s before any client").arg(used)));

        {
            PtyClient c(host->SlavePath());
            QVERIFY(c.Write(EncodeRequest(1, kPoll)));
            QCOMPARE(DecodeOne(c.ReadReply(2000), 1).status, ReplyStatus::Good);
        }
        used = CpuWhileIdle(1500);
        QVERIFY2(used < 0.075, qPrintable(QString("%1 s of CPU in 1.5 s after the client left").arg(used)));

        // And the line still works for the next client.
        PtyClient again(host->SlavePath());
        QVERIFY(again.Write(EncodeRequest(1, kPoll)));
        QCOMPARE(DecodeOne(again.ReadReply(2000), 1).status, ReplyStatus::Good);
    }
};

QTEST_GUILESS_MAIN(TestPtyHost)
#include "test_pty_host.moc"
