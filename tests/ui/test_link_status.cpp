// The status bar and the window tell the truth about the link, end to end over
// a pseudo-terminal with the virtual unit: a device pulled out while online,
// replies lost on the line, a port change while online, a line that never
// gives a good reply.
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "support/window_rig.h"
#include "ui/link_status_bar.h"

using namespace kvx;
using namespace kvx::test;
using Rig = WindowRig;

namespace {
QString StatusText(const Rig& rig) { return rig.window->features().StatusBar()->Text(); }

struct Minute {
    int sent = -1, good = -1, bad = -1, timeouts = -1, unanswered = -1;
};
Minute Figures(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("last minute: (\\d+) sent, (\\d+) good, (\\d+) bad, (\\d+) time-outs, (\\d+) unanswered"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
            m.captured(5).toInt()};
}
}  // namespace

class TestLinkStatus : public QObject {
    Q_OBJECT
private slots:
    // Noise the port had to drop shows once there was some; the health figures stay.
    void droppedNoiseIsShown() {
        LinkStatusInfo info;
        info.state = LinkState::Online;
        info.device = QStringLiteral("/dev/ttyUSB0");
        info.baud = 9600;
        QVERIFY(!LinkStatusText(info).contains("noise"));
        info.droppedBytes = 4200;
        const QString text = LinkStatusText(info);
        QVERIFY2(text.contains("4200 bytes of line noise dropped"), qPrintable(text));
        QVERIFY2(text.contains("last minute: 0 sent"), qPrintable(text));
    }

    // With the Port menu's reconnection off (the device comes back as another one).
    void unplugWhileOnlineAndStartAgain() {
        Rig rig;
        QVERIFY(rig.ClickMenu("MenuPort", "MenuReconnect"));
        QVERIFY(rig.GoOnline());
        auto* start = rig.Find<QPushButton>(QStringLiteral("StartBut"));
        QVERIFY(StatusText(rig).startsWith("Online | " + rig.host->SlavePath() + " at 9600"));
        QVERIFY(start->accessibleDescription().startsWith(start->toolTip()));
        QVERIFY(start->accessibleDescription().endsWith("Link good."));

        // A second line, so the device after the unplug is another one.
        QString error;
        auto second = sim::StartSimulation({}, &error);
        QVERIFY2(second, qPrintable(error));

        QSignalSpy failed(&rig.link(), &Link::portFailed);
        rig.host.reset();  // the device goes away under the open port
        QVERIFY(failed.wait(3000));
        QVERIFY(!rig.link().IsOpen());
        QVERIFY(!rig.Tabs()->isEnabled());
        QVERIFY2(rig.Title().endsWith("Using COM1 At 9600 Offline"), qPrintable(rig.Title()));
        QVERIFY2(StatusText(rig).startsWith("Link lost: "), qPrintable(StatusText(rig)));
        QVERIFY(StatusText(rig).contains("press Start to reconnect"));
        QVERIFY(start->accessibleDescription().startsWith(start->toolTip() + ". Link lost: "));
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(failed.size(), 1);
        // The live displays are dimmed: their numbers are the last ones known.
        QVERIFY(!rig.Find<QWidget>(QStringLiteral("PanPosLED"))->isEnabled());

        rig.devices.MapAll(second->SlavePath());
        rig.host = std::move(second);
        QVERIFY(rig.GoOnline());
        QVERIFY(rig.Tabs()->isEnabled());
        QVERIFY(rig.Title().endsWith(" Online"));
        QVERIFY2(StatusText(rig).startsWith("Online | " + rig.host->SlavePath() + " at 9600"),
                 qPrintable(StatusText(rig)));
        QVERIFY(!start->accessibleDescription().contains("Link lost"));
        QTRY_VERIFY_WITH_TIMEOUT(rig.Find<QWidget>(QStringLiteral("PanPosLED"))->isEnabled(), 2000);
        // The account starts again with the new Start: nothing of the first line's.
        const Minute m = Figures(StatusText(rig));
        QVERIFY2(m.sent >= 0 && m.sent < 200 && m.good <= m.sent, qPrintable(StatusText(rig)));
    }

    // After a Start that did not go online the status bar says why.
    void failedStartSaysWhy() {
        sim::SimOptions silent;
        silent.faults.silent = true;
        Rig rig(silent);
        rig.Start();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.messages.boxes.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(StatusText(rig).startsWith("Offline: no answer from " + rig.host->SlavePath() +
                                                            " at 9600 in 2.5 s"),
                                 2000);
        rig.devices.MapAll("/dev/kvx400-no-such-device");
        rig.Start();
        QVERIFY2(StatusText(rig).startsWith("Offline: could not open /dev/kvx400-no-such-device: "),
                 qPrintable(StatusText(rig)));
    }

    // In normal running the one frame whose reply is on its way is not unanswered.
    void awaitedReplyIsNotUnanswered() {
        LinkStatusInfo info;
        info.state = LinkState::Online;
        info.minute.sent = 10;
        info.minute.good = 9;
        info.awaiting = 1;
        QVERIFY2(LinkStatusText(info).contains("0 unanswered"), qPrintable(LinkStatusText(info)));
        info.awaiting = 0;
        QVERIFY(LinkStatusText(info).contains("1 unanswered"));
    }

    // Every second reply lost: the reply time-out seldom fires (the next reply
    // stops it), yet the figures show half the frames unanswered.
    void halfTheRepliesLost() {
        sim::SimOptions options;
        options.faults.dropEvery = 2;
        Rig rig(options);
        QVERIFY(rig.GoOnline(20000));
        rig.RealTime();
        Minute m;
        QTRY_VERIFY_WITH_TIMEOUT((m = Figures(StatusText(rig))).sent >= 100, 8000);
        const double answered = double(m.good + m.bad) / double(m.sent);
        QVERIFY2(answered > 0.4 && answered < 0.6, qPrintable(StatusText(rig)));
        QVERIFY2(m.unanswered > m.sent / 3, qPrintable(StatusText(rig)));
        QCOMPARE(m.bad, 0);
    }

    // The menus change the title at once, but the link stays on the device it
    // opened until the next Start: the status bar names that one.
    void portChangeWhileOnline() {
        Rig rig;
        QString error;
        QVERIFY(rig.devices.AddMapping(QStringLiteral("COM3=/dev/kvx400-other"), &error));
        QVERIFY(rig.GoOnline());
        rig.window->MenuCOMClick(3);
        rig.window->MenuBPSClick(2);
        QVERIFY(rig.Title().endsWith("Using COM3 At 19200"));
        QTRY_VERIFY_WITH_TIMEOUT(StatusText(rig).contains("menus: COM3 at 19200 from the next Start"), 3000);
        QVERIFY2(StatusText(rig).startsWith("Online | " + rig.host->SlavePath() + " at 9600"),
                 qPrintable(StatusText(rig)));
        QVERIFY(!StatusText(rig).contains("/dev/kvx400-other"));
    }

    // Any notification counts as the unit's answer, so Start goes online on a
    // line of bad replies; the status bar says that none was good.
    void onlineWithoutAGoodReply() {
        sim::SimOptions options;
        options.faults.corruptLrcEvery = 1;
        Rig rig(options);
        QVERIFY(rig.GoOnline(10000));
        QVERIFY2(StatusText(rig).startsWith(
                     "Online | no good reply from the unit: check the baud rate and the device | "),
                 qPrintable(StatusText(rig)));
        QVERIFY(StatusText(rig).contains("no good reply yet"));

        Rig good;
        QVERIFY(good.GoOnline());
        QVERIFY(!StatusText(good).contains("no good reply"));
        QVERIFY(StatusText(good).contains(QRegularExpression("last good reply \\d+\\.\\d s ago")));
    }
};

QTEST_MAIN(TestLinkStatus)
#include "test_link_status.moc"
