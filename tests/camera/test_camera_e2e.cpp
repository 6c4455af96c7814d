// The "Camera" and "Video" pages against the virtual unit over a pseudo-terminal:
// the start-up fills them from the unit, bytes sent to a camera come back in its
// received text, a sample control list drives a camera, and a one-camera unit
// gets the one-camera layout.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include "camera/camera_pass_through.h"
#include "support/window_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Looks the control up as QAbstractButton, so check boxes and radio buttons both work. It returns
// false for a name that is not found as well as for an unchecked button.
bool Checked(const WindowRig& rig, const char* name) {
    auto* b = rig.Find<QAbstractButton>(name);
    return b && b->isChecked();
}

// findText gives -1 for a missing item. That is logged by name and returned as false, and
// ChooseItem is not called with it.
bool Choose(QComboBox* combo, const QString& item) {
    const int index = combo->findText(item);
    if (index < 0) qWarning("no item %s", qPrintable(item));
    return index >= 0 && ChooseItem(combo, index);
}

// Sends `text` from the TX box of `camera` in the mode chosen by its option.
bool Send(const WindowRig& rig, int camera, const QString& text, bool hex) {
    // Cameras count from 0 here, so camera 1 in hex mode means TXBox(1), HexOp1(1) and SendBut(1).
    rig.Find<QLineEdit>(QStringLiteral("TXBox(%1)").arg(camera))->setText(text);
    // The mode is chosen before the send button is pressed, and if that click fails nothing is
    // sent.
    return rig.Click(QStringLiteral("%1(%2)").arg(hex ? "HexOp1" : "AscOp1").arg(camera)) &&
           rig.Click(QStringLiteral("SendBut(%1)").arg(camera));
}

}  // namespace

// Each test builds its own WindowRig, so settings changed in one, such as a disabled port, do not
// reach the next.
class TestCameraE2E : public QObject {
    Q_OBJECT
private slots:
    void startupFillsThePages() {
        WindowRig rig;
        QVERIFY(rig.host);
        QVERIFY(rig.GoOnline());
        // The virtual unit's settings as it starts.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Text("NumLineScrollValue"), QString("0"), 3000);
        // The values arrive from the unit over the line, so the first two checks wait. Those after
        // them compare at once and rely on the start-up having filled the pages by then.
        QTRY_VERIFY_WITH_TIMEOUT(Checked(rig, "NumDisCheck"), 3000);
        for (const char* n : {"BaudLabel1", "BaudLabel2"}) QCOMPARE(rig.Text(n), QString("9.6"));
        for (const char* n : {"FormLabel1", "FormLabel2"}) QCOMPARE(rig.Text(n), QString("8/N/1"));
        for (const char* n : {"LevelLabel1", "LevelLabel2"}) QCOMPARE(rig.Text(n), QString("232"));
        // Two ways of numbering meet in these names: BaudLabel2 and CamTOLabel(1) both belong to
        // camera 2, and oneCameraUnit() expects both to be hidden.
        for (const char* n : {"CamTOLabel(0)", "CamTOLabel(1)"}) QCOMPARE(rig.Text(n), QString("80ms"));
        for (const char* n : {"ZoomMinLabel(0)", "FocusMinLabel(1)"}) QCOMPARE(rig.Text(n), QString("10"));
        for (const char* n : {"Lens1Check(6)", "Lens1Check(3)", "Lens2Check(6)", "Lens2Check(3)", "VidOption(1)",
                              "LVidOption(3)", "CamPwrCheck(0)", "CamPwrCheck(1)", "OSDOnCheck", "AngDisCheck"})
            QVERIFY2(Checked(rig, n), n);
        for (const char* n : {"Lens1Check(5)", "PALCheck", "BlankCheck(0)", "AngSgnCheck", "AuxCheck(0)"})
            QVERIFY2(!Checked(rig, n), n);
        QCOMPARE(rig.Find<QScrollBar>("AngLineScroll")->value(), 11);
        // Set once the start-up is through. From then on the settings controls send what the user
        // changes.
        QVERIFY(rig.window->Shared().SettingsLive);
        QVERIFY(rig.messages.boxes.isEmpty());
    }

    void camerasEchoInTheChosenMode() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        auto* rx1 = rig.Find<QLabel>("RXLabel(0)");
        auto* rx2 = rig.Find<QLabel>("RXLabel(1)");
        // The text before anything has been received. silentCameras() relies on it to show that
        // nothing came.
        QCOMPARE(rx1->text(), QString("Incoming"));
        QVERIFY(Send(rig, 0, "1b 4a 0a", true));
        // Bytes are shown in upper case, without spaces and without a leading zero: 1B, 4A and 0A
        // give "1B", "4A" and "A", so "1B4AA".
        QTRY_COMPARE_WITH_TIMEOUT(rx1->text(), QString("1B4AA"), 3000);
        QVERIFY(Send(rig, 1, "Hello", false));
        // Camera 1 was left in hex mode, so this also shows that each camera has a mode of its
        // own.
        QTRY_COMPARE_WITH_TIMEOUT(rx2->text(), QString("Hello"), 3000);
        // The display follows the mode the bytes arrive in.
        QVERIFY(rig.Click("AscOp1(0)"));
        QVERIFY(Send(rig, 0, "OK", false));
        // The new text replaces the old: "OK" alone, with nothing left of "1B4AA".
        QTRY_COMPARE_WITH_TIMEOUT(rx1->text(), QString("OK"), 3000);
    }

    // A disabled port or an unpowered camera hears nothing, so answers nothing.
    // Camera 2's echo, sent after it, shows that camera 1's would have come by then.
    void silentCameras_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QString>("setButton");
        // The baud label steps on with each click, and seven clicks from the unit's 9.6 reach
        // "Dis". The change then needs its set button.
        QTest::newRow("port Dis") << "BaudLabel1" << 7 << "SetCamBut";
        // The box is checked after the start-up, so one click clears it. The empty last value
        // means that no set button is pressed.
        QTest::newRow("camera without power") << "CamPwrCheck(0)" << 1 << "";
    }
    void silentCameras() {
        QFETCH(QString, control);
        QFETCH(int, clicks);
        QFETCH(QString, setButton);
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        // The clicks count from the settings the unit reports, so the start-up has to be done
        // first. Clicking earlier could start from another baud rate and miss "Dis".
        QTRY_VERIFY_WITH_TIMEOUT(Checked(rig, "NumDisCheck"), 3000);
        for (int i = 0; i < clicks; ++i) QVERIFY(rig.Click(control));
        if (!setButton.isEmpty()) QVERIFY(rig.Click(setButton));
        // Confirms that the seven clicks ended where the row says, since a different rate would
        // leave the port enabled.
        if (control == "BaudLabel1") QCOMPARE(rig.Text("BaudLabel1"), QString("Dis"));
        QVERIFY(Send(rig, 0, "41", true));
        QVERIFY(Send(rig, 1, "42", true));
        // Waiting for camera 2 gives the check on camera 1 its meaning: without it, the old text
        // might only mean that the echo had not arrived yet.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Find<QLabel>("RXLabel(1)")->text(), QString("42"), 3000);
        QCOMPARE(rig.Find<QLabel>("RXLabel(0)")->text(), QString("Incoming"));
    }

    // The lists the build puts beside the program.
    void sampleListDrivesACamera() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        // The folder has to be set before the button is clicked, as the click fills the box with
        // the control lists found there.
        rig.window->features().Find<CameraPassThrough>()->SetControlListFolder(QStringLiteral(KVX_PROGRAM_DIR));
        auto* combo = rig.Find<QComboBox>("CamTypeCombo(0)");
        QVERIFY(rig.Click("CamTypeBut(0)"));
        QVERIFY(combo->findText("Demo-Hex-Camera.CCL") >= 0);
        QVERIFY(combo->findText("Demo-Text-Camera.CCL") >= 0);
        // The same box serves two steps: first it offers the list files, and once one is chosen it
        // offers that list's commands, such as "Site Title".
        QVERIFY(Choose(combo, "Demo-Text-Camera.CCL"));
        QCOMPARE(rig.Text("Label26(0)"), QString("Demo Text Camera (Invented Protocol)"));
        QVERIFY(Choose(combo, "Site Title"));
        // Choosing the command switches the camera to text mode by itself; the test has not
        // touched the mode options.
        QVERIFY(Checked(rig, "AscOp1(0)"));
        QVERIFY(rig.Click("CRCheck(0)"));
        QVERIFY(Checked(rig, "CRCheck(0)"));
        QVERIFY(rig.Click("SendBut(0)"));
        // The test types no text, so what is echoed came from the chosen command. The "\r" at the
        // end is there because CRCheck(0) was ticked.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Find<QLabel>("RXLabel(0)")->text(), QString("TITLE KVX, SITE 7\r"), 3000);
        QVERIFY(rig.messages.boxes.isEmpty());
    }

    void oneCameraUnit() {
        sim::SimOptions options;
        // The camera configuration goes in before the rig is built, because the virtual unit is
        // started with these options.
        options.cameraConfig = 1;
        WindowRig rig(options);
        QVERIFY(rig.GoOnline());
        const char* const hidden[] = {
            "Label1(9)", "Z2LED", "F2LED", "ZoomBox2", "FocusBox2", "Zoom2Label", "Focus2Label", "ZFScroll(2)",
            "ZFScroll(3)", "ZFLabel(2)", "ZFLabel(3)", "Label2(46)", "Label2(55)", "Label2(12)", "Label2(13)",
            "Label2(52)", "Label2(53)", "Label2(50)", "Label2(51)", "Label26(1)", "FormLabel2", "BaudLabel2",
            "LevelLabel2", "CamTOSpin(1)", "CamTOLabel(1)", "CamTypeBut(1)", "CamTypeCombo(1)", "FormatFrame1(1)",
            "SendBut(1)", "CRCheck(1)", "TXBox(1)", "RXLabel(1)", "ZoomMinLabel(1)", "FocusMinLabel(1)",
            "Lens2Check(1)", "Lens2Check(2)", "Lens2Check(3)", "Lens2Check(4)", "Lens2Check(5)", "Lens2Check(6)",
            "ZoomMinSpin(1)", "FocusMinSpin(1)", "Label2(48)", "Label2(56)", "CamPwrCheck(1)", "AuxCheck(2)",
            "AuxCheck(3)", "VidConfigFrame", "VideoFrame", "EncHomeBut", "SetCenBut", "Pindex", "Tindex"};
        const char* const shown[] = {"Label9", "OSDOnCheck", "PALCheck2", "GetVidBut2", "InitVModeBut"};
        // Names without a widget are skipped in the loop, so this count keeps the test from
        // passing with nothing examined: at least 34 must be found.
        int found = 0;
        for (const char* name : hidden) {
            auto* w = rig.Find<QWidget>(name);
            if (!w) continue;
            ++found;
            // isHidden() asks whether the control itself was hidden. isVisible() would also be
            // false for a control that is merely on a page not in front.
            QVERIFY2(w->isHidden(), name);
        }
        for (const char* name : shown) {
            auto* w = rig.Find<QWidget>(name);
            // Unlike the names above, these must exist, so a missing control fails the test.
            QVERIFY2(w && !w->isHidden(), name);
        }
        // Camera 1's power box must exist but be disabled, while camera 2's is among the hidden
        // ones.
        auto* power = rig.Find<QWidget>("CamPwrCheck(0)");
        QVERIFY(power && !power->isEnabled());
        // At least the camera-2 controls of the "Camera" and "Video" pages and of
        // the live display; the other pages' features add theirs.
        QVERIFY2(found >= 34, qPrintable(QString::number(found)));
        // Camera 1 still talks.
        Send(rig, 0, "55", true);
        // The echo proves the whole way to the camera and back, so the result of Send needs no
        // check of its own.
        QTRY_COMPARE_WITH_TIMEOUT(rig.Find<QLabel>("RXLabel(0)")->text(), QString("55"), 3000);
    }
};

// The rig builds the real main window, so this test needs a QApplication, unlike those that run on
// a QCoreApplication.
QTEST_MAIN(TestCameraE2E)
#include "test_camera_e2e.moc"
