// The status reply's fields, the gauge values and the indicator colours, from bytes.
#include <QtTest>

#include "codec/byte_utils.h"
#include "codec/frame_codec.h"
#include "widgets/indicator_lamp.h"
#include "wire/status_decode.h"
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::Hex;

namespace {

// A reply buffer as the link leaves it: stale bytes 'X' everywhere, then the payload,
// an LRC and the ETX; only payload.size() + 2 bytes count.
struct RxFixture {
    // The whole buffer stays here although few bytes count, so a decoder that reads past count
    // meets 'X' (0x58) rather than zeros that could pass for a valid field.
    FrameBuffer rx;
    std::size_t count = 0;
    // The payload must leave room for two more bytes, since neither the copy nor the two stores
    // after it check the buffer's size. A 14-byte payload fills 0 to 13, the LRC goes to 14, the
    // ETX to 15, and count becomes 16.
    explicit RxFixture(const std::vector<std::uint8_t>& payload) {
        rx.fill('X');
        std::copy(payload.begin(), payload.end(), rx.begin());
        rx[payload.size()] = Calc_LRC(0, payload);
        rx[payload.size() + 1] = ETX;
        count = payload.size() + 2;
    }
    // StatusPayload first cuts the buffer down to the payload, then ParseStatusReply decodes it.
    // An empty optional means the reply was refused; a filled one can still come with text in
    // problem, as the cameraText rows show.
    std::optional<StatusReply> Parse(QString* problem = nullptr) const {
        return ParseStatusReply(StatusPayload(rx, count), problem);
    }
};

// Rows hold their bytes as readable hex in a QByteArray, a type QtTest can store in a column; the
// conversion waits until the test runs.
std::vector<std::uint8_t> Bytes(const QByteArray& hex) { return Hex(hex.constData()); }

// Comparing names instead of numbers makes a failure readable. The order is that of c.bgr, which
// must match both the Indicator values and the list in indicators_data.
QStringList ColourNames(const IndicatorColours& c) {
    QStringList names;
    for (auto bgr : c.bgr) names << IndicatorLamp::colorName(FromBgr(bgr));
    return names;
}

}  // namespace

// QtTest finds the slots by name: one ending in _data fills the table for the slot it is named
// after, which then runs once per row. Renaming one of a pair without the other separates the test
// from its rows.
class TestStatusDecode : public QObject {
    Q_OBJECT
private slots:
    // Pan sits in payload bytes 1 to 3 and tilt in 4 to 6, low byte first, signed, in hundredths
    // of a degree. 10 27 00 is 0x002710 = 10000, so 100.00 degrees; F0 D8 FF is 0xFFD8F0, which is
    // 10000 below 2^24, so -10000.
    void angles_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("pan");
        QTest::addColumn<int>("tilt");
        QTest::addColumn<float>("panDegrees");
        QTest::addColumn<float>("tiltDegrees");
        QTest::newRow("10 27 00 / F0 D8 FF") << QByteArray("31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00") << 10000
                                             << -10000 << 100.0f << -100.0f;
        // The sign is bit 23: 0x800000 must become -8388608 and 0x7FFFFF must stay positive.
        // Without sign extension the first would read as +8388608.
        QTest::newRow("extremes 00 00 80 / FF FF 7F")
            << QByteArray("33 00 00 80 FF FF 7F 00 00 00 00 00 00 00") << -8388608 << 8388607 << -83886.08f
            << 83886.07f;
        QTest::newRow("-0.01 / 0.01") << QByteArray("34 FF FF FF 01 00 00 00 00 00 00 00 00 00") << -1 << 1
                                      << -0.01f << 0.01f;
    }
    void angles() {
        QFETCH(QByteArray, payload);
        const auto r = RxFixture(Bytes(payload)).Parse();
        QVERIFY(r);
        // QTEST looks the column up by the type of its first argument, so the cast to int has to
        // match addColumn<int>.
        QTEST(int(r->pan), "pan");
        QTEST(int(r->tilt), "tilt");
        QTEST(WireToDegrees(r->pan), "panDegrees");
        QTEST(WireToDegrees(r->tilt), "tiltDegrees");
    }

    // The low two bits of byte 7 are the camera config, so FC gives 0 and FF gives 3. In byte 9,
    // 0x20 marks a destination and 0x80 unlimited pan. DF has every bit but 0x20 set, which shows
    // that the destination flag ignores its neighbours.
    void statusBytes_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("cameraConfig");
        QTest::addColumn<QString>("controller");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<bool>("unlimited");
        QTest::newRow("KVX-400 position") << QByteArray("31 00 00 00 00 00 00 FC 12 00 0A 0B 0C 0D") << 0
                                          << "KVX-400" << false << false;
        QTest::newRow("KVX-100 destination") << QByteArray("33 00 00 00 00 00 00 01 00 20 0A 0B 0C 0D") << 1
                                             << "KVX-100" << true << false;
        QTest::newRow("config 2 unknown, unlimited") << QByteArray("31 00 00 00 00 00 00 02 00 80 0A 0B 0C 0D")
                                                     << 2 << "Unknown" << false << true;
        QTest::newRow("config 3 unknown") << QByteArray("3A 00 00 00 00 00 00 FF 00 DF 0A 0B 0C 0D") << 3
                                          << "Unknown" << false << true;
    }
    void statusBytes() {
        QFETCH(QByteArray, payload);
        QFETCH(int, cameraConfig);
        const auto bytes = Bytes(payload);
        const auto r = RxFixture(bytes).Parse();
        QVERIFY(r);
        QCOMPARE(r->PanStatus, bytes[7]);
        QCOMPARE(r->TiltStatus, bytes[8]);
        QCOMPARE(r->MoveStatus, bytes[9]);
        QCOMPARE(int(r->CameraConfig()), cameraConfig);
        QTEST(ControllerCaption(r->CameraConfig()), "controller");
        QTEST(r->IsDestination(), "destination");
        QTEST(r->PanUnlimited(), "unlimited");
        // The lens bytes are the last four of the 14 fixed ones, at 10 to 13, and keep their
        // order.
        QCOMPARE(r->lens, (std::array<std::uint8_t, 4>{0x0A, 0x0B, 0x0C, 0x0D}));
    }

    void cameraText_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("camera1");  // "" = caption keeps its text
        QTest::addColumn<QString>("camera2");
        QTest::addColumn<bool>("problem");
        // These are the 14 fixed bytes; the trailing space lets a row append more hex. What
        // follows is a count for each camera, then camera 1's bytes, then camera 2's.
        const QByteArray head = "31 00 00 00 00 00 00 00 00 00 00 00 00 00 ";
        QTest::newRow("counts 3 and 0, hex") << head + "03 00 41 42 43" << true << "414243" << "" << false;
        QTest::newRow("counts 3 and 0, characters") << head + "03 00 41 42 43" << false << "ABC" << "" << false;
        // Each byte is printed without padding: 0A gives "A", 00 gives "0" and FF gives "FF",
        // joined to "A0FF".
        QTest::newRow("hex without leading zero or separator")
            << head + "03 00 0A 00 FF" << true << "A0FF" << "" << false;
        QTest::newRow("both cameras") << head + "01 02 41 42 43" << false << "A" << "BC" << false;
        QTest::newRow("count 0 for camera 1 only") << head + "00 02 41 42" << false << "" << "AB" << false;
        QTest::newRow("only code 0x31 carries camera text")
            << QByteArray("32 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 41 42 43") << false << "" << ""
            << false;
        // A reply that ends after the fixed bytes is complete and raises no problem, whereas a
        // single count byte, as in the last short row below, does.
        QTest::newRow("no count bytes") << head.trimmed() << false << "" << "" << false;
        // Camera 1 asks for 5 bytes and takes the 2 that arrived, leaving none for camera 2. The
        // reply is still accepted, with the shortage reported in problem.
        QTest::newRow("camera 1 claims more than arrived") << head + "05 02 41 42" << false << "AB" << "" << true;
        QTest::newRow("camera 2 claims more than arrived") << head + "01 04 41 42 43" << false << "A" << "BC" << true;
        QTest::newRow("one count byte only") << head + "03" << false << "" << "" << true;

        // 0x78 announces 120 bytes: 101 times 'a', then 19 times 'b'. Camera 1 keeps the first
        // 101, but the other 19 must still be stepped over, or camera 2 would show "b" instead of
        // "Z".
        QByteArray longText = head + "78 01";  // 120 bytes for camera 1
        for (int i = 0; i < 120; ++i) longText += i < 101 ? " 61" : " 62";
        longText += " 5A";
        QTest::newRow("camera 1 beyond 101 bytes") << longText << false << QString(101, QLatin1Char('a')) << "Z"
                                                   << true;
    }
    void cameraText() {
        QFETCH(QByteArray, payload);
        QFETCH(bool, hex);
        QString problem;
        const auto r = RxFixture(Bytes(payload)).Parse(&problem);
        QVERIFY(r);
        QTEST(CameraText(r->cameraBytes[0], hex), "camera1");
        QTEST(CameraText(r->cameraBytes[1], hex), "camera2");
        QTEST(!problem.isEmpty(), "problem");
    }

    // One byte under the fixed 14 is already too short. In the 13-byte row the LRC lies where the
    // last lens byte would be, so a parser that ignored the length would take it for data.
    void shortReply_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("13 bytes") << QByteArray("31 10 27 00 F0 D8 FF 00 00 00 0A 0B 0C");
        QTest::newRow("code only") << QByteArray("33");
    }
    // The stale bytes behind a short reply are an earlier reply's: never decoded.
    void shortReply() {
        QFETCH(QByteArray, payload);
        QString problem;
        QVERIFY(!RxFixture(Bytes(payload)).Parse(&problem));
        QVERIFY(problem.contains(QLatin1String("ignored")));
    }
    // The payload is count less the two trailing bytes, held within both ends: counts 0 and 1 give
    // an empty payload instead of wrapping below zero, and 5000 is limited to what the buffer
    // holds.
    void payloadWithinCount() {
        FrameBuffer rx{};
        QCOMPARE(StatusPayload(rx, 0).size(), std::size_t(0));
        QCOMPARE(StatusPayload(rx, 1).size(), std::size_t(0));
        QCOMPARE(StatusPayload(rx, 16).size(), std::size_t(14));
        QCOMPARE(StatusPayload(rx, 5000).size(), kBufferSize - 2);
    }

    // The offset is floored to whole degrees and added to all four marks. With 10.5 the pan
    // minimum goes from -180 to -170; with -12.75 it goes to -193, where truncation would give
    // -192.
    void scales_data() {
        QTest::addColumn<float>("offset");
        QTest::addColumn<QList<double>>("pan");   // min, max, second start, second end
        QTest::addColumn<QList<double>>("tilt");
        QTest::newRow("0") << 0.0f << QList<double>{-180, 180, -135, 180} << QList<double>{-95, 95, -90, 90};
        QTest::newRow("10.5") << 10.5f << QList<double>{-170, 190, -125, 190} << QList<double>{-85, 105, -80, 100};
        QTest::newRow("-12.75 floors to -13")
            << -12.75f << QList<double>{-193, 167, -148, 167} << QList<double>{-108, 82, -103, 77};
    }
    void scales() {
        QFETCH(float, offset);
        QFETCH(QList<double>, pan);
        QFETCH(QList<double>, tilt);
        QCOMPARE(PanScaleRange(offset), (ScaleRange{pan[0], pan[1], pan[2], pan[3]}));
        QCOMPARE(TiltScaleRange(offset), (ScaleRange{tilt[0], tilt[1], tilt[2], tilt[3]}));
    }

    // A pointer outside the scale is moved by a full turn: -175 + 360 = 185, and 195.5 floors to
    // 195, less 360 is -165. A value equal to the minimum is still inside.
    void panPointer_data() {
        QTest::addColumn<float>("angle");
        QTest::addColumn<double>("min0");
        QTest::addColumn<double>("max0");
        QTest::addColumn<double>("drawn");
        QTest::newRow("-175 below -170 is drawn at 185") << -175.0f << -170.0 << 190.0 << 185.0;
        QTest::newRow("195.5 above 190 is drawn at -165") << 195.5f << -170.0 << 190.0 << -165.0;
        QTest::newRow("on the minimum stays") << -170.0f << -170.0 << 190.0 << -170.0;
        QTest::newRow("-12.75 floors to -13") << -12.75f << -180.0 << 180.0 << -13.0;
        QTest::newRow("12.99 floors to 12") << 12.99f << -180.0 << 180.0 << 12.0;
    }
    void panPointer() {
        QFETCH(float, angle);
        QFETCH(double, min0);
        QFETCH(double, max0);
        QTEST(PanPointerValue(angle, min0, max0), "drawn");
    }

    // The band appears from a difference of 1 degree: 0.7 hides it, 1.1 shows it. Its start is the
    // smaller angle whichever way the head travels, and a hidden band has both ends at the current
    // angle.
    void travelBand_data() {
        QTest::addColumn<float>("current");
        QTest::addColumn<float>("destination");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<float>("start");
        QTest::addColumn<float>("end");
        QTest::newRow("12.2 / 12.9 hidden") << 12.2f << 12.9f << false << 12.2f << 12.2f;
        QTest::newRow("12.2 / 13.3 shown") << 12.2f << 13.3f << true << 12.2f << 13.3f;
        QTest::newRow("13.3 / 12.2 runs from the smaller") << 13.3f << 12.2f << true << 12.2f << 13.3f;
        QTest::newRow("exactly 1 degree shown") << -5.0f << -4.0f << true << -5.0f << -4.0f;
        QTest::newRow("equal hidden") << 40.0f << 40.0f << false << 40.0f << 40.0f;
    }
    void travelBand() {
        QFETCH(float, current);
        QFETCH(float, destination);
        QFETCH(float, start);
        QFETCH(float, end);
        const TravelBand b = TravelBandFor(current, destination);
        QTEST(b.shown, "shown");
        // The expected value is a float widened to double, as 12.2f and the double 12.2 differ by
        // more than QCOMPARE's tolerance for doubles.
        QCOMPARE(b.start, double(start));
        QCOMPARE(b.end, double(end));
    }

    // Red is in the low byte and blue in the high one, so 0x123456 has red 0x56, green 0x34 and
    // blue 0x12.
    void bgrColours() {
        QCOMPARE(FromBgr(lamp::Red), QColor(255, 0, 0));
        QCOMPARE(FromBgr(lamp::Olive), QColor(128, 128, 0));
        QCOMPARE(FromBgr(0x123456), QColor(0x56, 0x34, 0x12));
    }

    void indicators_data() {
        QTest::addColumn<int>("pan");
        QTest::addColumn<int>("tilt");
        QTest::addColumn<int>("move");
        // CW, CCW, Up, Down, PTO, PDE, TTO, TDE, Des, Exec, SLOver
        QTest::addColumn<QStringList>("colours");
        QTest::addColumn<bool>("limitFault");
        const QStringList quiet = {"grey", "grey", "grey", "grey", "dark red", "dark red",
                                   "dark red", "dark red", "olive", "dark green", "dark red"};
        // Each row starts from a copy of the quiet colours and names just its changes, so a lamp
        // that lights by mistake fails the row too.
        auto with = [&quiet](std::initializer_list<std::pair<Indicator, const char*>> changes) {
            QStringList c = quiet;
            for (const auto& [i, name] : changes) c[qsizetype(i)] = QString::fromLatin1(name);
            return c;
        };
        QTest::newRow("nothing reported") << 0 << 0 << 0 << quiet << false;
        QTest::newRow("camera config bits light nothing") << 0x03 << 0x03 << 0 << quiet << false;
        // 0xA0 is the hard Up limit 0x20 together with the soft one 0x80; the hard limit's red
        // wins over yellow.
        QTest::newRow("tilt hard and soft Up together: red")
            << 0 << 0xA0 << 0 << with({{Indicator::UpLed, "red"}}) << true;
        QTest::newRow("hard limits") << 0x30 << 0x10 << 0 << with({{Indicator::CWLed, "red"}, {Indicator::CCWLed, "red"},
                                                                 {Indicator::DownLed, "red"}})
                                     << true;
        // Move 0x09 reports motion in the same two directions that are at a soft limit, and yellow
        // must win over the green of motion.
        QTest::newRow("soft limit before motion") << 0x80 << 0x40 << 0x09
                                                  << with({{Indicator::CWLed, "yellow"}, {Indicator::DownLed, "yellow"}})
                                                  << true;
        QTest::newRow("moving in all four directions")
            << 0 << 0 << 0x0F
            << with({{Indicator::CWLed, "green"}, {Indicator::CCWLed, "green"}, {Indicator::UpLed, "green"},
                     {Indicator::DownLed, "green"}})
            << false;
        QTest::newRow("time-outs and direction faults")
            << 0x0C << 0x08 << 0
            << with({{Indicator::PTOLed, "red"}, {Indicator::PDELed, "red"}, {Indicator::TTOLed, "red"}}) << true;
        // 0x70 changes three lamps, one of them to red, yet the flag stays false: it follows
        // limits, time-outs and direction faults, not the colour red.
        QTest::newRow("destination, executing, override leave the flag")
            << 0 << 0 << 0x70
            << with({{Indicator::DesLed, "yellow"}, {Indicator::ExecLed, "green"}, {Indicator::SLOverLed, "red"}})
            << false;
    }
    void indicators() {
        QFETCH(int, pan);
        QFETCH(int, tilt);
        QFETCH(int, move);
        const IndicatorColours c = ComputeIndicators(std::uint8_t(pan), std::uint8_t(tilt), std::uint8_t(move));
        QTEST(ColourNames(c), "colours");
        QTEST(c.LimitFaultFlag, "limitFault");
    }
};

// No GUI application is needed, since the tests handle colours and names without creating a
// widget.
QTEST_GUILESS_MAIN(TestStatusDecode)
#include "test_status_decode.moc"
