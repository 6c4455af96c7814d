// Link behaviour against a FakeSerialPort: slot arbitration, addressing, reply
// checks and dispatch, the reply time-out, exit, failures and the coroutine waits.
#include <QCoroTask>
#include <QElapsedTimer>
#include <QtTest>

#include "codec/byte_utils.h"
#include "link/link.h"

#include <random>
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::Hex;
using kvx::test::ToHex;
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(kvx::LinkPicture)

namespace {

// An open link on a fake port whose poll is 31 <JogControl> 00.. and which counts
// the status decoder's runs.
struct Fixture {
    FakeSerialPort port;
    Link link{port};
    int polls = 0;
    int decoded = 0;
    Bytes lastReply;
    int handled = 0;
    QList<int> receivingIds;

    Fixture() {
        link.SetPollSender([this] {
            ++polls;
            const Bytes poll{0x31, link.JogControl(), 0, 0, 0, 0, 0, 0};
            link.SendPoll(poll);
        });
        using C = CommandCode;
        route = link.Route({C::CmdJogPoll, C::CmdGotoPreset, C::CmdMoveAbsolute},
                           [this](std::span<const std::uint8_t> reply) {
                               ++decoded;
                               lastReply.assign(reply.begin(), reply.end());
                           });
        QObject::connect(&link, &Link::replyHandled, [this] { ++handled; });
        QObject::connect(&link, &Link::receivingId, [this](int id) { receivingIds << id; });
        link.Open("fake", 9600);
    }
    Link::RouteToken route;
    QByteArray LastFrame() const { return port.writes.empty() ? QByteArray() : ToHex(port.writes.back()); }
};

QCoro::Task<> SendAndRecord(Link& link, Bytes payload, QList<bool>& results) {
    auto hold = link.HoldBusy();
    results << co_await link.SendPacket(std::move(payload));
}

QCoro::Task<> WaitForReply(Link& link, QList<bool>& results) { results << co_await link.ReplyWait(); }

}  // namespace

class TestLink : public QObject {
    Q_OBJECT
private slots:
    void commandTakesTheNextTickInsteadOfItsPoll() {
        Fixture f;
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 00 31 00 00 00 00 00 00 00 31 03"));
        f.link.SendCommand({0x85});
        QVERIFY(f.link.BusyFlag());
        QCOMPARE(f.port.writes.size(), std::size_t(1));  // nothing outside a tick
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 00 85 85 03"));
        QCOMPARE(f.polls, 1);
        QVERIFY(!f.link.BusyFlag());
        f.link.PollTick();
        QCOMPARE(f.polls, 2);
        QCOMPARE(f.port.writes.size(), std::size_t(3));
    }

    // Two commands sent before the first got its slot both reach the wire, in
    // order, one per tick.
    void quickCommandsKeepTheirPayloadsAndOrder() {
        Fixture f;
        f.link.SetUnitId(1);
        QList<bool> results;
        SendAndRecord(f.link, {0x96, 0x80}, results);
        SendAndRecord(f.link, {0x40, 0x02}, results);
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 01 96 80 17 03"));
        QVERIFY(f.link.BusyFlag());  // the second still holds it
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 01 40 1B 82 43 03"));
        QCOMPARE(results, QList<bool>({true, true}));
        QVERIFY(!f.link.BusyFlag());
        f.link.PollTick();
        QCOMPARE(f.polls, 1);
        QCOMPARE(f.link.TXData(), QString("02 01 31 00 00 00 00 00 00 00 30 03"));
    }

    // The analyzer lines the link keeps as bytes read, as text, exactly as the
    // codec's line formatter writes them: for random payloads to every address
    // (stuffed ones too), sent and answered, with the listeners of the text
    // signals given the same text.
    void analyzerLinesMatchTheFormatter() {
        Fixture f;
        QStringList txLines, rxLines;
        QObject::connect(&f.link, &Link::txLine, [&txLines](const QString& l) { txLines << l; });
        QObject::connect(&f.link, &Link::rxLine, [&rxLines](const QString& l) { rxLines << l; });
        std::mt19937 rng(3);
        for (int i = 0; i < 300; ++i) {
            const auto address = std::uint8_t(i % 7 == 0 ? rng() % 8 : rng() % 256);
            f.link.SetUnitId(address);
            Bytes payload(1 + rng() % 40);
            for (auto& b : payload) b = std::uint8_t(rng() % 5 == 0 ? 0x02 + rng() % 26 : rng());
            payload[0] = 0x85;
            f.link.SendCommand(payload);
            f.link.PollTick();
            Bytes withLrc = payload;
            withLrc.push_back(Calc_LRC(address, payload));
            const QString tx = QString::fromStdString(FormatTxLine(address, withLrc));
            QCOMPARE(f.link.TXData(), tx);
            QCOMPARE(txLines.last(), tx);
            Bytes entries;
            for (const QString& e : tx.split(QLatin1Char(' '))) entries.push_back(std::uint8_t(e.toInt(nullptr, 16)));
            QCOMPARE(Bytes(f.link.TxEntries().begin(), f.link.TxEntries().end()), entries);
            f.port.Inject(EncodeFrame(ACK, address, address, payload));
            Bytes stored = withLrc;
            stored.push_back(ETX);
            const QString rx = QString::fromStdString(FormatRxLine(address, stored));
            QCOMPARE(f.link.RXData(), rx);
            QCOMPARE(rxLines.last(), rx);
        }
        QCOMPARE(txLines.size(), 300);
        QCOMPARE(rxLines.size(), 300);
    }

    void addressOverrideIsUsedOnce() {
        Fixture f;
        f.link.SetUnitId(5);
        f.link.SetAddressOverride(0);
        f.link.SendCommand({0x9F, 0x80});
        f.link.SendCommand({0x9F, 0x80});
        QCOMPARE(f.link.AddressOverride(), Link::kNoOverride);
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 00 9F 80 1F 03"));
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 05 9F 80 1A 03"));
    }

    // A reply to a frame sent to an override address checks with UnitId or with
    // that frame's address; any other reply checks with UnitId alone. Its reply
    // may come behind the replies to frames sent before it (a slow line), so
    // the other seed holds for the next three replies.
    void replyToAnOverrideFrame_data() {
        QTest::addColumn<bool>("override");    // the command goes to address 0
        QTest::addColumn<bool>("pollBetween");  // a poll goes out before the reply
        QTest::addColumn<int>("earlier");      // replies to other frames that come first
        QTest::addColumn<int>("seed");         // of the reply's LRC
        QTest::addColumn<bool>("good");
        QTest::newRow("broadcast, seeded 0") << true << false << 0 << 0 << true;
        QTest::newRow("broadcast, seeded UnitId") << true << false << 0 << 5 << true;
        QTest::newRow("broadcast, seeded 7") << true << false << 0 << 7 << false;
        QTest::newRow("poll after the broadcast, seeded 0") << true << true << 0 << 0 << true;
        QTest::newRow("behind two replies, seeded 0") << true << true << 2 << 0 << true;
        QTest::newRow("behind three replies, seeded 0") << true << true << 3 << 0 << false;
        QTest::newRow("addressed, seeded 0") << false << false << 0 << 0 << false;
        QTest::newRow("addressed, seeded UnitId") << false << false << 0 << 5 << true;
    }
    void replyToAnOverrideFrame() {
        QFETCH(bool, override);
        QFETCH(bool, pollBetween);
        QFETCH(int, earlier);
        QFETCH(int, seed);
        QFETCH(bool, good);
        Fixture f;
        f.link.SetUnitId(5);
        if (override) f.link.SetAddressOverride(0);
        f.link.SendCommand({0x9F, 0x80});
        f.link.PollTick();
        if (pollBetween) f.link.PollTick();
        const Bytes status{0x31, 0x00};
        for (int i = 0; i < earlier; ++i) f.port.Inject(EncodeFrame(ACK, 5, 5, status));
        f.handled = 0;
        const Bytes payload{0x9F, 0x07};
        f.port.Inject(EncodeFrame(ACK, 7, std::uint8_t(seed), payload));
        QCOMPARE(f.handled, good ? 1 : 0);
        QCOMPARE(f.link.ReplyErrorFlag(), !good);
        QCOMPARE(f.link.Picture(), good ? LinkPicture::Good : LinkPicture::Error);
    }

    void busyHoldPassesTicksWithoutAPoll() {
        Fixture f;
        QList<bool> results;
        auto hold = f.link.HoldBusy();
        [](Link& link, QList<bool>& out) -> QCoro::Task<> { out << co_await link.SlotWait(); }(f.link, results);
        f.link.PollTick();
        QVERIFY(f.link.SendSlotFlag());
        QCOMPARE(results, QList<bool>({true}));
        QCOMPARE(f.polls, 0);
        QVERIFY(f.port.writes.empty());
        hold.Release();
        f.link.PollTick();
        QCOMPARE(f.polls, 1);
    }

    void oneShotBitsAreClearedByAnyFrame() {
        Fixture f;
        f.link.SetJogControl(0x07);
        f.link.SendCommand({0x85});
        f.link.PollTick();  // the command carries no JogControl, yet clears bits 0 and 1
        QCOMPARE(f.link.JogControl(), std::uint8_t(0x04));
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 00 31 04 00 00 00 00 00 00 35 03"));
    }

    void reply_data() {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<bool>("errorBefore");
        QTest::addColumn<kvx::LinkPicture>("picture");
        QTest::addColumn<bool>("errorAfter");
        QTest::addColumn<int>("decoded");
        QTest::addColumn<int>("handled");
        QTest::addColumn<int>("lastCode");
        QTest::addColumn<QString>("rxLine");
        QTest::addColumn<int>("receivingId");
        using P = LinkPicture;
        QTest::newRow("good") << Hex("06 01 31 30 03") << true << P::Good << false << 1 << 1 << 0x31
                              << "06 01 31 30 03 " << 1;
        QTest::newRow("garbage before ACK") << Hex("FF 00 55 06 07 33 32 03") << false << P::Good << false << 1
                                            << 1 << 0x33 << "06 07 33 32 03 " << 7;
        QTest::newRow("address 120 leaves Label25") << Hex("06 78 31 30 03") << false << P::Good << false << 1
                                                    << 1 << 0x31 << "06 78 31 30 03 " << -1;
        QTest::newRow("bad LRC") << Hex("06 01 31 31 03") << false << P::Error << true << 0 << 0 << 0
                                 << "06 01 31 31 03 " << 1;
        QTest::newRow("unknown code still handled") << Hex("06 01 93 92 03") << true << P::Good << false << 0 << 1
                                                    << 0x93 << "06 01 93 92 03 " << 1;
        QTest::newRow("code without decoder") << Hex("06 01 94 95 03") << false << P::Good << false << 0 << 1
                                              << 0x94 << "06 01 94 95 03 " << 1;
        QTest::newRow("ACK is the last waiting byte") << Hex("03 06") << false << P::Error << false << 0 << 0 << 0
                                                      << "" << -1;
        QTest::newRow("no ACK") << Hex("11 22 03") << false << P::Error << false << 0 << 0 << 0 << "" << -1;
        QTest::newRow("ends without ETX") << Hex("03 06 01 31 1B") << true << P::Error << true << 0 << 0 << 0
                                          << "06 01 31 1B " << 1;
        Bytes overlong{0x06, 0x01};
        overlong.insert(overlong.end(), 1500, 0x41);
        overlong.push_back(0x03);
        QTest::newRow("overlong") << overlong << false << P::Error << true << 0 << 0 << 0 << "" << 1;
    }
    void reply() {
        QFETCH(Bytes, bytes);
        QFETCH(bool, errorBefore);
        QFETCH(kvx::LinkPicture, picture);
        QFETCH(bool, errorAfter);
        QFETCH(int, decoded);
        QFETCH(int, handled);
        QFETCH(int, lastCode);
        QFETCH(QString, rxLine);
        QFETCH(int, receivingId);
        Fixture f;
        f.link.SetUnitId(1);
        if (errorBefore) f.link.ReplyTimeout();  // leaves ReplyErrorFlag set
        QCOMPARE(f.link.ReplyErrorFlag(), errorBefore);
        f.port.Inject(bytes);
        QVERIFY(f.link.ReplyFlag());
        QCOMPARE(f.link.Picture(), picture);
        QCOMPARE(f.link.ReplyErrorFlag(), errorAfter);
        QCOMPARE(f.decoded, decoded);
        QCOMPARE(f.handled, handled);
        QCOMPARE(int(f.link.LastReplyCode()), lastCode);
        if (!rxLine.isEmpty() && bytes.size() < 100) QCOMPARE(f.link.RXData(), rxLine);
        if (rxLine.isEmpty() && bytes.size() < 100) QCOMPARE(f.link.RXData(), QString());
        QCOMPARE(f.receivingIds, receivingId < 0 ? QList<int>() : QList<int>({receivingId}));
        QVERIFY(f.link.RxCount() <= kBufferSize);
        QCOMPARE(f.port.BytesWaiting(), std::size_t(0));
    }

    // A reply needs a code and an LRC. With UnitId 0 (as at start-up) ACK,
    // address, ETX passes the LRC arithmetic, and so does a lone code equal to
    // UnitId: both are bad replies that leave the last code as it was.
    void shortRepliesAreBad_data() {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<int>("unitId");
        QTest::addColumn<QString>("rxLine");
        QTest::newRow("06 xx 03") << Hex("06 07 03") << 0 << "06 07 03 ";
        QTest::newRow("06 00 03") << Hex("06 00 03") << 0 << "06 00 03 ";
        QTest::newRow("code without LRC") << Hex("06 01 01 03") << 1 << "06 01 01 03 ";
        QTest::newRow("stuffed ETX alone") << Hex("06 01 1B 83 03") << 0 << "06 01 03 03 ";
    }
    void shortRepliesAreBad() {
        QFETCH(Bytes, bytes);
        QFETCH(int, unitId);
        QFETCH(QString, rxLine);
        Fixture f;
        f.link.SetUnitId(std::uint8_t(unitId));
        f.port.Inject(EncodeFrame(ACK, 0x01, std::uint8_t(unitId), Bytes{0x33}));
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
        QList<bool> waits;
        WaitForReply(f.link, waits);
        f.port.Inject(bytes);
        QCOMPARE(waits, QList<bool>({true}));  // it still ends a reply wait
        QCOMPARE(f.link.Picture(), LinkPicture::Error);
        QVERIFY(f.link.ReplyErrorFlag());
        QCOMPARE(f.decoded, 1);
        QCOMPARE(f.handled, 1);
        QCOMPARE(int(f.link.LastReplyCode()), 0x33);
        QCOMPARE(f.link.RXData(), rxLine);
    }

    void twoRepliesInOneReadAreBothHandled() {
        Fixture f;
        f.link.SetUnitId(1);
        f.port.Inject(Hex("06 01 31 30 03 06 01 33 32 03"));
        QCOMPARE(f.decoded, 2);
        QCOMPARE(int(f.link.LastReplyCode()), 0x33);
    }

    // A line that sends bytes without an ETX, one at a time: what overflows the
    // port's buffer is dropped and counted, and the reply behind it is good.
    void runWithoutEtxIsDroppedAndCounted() {
        Fixture f;
        f.link.SetUnitId(1);
        for (int i = 0; i < 10000; ++i) f.port.Inject({std::uint8_t(i % 2 ? 0x55 : 0x00)});
        QCOMPARE(f.link.Picture(), LinkPicture::None);  // no notification without an ETX
        QVERIFY(f.port.BytesWaiting() <= ReceiveBuffer::kCapacity);
        QVERIFY(f.link.DroppedBytes() >= 10000 - ReceiveBuffer::kCapacity);
        QCOMPARE(f.link.DroppedBytes() + f.port.BytesWaiting(), std::uint64_t(10000));
        f.port.Inject(Hex("06 01 31 30 03"));
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
        QCOMPARE(f.decoded, 1);
        QCOMPARE(f.port.BytesWaiting(), std::size_t(0));
    }

    // The buffer fills in the middle of a reply: the noise before its ACK goes,
    // the reply stays whole.
    void replyThatArrivesAsTheBufferFillsIsKept() {
        Fixture f;
        f.link.SetUnitId(1);
        Bytes bytes(ReceiveBuffer::kCapacity - 3, 0x55);
        const Bytes reply = Hex("06 01 31 1B 82 1B 9B 29 03");
        bytes.insert(bytes.end(), reply.begin(), reply.end());
        f.port.Inject(bytes);
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
        QCOMPARE(f.link.RXData(), QString("06 01 31 02 1B 29 03 "));
        QCOMPARE(f.link.DroppedBytes(), std::uint64_t(ReceiveBuffer::kCapacity - 3));
    }

    void notificationWithNothingWaitingKeepsTheTimeout() {
        Fixture f;
        f.link.PollTick();
        QVERIFY(f.link.Timer4().isActive());
        f.link.ReceiveReply();
        QCOMPARE(f.link.Picture(), LinkPicture::Error);
        QVERIFY(f.link.Timer4().isActive());
        f.port.Inject(Hex("06 00 31 31 03"));
        QVERIFY(!f.link.Timer4().isActive());
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
    }

    // With the line dead the first time-out comes 250 ms after the first
    // unanswered frame: later polls do not restart it.
    void timeoutIsNotRestartedByLaterPolls() {
        Fixture f;
        QSignalSpy timedOut(&f.link, &Link::replyTimedOut);
        QElapsedTimer clock;
        QObject::connect(&f.link, &Link::txLine, [&clock] {
            if (!clock.isValid()) clock.start();
        });
        f.link.StartPolling();
        QVERIFY(timedOut.wait(1000));
        const auto elapsed = clock.elapsed();
        // A restart by the second poll would put it near 350 ms.
        QVERIFY2(elapsed >= 230 && elapsed <= 345, qPrintable(QString::number(elapsed)));
        QVERIFY(f.port.writes.size() >= 3);  // polls kept going meanwhile
        QVERIFY(f.link.ReplyErrorFlag());
        QCOMPARE(f.link.Picture(), LinkPicture::Error);
        QVERIFY(!f.link.Timer4().isActive());
        f.link.Close();
    }

    void replyWaitEndsWithAnyNotificationOrTheTimeout() {
        Fixture f;
        f.link.SetUnitId(1);
        QList<bool> results;
        f.link.PollTick();
        WaitForReply(f.link, results);
        QVERIFY(!f.link.ReplyFlag());
        f.port.Inject(Hex("06 01 31 31 03"));  // a bad reply still ends the wait
        QCOMPARE(results, QList<bool>({true}));
        WaitForReply(f.link, results);
        f.link.PollTick();
        QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, 1000);
        QCOMPARE(results.last(), false);
    }

    void closeEndsEveryWait() {
        Fixture f;
        QList<bool> results;
        SendAndRecord(f.link, {0x85}, results);
        WaitForReply(f.link, results);
        f.link.Close();
        QCOMPARE(results, QList<bool>({false, false}));
        QVERIFY(!f.link.BusyFlag());
        // A closed link sends nothing and does not wait.
        SendAndRecord(f.link, {0x85}, results);
        QCOMPARE(results.size(), 3);
        QCOMPARE(results.last(), false);
    }

    // Lost replies show on StartBut even when the next good reply comes before
    // the time-out does: the good picture waits while more than a quarter of
    // the last twenty frames got no good reply, and comes back once they have
    // passed.
    void lostRepliesShowTheErrorPicture_data() {
        QTest::addColumn<int>("period");  // of each `period` frames, the first gets no reply
        QTest::addColumn<LinkPicture>("picture");
        QTest::newRow("every second lost") << 2 << LinkPicture::Error;
        QTest::newRow("every third lost") << 3 << LinkPicture::Error;
        QTest::newRow("every fourth lost") << 4 << LinkPicture::Good;  // five of twenty
        QTest::newRow("every tenth lost") << 10 << LinkPicture::Good;
    }
    void lostRepliesShowTheErrorPicture() {
        QFETCH(int, period);
        QFETCH(LinkPicture, picture);
        Fixture f;
        f.link.SetUnitId(1);
        QList<LinkPicture> afterGoodReplies;
        for (int i = 0; i < 4 * Link::kHealthFrames; ++i) {
            f.link.PollTick();
            if (i % period == 0) continue;
            f.port.Inject(Hex("06 01 31 30 03"));
            if (i >= Link::kHealthFrames) afterGoodReplies << f.link.Picture();
        }
        QVERIFY(!f.link.ReplyErrorFlag());  // no time-out came: every lost reply was followed by a good one
        QCOMPARE(afterGoodReplies, QList<LinkPicture>(afterGoodReplies.size(), picture));
        for (int i = 0; i < Link::kHealthFrames; ++i) {
            f.link.PollTick();
            f.port.Inject(Hex("06 01 31 30 03"));
        }
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
        QCOMPARE(f.link.UnansweredOfLastFrames(), 0);
    }

    // A link that stops sending (and so has no time-out) shows the error
    // picture once no good reply came for the silence bound.
    void aSilentLinkShowsTheErrorPicture() {
        Fixture f;
        f.link.SetUnitId(1);
        f.link.SetSilenceMs(200);
        f.link.PollTick();
        f.port.Inject(Hex("06 01 31 30 03"));
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
        QTRY_COMPARE_WITH_TIMEOUT(f.link.Picture(), LinkPicture::Error, 3000);
        f.link.PollTick();
        f.port.Inject(Hex("06 01 31 30 03"));
        QCOMPARE(f.link.Picture(), LinkPicture::Good);
    }

    void exitSendsTheStopRequestWhenTheLinkIsGood() {
        Fixture f;
        f.link.SetUnitId(1);
        QSignalSpy exited(&f.link, &Link::exited);
        f.link.Timer2().start(3600 * 1000);  // polling, with the ticks driven by hand
        f.link.PollTick();
        f.link.Exit();
        f.port.Inject(Hex("06 01 31 30 03"));  // the reply in flight does not end it
        QCOMPARE(exited.size(), 0);
        f.link.PollTick();
        QCOMPARE(f.LastFrame(), QByteArray("02 01 31 1B 82 00 00 00 00 00 00 32 03"));
        QVERIFY(f.port.IsOpen());
        f.port.Inject(Hex("06 01 31 30 03"));
        QCOMPARE(exited.size(), 1);
        QVERIFY(!f.port.IsOpen());
    }

    void exitClosesAtOnceAfterAFailedExchange() {
        Fixture f;
        f.link.StartPolling();
        QSignalSpy exited(&f.link, &Link::exited);
        f.link.ReplyTimeout();
        const auto written = f.port.writes.size();
        f.link.Exit();
        QCOMPARE(exited.size(), 1);
        QVERIFY(!f.port.IsOpen());
        QCOMPARE(f.port.writes.size(), written);
    }

    void deviceFailureClosesTheLink() {
        Fixture f;
        f.link.StartPolling();
        QList<bool> results;
        WaitForReply(f.link, results);
        QSignalSpy failed(&f.link, &Link::portFailed);
        f.port.FailWhileOpen("unplugged");
        QCOMPARE(failed.size(), 1);
        QCOMPARE(results, QList<bool>({false}));
        QVERIFY(!f.link.Timer2().isActive());
        QVERIFY(!f.link.Timer4().isActive());
        QCOMPARE(f.link.Picture(), LinkPicture::Error);
        // Start opens it again.
        QVERIFY(f.link.Open("fake", 9600));
        f.link.StartPolling();
        QVERIFY(f.link.Timer2().isActive());
        f.link.Close();
    }

    // The decoder gets the payload from the code on, without LRC and ETX, and
    // unstuffed.
    void decoderGetsThePayload() {
        Fixture f;
        f.link.SetUnitId(1);
        f.port.Inject(Hex("06 01 33 1B 82 07 37 03"));
        QCOMPARE(f.decoded, 1);
        QCOMPARE(f.lastReply, (Bytes{0x33, 0x02, 0x07}));
    }

    void routingMistakesFailLoudly() {
        Fixture f;
        int runs = 0;
        auto count = [&runs](std::span<const std::uint8_t>) { ++runs; };
        // 0x93 has no dispatch entry; nothing of the list is routed.
        using C = CommandCode;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)f.link.Route({C::CmdGetOffsets, C{0x93}}, count));
        QVERIFY(!f.link.IsRouted(0x85));
        // 0x33 is the status decoder's already.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)f.link.Route({C::CmdGetOffsets, C::CmdMoveAbsolute}, count));
        QVERIFY(!f.link.IsRouted(0x85));
        {
            auto token = f.link.Route({CommandCode::CmdGetOffsets}, count);
            f.port.Inject(Hex("06 00 85 85 03"));
            QCOMPARE(runs, 1);
        }
        // The token went: the code is free again and nothing runs.
        QVERIFY(!f.link.IsRouted(0x85));
        f.port.Inject(Hex("06 00 85 85 03"));
        QCOMPARE(runs, 1);
        auto again = f.link.Route({CommandCode::CmdGetOffsets}, count);
        QVERIFY(f.link.IsRouted(0x85));
    }

    // A decoder may send a command, unroute itself or close the port while it runs.
    void decoderActsOnTheLink() {
        Fixture f;
        f.link.SetUnitId(1);
        f.route.Reset();
        QList<bool> sent;
        f.route = f.link.Route({CommandCode::CmdJogPoll}, [&f, &sent](std::span<const std::uint8_t>) {
            SendAndRecord(f.link, {0x85}, sent);
            f.route.Reset();
        });
        f.link.StartPolling();
        f.port.Inject(Hex("06 01 31 30 03"));
        QVERIFY(!f.link.IsRouted(0x31));
        f.link.PollTick();
        QCOMPARE(sent, QList<bool>{true});
        QCOMPARE(f.LastFrame(), QByteArray("02 01 85 84 03"));

        auto closing = f.link.Route({CommandCode::CmdJogPoll}, [&f](std::span<const std::uint8_t>) { f.link.Close(); });
        f.port.Inject(Hex("06 01 31 30 03"));
        QVERIFY(!f.link.IsOpen());
        QVERIFY(!f.link.Timer2().isActive());
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "test_link.moc"
