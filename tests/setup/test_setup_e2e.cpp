// The setup and factory pages against the virtual unit over a pseudo-terminal:
// the start-up fills them from the unit, the ID moves and the address follows,
// and the two procedures keep the line quiet while the unit works.
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

#include "codec/frame_codec.h"
#include "support/hex.h"
#include "setup/factory_mechanics.h"
#include "support/window_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {
int Bar(const WindowRig& rig, const char* name) { return rig.Find<QScrollBar>(name)->value(); }
QString Text(const WindowRig& rig, const char* name) { return rig.Find<QLabel>(name)->text(); }
sim::VirtualUnit& Unit(const WindowRig& rig) { return *rig.host->Units().front(); }

// Changes the unit's settings behind the program's back, as a previous session would have.
void Configure(const WindowRig& rig, std::initializer_list<const char*> requests) {
    for (const char* r : requests) Unit(rig).Feed(EncodeRequest(Unit(rig).Address(), Hex(r)));
}

void Unlock(const WindowRig& rig) {
    rig.Find<QLineEdit>("PassText")->setText("7281");
    rig.Find<QPushButton>("PassEntBut")->click();
    QVERIFY(rig.Find<QWidget>("PassFrame")->isHidden());
}

// Every frame sent, with the time it went and whether `label` was still empty.
struct TxLog {
    struct Entry {
        QString code;
        qint64 atMs;
        bool labelEmpty;
    };
    TxLog(const WindowRig& rig, const char* label) {
        clock.start();
        QObject::connect(&rig.link(), &Link::txLine, &rig.link(), [this, &rig, label](const QString& line) {
            entries.push_back({TxPayload(line).value(0), clock.elapsed(), Text(rig, label).isEmpty()});
        });
    }
    qsizetype IndexOf(const QString& code) const {
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].code == code) return i;
        return -1;
    }
    QElapsedTimer clock;
    QList<Entry> entries;
};
}  // namespace

class TestSetupE2e : public QObject {
    Q_OBJECT
private slots:
    void startupFillsBothPagesFromTheUnit() {
        WindowRig rig;
        QVERIFY(rig.host);
        Configure(rig, {"A1 00 2C 01 58 02", "A2 00 10 00 20 4E", "92 05 40 3F 00 06 41 3E 00", "9C 00 C8 64",
                        "9C 40 10 20", "96 0A", "97 02", "95 21", "A5 00 2C 01 F4 01"});
        // The caption under which each setup request goes out.
        QStringList captions;
        const QStringList setupCodes{"90", "92", "A1", "A2", "9C", "96", "95", "97", "9A", "A5"};
        connect(&rig.link(), &Link::txLine, this, [&](const QString& line) {
            if (setupCodes.contains(TxPayload(line).value(0))) captions << Text(rig, "Label2(1)");
        });
        QVERIFY(rig.GoOnline(10000));
        QCOMPARE(captions, QStringList(11, "Setup"));

        const sim::SetupSettings& unit = Unit(rig).Model().Setup();
        QCOMPARE(Bar(rig, "PMinScroll"), 300);
        QCOMPARE(Bar(rig, "PMaxScroll"), 600);
        QCOMPARE(Bar(rig, "TMinScroll"), int(unit.MinStepRate(1)));
        QCOMPARE(Bar(rig, "TMaxScroll"), int(unit.MaxStepRate(1)));
        QCOMPARE(Text(rig, "Label1(21)"), QString("20000"));
        const auto& rates = unit.Rates();
        const int profile[] = {Bar(rig, "PSafeScroll"), Bar(rig, "PRampScroll"), Bar(rig, "PDecelScroll"),
                               Bar(rig, "TSafeScroll"), Bar(rig, "TRampScroll"), Bar(rig, "TDecelScroll")};
        const int expected[] = {rates[0], rates[1], rates[2], rates[4], rates[5], rates[6]};
        for (int i = 0; i < 6; ++i) QCOMPARE(profile[i], expected[i]);
        QCOMPARE(Text(rig, "Label35"), QString("63"));
        QCOMPARE(Bar(rig, "PTopScroll"), int(unit.CurrentAutoMax(0)));
        QCOMPARE(Bar(rig, "TTopScroll"), 100);
        QCOMPARE(Bar(rig, "PITopScroll"), int(unit.InitialAutoMax(0)));
        QCOMPARE(Text(rig, "Label33"), QString("32"));
        QCOMPARE(Bar(rig, "TOScroll"), int(unit.CommTimeoutSeconds()));
        QVERIFY(rig.Find<QRadioButton>(QString("HeatOp(%1)").arg(unit.Heater()))->isChecked());
        const sim::FirmwareInfo& fw = unit.Firmware();
        QCOMPARE(Text(rig, "RevLabel"),
                 QString("Rev %1.%2  ").arg(fw.major).arg(fw.minor, 2, 10, QChar('0')) +
                     QLocale::system().toString(QDate(2000 + fw.year, fw.month, fw.day), QLocale::ShortFormat));
        QCOMPARE(Text(rig, "Label1(18)"), QString::number(unit.centre[0]));
        QCOMPARE(Text(rig, "Label1(19)"), QString::number(unit.centre[1]));
        QVERIFY(rig.Find<QAbstractButton>("RevCheck(0)")->isChecked());
        QVERIFY(!rig.Find<QAbstractButton>("RevCheck(1)")->isChecked());
        QVERIFY(rig.Find<QAbstractButton>("InvCheck")->isChecked());
        QCOMPARE(Bar(rig, "PEncScroll"), int(unit.EncoderLines(0)));
        QCOMPARE(Text(rig, "Label37"), QString("500"));
        // The heater reply was decoded without being sent back.
        QCOMPARE(unit.Heater(), std::uint8_t(2));
        QVERIFY(rig.messages.boxes.isEmpty());
    }

    // A broadcast set moves the unit; the polls to address 0 still reach it, and
    // once CurrIDScroll follows, so does everything else, the broadcast get too.
    void newIdKeepsTalking() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        rig.Find<QScrollBar>("IDScroll")->setValue(7);
        rig.Find<QPushButton>("BSetIDBut")->click();
        QTRY_COMPARE_WITH_TIMEOUT(int(Unit(rig).Address()), 7, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(Text(rig, "Label25"), QString("Currently Receiving ID Of 7"), 2000);
        QCOMPARE(rig.link().UnitId(), std::uint8_t(0));
        rig.Find<QScrollBar>("CurrIDScroll")->setValue(7);
        QSignalSpy tx(&rig.link(), &Link::txLine);
        QSignalSpy good(&rig.link(), &Link::replyHandled);
        QTRY_VERIFY_WITH_TIMEOUT(good.size() >= 5, 2000);
        QVERIFY(tx.last().at(0).toString().startsWith("02 07 31"));
        QVERIFY(!rig.link().ReplyErrorFlag());
        rig.Find<QScrollBar>("IDScroll")->setValue(0);
        rig.Find<QPushButton>("GetIDBut")->click();
        QTRY_COMPARE_WITH_TIMEOUT(Bar(rig, "IDScroll"), 7, 2000);
        QCOMPARE(rig.link().Picture(), LinkPicture::Good);
    }

    // The unit takes 3 s: the window keeps running, no frame goes out meanwhile,
    // then the result fills Label39 and Label40 and the poll resumes.
    void alignmentKeepsTheLineQuiet() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        Unlock(rig);
        rig.messages.answer = true;
        TxLog log(rig, "Label39");
        bool ranWhileWaiting = false;
        QTimer::singleShot(1000, this, [&] { ranWhileWaiting = Text(rig, "Label39").isEmpty() && rig.link().BusyFlag(); });
        rig.Find<QPushButton>("InitEncBut")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Text(rig, "Label39").isEmpty(), 8000);
        QVERIFY(ranWhileWaiting);
        const auto& resolverCentre = Unit(rig).Model().Setup().centre;
        QCOMPARE(Text(rig, "Label39"), QString::number(resolverCentre[0]));
        QCOMPARE(Text(rig, "Label40"), QString::number(resolverCentre[1]));
        QCOMPARE(rig.link().Timer4().interval(), 1000);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.size() > log.IndexOf("9D") + 1, 1000);
        const qsizetype at = log.IndexOf("9D");
        QVERIFY(at >= 0);
        const TxLog::Entry& next = log.entries[at + 1];
        QVERIFY2(!next.labelEmpty, "a frame went out before the unit answered");
        QCOMPARE(next.code, QString("31"));
        QVERIFY2(next.atMs - log.entries[at].atMs >= 2900, qPrintable(QString::number(next.atMs - log.entries[at].atMs)));
        QVERIFY(rig.messages.boxes.size() == 1);
    }

    // A unit slower than the procedure's bound (120 s, shortened here to
    // 1.5 s against a unit that takes 3 s): the labels say so.
    void alignmentWithoutAnAnswerInTime() {
        sim::SimOptions options;
        options.alignDelayMs = 3000;
        WindowRig rig(options);
        rig.window->Shared().ProcedureBoundMs = 1500;
        QVERIFY(rig.GoOnline());
        Unlock(rig);
        rig.messages.answer = true;
        QElapsedTimer clock;
        clock.start();
        rig.Find<QPushButton>("InitEncBut")->click();
        QCOMPARE(rig.link().Timer4().interval(), 1500);
        QTRY_COMPARE_WITH_TIMEOUT(Text(rig, "Label39"), QString("No Reply"), 2500);
        QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(Text(rig, "Label40"), QString("No Reply"));
        QVERIFY(!rig.link().BusyFlag());
        QCOMPARE(rig.link().Timer4().interval(), 1000);
    }

    // Exit while the unit works on a procedure (and so answers nothing, not
    // even the stop request): the procedure is abandoned, the stop request
    // goes out on the next tick, and the program ends within one reply
    // time-out of it, saying meanwhile that it is leaving; the procedure's
    // own long bound does not hold it.
    void exitDuringAProcedure_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("alignment") << "InitEncBut";
        QTest::newRow("homing") << "EncHomeBut";
    }
    void exitDuringAProcedure() {
        QFETCH(QString, button);
        sim::SimOptions options;
        options.alignDelayMs = 60000;
        WindowRig rig(options);
        QVERIFY(rig.GoOnline());
        rig.RealTime();
        Unlock(rig);
        rig.messages.answer = true;
        QSignalSpy tx(&rig.link(), &Link::txLine);
        QTest::mouseClick(rig.Find<QPushButton>(button), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!tx.isEmpty() && TxPayload(tx.last().at(0).toString()).value(0) != "31", 2000);
        QVERIFY(rig.link().BusyFlag());
        QTest::qWait(300);  // the unit at work, the line quiet
        QSignalSpy exited(&rig.link(), &Link::exited);
        QElapsedTimer clock;
        clock.start();
        tx.clear();
        QTest::mouseClick(rig.Find<QPushButton>("ExitBut"), Qt::LeftButton);
        QVERIFY(rig.window->statusBar()->currentMessage().startsWith("Exiting: telling the unit to stop"));
        QVERIFY(exited.wait(5000));
        const qint64 took = clock.elapsed();
        QVERIFY2(took < Link::ExitBoundMs() + 500, qPrintable(QString::number(took)));
        // The next frame carries the stop request (bit 1 of the control byte);
        // the ticks of the short wait that follows poll as ever.
        QVERIFY(!tx.isEmpty());
        for (const auto& frame : tx) QCOMPARE(TxPayload(frame.at(0).toString()).value(0), QString("31"));
        const QStringList stop = TxPayload(tx[0].at(0).toString());
        QCOMPARE(stop.value(0), QString("31"));
        QVERIFY(stop.value(1).toUInt(nullptr, 16) & 0x02);
        QVERIFY(!rig.link().IsOpen());
    }

    // A unit that answers the homing cycle after 24 s, longer than any reply
    // time-out: for the whole time no frame goes out, neither procedure can be
    // started, the page shows the running time and the line is not taken for
    // broken; then the reply is shown and the poll resumes. Real time, once.
    void slowHomingStaysVisibleAndQuiet() {
        sim::SimOptions options;
        options.alignDelayMs = 24000;
        WindowRig rig(options);
        QVERIFY(rig.GoOnline());
        Unlock(rig);
        rig.messages.answer = true;
        TxLog log(rig, "Pindex");
        QStringList progress;
        bool buttonsStayedDisabled = true;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (Text(rig, "Pindex") != "Looking...") return;
            progress << Text(rig, "HomingProgress");
            buttonsStayedDisabled = buttonsStayedDisabled && !rig.Find<QPushButton>("EncHomeBut")->isEnabled() &&
                                    !rig.Find<QPushButton>("InitEncBut")->isEnabled();
        });
        sampler.start(1000);
        QTest::mouseClick(rig.Find<QPushButton>("EncHomeBut"), Qt::LeftButton);
        QCOMPARE(Text(rig, "Pindex"), QString("Looking..."));
        QTRY_VERIFY_WITH_TIMEOUT(Text(rig, "Pindex") != "Looking...", 30000);
        sampler.stop();
        QCOMPARE(Text(rig, "Pindex"), QString::number(Unit(rig).Model().Setup().centre[0]));
        QVERIFY2(progress.size() >= 22, qPrintable(progress.join(", ")));
        QVERIFY2(progress.contains("Homing... 12 s") && progress.contains("Homing... 22 s"), qPrintable(progress.join(", ")));
        QVERIFY(buttonsStayedDisabled);
        QVERIFY(rig.Find<QPushButton>("EncHomeBut")->isEnabled());
        QVERIFY(rig.Find<QWidget>("HomingProgress")->isHidden());
        QVERIFY(!rig.link().ReplyErrorFlag());
        const qsizetype at = log.IndexOf("9E");
        QVERIFY(at >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(log.entries.size() > at + 1, 1000);
        QVERIFY2(log.entries[at + 1].atMs - log.entries[at].atMs >= 23900, "a frame went out while the unit worked");
        QCOMPARE(log.entries[at + 1].code, QString("31"));
    }

    // Giving up while the unit works: the poll resumes at once, the result is
    // unknown, and the answer that comes later is still shown.
    void givingUpOnHoming() {
        sim::SimOptions options;
        options.alignDelayMs = 2000;
        WindowRig rig(options);
        QVERIFY(rig.GoOnline());
        rig.messages.answer = true;
        QTest::mouseClick(rig.Find<QPushButton>("EncHomeBut"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(rig.link().BusyFlag() && rig.link().WaitingFrames() == 0, 1000);
        QSignalSpy tx(&rig.link(), &Link::txLine);
        QTest::mouseClick(rig.Find<QPushButton>("HomingGiveUpBut"), Qt::LeftButton);
        QCOMPARE(rig.messages.boxes.last().title, QString("Give Up Waiting"));
        QVERIFY(!rig.link().BusyFlag());
        QCOMPARE(Text(rig, "Pindex"), QString("Unknown"));
        QVERIFY(tx.wait(500));
        QVERIFY(TxPayload(tx.last().at(0).toString()).value(0) == "31");
        QTRY_COMPARE_WITH_TIMEOUT(Text(rig, "Pindex"), QString::number(Unit(rig).Model().Setup().centre[0]), 5000);
    }

    void homingWithAnIndexMissing() {
        sim::SimOptions options;
        options.alignDelayMs = 300;
        options.homingIndex = 0x01;
        WindowRig rig(options);
        QVERIFY(rig.GoOnline());
        rig.messages.answer = true;
        rig.Find<QPushButton>("EncHomeBut")->click();
        QCOMPARE(Text(rig, "Tindex"), QString("Looking..."));
        QTRY_COMPARE_WITH_TIMEOUT(Text(rig, "Tindex"), QString("No Index"), 3000);
        QCOMPARE(Text(rig, "Pindex"), QString::number(Unit(rig).Model().Setup().centre[0]));
        QCOMPARE(rig.link().Timer4().interval(), 250);
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, QString("Critical Homing Cycle Checklist"));
    }
};

QTEST_MAIN(TestSetupE2e)
#include "test_setup_e2e.moc"
