// Link health figures from the link's own events: what counts as sent, good, bad
// and timed out, the sliding one-minute window and the age of the last good reply.
#include <QtTest>

#include "link/link.h"
#include "link/link_health.h"
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::Hex;

namespace {
struct Fixture {
    FakeSerialPort port;
    Link link{port};
    LinkHealth health{link};
    qint64 now = 0;
    Fixture() {
        health.SetClock([this] { return now; });
        link.SetPollSender([this] {
            const std::vector<std::uint8_t> poll{0x31, 0, 0, 0, 0, 0, 0, 0};
            link.SendPoll(poll);
        });
        link.Open("fake", 9600);
    }
    void Good() { port.Inject(Hex("06 00 31 31 03")); }
    void BadLrc() { port.Inject(Hex("06 00 31 30 03")); }
    void Noise() { port.Inject(Hex("55 03")); }  // no ACK before the ETX
};
}  // namespace

class TestLinkHealth : public QObject {
    Q_OBJECT
private slots:
    void countsEachKindOfEvent() {
        Fixture f;
        for (int i = 0; i < 4; ++i) f.link.PollTick();
        f.Good();
        f.BadLrc();
        f.Noise();
        f.link.ReplyTimeout();
        const auto m = f.health.LastMinute();
        QCOMPARE(m.sent, 4);
        QCOMPARE(m.good, 1);
        QCOMPARE(m.bad, 2);
        QCOMPARE(m.timeouts, 1);
        QCOMPARE(m.Unanswered(), 1);
        QCOMPARE(f.health.TotalGood(), std::uint64_t(1));
    }

    // Events older than a minute leave the figures; a bucket used again a
    // minute later starts from nothing.
    void oneMinuteWindow() {
        Fixture f;
        f.now = 500;
        f.link.PollTick();
        f.Good();
        f.now = 30'200;
        f.link.PollTick();
        f.link.PollTick();
        QCOMPARE(f.health.LastMinute().sent, 3);
        f.now = 59'999;
        QCOMPARE(f.health.LastMinute().sent, 3);
        f.now = 60'100;  // the first second has left the window
        QCOMPARE(f.health.LastMinute().sent, 2);
        QCOMPARE(f.health.LastMinute().good, 0);
        f.link.PollTick();  // same bucket as second 0, counted afresh
        QCOMPARE(f.health.LastMinute().sent, 3);
        f.now = 200'000;
        QCOMPARE(f.health.LastMinute().sent, 0);
        QCOMPARE(f.health.TotalSent(), std::uint64_t(4));
    }

    void ageOfTheLastGoodReply() {
        Fixture f;
        QCOMPARE(f.health.MsSinceGoodReply(), qint64(-1));
        f.now = 1000;
        f.BadLrc();
        QCOMPARE(f.health.MsSinceGoodReply(), qint64(-1));
        f.Good();
        f.now = 3500;
        QCOMPARE(f.health.MsSinceGoodReply(), qint64(2500));
    }
};

QTEST_GUILESS_MAIN(TestLinkHealth)
#include "test_link_health.moc"
