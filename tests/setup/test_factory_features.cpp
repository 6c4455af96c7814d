// The factory procedures (checklist, the quiet line while the unit works, the
// reply time-out around them), the factory password and the one-camera layout
// of the alignment controls.
#include <QtTest>

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>

#include <functional>
#include <memory>

#include "fleet/factory_password.h"
#include "setup/factory_access.h"
#include "setup_rig.h"
#include "ui/features.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Every object the accessibility tree of `root` reaches, as a screen reader
// (or anything else on the accessibility bus) walks it.
void Reachable(QAccessibleInterface* iface, QSet<QObject*>& seen, int depth = 0) {
    if (!iface || depth > 64) return;
    if (QObject* o = iface->object()) {
        if (seen.contains(o)) return;
        seen.insert(o);
    }
    for (int i = 0; i < iface->childCount(); ++i) Reachable(iface->child(i), seen, depth + 1);
}

// Every way to press a control without the page: its accessible actions and
// value, its slots, and its signals emitted straight at the handlers.
void PressEveryWay(QWidget* w) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w)) {
        if (QAccessibleActionInterface* actions = iface->actionInterface()) {
            QStringList names = actions->actionNames();
            for (const QString& a : {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                                     QAccessibleActionInterface::setFocusAction()})
                if (!names.contains(a)) names << a;
            for (const QString& a : names) actions->doAction(a);
        }
        if (QAccessibleValueInterface* value = iface->valueInterface()) value->setCurrentValue(value->maximumValue());
    }
    for (const char* slot : {"click", "animateClick", "toggle"}) QMetaObject::invokeMethod(w, slot);
    for (const char* signal : {"pressed", "released"}) QMetaObject::invokeMethod(w, signal);
    QMetaObject::invokeMethod(w, "clicked", Q_ARG(bool, false));
    QMetaObject::invokeMethod(w, "clicked", Q_ARG(bool, true));
    QMetaObject::invokeMethod(w, "toggled", Q_ARG(bool, true));
}

const QStringList kFactoryControls{"InitEncBut",  "SetRevBut",   "GetRevBut",   "SetEncBut",   "GetEncBut",
                                   "SetPStepBut", "GetPStepBut", "SetTStepBut", "GetTStepBut", "RevCheck(0)",
                                   "RevCheck(1)", "RevCheck(2)", "RevCheck(3)", "ConCheck",    "InvCheck",
                                   "PEncScroll",  "TEncScroll",  "PMinScroll",  "PMaxScroll",  "TMinScroll",
                                   "TMaxScroll"};

}  // namespace

class TestFactoryFeatures : public QObject {
    Q_OBJECT
private slots:
    void init() { qunsetenv(setup::kFactoryPasswordVariable); }

    void procedures_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("waiting");  // while the unit works
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("timeoutAfter");
        QTest::addColumn<QString>("progress");
        QTest::newRow("alignment") << "InitEncBut" << "Critical Initial Alignment Checklist" << "00: 9D"
                                   << "9D 10 00 00 F0 FF FF" << QStringList{"Label39", "Label40"}
                                   << QStringList{"Label39=", "Label40="} << QStringList{"Label39=16", "Label40=-16"}
                                   << 1000 << "AlignProgress=Aligning... 0 s";
        QTest::newRow("homing") << "EncHomeBut" << "Critical Homing Cycle Checklist" << "00: 9E"
                                << "9E 02 01 00 00 FF FF FF" << QStringList{"Pindex", "Tindex"}
                                << QStringList{"Pindex=Looking...", "Tindex=Looking..."}
                                << QStringList{"Pindex=No Index", "Tindex=-1"} << 250 << "HomingProgress=Homing... 0 s";
    }
    // OK: the request goes out with the reply time-out at the procedure's
    // bound, no poll goes out and neither procedure can start until the unit
    // answers, the page shows the procedure running; then the time-out is set
    // for what follows.
    void procedures() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, frame);
        QFETCH(QString, reply);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, waiting);
        QFETCH(QStringList, shown);
        QFETCH(int, timeoutAfter);
        QFETCH(QString, progress);
        SetupRig rig;
        QVERIFY(rig.Unlock());
        Link& link = rig.window.link();
        rig.messages.answer = true;
        rig.Click(button);
        QCOMPARE(rig.States({progress.section('=', 0, 0)}), QStringList{progress});
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].title, title);
        QVERIFY(rig.messages.boxes[0].question);
        QVERIFY(rig.messages.boxes[0].text.endsWith("Host Will Lose Communications During This Alignment!"));
        QCOMPARE(link.Timer4().interval(), SharedState::kDefaultProcedureBoundMs);
        QCOMPARE(rig.Tick(), frame);
        for (int i = 0; i < 5; ++i) QCOMPARE(rig.Tick(), QString());
        QVERIFY(link.BusyFlag());
        QVERIFY(!rig.Find<QAbstractButton>("InitEncBut")->isEnabled());
        QVERIFY(!rig.Find<QAbstractButton>("EncHomeBut")->isEnabled());
        // A stray status reply (a late poll answer) does not end the wait.
        rig.Reply("31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        QVERIFY(link.BusyFlag());
        QCOMPARE(rig.States(labels), waiting);
        rig.Reply(qPrintable(reply));
        QCOMPARE(rig.States(labels), shown);
        QVERIFY(!link.BusyFlag());
        QVERIFY(rig.Find<QAbstractButton>("InitEncBut")->isEnabled());
        QVERIFY(rig.Find<QAbstractButton>("EncHomeBut")->isEnabled());
        QVERIFY(rig.Find(progress.section('=', 0, 0))->isHidden());
        QCOMPARE(link.Timer4().interval(), timeoutAfter);
        QCOMPARE(rig.Tick().mid(4, 2), QString("31"));
    }

    // Giving up, confirmed, resumes the poll and leaves the result unknown; the
    // unit's answer that comes later is still shown.
    void givingUp_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("giveUp");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("late");
        QTest::newRow("alignment") << "InitEncBut" << "AlignGiveUpBut" << QStringList{"Label39", "Label40"}
                                   << "9D 10 00 00 F0 FF FF" << "Label39=16";
        QTest::newRow("homing") << "EncHomeBut" << "HomingGiveUpBut" << QStringList{"Pindex", "Tindex"}
                                << "9E 02 01 00 00 FF FF FF" << "Pindex=No Index";
    }
    void givingUp() {
        QFETCH(QString, button);
        QFETCH(QString, giveUp);
        QFETCH(QStringList, labels);
        QFETCH(QString, reply);
        QFETCH(QString, late);
        SetupRig rig;
        QVERIFY(rig.Unlock());
        Link& link = rig.window.link();
        rig.messages.answer = true;
        rig.Click(button);
        QVERIFY(!rig.Tick().isEmpty());
        auto* giveUpBut = rig.Find<QAbstractButton>(giveUp);
        QVERIFY(!giveUpBut->isHidden());
        // Declined: still waiting.
        rig.messages.answer = false;
        QTest::mouseClick(giveUpBut, Qt::LeftButton);
        QCOMPARE(rig.messages.boxes.size(), 2);
        QCOMPARE(rig.messages.boxes[1].title, QString("Give Up Waiting"));
        QVERIFY(link.BusyFlag());
        QCOMPARE(rig.Tick(), QString());
        rig.messages.answer = true;
        QTest::mouseClick(giveUpBut, Qt::LeftButton);
        QVERIFY(!link.BusyFlag());
        QCOMPARE(rig.States(labels), (QStringList{labels[0] + "=Unknown", labels[1] + "=Unknown"}));
        QVERIFY(rig.Find<QAbstractButton>(button)->isEnabled());
        QCOMPARE(rig.Tick().mid(4, 2), QString("31"));
        rig.Reply(qPrintable(reply));
        QCOMPARE(rig.States({late.section('=', 0, 0)}), QStringList{late});
    }

    // Without an answer within the procedure's bound (shortened here) the
    // result labels say so, and the poll resumes.
    void procedureWithoutAReply_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("timeoutAfter");
        QTest::newRow("alignment") << "InitEncBut" << QStringList{"Label39", "Label40"} << 1000;
        QTest::newRow("homing") << "EncHomeBut" << QStringList{"Pindex", "Tindex"} << 250;
    }
    void procedureWithoutAReply() {
        QFETCH(QString, button);
        QFETCH(QStringList, labels);
        QFETCH(int, timeoutAfter);
        SetupRig rig;
        QVERIFY(rig.Unlock());
        Link& link = rig.window.link();
        rig.window.Shared().ProcedureBoundMs = 200;
        rig.messages.answer = true;
        rig.Click(button);
        QVERIFY(!rig.Tick().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(rig.States(labels), (QStringList{labels[0] + "=No Reply", labels[1] + "=No Reply"}),
                                  3000);
        QVERIFY(!link.BusyFlag());
        QCOMPARE(link.Timer4().interval(), timeoutAfter);
        QCOMPARE(rig.Tick().mid(4, 2), QString("31"));
        // A second run can start.
        rig.Click(button);
        QCOMPARE(rig.messages.boxes.size(), 2);
    }

    // The window goes away while the unit works: the wait ends with the link and
    // nothing that is gone is touched (the sanitizer build checks this).
    void windowClosedDuringAProcedure_data() { procedureCancelledSendsNothing_data(); }
    void windowClosedDuringAProcedure() {
        QFETCH(QString, button);
        auto rig = std::make_unique<SetupRig>();
        QVERIFY(rig->Unlock());
        rig->messages.answer = true;
        rig->Click(button);
        QVERIFY(!rig->Tick().isEmpty());
        QVERIFY(rig->window.link().BusyFlag());
        rig.reset();
    }

    void procedureCancelledSendsNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("alignment") << "InitEncBut";
        QTest::newRow("homing") << "EncHomeBut";
    }
    void procedureCancelledSendsNothing() {
        QFETCH(QString, button);
        SetupRig rig;
        QVERIFY(rig.Unlock());
        rig.messages.answer = false;
        rig.Click(button);
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.Commands(), QStringList());
        QCOMPARE(rig.window.link().Timer4().interval(), Link::kReplyTimeoutMs);
        QCOMPARE(rig.States({"Pindex", "Label39"}), (QStringList{"Pindex=", "Label39="}));
        QVERIFY(rig.Find<QAbstractButton>(button)->isEnabled());
    }

    void password_data() {
        QTest::addColumn<QString>("setting");  // KVX400_FACTORY_PASSWORD, or "-" for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("default") << "-" << "7281" << true;
        QTest::newRow("surrounding spaces") << "-" << " 7281 " << false;
        QTest::newRow("wrong") << "-" << "1827" << false;
        QTest::newRow("empty") << "-" << "" << false;
        QTest::newRow("setting, case ignored") << "Gear Box" << "gEAR bOX" << true;
        QTest::newRow("setting replaces the default") << "Gear Box" << "7281" << false;
        QTest::newRow("empty setting keeps the default") << "" << "7281" << true;
    }
    void password() {
        QFETCH(QString, setting);
        QFETCH(QString, typed);
        QFETCH(bool, unlocks);
        if (setting != "-") qputenv(setup::kFactoryPasswordVariable, setting.toUtf8());
        SetupRig rig;
        auto* passFrame = rig.Find("PassFrame");
        auto* content = rig.Find("FactoryContent");
        auto* text = rig.Find<QLineEdit>("PassText");
        QCOMPARE(text->echoMode(), QLineEdit::Password);
        QVERIFY(!passFrame->isHidden());
        QVERIFY(content->isHidden());
        QVERIFY(content->isAncestorOf(rig.Find("InitEncBut")));
        QVERIFY(content->isAncestorOf(rig.Find("PMinScroll")));
        text->setText(typed);
        rig.Click("PassEntBut");
        QCOMPARE(passFrame->isHidden(), unlocks);
        QCOMPARE(content->isHidden(), !unlocks);
        // A wrong password stays in the box; the right one does not linger there.
        QCOMPARE(text->text(), unlocks ? QString() : typed);
        QVERIFY(rig.messages.boxes.isEmpty());
        QCOMPARE(rig.Commands(), QStringList());
    }

    // The locked page as an attacker meets it: none of its controls is in the
    // accessibility tree, each is disabled, and pressing each through its
    // accessible actions, its slots and its signals (a checklist confirmed)
    // sends nothing. Once unlocked, the same presses do send: the way is open
    // only with the password.
    void lockedPageSendsNothing() {
        SetupRig rig;
        QVERIFY(rig.Show());
        rig.messages.answer = true;
        QSet<QObject*> reachable;
        Reachable(QAccessible::queryAccessibleInterface(&rig.window), reachable);
        QVERIFY(reachable.contains(rig.Find("PassText")));  // the walk does reach the page
        for (const QString& name : kFactoryControls) {
            QWidget* w = rig.Find(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY2(!reachable.contains(w), qPrintable(name + " is on the accessibility tree"));
            QVERIFY2(!w->isEnabled(), qPrintable(name));
        }
        for (const QString& name : kFactoryControls) PressEveryWay(rig.Find(name));
        QTest::qWait(300);  // an accessible press is an animated click, 100 ms later
        QCOMPARE(rig.Commands(), QStringList());
        QCOMPARE(rig.messages.boxes.size(), 0);
        QVERIFY(!rig.window.link().BusyFlag());

        QVERIFY(rig.Unlock());
        reachable.clear();
        Reachable(QAccessible::queryAccessibleInterface(&rig.window), reachable);
        QVERIFY(reachable.contains(rig.Find("SetRevBut")));
        QSignalSpy clicked(rig.Find<QAbstractButton>("GetRevBut"), &QAbstractButton::clicked);
        QAccessible::queryAccessibleInterface(rig.Find("GetRevBut"))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(clicked.wait(2000));
        QCOMPARE(rig.Commands(), QStringList{"00: 95 80"});
    }

    // Wrong passwords: the first few cost nothing, each one after that makes
    // the next try wait twice as long, and the page says how many and how long.
    // A try while the wait runs is not looked at, even the right password.
    void wrongPasswordsSlowDown() {
        SetupRig rig;
        auto* access = rig.window.features().Find<FactoryAccess>();
        QVERIFY(access);
        access->SetFirstDelayMs(200);
        auto* text = rig.Find<QLineEdit>("PassText");
        auto* enter = rig.Find<QAbstractButton>("PassEntBut");
        auto* note = rig.Find<QLabel>("PassNote");
        const auto tryPassword = [&](const QString& typed) {
            text->clear();
            QTest::keyClicks(text, typed);
            QTest::keyClick(text, Qt::Key_Return);
        };
        QVERIFY(note->isHidden());
        for (int i = 1; i <= FactoryAccess::kFreeTries; ++i) {
            tryPassword("0000");
            QCOMPARE(access->Failures(), i);
            QVERIFY(!access->Waiting());
            QVERIFY(enter->isEnabled());
        }
        QCOMPARE(note->text(), QString("Wrong password (3 wrong tries)"));
        QVERIFY(!note->isHidden());
        tryPassword("0001");
        QCOMPARE(access->Failures(), 4);
        QVERIFY(access->Waiting());
        QVERIFY(!enter->isEnabled());
        QCOMPARE(note->text(), QString("Wrong password (4 wrong tries): try again in 1 s"));
        // The right password during the wait: not looked at, not counted.
        tryPassword(setup::FactoryPassword());
        QCOMPARE(access->Failures(), 4);
        QVERIFY(!rig.Find("PassFrame")->isHidden());
        QVERIFY(!rig.Find("FactoryContent")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!access->Waiting(), 5000);
        QVERIFY(enter->isEnabled());
        QCOMPARE(note->text(), QString("Wrong password (4 wrong tries)"));
        tryPassword("0002");
        QCOMPARE(FactoryAccess::DelayAfter(5, 200), 400);
        QVERIFY(access->Waiting());
        QTRY_VERIFY_WITH_TIMEOUT(!access->Waiting(), 5000);
        tryPassword(setup::FactoryPassword());
        QVERIFY(rig.Find("FactoryContent")->isEnabled());
        QVERIFY(note->isHidden());
        QCOMPARE(rig.Commands(), QStringList());
    }

    void passwordDelays_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("delayMs");
        QTest::newRow("free") << 3 << 0;
        QTest::newRow("first wait") << 4 << 1000;
        QTest::newRow("doubles") << 6 << 4000;
        QTest::newRow("at most a minute") << 10 << 60000;
        QTest::newRow("far on") << 10000 << 60000;
    }
    void passwordDelays() {
        QFETCH(int, failures);
        QFETCH(int, delayMs);
        QCOMPARE(FactoryAccess::DelayAfter(failures, FactoryAccess::kFirstDelayMs), delayMs);
    }

    void oneCameraLayoutHidesTheAlignmentControls() {
        SetupRig rig;
        emit rig.window.Connection().oneCameraLayout();
        for (const char* name : {"EncHomeBut", "SetCenBut", "Pindex", "Tindex"}) QVERIFY2(rig.Find(name)->isHidden(), name);
        for (const char* name : {"GetCenBut", "Label1(18)", "InitEncBut"}) QVERIFY2(!rig.Find(name)->isHidden(), name);
    }

};

QTEST_MAIN(TestFactoryFeatures)
#include "test_factory_features.moc"
