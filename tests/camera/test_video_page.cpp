// The "Video" page and the camera power and auxiliary outputs, driven by their
// controls on a fake port: the settings guard, one frame per change, what the
// replies show, and that decoders send nothing.
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QtTest>

#include "camera_rig.h"
#include "support/ignored_reply.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// A name that finds no button counts as unchecked, so a misspelt name goes unnoticed in a test
// that expects nothing to be checked.
bool Checked(const CameraRig& rig, const QString& name) {
    auto* b = rig.Find<QAbstractButton>(name);
    return b && b->isChecked();
}

// The names of the check boxes and options among `names` that are checked.
QStringList CheckedOf(const CameraRig& rig, const QStringList& names) {
    QStringList out;
    for (const QString& n : names)
        if (Checked(rig, n)) out << n;
    return out;
}

// CheckedOf() keeps the order of this list, so the expected lists in the tests have to follow it.
const QStringList kVideoChecks = {"PALCheck", "BlankCheck(0)", "BlankCheck(1)", "OSDOnCheck", "PALCheck2",
                                  "CamPwrCheck(0)", "CamPwrCheck(1)", "LCamPwrCheck(0)", "LCamPwrCheck(1)"};

// Shown only in the one-camera layout.
bool OneCameraControl(const QString& name) {
    return QStringList{"OSDOnCheck", "PALCheck2", "GetVidBut2", "InitVModeBut"}.contains(name);
}

// Builds the object names of a numbered group from 0, as in VidOption(0) to VidOption(7) for a
// count of 8.
QStringList Options(const char* name, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) out << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i);
    return out;
}

}  // namespace

// The page holds the last reported bytes, and each control changes its own bits in them and sends
// the whole frame. Most tests therefore begin with a reply, and the expected frames are that reply
// with some bits changed.
class TestVideoPage : public QObject {
    Q_OBJECT
private slots:
    void videoConfigReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("checks");
        // 7B is routing 3 in the low three bits, 08 for PAL, and 10 and 20 for the two blankings.
        // In the second byte 04 and 08 are the power of cameras 1 and 2. The legacy options and
        // power boxes follow the same reply.
        QTest::newRow("64 7B FF") << QByteArray("64 7B FF") << QStringList{"VidOption(3)", "LVidOption(2)"}
                                  << QStringList{"PALCheck", "BlankCheck(0)", "BlankCheck(1)", "OSDOnCheck",
                                                 "PALCheck2", "CamPwrCheck(0)", "CamPwrCheck(1)", "LCamPwrCheck(0)",
                                                 "LCamPwrCheck(1)"};
        // OSDOnCheck goes with bit 0 of the routing: it is off for 6 and 0 and on for 1 and 3.
        QTest::newRow("routing 6") << QByteArray("64 06 08") << QStringList{"VidOption(6)", "LVidOption(1)"}
                                   << QStringList{"CamPwrCheck(1)", "LCamPwrCheck(1)"};
        QTest::newRow("routing 1") << QByteArray("64 01 04") << QStringList{"VidOption(1)", "LVidOption(3)"}
                                   << QStringList{"OSDOnCheck", "CamPwrCheck(0)", "LCamPwrCheck(0)"};
        QTest::newRow("routing 0, Vout 1 blanked") << QByteArray("64 20 00") << QStringList{"VidOption(0)", "LVidOption(0)"}
                                                   << QStringList{"BlankCheck(1)"};
    }
    void videoConfigReply() {
        QFETCH(QByteArray, reply);
        CameraRig rig;
        rig.Reply(reply.constData());
        QTEST(CheckedOf(rig, Options("VidOption", 8) + Options("LVidOption", 4)), "options");
        QTEST(CheckedOf(rig, kVideoChecks), "checks");
        QVERIFY(rig.window.Shared().SettingsLive);
        QVERIFY(rig.Sent().isEmpty());
    }

    // A reply that turns everything off again sends nothing either.
    void decodersSendNothing() {
        CameraRig rig;
        rig.Reply("64 7B FF");
        // The first reply and the fuller reply of each pair turn controls on, so that the zeros
        // really change them. A control that took such a change for a click would send a frame.
        for (const char* reply : {"64 00 00", "63 0F", "63 00", "66 0F", "66 00", "70 3B", "70 00", "71 1B", "71 00"})
            rig.Reply(reply);
        QVERIFY(rig.Sent().isEmpty());
        QVERIFY(rig.window.Shared().SettingsLive);
    }

    void changesSendOneFrame_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sent");
        // after 64 3B 0C: routing 3, PAL, both blanked, both cameras powered
        QTest::newRow("VidOption(5)") << "VidOption(5)" << "64 3D 0C";
        // a click on the option already selected sends what the page shows
        QTest::newRow("VidOption(3) again") << "VidOption(3)" << "64 3B 0C";
        // The reply shows option 2 as selected. Clicking a radio button that is already on emits
        // clicked() but not toggled(), so the page has to act on the click.
        QTest::newRow("LVidOption(2) again") << "LVidOption(2)" << "63 00";
        // Clearing the first blanking takes 10 from 3B and leaves 2B; the next row takes 20 and
        // leaves 1B.
        QTest::newRow("BlankCheck(0) off") << "BlankCheck(0)" << "64 2B 0C";
        QTest::newRow("BlankCheck(1) off") << "BlankCheck(1)" << "64 1B 0C";
        QTest::newRow("PALCheck off") << "PALCheck" << "64 33 0C";
        QTest::newRow("CamPwrCheck(1) off") << "CamPwrCheck(1)" << "64 3B 04";
        // Storing adds 40 to the mode byte on the page, so 3B becomes 7B and the second byte stays
        // as it was.
        QTest::newRow("StoreInitBut") << "StoreInitBut" << "64 7B 0C";
        QTest::newRow("GetVidBut") << "GetVidBut" << "64 80 00";
        QTest::newRow("AuxCheck(2)") << "AuxCheck(2)" << "66 04";
        QTest::newRow("AuxCheck(1)") << "AuxCheck(1)" << "66 02";
        // In this layout the frame has bit 0 for the display and 08 for PAL, without the blanking
        // bits or camera 2's power. From 3B, turning the display off leaves 08, turning PAL off
        // leaves 01, and storing both gives 49.
        QTest::newRow("OSDOnCheck off") << "OSDOnCheck" << "64 08 04";
        QTest::newRow("PALCheck2 off") << "PALCheck2" << "64 01 04";
        QTest::newRow("InitVModeBut") << "InitVModeBut" << "64 49 04";
        // legacy byte starts at 0: no query reads it
        QTest::newRow("LVidOption(0)") << "LVidOption(0)" << "63 01";
        QTest::newRow("LVidOption(1)") << "LVidOption(1)" << "63 02";
        QTest::newRow("LVidOption(3)") << "LVidOption(3)" << "63 00";
        // The reply's 0C had ticked both power boxes. Clearing the first leaves camera 2's bit,
        // 08.
        QTest::newRow("LCamPwrCheck(0) off") << "LCamPwrCheck(0)" << "63 08";
    }
    void changesSendOneFrame() {
        QFETCH(QString, control);
        QFETCH(QString, sent);
        CameraRig rig;
        rig.Reply("64 3B 0C");
        // The layout changes after the reply, so these controls start from settings that were read
        // while both cameras were shown.
        if (OneCameraControl(control)) rig.OneCamera();
        QVERIFY(rig.Click(control));
        QCOMPARE(rig.Sent(), QStringList{sent});
    }

    void storeKeepsTheModeByte() {
        CameraRig rig;
        rig.Reply("64 02 04");
        QVERIFY(rig.Click("StoreInitBut"));
        QVERIFY(rig.Click("PALCheck"));
        // The store bit belongs to its one frame. If it stayed in the held byte, the PAL click
        // would send 4A and store again.
        QCOMPARE(rig.Sent(), (QStringList{"64 42 04", "64 0A 04"}));
    }

    void oneCameraStore() {
        CameraRig rig;
        rig.Live();
        rig.OneCamera();
        QVERIFY(rig.Click("OSDOnCheck"));
        QVERIFY(rig.Click("InitVModeBut"));
        // The same rule in the one-camera layout: the display bit 01 is held, and 40 is added for
        // the store frame.
        QCOMPARE(rig.Sent(), (QStringList{"64 01 04", "64 41 04"}));
    }

    void legacyReply() {
        CameraRig rig;
        // 09 is 1 in the low two bits, which selects option 0, and 08, which is camera 2's power.
        rig.Reply("63 09");
        QCOMPARE(CheckedOf(rig, Options("LVidOption", 4) + Options("LCamPwrCheck", 2)),
                 (QStringList{"LVidOption(0)", "LCamPwrCheck(1)"}));
        rig.Reply("63 F3");
        QCOMPARE(CheckedOf(rig, Options("LVidOption", 4) + Options("LCamPwrCheck", 2)), QStringList{"LVidOption(3)"});
        // The next change works on what was reported.
        QVERIFY(rig.Click("LCamPwrCheck(0)"));
        // From F3 the page keeps 3, and the box adds 04 for camera 1, giving 07. The upper four
        // bits of the reply are not sent back.
        QCOMPARE(rig.Sent(), QStringList{"63 07"});
        QVERIFY(rig.Sent().isEmpty());
    }

    void auxReply() {
        CameraRig rig;
        rig.Reply("66 F5");
        QCOMPARE(CheckedOf(rig, Options("AuxCheck", 4)), (QStringList{"AuxCheck(0)", "AuxCheck(2)"}));
        QVERIFY(rig.Click("AuxCheck(3)"));
        // F5 counts as 5, outputs 0 and 2, and ticking output 3 adds 08. The unused upper bits are
        // dropped here as well.
        QCOMPARE(rig.Sent(), QStringList{"66 0D"});
    }

    // Before the first settings reply only the queries, the video store and the
    // site name send.
    void guardBeforeTheFirstReply_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sent");
        // These rows expect silence. Before a reply the page holds zeros and not the device's
        // settings, so a frame built from one click would overwrite all the others.
        for (const QString& name : Options("VidOption", 8) + Options("LVidOption", 4) + Options("BlankCheck", 2) +
                                       Options("CamPwrCheck", 2) + Options("LCamPwrCheck", 2) + Options("AuxCheck", 4) +
                                       QStringList{"PALCheck", "OSDOnCheck", "PALCheck2", "InitVModeBut",
                                                   "AngDisCheck", "AngSgnCheck", "AngStorBut", "NumDisCheck",
                                                   "NameStoreBut", "AngLineScroll", "NumLineScroll"})
            QTest::newRow(qPrintable(name)) << name << QString();
        QTest::newRow("StoreInitBut") << "StoreInitBut" << "64 40 00";
        QTest::newRow("GetVidBut") << "GetVidBut" << "64 80 00";
        QTest::newRow("GetVidBut2") << "GetVidBut2" << "64 80 00";
        // An empty name goes out as twelve spaces. The name frame is complete in itself and rests
        // on no reported setting.
        QTest::newRow("NameSaveBut") << "NameSaveBut" << "75 20 20 20 20 20 20 20 20 20 20 20 20";
    }
    void guardBeforeTheFirstReply() {
        QFETCH(QString, control);
        QFETCH(QString, sent);
        CameraRig rig;
        if (OneCameraControl(control)) rig.OneCamera();
        // A scroll bar has no click, so it is moved instead. The lookup gives null for a name that
        // is not a scroll bar, and the control is then clicked.
        if (auto* scroll = rig.window.findChild<QScrollBar*>(control)) scroll->setValue(4);
        else QVERIFY(rig.Click(control));
        QCOMPARE(rig.Sent(), sent.isEmpty() ? QStringList{} : QStringList{sent});
    }

    void shortRepliesAreIgnored_data() {
        QTest::addColumn<QByteArray>("reply");
        // Each reply ends one data byte early: 64 takes two, and the others take one.
        for (const char* r : {"64 7B", "63", "66", "70", "71"}) QTest::newRow(r) << QByteArray(r);
    }
    void shortRepliesAreIgnored() {
        QFETCH(QByteArray, reply);
        CameraRig rig;
        kvx::test::ExpectIgnoredReply(reply);
        rig.Reply(reply.constData());
        // A decoder that ran would have made the settings live.
        QVERIFY(!rig.window.Shared().SettingsLive);
        // The check covers the options as well, since none of them is selected until a reply has
        // been decoded.
        QVERIFY(CheckedOf(rig, kVideoChecks + Options("VidOption", 8) + Options("LVidOption", 4)).isEmpty());
    }

    void displayReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("checks");
        QTest::addColumn<int>("angleLine");
        QTest::addColumn<int>("nameLine");
        // The low four bits are the line, B being 11, and 10 and 20 are the two check boxes.
        QTest::newRow("70 3B") << QByteArray("70 3B") << QStringList{"AngDisCheck", "AngSgnCheck"} << 11 << 0;
        // E is 14, beyond the last line, and the bar goes to 0 and not to 11. D, in the last row,
        // is 13 and does the same.
        QTest::newRow("70 1E") << QByteArray("70 1E") << QStringList{"AngDisCheck"} << 0 << 0;
        QTest::newRow("71 1B") << QByteArray("71 1B") << QStringList{"NumDisCheck"} << 0 << 11;
        QTest::newRow("71 2B ignores bit 5") << QByteArray("71 2B") << QStringList{} << 0 << 11;
        QTest::newRow("71 FD") << QByteArray("71 FD") << QStringList{"NumDisCheck"} << 0 << 0;
    }
    void displayReplies() {
        QFETCH(QByteArray, reply);
        CameraRig rig;
        rig.Reply(reply.constData());
        QTEST(CheckedOf(rig, {"AngDisCheck", "AngSgnCheck", "NumDisCheck"}), "checks");
        QTEST(rig.Find<QScrollBar>("AngLineScroll")->value(), "angleLine");
        QTEST(rig.Find<QScrollBar>("NumLineScroll")->value(), "nameLine");
        QVERIFY(rig.Sent().isEmpty());
    }

    void displayControls() {
        CameraRig rig;
        rig.Live();
        auto* angleLine = rig.Find<QScrollBar>("AngLineScroll");
        auto* nameLine = rig.Find<QScrollBar>("NumLineScroll");
        angleLine->setValue(3);
        QVERIFY(rig.Click("AngSgnCheck"));
        QVERIFY(rig.Click("AngStorBut"));
        QCOMPARE(rig.Sent(), (QStringList{"70 03", "70 23", "70 63"}));
        nameLine->setValue(11);
        QVERIFY(rig.Click("NumDisCheck"));
        QVERIFY(rig.Click("NameStoreBut"));
        QVERIFY(rig.Click("NumDisCheck"));
        // The last frame is 0B and not 4B, so the store bit of 5B was not kept. Clearing the box
        // takes off 10 and leaves the line.
        QCOMPARE(rig.Sent(), (QStringList{"71 0B", "71 1B", "71 5B", "71 0B"}));
    }

    // A drag reports its end only: one frame, not one per line passed.
    void dragSendsOneFrame() {
        CameraRig rig;
        rig.Live();
        auto* line = rig.Find<QScrollBar>("AngLineScroll");
        line->setSliderDown(true);
        for (int v = 1; v <= 6; ++v) line->setSliderPosition(v);
        QVERIFY(rig.Sent().isEmpty());
        // Letting go turns the slider's position, 6, into its value, and that one change sends the
        // frame.
        line->setSliderDown(false);
        QCOMPARE(rig.Sent(), QStringList{"70 06"});
    }

    void siteName() {
        CameraRig rig;
        auto* name = rig.Find<QLineEdit>("NameText");
        name->setText("Tower 7");
        QVERIFY(rig.Click("NameSaveBut"));
        name->setText(QString::fromUtf8("\u0141\u00e9 long site name"));
        QVERIFY(rig.Click("NameSaveBut"));
        // The name is padded with spaces to twelve bytes: Tower 7 is seven characters and gets
        // five.
        QCOMPARE(rig.Sent(), (QStringList{"75 54 6F 77 65 72 20 37 20 20 20 20 20",
                                          "75 20 20 20 6C 6F 6E 67 20 73 69 74 65"}));
        // Only the frame is shortened; the user's text stays whole in the box.
        QCOMPARE(name->text(), QString::fromUtf8("\u0141\u00e9 long site name"));
    }
};

QTEST_MAIN(TestVideoPage)
#include "test_video_page.moc"
