// Start against the virtual unit over a real pseudo-terminal when things go
// wrong or come twice: a port lost half way, a silent unit, a port that cannot be
// opened, a bad first reply, Start pressed again, and ExitBut.
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/hex.h"
#include "support/window_rig.h"
#include "widgets/led_display.h"

using namespace kvx;
using namespace kvx::test;
using Rig = WindowRig;

class TestConnectionPaths : public QObject {
    Q_OBJECT
private slots:
    // The port failing half way through the start-up reads ends the run without
    // going online and without a box; closing the window while connecting shows none.
    void linkLostDuringStartUp() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        // The port closes as the first soft-limit query goes out.
        connect(&rig.link(), &Link::txLine, this, [&rig](const QString& line) {
            if (line.startsWith("02 00 81 ")) rig.link().Close();
        });
        rig.Start();
        QVERIFY(failed.wait(3000));
        QCOMPARE(online.size(), 0);
        QVERIFY(!rig.Tabs()->isEnabled());
        QCOMPARE(rig.window->findChild<QLabel*>("Label2(1)")->text(), QString("Tilt"));
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(rig.window->cursor().shape(), Qt::ArrowCursor);

        sim::SimOptions silent;
        silent.faults.silent = true;
        Rig closing(silent);
        closing.window->Connection().Timer1().setInterval(300);
        closing.Start();
        QTest::qWait(100);
        closing.window.reset();
        QTest::qWait(400);
        QVERIFY(closing.messages.boxes.isEmpty());
    }

    void silentUnitGivesUpAfterTheDelay() {
        sim::SimOptions options;
        options.faults.silent = true;
        Rig rig(options);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        QElapsedTimer clock;
        clock.start();
        rig.Start();
        QVERIFY(failed.wait(4000));
        const auto elapsed = clock.elapsed();
        QVERIFY2(elapsed >= 2400 && elapsed <= 3000, qPrintable(QString::number(elapsed)));
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Establish Connection"));
        QCOMPARE(rig.messages.boxes[0].text,
                 QString("There was a problem establishing a connection. Please check your port selection and "
                         "baud rate and try again."));
        QVERIFY(!rig.window->link().IsOpen());
        QVERIFY(!rig.window->link().Timer2().isActive());
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(!rig.Tabs()->isEnabled());
    }

    void portThatCannotBeOpened() {
        Rig rig;
        rig.devices.MapAll("/dev/kvx400-no-such-device");
        rig.window->MenuCOMClick(3);
        rig.Start();
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Could Not Open COM3"));
        QCOMPARE(rig.messages.boxes[0].text,
                 QString("There was a problem opening the serial port. Please check your port selection under "
                         "'Port' and try again."));
        QVERIFY(rig.messages.boxes[0].detail.contains("/dev/kvx400-no-such-device"));
        QVERIFY(!rig.window->link().IsOpen());
        QVERIFY(rig.Title().endsWith("At 9600"));
    }

    // A second window on the device another one has open, through another of
    // its names: the box says the device is busy and who has it, with no
    // advice about access rights; the first window stays online.
    void deviceInUseByAnotherWindow() {
        Rig first;
        QVERIFY(first.GoOnline());
        QTemporaryDir links;
        const QString other = links.filePath("usb-Adapter_1234-if00-port0");
        QVERIFY(QFile::link(first.host->SlavePath(), other));
        Rig second;
        second.devices.MapAll(other);
        QTest::mouseClick(second.Find<QPushButton>("StartBut"), Qt::LeftButton);
        QCOMPARE(second.messages.boxes.size(), 1);
        const auto& box = second.messages.boxes[0];
        QCOMPARE(box.title, QString("Could Not Open COM1"));
        const QString holder = QStringLiteral("is in use by process %1").arg(QCoreApplication::applicationPid());
        QVERIFY2(box.detail.contains(holder), qPrintable(box.detail));
        QVERIFY2(box.detail.contains("close the other one"), qPrintable(box.detail));
        QVERIFY2(!box.detail.contains("dialout"), qPrintable(box.detail));
        QVERIFY(!second.link().IsOpen());
        QVERIFY(first.link().IsOpen());
        QVERIFY(first.Title().endsWith(" Online"));
    }

    void badReplyStillCountsAsTheAnswer() {
        sim::SimOptions options;
        options.faults.corruptLrcEvery = 1;
        Rig rig(options);
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        rig.Start();
        QVERIFY(online.wait(5000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(rig.window->link().Picture(), LinkPicture::Error);
    }

    // A second Start while the first is still waiting for the unit: one run goes
    // online, quietly.
    void startAgainWhileConnecting() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        QSignalSpy failed(&rig.window->Connection(), &ConnectionSequence::connectionFailed);
        rig.Start();
        rig.Start();
        QVERIFY(online.wait(5000));
        QTest::qWait(200);
        QCOMPARE(online.size(), 1);
        QCOMPARE(failed.size(), 0);
        QVERIFY(rig.messages.boxes.isEmpty());
        QVERIFY(rig.Title().endsWith(" Online"));
    }

    // ExitBut online: the stop request goes out, its reply comes, the port closes
    // and the window closes.
    void exitButClosesTheWindow() {
        Rig rig;
        rig.window->show();
        QVERIFY(rig.GoOnline());
        QSignalSpy exited(&rig.link(), &Link::exited);
        // Exit sends its stop request only while the last exchange was good; on a
        // loaded machine a reply can miss its time-out, so click right after a good one.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.link().ReplyErrorFlag(), 3000);
        QStringList sent;
        connect(&rig.link(), &Link::txLine, this, [&sent](const QString& line) { sent << line; });
        QVERIFY(rig.Click("ExitBut"));
        QVERIFY(exited.wait(2000));
        QVERIFY(!rig.link().IsOpen());
        QVERIFY(!rig.window->isVisible());
        // The first frame after the click carries the stop request: the poll with
        // bit 1 of its control byte. The poll goes on while its reply is awaited,
        // so a later frame may follow it before the port closes.
        QVERIFY(!sent.isEmpty());
        const QStringList first = TxPayload(sent.first());
        QVERIFY2(first.size() == 8 && first[0] == "31" && first[1] == "02", qPrintable(sent.first()));
        for (const QString& line : sent.mid(1)) QVERIFY2(TxPayload(line)[1] != "02", qPrintable(line));
    }

    void startAgainWhileOnlineReconnects() {
        Rig rig;
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        rig.Start();
        QVERIFY(online.wait(5000));
        rig.Start();
        QVERIFY(rig.Title().endsWith(" Initializing Pan & Tilt"));
        QVERIFY(online.wait(5000));
        QCOMPARE(online.size(), 2);
        QVERIFY(rig.messages.boxes.isEmpty());
    }
};

QTEST_MAIN(TestConnectionPaths)
#include "test_connection_paths.moc"
