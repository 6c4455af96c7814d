// The Telnet session of a COM-port stream: data unescaped wherever a feed
// splits it, negotiation answered once and never looping, subnegotiations
// whole, and data escaped for the stream.
#include <QtTest>

#include "codec/telnet.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::telnet;
using kvx::test::Hex;
using kvx::test::ToHex;
using Bytes = std::vector<std::uint8_t>;

namespace {
// The client side as the program runs it.
TelnetSession Client() { return TelnetSession({kBinary, kSuppressGoAhead, kComPort}, {kBinary, kSuppressGoAhead}); }

// What one run of input left behind, split by where it came out: plain data, bytes owed to the
// peer, and finished subnegotiations. The option is printed in decimal and the body in hex, so
// option 0x2C reads "44: ...".
struct Fed {
    Bytes data;
    Bytes answers;
    QStringList subs;  // "option: body"
};
// Runs input through the session whole or in one-byte feeds and gathers the results in one form,
// so both ways can be compared. The session keeps its negotiation state afterwards, so a test can
// call this repeatedly to continue the same conversation.
Fed FeedAll(TelnetSession& t, const Bytes& in, bool byteByByte) {
    Fed f;
    // Sized to the input, which relies on decoding never yielding more bytes than it was fed. Byte
    // by byte, each call writes from the start again, so its result is appended before the next
    // feed.
    std::vector<std::uint8_t> out(in.size());
    if (byteByByte) {
        for (const std::uint8_t b : in) {
            const std::size_t n = t.Feed({&b, 1}, out.data());
            f.data.insert(f.data.end(), out.begin(), out.begin() + long(n));
        }
    } else {
        const std::size_t n = t.Feed(in, out.data());
        f.data.assign(out.begin(), out.begin() + long(n));
    }
    // Answers are copied out and then cleared, so the next call on this session reports only what
    // its own input provoked.
    f.answers = t.Output();
    t.ClearOutput();
    for (const auto& s : t.TakeSubnegotiations())
        f.subs << QString::number(s.option) + ": " + QString::fromLatin1(ToHex(s.body));
    return f;
}
}  // namespace

class TestTelnet : public QObject {
    Q_OBJECT
private slots:
    void feed_data() {
        QTest::addColumn<Bytes>("in");
        QTest::addColumn<Bytes>("data");
        QTest::addColumn<Bytes>("answers");
        QTest::addColumn<QStringList>("subs");
        QTest::newRow("plain frame") << Hex("06 01 31 02 03") << Hex("06 01 31 02 03") << Bytes{} << QStringList{};
        QTest::newRow("doubled 255 is data") << Hex("01 FF FF 02") << Hex("01 FF 02") << Bytes{} << QStringList{};
        QTest::newRow("CR NUL is a CR") << Hex("0D 00 41") << Hex("0D 41") << Bytes{} << QStringList{};
        // The first CR is followed by another CR, not a NUL, so it stands alone; only the NUL
        // after the second is dropped.
        QTest::newRow("CR then data") << Hex("0D 0D 00 03") << Hex("0D 0D 03") << Bytes{} << QStringList{};
        // WILL BINARY (FF FB 00) is accepted with DO (FF FD 00). From then on the peer's NUL after
        // a CR is real data and must survive.
        QTest::newRow("binary keeps the NUL") << Hex("FF FB 00 0D 00") << Hex("0D 00") << Hex("FF FD 00")
                                              << QStringList{};
        QTest::newRow("DO an option it takes") << Hex("FF FD 2C 07") << Hex("07") << Hex("FF FB 2C") << QStringList{};
        QTest::newRow("DO one it does not") << Hex("FF FD 18") << Bytes{} << Hex("FF FC 18") << QStringList{};
        QTest::newRow("WILL one it does not let") << Hex("FF FB 01") << Bytes{} << Hex("FF FE 01") << QStringList{};
        QTest::newRow("said twice, answered once") << Hex("FF FD 03 FF FD 03") << Bytes{} << Hex("FF FB 03")
                                                   << QStringList{};
        // The option is already off, so the DONT changes nothing and gets no answer; replying to a
        // non-change is how negotiation loops start.
        QTest::newRow("DONT what is off") << Hex("FF FE 2C") << Bytes{} << Bytes{} << QStringList{};
        QTest::newRow("one-byte commands vanish") << Hex("41 FF F1 42 FF F9 43") << Hex("41 42 43") << Bytes{}
                                                  << QStringList{};
        // FF FF inside the body is one 255, not the end; only FF F0 closes it. The data bytes 05
        // and 06 on either side still join up.
        QTest::newRow("baud reply with a 255") << Hex("05 FF FA 2C 65 00 00 FF FF 00 FF F0 06") << Hex("05 06")
                                               << Bytes{} << QStringList{"44: 65 00 00 FF 00"};
        // With not even an option byte between IAC SB and IAC SE, no subnegotiation is reported,
        // and the data after it still comes through.
        QTest::newRow("empty subnegotiation") << Hex("FF FA FF F0 01") << Hex("01") << Bytes{} << QStringList{};
    }
    // Every row gives the same whether the stream comes whole or byte by byte.
    void feed() {
        QFETCH(Bytes, in);
        QFETCH(Bytes, data);
        QFETCH(Bytes, answers);
        QFETCH(QStringList, subs);
        for (const bool byteByByte : {false, true}) {
            // A fresh session for each pass: options agreed in the first would silence the answers
            // expected in the second.
            TelnetSession t = Client();
            const Fed f = FeedAll(t, in, byteByByte);
            QCOMPARE(ToHex(f.data), ToHex(data));
            QCOMPARE(ToHex(f.answers), ToHex(answers));
            QCOMPARE(f.subs, subs);
        }
    }

    // A body that never ends stays within its bound and the stream goes on
    // once IAC SE comes.
    void longBodyIsCut() {
        TelnetSession t = Client();
        Bytes in = Hex("FF FA 2C 65");
        in.insert(in.end(), 1000, 0x11);
        for (const std::uint8_t b : Hex("FF F0 07")) in.push_back(b);
        const Fed f = FeedAll(t, in, false);
        QCOMPARE(ToHex(f.data), ToHex(Hex("07")));
        auto subs = f.subs;
        QCOMPARE(subs.size(), 1);
        // The body's first byte, 0x65, takes one place of the bound, which leaves kMaxBody - 1 of
        // the thousand 0x11 bytes.
        QCOMPARE(subs[0].count("11"), int(TelnetSession::kMaxBody) - 1);
    }

    // Two sessions back to back settle in one round trip, agree on what each
    // side does, and go quiet: no option is negotiated twice.
    void sessionsSettleWithoutLooping() {
        TelnetSession client = Client();
        // The mirror of Client(): the first set is what a side will do itself, the second what it
        // lets its peer do, so COM-port control moves to the second.
        TelnetSession server({kBinary, kSuppressGoAhead}, {kBinary, kSuppressGoAhead, kComPort});
        for (const std::uint8_t o : {kComPort, kBinary, kSuppressGoAhead}) client.Ask(kWill, o);
        client.Ask(kDo, kBinary);
        client.Ask(kDo, 5);  // the server does not do option 5
        Bytes toServer = client.Output(), toClient;
        client.ClearOutput();
        int rounds = 0;
        // Each round delivers both directions at once; the local copy of the answers keeps the
        // client from reading them a round early. Round one carries the requests to the server,
        // round two its answers to the client, which adds nothing, hence two rounds. The limit of
        // ten ends the test if the sides never go quiet.
        while ((!toServer.empty() || !toClient.empty()) && rounds < 10) {
            const Bytes answers = FeedAll(server, toServer, false).answers;
            toServer = FeedAll(client, toClient, false).answers;
            toClient = answers;
            ++rounds;
        }
        QCOMPARE(rounds, 2);
        QVERIFY(client.Ours(kComPort) && server.Theirs(kComPort));
        QVERIFY(client.Ours(kBinary) && server.Theirs(kBinary));
        QVERIFY(client.Theirs(kBinary) && server.Ours(kBinary));
        QVERIFY(!client.Theirs(5));

        // Refused: the client learns it, and says nothing back.
        TelnetSession plain = Client();
        plain.Ask(kWill, kComPort);
        // Drops the WILL just queued, so the answers checked below can only be a reaction to the
        // DONT.
        plain.ClearOutput();
        const Fed f = FeedAll(plain, Hex("FF FE 2C"), false);
        QVERIFY(plain.RefusedOurs(kComPort));
        QVERIFY(!plain.Ours(kComPort));
        QVERIFY(f.answers.empty());
    }

    void sendData_data() {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<Bytes>("data");
        QTest::addColumn<Bytes>("wire");
        QTest::newRow("255 doubled") << true << Hex("02 FF 03") << Hex("02 FF FF 03");
        QTest::newRow("CR in binary") << true << Hex("0D 03") << Hex("0D 03");
        QTest::newRow("CR without binary") << false << Hex("0D 03") << Hex("0D 00 03");
    }
    // What the session sends, read back by a session in the same mode, is the data.
    void sendData() {
        QFETCH(bool, binary);
        QFETCH(Bytes, data);
        QFETCH(Bytes, wire);
        TelnetSession sender = Client();
        TelnetSession receiver = Client();
        if (binary) {
            // Binary is agreed per direction: DO switches it on for what the sender transmits,
            // WILL for what the receiver reads. FeedAll also clears the sender's reply, leaving
            // only the data in its output below.
            FeedAll(sender, Hex("FF FD 00"), false);
            FeedAll(receiver, Hex("FF FB 00"), false);
        }
        sender.SendData(data);
        QCOMPARE(ToHex(sender.Output()), ToHex(wire));
        QCOMPARE(ToHex(FeedAll(receiver, wire, false).data), ToHex(data));
    }

    void comPortCommand() {
        // 9600 is 0x2580, sent as four bytes with the highest first: 00 00 25 80.
        QCOMPARE(ToHex(ComPortCommand(kSetBaudRate, BaudValue(9600))), ToHex(Hex("FF FA 2C 01 00 00 25 80 FF F0")));
        // 65535 baud: its 255s are doubled, and read back whole.
        const Bytes wire = ComPortCommand(kSetBaudRate, BaudValue(65535));
        // The value 00 00 FF FF becomes 00 00 FF FF FF FF once escaped; the last FF belongs to the
        // closing IAC SE.
        QCOMPARE(ToHex(wire), ToHex(Hex("FF FA 2C 01 00 00 FF FF FF FF FF F0")));
        TelnetSession t = Client();
        std::vector<std::uint8_t> out(wire.size());
        t.Feed(wire, out.data());
        const auto subs = t.TakeSubnegotiations();
        QCOMPARE(subs.size(), std::size_t(1));
        QCOMPARE(subs[0].body[0], kSetBaudRate);
        // The body starts with the command byte, so the four-byte value begins at index 1.
        QCOMPARE(BaudFromValue(std::span(subs[0].body).subspan(1)), 65535u);
        // A value of only two bytes gives 0 rather than a rate built from part of it.
        QCOMPARE(BaudFromValue(Hex("00 01")), 0u);
    }
};

QTEST_APPLESS_MAIN(TestTelnet)
#include "test_telnet.moc"
