// Matched requests against a FakeSerialPort: what ends a request (its reply,
// a damaged reply, its deadline, a close, Exit) and what does not (a reply of
// another code, a reply that came before the frame went out).
#include <QCoroTask>
#include <QtTest>

#include "codec/frame_codec.h"
#include "link/link.h"
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::Hex;
using kvx::test::ToHex;
using Bytes = std::vector<std::uint8_t>;

namespace {

struct Fixture {
    FakeSerialPort port;
    Link link{port};
    int polls = 0;
    QList<Bytes> decoded;  // every 0x31 and 0x56 reply the decoders saw, in order
    Link::RouteToken route;

    Fixture() {
        link.SetPollSender([this] {
            ++polls;
            link.SendPoll(Bytes{0x31, link.JogControl(), 0, 0, 0, 0, 0, 0});
        });
        route = link.Route({CommandCode::CmdJogPoll, CommandCode::CmdTourCount},
                           [this](std::span<const std::uint8_t> r) { decoded << Bytes(r.begin(), r.end()); });
        link.Open("fake", 9600);
    }
    void Answer(const Bytes& payload) { port.Inject(EncodeFrame(ACK, 0, 0, payload)); }
    void AnswerDamaged(Bytes payload) {
        auto frame = EncodeFrame(ACK, 0, 0, payload);
        frame[frame.size() - 2] ^= 0x01;  // the LRC
        port.Inject(frame);
    }
};

// The request as a sequence makes it: under a busy hold, recording how it ended.
struct Outcome {
    bool done = false;
    Reply reply;
};
QCoro::Task<> Ask(Link& link, Bytes payload, ReplyCodes codes, int deadlineMs, Outcome& out) {
    auto hold = link.HoldBusy();
    out.reply = co_await link.Request(std::move(payload), codes, deadlineMs);
    out.done = true;
}

}  // namespace

Q_DECLARE_METATYPE(kvx::ReplyEnd)

class TestLinkRequest : public QObject {
    Q_OBJECT
private slots:
    // What arrives after the tour count request went out, and how the request ends.
    void whatEndsARequest_data() {
        QTest::addColumn<QList<Bytes>>("replies");  // good replies, in order; {0xFF} = a damaged 0x56
        QTest::addColumn<bool>("endsAtOnce");
        QTest::addColumn<kvx::ReplyEnd>("end");
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<int>("decoded");
        const Bytes count{0x56, 0x00, 0x05};
        const Bytes stray{0x31, 0x00, 0, 0, 0, 0, 0, 0};
        QTest::newRow("its reply") << QList<Bytes>{count} << true << ReplyEnd::Replied << count << 1;
        QTest::newRow("a stray reply, then its own") << QList<Bytes>{stray, count} << true << ReplyEnd::Replied << count << 2;
        QTest::newRow("a stray reply, then silence") << QList<Bytes>{stray} << false << ReplyEnd::TimedOut << Bytes{} << 1;
        QTest::newRow("a damaged reply") << QList<Bytes>{Bytes{0xFF}} << true << ReplyEnd::Damaged << Bytes{} << 0;
        QTest::newRow("silence") << QList<Bytes>{} << false << ReplyEnd::TimedOut << Bytes{} << 0;
    }
    void whatEndsARequest() {
        QFETCH(QList<Bytes>, replies);
        QFETCH(bool, endsAtOnce);
        QFETCH(kvx::ReplyEnd, end);
        QFETCH(Bytes, payload);
        QFETCH(int, decoded);
        Fixture f;
        Outcome out;
        Ask(f.link, {0x56, 0x00}, {}, 150, out);
        f.link.PollTick();
        QCOMPARE(ToHex(f.port.writes.back()), QByteArray("02 00 56 00 56 03"));
        for (const auto& r : replies) {
            if (r == Bytes{0xFF})
                f.AnswerDamaged({0x56, 0x00, 0x05});
            else
                f.Answer(r);
        }
        QCOMPARE(out.done, endsAtOnce);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 2000);
        QCOMPARE(out.reply.end, end);
        QCOMPARE(out.reply.payload, payload);
        QCOMPARE(f.decoded.size(), decoded);  // other codes still reach their decoders
        // The hold went with the request: the next tick polls again.
        f.link.PollTick();
        QCOMPARE(f.polls, 1);
    }

    // A reply that came before the frame was written answers something else.
    void aReplyBeforeTheFrameDoesNotCount() {
        Fixture f;
        Outcome out;
        Ask(f.link, {0x56, 0x01}, {}, 2000, out);
        f.Answer({0x56, 0x01, 0x03});
        QVERIFY(!out.done);
        f.link.PollTick();
        f.Answer({0x56, 0x01, 0x04});
        QVERIFY(out.done);
        QCOMPARE(out.reply.payload, (Bytes{0x56, 0x01, 0x04}));
    }

    // Armed when the request is made: with no tick to send it, the request ends
    // at its deadline and its frame never goes out.
    void deadlineCoversTheSlot() {
        Fixture f;
        Outcome out;
        Ask(f.link, {0x85}, {}, 50, out);
        QTRY_VERIFY_WITH_TIMEOUT(out.done, 2000);
        QCOMPARE(out.reply.end, ReplyEnd::TimedOut);
        f.link.PollTick();
        QCOMPARE(f.polls, 1);
        QCOMPARE(ToHex(f.port.writes.back()).left(8), QByteArray("02 00 31"));
    }

    // Two requests for the same code: the older one takes the first reply.
    void oldestRequestTakesTheReply() {
        Fixture f;
        Outcome first, second;
        Ask(f.link, {0x40, 0x01}, {}, 2000, first);
        Ask(f.link, {0x40, 0x02}, {}, 2000, second);
        f.link.PollTick();
        f.link.PollTick();
        f.Answer({0x40, 0x01});
        QVERIFY(first.done && !second.done);
        f.Answer({0x40, 0x02});
        QVERIFY(second.done);
        QCOMPARE(second.reply.payload, (Bytes{0x40, 0x02}));
    }

    void expectedCodesOtherThanTheRequests() {
        Fixture f;
        Outcome out;
        ReplyCodes codes{CommandCode::CmdGetCenter, CommandCode::CmdSetCenter};
        Ask(f.link, {0x91}, codes, 2000, out);
        f.link.PollTick();
        f.Answer({0x90, 1, 2, 3, 4, 5, 6});
        QVERIFY(out.done);
        QCOMPARE(out.reply.payload.front(), std::uint8_t(0x90));
    }

    void closeAndExitEndRequests_data() {
        QTest::addColumn<bool>("exit");
        QTest::newRow("close") << false;
        QTest::newRow("exit") << true;
    }
    void closeAndExitEndRequests() {
        QFETCH(bool, exit);
        Fixture f;
        f.link.Timer2().start();  // Exit waits for the stop request only while polling
        Outcome sent, queued;
        Ask(f.link, {0x9E}, {}, 120000, sent);
        f.link.PollTick();
        Ask(f.link, {0x56, 0x00}, {}, 120000, queued);
        if (exit)
            f.link.Exit();
        else
            f.link.Close();
        QVERIFY(sent.done && queued.done);
        QCOMPARE(sent.reply.end, ReplyEnd::Closed);
        QCOMPARE(queued.reply.end, ReplyEnd::Closed);
        QCOMPARE(f.link.WaitingRequests(), std::size_t(0));
        if (!exit) return;
        // Nothing holds the poll off any more: the next tick carries the stop request.
        f.link.PollTick();
        QCOMPARE(ToHex(f.port.writes.back()).left(14), QByteArray("02 00 31 1B 82"));  // 02 stuffed
        Outcome late;
        Ask(f.link, {0x85}, {}, 1000, late);
        QVERIFY(late.done);  // refused at once while leaving
        QCOMPARE(late.reply.end, ReplyEnd::Closed);
    }

    // A listener to the frame closes the link while the frame is written (a lost
    // device): the request ends, and nothing of it is touched after (the
    // sanitizer build checks this).
    void closedWhileItsFrameIsWritten() {
        Fixture f;
        QObject::connect(&f.link, &Link::txLine, &f.link, [&f] { f.link.Close(); });
        Outcome out;
        Ask(f.link, {0x85}, {}, 1000, out);
        f.link.PollTick();
        QVERIFY(out.done);
        QCOMPARE(out.reply.end, ReplyEnd::Closed);
    }

    // Exit's own wait is bounded even when something holds the poll off.
    void exitIsBoundedByItsDeadline() {
        Fixture f;
        f.link.Timer2().start();
        QSignalSpy exited(&f.link, &Link::exited);
        auto hold = f.link.HoldBusy();
        f.link.Exit();
        QVERIFY(exited.wait(3000));
        QVERIFY(!f.link.IsOpen());
    }

    // The wait for the reply to a frame the poll sends.
    void awaitReplyEndsWithTheNextPollReply() {
        Fixture f;
        bool done = false;
        Reply reply;
        auto wait = [](Link& link, Reply& r, bool& d) -> QCoro::Task<> {
            ReplyCodes codes{CommandCode::CmdJogPoll};
            r = co_await link.AwaitReply(codes, 2000);
            d = true;
        };
        wait(f.link, reply, done);
        f.Answer({0x56, 0x00, 0x01});
        QVERIFY(!done);
        f.link.PollTick();
        f.Answer({0x31, 0x00, 0, 0, 0, 0, 0, 0});
        QVERIFY(done);
        QVERIFY(bool(reply));
    }
};

QTEST_GUILESS_MAIN(TestLinkRequest)
#include "test_link_request.moc"
