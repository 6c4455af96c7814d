// The program's link and its QSerialPort against the in-process simulation
// host over a real pseudo-terminal: polls every 100 ms for about three
// seconds, a move in the middle, and every reply must come back good.
#include <QSignalSpy>
#include <QtTest>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "link/qt_serial_port.h"
#include "sim/pty_host.h"

using namespace kvx;

// Connects the link to a simulated unit through a pseudo-terminal and balances the books
// afterwards. Signal spies count the frames sent, received and timed out, while a route sorts the
// decoded replies into status and destination replies. The retrying waits run the event loop that
// polling depends on, and the final checks compare the counts after the link is closed.
class TestSimLinkE2e : public QObject {
    Q_OBJECT
private slots:
    void pollingAgainstTheSimulator_data() {
        QTest::addColumn<int>("junk");
        QTest::addColumn<int>("address");
        QTest::newRow("clean line") << 0 << 1;
        QTest::newRow("noise before every reply, unit 7") << 3 << 7;
    }
    void pollingAgainstTheSimulator() {
        QFETCH(int, junk);
        QFETCH(int, address);
        sim::SimOptions options;
        options.addresses = {static_cast<std::uint8_t>(address)};
        options.faults.junkBeforeAck = junk;
        QString error;
        auto host = sim::StartSimulation(options, &error);
        QVERIFY2(host, qPrintable(error));

        QtSerialPort port;
        Link link(port);
        link.SetUnitId(static_cast<std::uint8_t>(address));
        // The control byte is fetched anew for each poll, and the six jog bytes stay zero, so no
        // poll disturbs the move.
        link.SetPollSender([&link] {
            const std::uint8_t poll[8] = {0x31, link.JogControl(), 0, 0, 0, 0, 0, 0};
            link.SendPoll(poll);
        });
        int statusReplies = 0;
        int destinationReplies = 0;
        std::int32_t lastPan = 0;
        using C = CommandCode;
        // A failed check in here returns from the lambda only; the test is marked as failed but
        // runs on.
        auto route = link.Route({C::CmdJogPoll, C::CmdMoveAbsolute}, [&](std::span<const std::uint8_t> rx) {
            QVERIFY(rx.size() >= 10);
            // The position arrives low byte first: 2C 01 00 gives 0x00012C, which is 300, or 3.00
            // degrees.
            const std::int32_t pan = Build24(rx[3], rx[2], rx[1]);
            // The reply to the move carries the destination, so it reads 300 at once. It is kept
            // out of lastPan, which must show that the unit really got there.
            if (rx[0] == 0x33) {
                ++destinationReplies;
                QCOMPARE(rx[9] & 0x20, 0x20);
                QCOMPARE(pan, 300);
            } else {
                ++statusReplies;
                lastPan = pan;
            }
        });
        // The spies are attached before the port opens, so the first frame is counted too.
        QSignalSpy good(&link, &Link::replyHandled);
        QSignalSpy received(&link, &Link::rxLine);
        QSignalSpy timedOut(&link, &Link::replyTimedOut);
        QSignalSpy sent(&link, &Link::txLine);

        QVERIFY2(link.Open(host->SlavePath(), 9600), qPrintable(port.ErrorString()));
        link.StartPolling();
        QTRY_VERIFY_WITH_TIMEOUT(good.size() >= 12, 5000);
        link.SendCommand({0x33, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00});  // pan 3.00
        QTRY_VERIFY_WITH_TIMEOUT(good.size() >= 30, 6000);
        link.Close();

        QCOMPARE(timedOut.size(), 0);
        QCOMPARE(received.size(), good.size());
        QVERIFY(sent.size() - good.size() <= 1);  // at most the last frame unanswered at close
        QCOMPARE(link.Picture(), LinkPicture::Good);
        QCOMPARE(destinationReplies, 1);
        // Each good reply went through the route exactly once.
        QCOMPARE(statusReplies + destinationReplies, int(good.size()));
        QCOMPARE(lastPan, 300);  // the move ended well inside the time polled
    }
};

QTEST_GUILESS_MAIN(TestSimLinkE2e)
#include "test_sim_link_e2e.moc"
