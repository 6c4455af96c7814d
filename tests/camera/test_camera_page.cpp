// The "Camera" page driven by its controls on a fake port: the frames each
// control sends, what the replies show, the pass-through messages and the
// control lists.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include "camera/camera_pass_through.h"
#include "camera_rig.h"
#include "support/hand.h"
#include "support/ignored_reply.h"
#include "widgets/spin_button.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Returns the rows as the combo box holds them, so one comparison covers their number, order and
// text.
QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// A failed check here returns from this helper only: the test is marked as failed, but its caller
// runs on. The data is flushed when f closes on return, so the file is complete by the time a page
// looks in the folder.
void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

}  // namespace

// Each test builds its own CameraRig, so labels, held settings and chosen lists start fresh.
// Reply() feeds in bytes as a reply, Click() works a control by its object name, and Sent() hands
// over the frames since the last call, which is why two checks in a row can expect different
// frames.
class TestCameraPage : public QObject {
    Q_OBJECT
private slots:
    void portSettings() {
        CameraRig rig;
        for (const char* name : {"BaudLabel1", "FormLabel2", "LevelLabel1", "CamTOLabel(1)"})
            QCOMPARE(rig.Text(name), QString("0"));
        // The first data byte is camera 1 and the second camera 2. A5 has 5 in its low bits, shown
        // as 38.4, and 01 has 1 there, shown as 9.6. Bit 5 is set in A5 and clear in 01, which
        // gives 422 and 232.
        rig.Reply("60 A5 01");
        QCOMPARE(rig.Text("BaudLabel1"), QString("38.4"));
        QCOMPARE(rig.Text("LevelLabel1"), QString("422"));
        QCOMPARE(rig.Text("FormLabel1"), QString("8/N/1"));
        QCOMPARE(rig.Text("BaudLabel2"), QString("9.6"));
        QCOMPARE(rig.Text("LevelLabel2"), QString("232"));
        QVERIFY(rig.Sent().isEmpty());

        // Clicks change only the window's settings; SetCamBut sends both bytes.
        QVERIFY(rig.Click("BaudLabel1"));
        QVERIFY(rig.Click("LevelLabel2"));
        // Five clicks walk the format on from 8/N/1 to 7/N/2, so the test pins the order of the
        // formats as well as the last text.
        for (int i = 0; i < 5; ++i) QVERIFY(rig.Click("FormLabel2"));
        QCOMPARE(rig.Text("BaudLabel1"), QString("57.6"));
        QCOMPARE(rig.Text("LevelLabel2"), QString("422"));
        QCOMPARE(rig.Text("FormLabel2"), QString("7/N/2"));
        QVERIFY(rig.Sent().isEmpty());
        QVERIFY(rig.Click("SetCamBut"));
        // The baud click moves the low bits of camera 1 from 5 to 6, so 25 becomes 26; bit 7, set
        // in the reply's A5, is not sent back. For camera 2 the level click and the five format
        // clicks together turn 01 into 69.
        QCOMPARE(rig.Sent(), QStringList{"60 26 69"});
        QVERIFY(rig.Click("GetCamBut"));
        // The query is bit 7 with nothing else: the settings just edited are not carried in it,
        // unlike the lens query in lensConfiguration(), which repeats its other bytes.
        QCOMPARE(rig.Sent(), QStringList{"60 80 00"});
    }

    void timeouts() {
        CameraRig rig;
        auto* spin1 = rig.Find<SpinButton>("CamTOSpin(0)");
        auto* spin2 = rig.Find<SpinButton>("CamTOSpin(1)");
        QVERIFY(spin1 && spin2);
        // Nothing read yet: down stays at 0, up gives 1.
        spin1->stepDown();
        QCOMPARE(rig.Text("CamTOLabel(0)"), QString("0ms"));
        spin1->stepUp();
        QCOMPARE(rig.Text("CamTOLabel(0)"), QString("9ms"));

        // 64 is 100 in decimal and reads as 800ms, while 00 from a reply reads as *U*. That
        // differs from the 0ms shown above, where 0 was reached by a step and not by a reply.
        rig.Reply("65 00 64");
        QCOMPARE(rig.Text("CamTOLabel(0)"), QString("*U*"));
        QCOMPARE(rig.Text("CamTOLabel(1)"), QString("800ms"));
        spin2->stepUp();
        QCOMPARE(rig.Text("CamTOLabel(1)"), QString("900ms"));
        // Stepping down from a reported 00 lands on 1, shown as 9ms and sent as 01 below. Before a
        // reply the same step stayed at 0.
        spin1->stepDown();
        QCOMPARE(rig.Text("CamTOLabel(0)"), QString("9ms"));
        QVERIFY(rig.Sent().isEmpty());
        QVERIFY(rig.Click("SetCamTOBut"));
        // Camera 2's byte is still 64 after its step up, although the label moved from 800ms to
        // 900ms. A change to the labels therefore has to be checked against this frame too.
        QCOMPARE(rig.Sent(), QStringList{"65 01 64"});
        QVERIFY(rig.Click("GetCamTOBut"));
        QCOMPARE(rig.Sent(), QStringList{"65 80 00"});
    }

    // Each reply lacks its last data byte: 60 and 65 take two, and 61 takes six, as in the full
    // reply used in lensConfiguration().
    void shortRepliesAreIgnored_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("label");
        QTest::newRow("60") << QByteArray("60 A5") << "BaudLabel1";
        QTest::newRow("65") << QByteArray("65 05") << "CamTOLabel(0)";
        QTest::newRow("61") << QByteArray("61 8F 10 20 48 05") << "ZoomMinLabel(0)";
    }
    void shortRepliesAreIgnored() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, label);
        CameraRig rig;
        // The expected message has to be announced before the reply goes in, since the page
        // handles the reply inside rig.Reply().
        kvx::test::ExpectIgnoredReply(reply);
        rig.Reply(reply.constData());
        QCOMPARE(rig.Text(label), QString("0"));
        QVERIFY(!rig.window.Shared().SettingsLive);
    }

    // The second byte of a frame is the length, with bit 7 set for camera 2: abc and a CR are 4
    // bytes, so camera 2 gets 84. An empty message column means that no message box may appear.
    void passThrough_data() {
        QTest::addColumn<int>("camera");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("cr");
        QTest::addColumn<QString>("sent");      // empty: refused
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("hex 1b 4a") << 0 << "1b 4a" << false << false << "62 02 1B 4A" << "1B 4A " << "";
        QTest::newRow("abc + CR on camera 2") << 1 << "abc" << true << true << "62 84 61 62 63 0D" << "abc" << "";
        QTest::newRow("empty") << 0 << "" << true << false << "62 00" << "" << "";
        QTest::newRow("empty + CR, camera 2") << 1 << "" << true << true << "62 81 0D" << "" << "";
        // A refused string stays in the box as typed, so the user can correct it, whereas an
        // accepted hex string is rewritten in upper case with a space after each byte.
        QTest::newRow("1B4 odd") << 0 << "1B4" << false << false << "" << "1B4"
                                 << "The Hex Transmit String Must Have An EVEN Number Of Characters And Must Include "
                                    "Leading Zeros.";
        QTest::newRow("1G") << 1 << "1G" << false << false << "" << "1G"
                            << "The Hex Transmit String Could Not Be Parsed. Be Sure To Only Use 0-9 and A-F.";
        QTest::newRow("81 characters") << 0 << QString(81, 'x') << true << false << "" << QString(81, 'x')
                                       << "The Transmit String Is Greater Than 80 Bytes.";
        // The 80 characters fit by themselves, and the CR makes 81 bytes. The message differs from
        // the row above so that the user knows which of the two to take away.
        QTest::newRow("80 characters + CR") << 1 << QString(80, 'x') << true << true << "" << QString(80, 'x')
                                            << "With The Added CR The Transmit String Is Greater Than 80 Bytes.";
    }
    void passThrough() {
        QFETCH(int, camera);
        QFETCH(QString, box);
        QFETCH(bool, text);
        QFETCH(bool, cr);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        CameraRig rig;
        auto* txBox = rig.Find<QLineEdit>(QStringLiteral("TXBox(%1)").arg(camera));
        QVERIFY(txBox);
        // The box starts with a sample word, so even the rows with an empty string have to set the
        // text.
        QCOMPARE(txBox->text(), QString("Outgoing"));
        txBox->setText(box);
        // Text has to be selected before the CR is ticked, because the page refuses the CR box
        // while Hex is on. The rows with a CR are therefore all text rows.
        if (text) QVERIFY(rig.Click(QStringLiteral("AscOp1(%1)").arg(camera)));
        if (cr) QVERIFY(rig.Click(QStringLiteral("CRCheck(%1)").arg(camera)));
        QCOMPARE(rig.Find<QCheckBox>(QStringLiteral("CRCheck(%1)").arg(camera))->isChecked(), cr);
        QVERIFY(rig.Click(QStringLiteral("SendBut(%1)").arg(camera)));
        // A refused string must put nothing on the port, not even a frame with a zero length; an
        // accepted empty string does send one, 62 00.
        QCOMPARE(rig.Sent(), sent.isEmpty() ? QStringList{} : QStringList{sent});
        QTEST(txBox->text(), "boxAfter");
        QCOMPARE(rig.messages.boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(rig.messages.boxes[0].text, message);
            QVERIFY(rig.messages.boxes[0].title == "Bad Hex TX String" ||
                    rig.messages.boxes[0].title == "TX String Too Long");
        }
        // The link must be free again after a refusal as well as after a send, or the next command
        // would find it busy.
        QVERIFY(!rig.window.link().BusyFlag());
    }

    void formatOptionsAndCarriageReturn() {
        CameraRig rig;
        auto* hex = rig.Find<QRadioButton>("HexOp1(1)");
        auto* cr = rig.Find<QCheckBox>("CRCheck(1)");
        QVERIFY(hex->isChecked());
        QVERIFY(!cr->isChecked());
        // One entry per camera, true for Hex. The checks below change camera 2 and expect the
        // first entry to stay true throughout.
        QCOMPARE(rig.window.Shared().CameraHex, (std::array<bool, 2>{true, true}));
        QVERIFY(rig.Click("CRCheck(1)"));  // refused with Hex
        QVERIFY(!cr->isChecked());
        QVERIFY(rig.Click("AscOp1(1)"));
        QCOMPARE(rig.window.Shared().CameraHex, (std::array<bool, 2>{true, false}));
        QVERIFY(rig.Click("CRCheck(1)"));
        QVERIFY(cr->isChecked());
        QVERIFY(rig.Click("HexOp1(1)"));  // Hex takes the CR away
        QVERIFY(!cr->isChecked());
        QCOMPARE(rig.window.Shared().CameraHex, (std::array<bool, 2>{true, true}));
        // The Hex and text buttons of the two cameras must form separate exclusive groups. In a
        // shared group, choosing text for camera 2 would have cleared this one.
        QVERIFY(rig.Find<QRadioButton>("HexOp1(0)")->isChecked());
    }

    void doubleClickClearsTheBox() {
        CameraRig rig;
        auto* box = rig.Find<QLineEdit>("TXBox(0)");
        QTest::mouseDClick(box, Qt::LeftButton);
        QCOMPARE(box->text(), QString());
        QCOMPARE(rig.Find<QLineEdit>("TXBox(1)")->text(), QString("Outgoing"));
    }

    void controlLists() {
        QTemporaryDir folder;
        // One file covers the cases that matter to the page: a comma inside quotes, a hex record
        // with capital H, a text record, and a lower-case h.
        Write(folder.filePath("B.CCL"), "Hex Cam\r\n\"Zoom In, Fast\", H, a0 21 ff\r\nHome, T, HOME\r\nLow, h, 41\r\n");
        Write(folder.filePath("a.ccl"), "Short\nOnly, T, ONE\n");
        Write(folder.filePath("BIG.CCL"), QByteArray(1024 * 1024, 'x'));
        Write(folder.filePath("notes.txt"), "Not, a, list, at, all\n");
        QVERIFY(QDir(folder.path()).mkdir("DIR.CCL"));
        CameraRig rig;
        auto* feature = rig.window.features().Find<CameraPassThrough>();
        QVERIFY(feature);
        feature->SetControlListFolder(folder.path());
        auto* combo = rig.Find<QComboBox>("CamTypeCombo(0)");

        QVERIFY(rig.Click("CamTypeBut(0)"));
        // The order ignores case, as a.ccl would otherwise come after the capitals. The .txt file
        // and the folder named DIR.CCL are left out, while BIG.CCL is listed because its size only
        // matters once it is chosen.
        QCOMPARE(Items(combo), (QStringList{"a.ccl", "B.CCL", "BIG.CCL"}));
        QVERIFY(combo->isEnabled());
        QCOMPARE(rig.Text("Label26(0)"), QString("Select CCL File"));

        // A file that is no list says so and leaves the file list; the log names the whole path.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("control list not loaded: " + folder.filePath("BIG.CCL") +
                                        " Is Too Large For A CCL File"));
        QVERIFY(ChooseItem(combo, 2));
        QCOMPARE(rig.Text("Label26(0)"), QString("BIG.CCL Is Too Large For A CCL File"));
        QCOMPARE(combo->count(), 3);

        QVERIFY(ChooseItem(combo, 1));
        QCOMPARE(rig.Text("Label26(0)"), QString("Hex Cam"));
        QCOMPARE(Items(combo), (QStringList{"Zoom In, Fast", "Home", "Low"}));
        // Text is selected on purpose, so that choosing the H record below has to switch the page
        // back to Hex for the check to pass.
        QVERIFY(rig.Click("AscOp1(0)"));
        QVERIFY(!rig.Find<QCheckBox>("CRCheck(0)")->isChecked());
        QVERIFY(ChooseItem(combo, 0));
        QVERIFY(rig.Find<QRadioButton>("HexOp1(0)")->isChecked());
        QCOMPARE(rig.Find<QLineEdit>("TXBox(0)")->text(), QString("a0 21 ff"));
        QVERIFY(rig.Sent().isEmpty());  // nothing goes until TX
        QVERIFY(rig.Click("SendBut(0)"));
        QCOMPARE(rig.Sent(), QStringList{"62 03 A0 21 FF"});
        QVERIFY(ChooseItem(combo, 2));  // lower-case h is text
        QVERIFY(rig.Find<QRadioButton>("AscOp1(0)")->isChecked());
        QCOMPARE(rig.Find<QLineEdit>("TXBox(0)")->text(), QString("41"));

        // A shorter list: its rows only can be chosen.
        QVERIFY(rig.Click("CamTypeBut(0)"));
        QVERIFY(ChooseItem(combo, 0));
        QCOMPARE(Items(combo), QStringList{"Only"});
        // The signal is emitted by hand because the combo box has one row left and could not
        // produce index 2 itself. The page has to check the index against the list it holds now
        // and leave the TX box alone.
        emit combo->activated(2);
        QCOMPARE(rig.Find<QLineEdit>("TXBox(0)")->text(), QString("41"));

        // Each camera has its own list.
        QCOMPARE(rig.Find<QComboBox>("CamTypeCombo(1)")->count(), 0);
        QCOMPARE(rig.Text("Label26(1)"), QString());

        // DIR.CCL is an empty folder here. Camera 2 finds nothing and its combo box is disabled,
        // while camera 1 keeps the commands it loaded from the earlier folder.
        feature->SetControlListFolder(folder.filePath("DIR.CCL"));
        QVERIFY(rig.Click("CamTypeBut(1)"));
        QCOMPARE(rig.Text("Label26(1)"), QString("No CCL Files Found"));
        QVERIFY(!rig.Find<QComboBox>("CamTypeCombo(1)")->isEnabled());
        QCOMPARE(Items(combo), QStringList{"Only"});
    }

    // The user's own lists come first: one of the same name as a shipped list
    // hides it, and the others are listed beside each other's in name order.
    // Without folders set, the page looks in the user's data folder.
    void controlListsOfTheUser() {
        QTemporaryDir data;
        // The old values are read first and put back by the guard on every way out, including a
        // failed check that returns early. Otherwise later tests in this process would look in a
        // deleted folder.
        const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
        // Both variables are set before the rig is built, so lists installed on the machine
        // running the test cannot show up. The folder named for the system data is not created at
        // all.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.filePath("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(data.filePath("system")));
        const auto restore = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", oldHome);
            qputenv("XDG_DATA_DIRS", oldDirs);
        });
        QVERIFY(QDir(data.path()).mkpath("home/kvx400"));
        QVERIFY(QDir(data.path()).mkpath("shipped"));
        const QString user = data.filePath("home/kvx400"), shipped = data.filePath("shipped");
        Write(user + "/Demo.CCL", "Mine\nZoom, T, MINE\n");
        Write(user + "/Zeta.CCL", "Zeta\nZ, T, Z\n");
        Write(shipped + "/Demo.CCL", "Shipped\nZoom, T, SHIPPED\n");
        Write(shipped + "/beta.ccl", "Beta\nB, T, B\n");

        CameraRig rig;
        // QTest::mouseClick() delivers real mouse events, so the window has to be on screen and
        // the camera tab, index 4, in front.
        rig.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
        QVERIFY(ClickTab(rig.window.Tabs(), 4));

        // As the page starts: the user's data folder is looked in.
        QTest::mouseClick(rig.Find<QPushButton>("CamTypeBut(1)"), Qt::LeftButton);
        QCOMPARE(Items(rig.Find<QComboBox>("CamTypeCombo(1)")), (QStringList{"Demo.CCL", "Zeta.CCL"}));

        auto* feature = rig.window.features().Find<CameraPassThrough>();
        QVERIFY(feature);
        // The order of the folders is their precedence. Demo.CCL is in both and appears once, and
        // its title Mine further down proves that the copy in the first folder was read.
        feature->SetControlListFolders({user, shipped});
        QTest::mouseClick(rig.Find<QPushButton>("CamTypeBut(0)"), Qt::LeftButton);
        auto* combo = rig.Find<QComboBox>("CamTypeCombo(0)");
        QCOMPARE(Items(combo), (QStringList{"beta.ccl", "Demo.CCL", "Zeta.CCL"}));
        QVERIFY(ChooseItem(combo, 1));
        QCOMPARE(rig.Text("Label26(0)"), QString("Mine"));
        QVERIFY(ChooseItem(combo, 0));
        QCOMPARE(rig.Find<QLineEdit>("TXBox(0)")->text(), QString("MINE"));
    }

    void lensConfiguration() {
        CameraRig rig;
        // Before any settings reply a check box edits nothing.
        QVERIFY(rig.Click("Lens1Check(6)"));
        QVERIFY(rig.Click("SetLensBut"));
        // The set button sends even before a reply, so the frame reveals that the click was
        // dropped: had it been taken, bit 6 would make the first data byte 40.
        QCOMPARE(rig.Sent(), QStringList{"61 00 00 00 00 00 00"});

        // The data is flags, zoom minimum and focus minimum for camera 1, then the same three for
        // camera 2: 10 reads as 16, 20 as 32, 05 as 5 and FF as 255.
        rig.Reply("61 8F 10 20 48 05 FF");
        QVERIFY(rig.Sent().isEmpty());
        QVERIFY(rig.window.Shared().SettingsLive);
        QStringList checked;
        for (int cam = 1; cam <= 2; ++cam)
            for (int k = 1; k <= 6; ++k)
                if (rig.Find<QCheckBox>(QStringLiteral("Lens%1Check(%2)").arg(cam).arg(k))->isChecked())
                    checked << QStringLiteral("%1.%2").arg(cam).arg(k);
        // Box k stands for bit k. 8F has bits 1 to 3 set, and 48 has bits 3 and 6. Bit 0 of 8F has
        // no box here.
        QCOMPARE(checked, (QStringList{"1.1", "1.2", "1.3", "2.3", "2.6"}));
        QCOMPARE(rig.Text("ZoomMinLabel(0)"), QString("16"));
        QCOMPARE(rig.Text("FocusMinLabel(0)"), QString("32"));
        QCOMPARE(rig.Text("ZoomMinLabel(1)"), QString("5"));
        QCOMPARE(rig.Text("FocusMinLabel(1)"), QString("255"));
        QVERIFY(rig.Click("SetLensBut"));
        QVERIFY(rig.Click("GetLensBut"));
        // Bit 7 is dropped from the set frame and set alone in the query's flags. Bit 0 goes back
        // as it came, so 8F returns as 0F.
        QCOMPARE(rig.Sent(), (QStringList{"61 0F 10 20 48 05 FF", "61 80 10 20 48 05 FF"}));

        // Clicks the middle of one half of the button, so the test also covers which half counts
        // up and which counts down, something stepUp() in timeouts() does not.
        const auto spin = [&rig](const char* name, SpinButton::Half half) {
            auto* b = rig.Find<SpinButton>(QString::fromLatin1(name));
            QTest::mouseClick(b, Qt::LeftButton, {}, b->halfRect(half).center());
        };
        spin("FocusMinSpin(1)", SpinButton::Half::Up);
        spin("ZoomMinSpin(1)", SpinButton::Half::Up);
        spin("ZoomMinSpin(0)", SpinButton::Half::Down);
        // A value at 255 stays there on a step up and does not wrap to 0.
        QCOMPARE(rig.Text("FocusMinLabel(1)"), QString("255"));
        QCOMPARE(rig.Text("ZoomMinLabel(1)"), QString("6"));
        QVERIFY(rig.Click("Lens2Check(5)"));
        QVERIFY(rig.Click("Lens1Check(1)"));
        QVERIFY(rig.Sent().isEmpty());
        QVERIFY(rig.Click("SetLensBut"));
        // Clearing box 1 takes 02 from 0F, leaving 0D, and ticking box 5 adds 20 to 48, giving 68.
        // The zoom minimum 10 went down to 0F and 05 went up to 06.
        QCOMPARE(rig.Sent(), QStringList{"61 0D 0F 20 68 06 FF"});
    }

    void oneCameraLayoutOfThePage() {
        CameraRig rig;
        emit rig.window.Connection().oneCameraLayout();
        for (const char* name : {"BaudLabel2", "FormLabel2", "LevelLabel2", "CamTOSpin(1)", "CamTOLabel(1)",
                                 "CamTypeBut(1)", "CamTypeCombo(1)", "Label26(1)", "FormatFrame1(1)", "SendBut(1)",
                                 "CRCheck(1)", "TXBox(1)", "RXLabel(1)", "ZoomMinLabel(1)", "FocusMinLabel(1)",
                                 "Lens2Check(1)", "Lens2Check(6)", "ZoomMinSpin(1)", "FocusMinSpin(1)", "Label2(48)",
                                 "Label2(56)", "CamPwrCheck(1)", "AuxCheck(2)", "AuxCheck(3)"}) {
            // isHidden() reads the widget's own hidden state. isVisible() would be of no use,
            // because this window is not shown and it would be false for all of them.
            auto* w = rig.Find(name);
            QVERIFY2(w && w->isHidden(), name);
        }
        QVERIFY(!rig.Find("Label9")->isHidden());
        QVERIFY(!rig.Find("CamPwrCheck(0)")->isEnabled());
        for (const char* name : {"BaudLabel1", "TXBox(0)", "Lens1Check(6)", "AuxCheck(1)", "Label2(49)"})
            QVERIFY2(!rig.Find(name)->isHidden(), name);
        // The set forms still carry camera 2's bytes.
        QVERIFY(rig.Click("SetCamBut"));
        // Nothing has been read, so both bytes are zero. The frame keeps its length although
        // camera 2's labels are hidden.
        QCOMPARE(rig.Sent(), QStringList{"60 00 00"});
    }
};

QTEST_MAIN(TestCameraPage)
#include "test_camera_page.moc"
