// The camera and video payloads and what the controls show for them, as tables.
#include <QtTest>

#include "wire/camera_codec.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::test;

// Checks the codec as a set of pure conversions: raw bytes go into a decoder, a click or spin
// function may change the result, and the new byte, the text shown or the hex of a built request
// is compared with the row's columns. Qt Test pairs each slot with its _data slot by name, and
// QTEST fetches the named column as the expected value. The fixture holds no data, so the tests
// can run in any order. Bytes are widened to int because the fetched type must match the column's
// type exactly.
class TestCameraCodec : public QObject {
    Q_OBJECT
private slots:
    // ---- camera port settings byte

    void baudLabelClick_data() {
        QTest::addColumn<int>("comm");
        QTest::addColumn<int>("wantComm");
        QTest::addColumn<QString>("shown");
        // Baud is the low three bits and wraps from 7 to 0 without a carry: 0x7F has baud 7, so
        // the next is 0x78, not 0x80.
        QTest::newRow("115.2 to Dis keeps bits 3-6") << 0x7F << 0x78 << "Dis";
        QTest::newRow("Dis to 9.6") << 0x20 << 0x21 << "9.6";
        QTest::newRow("57.6 to 115.2") << 0x46 << 0x47 << "115.2";
    }
    void baudLabelClick() {
        QFETCH(int, comm);
        const CamPort port = NextBaud(DecodeCamComm(std::uint8_t(comm)));
        QTEST(int(port.comm), "wantComm");
        // Checked apart from the wanted byte, so that a row with a mistyped value can't hide a
        // change to the format, level or stop bits.
        QCOMPARE(int(port.comm) & 0x78, comm & 0x78);
        QTEST(CamBaudNames()[port.baudIndex], "shown");
    }

    // Starts at baud 2 (0x3A & 7) and steps through all eight values, 3 to 7 and then 0 to 2, so
    // the list pins the order of the names as well as the wrap. The last byte must equal the
    // first, which shows that nothing leaks into the upper bits.
    void eightBaudClicksComeBack() {
        CamPort p = DecodeCamComm(0x3A);
        QStringList shown;
        for (int i = 0; i < 8; ++i) {
            p = NextBaud(p);
            shown << CamBaudNames()[p.baudIndex];
        }
        QCOMPARE(shown, (QStringList{"19.2", "28.8", "38.4", "57.6", "115.2", "Dis", "9.6", "14.4"}));
        QCOMPARE(int(p.comm), 0x3A);
    }

    // The format index is split over the byte: bits 3-4 are its low part and bit 6 its high part,
    // with the level in bit 5 between them. From 0x3D, bits 3-4 are 3 and bit 6 is clear, index 3;
    // the next index, 4, clears bits 3-4 and sets bit 6, giving 0x65.
    void formatLabelClick_data() {
        QTest::addColumn<int>("comm");
        QTest::addColumn<int>("wantComm");
        QTest::addColumn<QString>("shown");
        // baud 5 and RS-422 stay whatever the format does
        QTest::newRow("7/O/1 to 8/N/2") << 0x3D << 0x65 << "8/N/2";
        QTest::newRow("8/N/2 to 7/N/2") << 0x65 << 0x6D << "7/N/2";
        // Index 7 wraps to 0: bits 3-4 and bit 6 all clear, while 0x25 keeps the level bit and
        // baud 5.
        QTest::newRow("7/O/2 to 8/N/1") << 0x7D << 0x25 << "8/N/1";
        QTest::newRow("8/N/1 to 7/N/1") << 0x01 << 0x09 << "7/N/1";
        QTest::newRow("7/N/1 to 7/E/1") << 0x09 << 0x11 << "7/E/1";
    }
    void formatLabelClick() {
        QFETCH(int, comm);
        const CamPort port = NextFormat(DecodeCamComm(std::uint8_t(comm)));
        QTEST(int(port.comm), "wantComm");
        QTEST(CamFormatNames()[port.formatIndex], "shown");
        QCOMPARE(int(port.baudIndex), comm & 7);
    }

    // The level is bit 5 alone, set for 422: 0x05 ^ 0x20 is 0x25, and 0x7F ^ 0x20 is 0x5F.
    void levelLabelClick_data() {
        QTest::addColumn<int>("comm");
        QTest::addColumn<int>("wantComm");
        QTest::addColumn<QString>("shown");
        QTest::newRow("232 to 422") << 0x05 << 0x25 << "422";
        QTest::newRow("422 to 232") << 0x7F << 0x5F << "232";
    }
    void levelLabelClick() {
        QFETCH(int, comm);
        const CamPort port = ToggleLevel(DecodeCamComm(std::uint8_t(comm)));
        QTEST(int(port.comm), "wantComm");
        QTEST(LevelName(port.comm), "shown");
    }

    void settingsReply_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("comm");
        QTest::addColumn<QString>("baud");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("format");
        // Bit 7 of a reported byte is dropped before it is kept: 0xA5 becomes 0x25, which is baud
        // 5, bit 5 set for 422, and format 0.
        QTest::newRow("A5") << 0xA5 << 0x25 << "38.4" << "422" << "8/N/1";
        QTest::newRow("DF") << 0xDF << 0x5F << "115.2" << "232" << "7/O/2";
        QTest::newRow("00") << 0x00 << 0x00 << "Dis" << "232" << "8/N/1";
        QTest::newRow("52") << 0x52 << 0x52 << "14.4" << "232" << "7/E/2";
    }
    void settingsReply() {
        QFETCH(int, reported);
        const CamPort p = DecodeCamComm(std::uint8_t(reported));
        QTEST(int(p.comm), "comm");
        QTEST(CamBaudNames()[p.baudIndex], "baud");
        QTEST(LevelName(p.comm), "level");
        QTEST(CamFormatNames()[p.formatIndex], "format");
    }

    // ---- camera time-out

    void timeoutReply_data() {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown");
        // Valid replies are 1 to 100, at 8 ms a step. Anything outside shows *U* and falls back to
        // 1 step, so the control still holds a usable value.
        QTest::newRow("0 unknown") << 0 << 1 << "*U*";
        QTest::newRow("1") << 1 << 1 << "8ms";
        QTest::newRow("10") << 10 << 10 << "80ms";
        QTest::newRow("100") << 100 << 100 << "800ms";
        QTest::newRow("101 unknown") << 101 << 1 << "*U*";
        QTest::newRow("255 unknown") << 255 << 1 << "*U*";
    }
    void timeoutReply() {
        QFETCH(int, reported);
        const CamTimeoutShown s = DecodeCamTimeout(std::uint8_t(reported));
        QTEST(int(s.steps), "steps");
        QTEST(s.text, "shown");
    }

    void timeoutSpin_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("wantSteps");
        QTest::addColumn<QString>("shown");
        // Text after a spin counts 9 ms a step, where a reply counts 8: 11 steps show 99ms here,
        // while a reply of 10 shows 80ms. The two texts come from separate functions, so a change
        // to one doesn't carry over to the other.
        QTest::newRow("up at 100 stays") << 100 << true << 100 << "900ms";
        QTest::newRow("down at 1 stays") << 1 << false << 1 << "9ms";
        // Spinning down stops at 1, but a 0 already there is left at 0 rather than raised.
        QTest::newRow("down at 0 stays") << 0 << false << 0 << "0ms";
        QTest::newRow("up from 0") << 0 << true << 1 << "9ms";
        QTest::newRow("up from 10") << 10 << true << 11 << "99ms";
        QTest::newRow("down from 10") << 10 << false << 9 << "81ms";
    }
    void timeoutSpin() {
        QFETCH(int, steps);
        QFETCH(bool, up);
        const std::uint8_t after = SpinCamTimeout(std::uint8_t(steps), up);
        QTEST(int(after), "wantSteps");
        QTEST(SpinCamTimeoutText(after), "shown");
    }

    // ---- lens configuration

    void lensReplyAndTheRequestsAfterIt() {
        // After the 61 come the first configuration byte, zoom and focus speeds for lens 0, the
        // second configuration byte, then the speeds for lens 1. The reply's 8F is kept as 0F, its
        // top bit dropped.
        const auto reply = Hex("61 8F 10 20 48 05 FF");
        const auto c = DecodeLensConfig(reply);
        QVERIFY(c);
        QCOMPARE(int(c->LensConfig1), 0x0F);
        QCOMPARE(int(c->LensConfig2), 0x48);
        QCOMPARE(int(c->ZoomMinSpeed[0]), 16);
        QCOMPARE(int(c->FocusMinSpeed[0]), 32);
        QCOMPARE(int(c->ZoomMinSpeed[1]), 5);
        QCOMPARE(int(c->FocusMinSpeed[1]), 255);
        QCOMPARE(ToHex(LensConfigSet(*c)), QByteArray("61 0F 10 20 48 05 FF"));
        // A query puts 80 where the first configuration byte goes and repeats the other five bytes
        // from the decoded settings.
        QCOMPARE(ToHex(LensConfigQuery(*c)), QByteArray("61 80 10 20 48 05 FF"));
        // One byte short gives no result at all, not a partly filled one.
        QVERIFY(!DecodeLensConfig(Hex("61 8F 10 20 48 05")));
    }

    void speedSpin_data() {
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("want");
        // The speed stops at both ends; plain 8-bit arithmetic would wrap 255 to 0 and 0 to 255.
        QTest::newRow("up at 255 stays") << 255 << true << 255;
        QTest::newRow("down at 0 stays") << 0 << false << 0;
        QTest::newRow("up") << 254 << true << 255;
        QTest::newRow("down") << 1 << false << 0;
    }
    void speedSpin() {
        QFETCH(int, speed);
        QFETCH(bool, up);
        QTEST(int(SpinSpeed(std::uint8_t(speed), up)), "want");
    }

    // ---- video configuration

    void videoReplyMasks() {
        const auto v = DecodeVideoConfig(Hex("64 7B FF"));
        QVERIFY(v);
        // Bit 6 is not part of the mode, so 7B is kept as 3B; of the power byte only bits 2 and 3
        // stay, so FF gives 0C.
        QCOMPARE(int(v->mode), 0x3B);
        QCOMPARE(int(v->power), 0x0C);
        QVERIFY(!DecodeVideoConfig(Hex("64 7B")));
    }

    // In the mode byte bits 0-2 are the routing, bit 3 is PAL and bits 4 and 5 blank the two
    // outputs. Both blanked gives option 2 whatever the routing; otherwise routing 0 gives 0,
    // routing 6 gives 1, and the other routings tried give 3.
    void legacyOptionForMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("option");
        QTest::newRow("3B both blanked") << 0x3B << 2;
        QTest::newRow("routing 0") << 0x00 << 0;
        QTest::newRow("routing 0, Vout 2 blanked") << 0x10 << 0;
        QTest::newRow("routing 6") << 0x06 << 1;
        QTest::newRow("routing 6 both blanked") << 0x36 << 2;
        QTest::newRow("routing 1") << 0x01 << 3;
        QTest::newRow("routing 7, PAL") << 0x0F << 3;
    }
    void legacyOptionForMode() {
        QFETCH(int, mode);
        QTEST(LegacyOptionForMode(std::uint8_t(mode)), "option");
    }

    // The requests are built while the rows are being made, so a breakpoint in a builder is hit
    // here and not in the test body. They are held as hex so that a mismatch prints readable
    // bytes.
    void videoRequests_data() {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("want");
        // Only the routing bits are replaced: 0x3B is 0x38 plus routing 3, so routing 5 gives
        // 0x3D.
        QTest::newRow("VidOption(5) with 3B") << ToHex(VideoConfigSet(WithRouting(0x3B, 5), 0x0C)) << QByteArray("64 3D 0C");
        // Storing is the same request with bit 6 set in the mode: 0x02 becomes 0x42.
        QTest::newRow("store with 02") << ToHex(VideoConfigStore(0x02, 0x04)) << QByteArray("64 42 04");
        // The first flag is bit 4 and the second bit 5, so 0x31 loses 0x20 and keeps 0x10 and
        // routing 1.
        QTest::newRow("blank Vout 2 only") << ToHex(VideoConfigSet(WithBlanking(0x31, true, false), 0)) << QByteArray("64 11 00");
        QTest::newRow("PAL off") << ToHex(VideoConfigSet(WithPal(0x0B, false), 0x08)) << QByteArray("64 03 08");
        QTest::newRow("camera 2 power only") << ToHex(VideoConfigSet(0x01, WithCameraPower(0x04, false, true))) << QByteArray("64 01 08");
        QTest::newRow("one camera, OSD, store") << ToHex(OneCameraVideoConfig(true, false, true)) << QByteArray("64 41 04");
        QTest::newRow("one camera, PAL") << ToHex(OneCameraVideoConfig(false, true, false)) << QByteArray("64 08 04");
        // Each output's place in the list is its bit number: place 2 gives 04.
        QTest::newRow("AuxCheck(2) alone") << ToHex(AuxOutputsSet(AuxByte({false, false, true, false}))) << QByteArray("66 04");
        QTest::newRow("all aux") << ToHex(AuxOutputsSet(AuxByte({true, true, true, true}))) << QByteArray("66 0F");
        QTest::newRow("query") << ToHex(VideoConfigQuery()) << QByteArray("64 80 00");
    }
    void videoRequests() {
        QFETCH(QByteArray, built);
        QTEST(built, "want");
    }

    // Only the low two bits change: 01 for camera 1, 10 for camera 2, 00 for blank. Bits 2 and 3
    // stay, so 0x0E becomes 0x0D.
    void legacyByte_data() {
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("want");
        QTest::newRow("camera 1") << 0x0E << 0 << 0x0D;
        QTest::newRow("camera 2") << 0x0D << 1 << 0x0E;
        QTest::newRow("blank") << 0x0F << 2 << 0x0C;
        QTest::newRow("undefined leaves it") << 0x07 << 3 << 0x07;
    }
    void legacyByte() {
        QFETCH(int, legacy);
        QFETCH(int, option);
        QTEST(int(WithLegacyOption(std::uint8_t(legacy), option)), "want");
    }

    void legacyReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("legacy");
        QTest::addColumn<int>("option");
        // The high half of the reply is dropped, F3 to 03; low bits 11 match no choice and read as
        // option 3.
        QTest::newRow("F3 undefined") << QByteArray("63 F3") << 0x03 << 3;
        QTest::newRow("05 camera 1") << QByteArray("63 05") << 0x05 << 0;
        QTest::newRow("0A camera 2") << QByteArray("63 0A") << 0x0A << 1;
        QTest::newRow("0C blank") << QByteArray("63 0C") << 0x0C << 2;
    }
    void legacyReply() {
        QFETCH(QByteArray, reply);
        const auto legacy = DecodeLegacyVideo(Hex(reply.constData()));
        QVERIFY(legacy);
        QTEST(int(*legacy), "legacy");
        QTEST(LegacyOptionForByte(*legacy), "option");
    }

    // ---- on-screen display

    void displayReply_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("signedDisplay");
        QTest::addColumn<int>("line");
        QTest::newRow("3B") << 0x3B << true << true << 11;
        QTest::newRow("1E line 14 shows 0") << 0x1E << true << false << 0;
        QTest::newRow("0C line 12 shows 0") << 0x0C << false << false << 0;
        QTest::newRow("CF stray bits") << 0xCF << false << false << 0;
        QTest::newRow("05") << 0x05 << false << false << 5;
    }
    void displayReply() {
        QFETCH(int, byte);
        const DisplaySetting s = DecodeDisplayByte(std::uint8_t(byte));
        QTEST(s.on, "on");
        QTEST(s.signedDisplay, "signedDisplay");
        QTEST(s.line, "line");
    }

    void displayBytes_data() {
        QTest::addColumn<int>("built");
        QTest::addColumn<int>("want");
        QTest::newRow("AngStorBut line 3 signed") << int(AngleDisplayByte(3, false, true, true)) << 0x63;
        QTest::newRow("angle on line 11") << int(AngleDisplayByte(11, true, false, false)) << 0x1B;
        QTest::newRow("NameStoreBut line 11 on") << int(NameDisplayByte(11, true, true)) << 0x5B;
        QTest::newRow("name off line 11") << int(NameDisplayByte(11, false, false)) << 0x0B;
    }
    void displayBytes() {
        QFETCH(int, built);
        QTEST(built, "want");
    }

    // The payload is 75 and then exactly twelve characters, cut or padded with spaces. A character
    // that can't be sent becomes one space, so those after it keep their places.
    void siteName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("want");
        QTest::newRow("Tower 7") << "Tower 7" << QByteArray("75 54 6F 77 65 72 20 37 20 20 20 20 20");
        QTest::newRow("15 characters cut to 12") << "ABCDEFGHIJKLMNO" << QByteArray("75 41 42 43 44 45 46 47 48 49 4A 4B 4C");
        QTest::newRow("e acute") << QString::fromUtf8("Caf\u00e9") << QByteArray("75 43 61 66 20 20 20 20 20 20 20 20 20");
        // Its low byte is 41 ("A"): the whole code decides.
        QTest::newRow("U+0141") << QString::fromUtf8("\u0141odz") << QByteArray("75 20 6F 64 7A 20 20 20 20 20 20 20 20");
        // The character takes two UTF-16 units in a QString; replacing unit by unit would give two
        // spaces and push the B along.
        QTest::newRow("beyond 16 bits counts once") << QString::fromUtf8("A\U0001F600B") << QByteArray("75 41 20 42 20 20 20 20 20 20 20 20 20");
        // The tab becomes a space, but 127 is sent as it is, so the accepted range ends at 7F and
        // not at 7E.
        QTest::newRow("control and 127") << QString("\t~") + QChar(127) << QByteArray("75 20 7E 7F 20 20 20 20 20 20 20 20 20");
        QTest::newRow("empty") << QString() << QByteArray("75 20 20 20 20 20 20 20 20 20 20 20 20");
    }
    void siteName() {
        QFETCH(QString, name);
        QTEST(ToHex(NameTextPayload(name)), "want");
    }
};

// Runs without an application object, so a test added here that needs an event loop or widgets
// needs another main macro.
QTEST_APPLESS_MAIN(TestCameraCodec)
#include "test_camera_codec.moc"
