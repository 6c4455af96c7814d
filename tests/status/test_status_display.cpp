// The live display driven through the link: replies injected on a fake port, the
// controls read back by their object names.
#include <QtTest>

#include <QLabel>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "codec/frame_codec.h"
#include "link/link.h"
#include "widgets/indicator_lamp.h"
#include "status/status_display.h"
#include "support/fake_serial_port.h"
#include "widgets/angular_gauge.h"
#include "widgets/led_display.h"

using namespace kvx;
using kvx::test::FakeSerialPort;

namespace {

// The fields of a status reply, with defaults for a quiet unit at 0/0. A test sets only what it is
// about and can resend the same object with a few fields changed.
struct Status {
    std::uint8_t code = 0x31;
    float pan = 0;
    float tilt = 0;
    std::uint8_t panStatus = 0, tiltStatus = 0, moveStatus = 0;
    std::array<std::uint8_t, 4> lens{};
    std::vector<std::uint8_t> camera1, camera2;

    // Builds the reply in wire order: code, pan and tilt as three bytes each with the low byte
    // first, three status bytes and four lens bytes, 14 in all. Only code 0x31 adds camera data:
    // both lengths first, then both texts, so an empty reply of that kind has 16 bytes.
    std::vector<std::uint8_t> Payload() const {
        std::vector<std::uint8_t> p{code};
        for (float a : {pan, tilt}) {
            const auto s = Split24(DegreesToWire(a));
            p.insert(p.end(), {s.low, s.mid, s.high});
        }
        p.insert(p.end(), {panStatus, tiltStatus, moveStatus});
        p.insert(p.end(), lens.begin(), lens.end());
        if (code == 0x31) {
            p.push_back(std::uint8_t(camera1.size()));
            p.push_back(std::uint8_t(camera2.size()));
            p.insert(p.end(), camera1.begin(), camera1.end());
            p.insert(p.end(), camera2.begin(), camera2.end());
        }
        return p;
    }
};

// A window-less host for the display: its three sections, a link on a fake port
// that is open, and a record of the signals in the order they came.
struct Fixture {
    // Members are built in this order and destroyed in reverse: the link needs the port, and the
    // display needs the link, the shared state and the three sections. The sections are children
    // of host, which deletes them after the display is gone.
    FakeSerialPort port;
    Link link{port};
    SharedState shared;
    QWidget host;
    QWidget* panel = new QWidget(&host);
    QWidget* lensPositions = new QWidget(&host);
    QWidget* cameraReceived = new QWidget(&host);
    StatusDisplay display{link, shared, panel, lensPositions, cameraReceived};
    QStringList calls;

    Fixture() {
        link.Open(QStringLiteral("fake"), 9600);
        // The numbers are formatted with six significant digits, so the float 13.3f is recorded as
        // "13.3" and the expected strings can stay short.
        QObject::connect(&display, &StatusDisplay::positionDecoded, [this](float p, float t) {
            calls << QStringLiteral("position %1 %2").arg(p).arg(t);
        });
        QObject::connect(&display, &StatusDisplay::destinationDecoded, [this](float p, float t) {
            calls << QStringLiteral("destination %1 %2").arg(p).arg(t);
        });
        QObject::connect(&display, &StatusDisplay::destinationsResynced, [this](float p, float t) {
            calls << QStringLiteral("entry %1 %2").arg(p).arg(t);
        });
        QObject::connect(&display, &StatusDisplay::panUnlimitedChanged,
                         [this](bool on) { calls << QStringLiteral("pan unlimited %1").arg(on); });
        // The flag is read while the signal is being delivered, so the recorded text also proves
        // that the shared status was updated before the signal went out.
        QObject::connect(&display, &StatusDisplay::indicatorsUpdated, [this] {
            calls << QStringLiteral("indicators, fault %1").arg(shared.status.LimitFaultFlag);
        });
    }
    void Reply(const std::vector<std::uint8_t>& payload) {
        // The frame carries the link's own unit number, so a reply matches whatever unit the link
        // is set to.
        port.Inject(EncodeFrame(ACK, 0, link.UnitId(), payload));
    }
    void Reply(const Status& s) { Reply(s.Payload()); }

    template <typename T>
    T* Find(const QString& name) const {
        // The search goes through all descendants of host and needs both the type and the object
        // name to match. The helpers below dereference the result at once, so the warning is what
        // names a misspelt control.
        auto* w = host.findChild<T*>(name);
        if (!w) qWarning() << "no control" << name;
        return w;
    }
    double Led(const char* name) const { return Find<LedDisplay>(QString::fromLatin1(name))->value(); }
    QString Text(const char* name) const { return Find<QLabel>(QString::fromLatin1(name))->text(); }
    QString Lamp(const char* name) const {
        return IndicatorLamp::colorName(Find<IndicatorLamp>(QString::fromLatin1(name))->color());
    }
    AngularGauge& Gauge() const { return *Find<AngularGauge>(QStringLiteral("PanGauge")); }
};

}  // namespace

class TestStatusDisplay : public QObject {
    Q_OBJECT
private slots:
    // The first reply after load also sets the destination to the position.
    void positionReply() {
        Fixture f;
        Status s;
        s.pan = 100.0f;
        s.tilt = -100.0f;
        // One byte carries two things: 0x20 is the limit and the low bits give the model, which
        // ends up in CameraConfig as 2.
        s.panStatus = 0x22;  // CW hard limit, controller model 2
        s.moveStatus = 0x04;  // moving CCW
        s.lens = {10, 11, 12, 13};
        f.Reply(s);

        QCOMPARE(f.Led("PanPosLED"), 100.0);
        QCOMPARE(f.Led("TiltPosLED"), -100.0);
        QCOMPARE(f.Find<LedDisplay>(QStringLiteral("PanPosLED"))->text(), QStringLiteral("100.00"));
        QCOMPARE(f.Led("PDesLed"), 100.0);
        QCOMPARE(f.Led("TDesLed"), -100.0);
        QVERIFY(!f.shared.status.ResyncDestinations);
        QCOMPARE((std::array{f.Led("Z1LED"), f.Led("F1LED"), f.Led("Z2LED"), f.Led("F2LED")}),
                 (std::array{10.0, 11.0, 12.0, 13.0}));
        // The labels show the destination's lens values and the LEDs the position's. They agree
        // here only because the first reply fills in both.
        QCOMPARE(f.Text("Focus2Label"), QStringLiteral("13"));
        QCOMPARE(f.Text("Label1(16)"), QStringLiteral("Unknown"));
        QCOMPARE(f.shared.status.CameraConfig, std::uint8_t(2));
        QCOMPARE(f.Lamp("CWLed"), QStringLiteral("red"));
        QCOMPARE(f.Lamp("CCWLed"), QStringLiteral("green"));
        QCOMPARE(f.Lamp("DesLed"), QStringLiteral("olive"));
        QCOMPARE(f.Gauge().pointerValue(0), 100.0);
        QCOMPARE(f.Gauge().pointerValue(4), -100.0);
        // A resync announces itself as "entry", not as "destination". The fault flag is 1 because
        // of the hard limit, and no pan unlimited signal comes because that state did not change.
        QCOMPARE(f.calls, (QStringList{"position 100 -100", "entry 100 -100", "indicators, fault 1"}));
    }

    // Assistive technology reads what each lamp's colour means; the tooltip lists
    // every meaning, so a dark red fault lamp reads as the normal state it is.
    void lampsSayWhatTheyMean() {
        Fixture f;
        auto description = [&f](const char* name) {
            return f.Find<IndicatorLamp>(QString::fromLatin1(name))->accessibleDescription();
        };
        // Before the first reply a fault lamp is grey, which is a different state from the dark
        // red it takes once the unit has reported no fault.
        QCOMPARE(description("PTOLed"), QStringLiteral("off, grey: no status from the unit yet"));
        Status s;
        s.panStatus = 0x20;   // CW hard limit
        s.tiltStatus = 0x08;  // tilt timeout
        s.moveStatus = 0x04;  // moving CCW
        f.Reply(s);
        QCOMPARE(description("CWLed"), QStringLiteral("on, red: hard limit reached"));
        QCOMPARE(description("CCWLed"), QStringLiteral("on, green: moving counter-clockwise"));
        QCOMPARE(description("UpLed"), QStringLiteral("off, grey: no limit, not moving this way"));
        QCOMPARE(description("PTOLed"), QStringLiteral("off, dark red: no pan timeout fault (normal)"));
        QCOMPARE(description("TTOLed"), QStringLiteral("on, red: tilt timeout fault"));
        QCOMPARE(description("ExecLed"), QStringLiteral("off, dark green: no move executing"));
        const QString tip = f.Find<IndicatorLamp>(QStringLiteral("PDELed"))->toolTip();
        QVERIFY2(tip.startsWith("Pan direction fault\nRed: pan direction fault\nDark red: no pan direction fault"),
                 qPrintable(tip));
        // Goes over every lamp the display made, so a new lamp without a tooltip or without a
        // "state: meaning" description fails here by its name.
        for (auto* lamp : f.host.findChildren<IndicatorLamp*>()) {
            QVERIFY2(!lamp->toolTip().isEmpty(), qPrintable(lamp->accessibleName()));
            QVERIFY2(lamp->accessibleDescription().contains(": "), qPrintable(lamp->accessibleName()));
        }
    }

    void destinationReplyChangesOnlyDestination() {
        Fixture f;
        Status pos;
        pos.pan = 12.2f;
        pos.tilt = 5.0f;
        pos.lens = {1, 2, 3, 4};
        f.Reply(pos);
        // Drops the signals of the first reply, whose resync would otherwise stand in the list
        // compared at the end.
        f.calls.clear();

        Status des = pos;
        des.code = 0x33;
        des.pan = 13.3f;
        des.tilt = -7.5f;
        des.moveStatus = 0xA0;  // destination, pan unlimited
        des.lens = {50, 60, 70, 80};
        f.Reply(des);

        // The LED holds a float widened to double. 12.2f is not exactly 12.2, so comparing with
        // the plain double literal would fail.
        QCOMPARE(f.Led("PanPosLED"), double(12.2f));
        QCOMPARE(f.Led("TiltPosLED"), 5.0);
        QCOMPARE(f.Led("Z1LED"), 1.0);
        QCOMPARE(f.Led("F2LED"), 4.0);
        QCOMPARE(f.Led("PDesLed"), double(13.3f));
        QCOMPARE(f.Led("TDesLed"), -7.5);
        QCOMPARE(f.Text("Zoom1Label"), QStringLiteral("50"));
        QCOMPARE(f.Text("Focus2Label"), QStringLiteral("80"));
        QCOMPARE(f.Lamp("DesLed"), QStringLiteral("yellow"));
        // The destination pointers stand at whole degrees while the LEDs keep the fraction: 13.3
        // gives 13, and -7.5 gives -8, not -7.
        QCOMPARE(f.Gauge().pointerValue(3), 13.0);
        QCOMPARE(f.Gauge().pointerValue(7), -8.0);
        QCOMPARE(f.calls, (QStringList{"pan unlimited 1", "destination 13.3 -7.5", "indicators, fault 0"}));
    }

    void resyncAfterOffsetChange() {
        Fixture f;
        Status s;
        s.pan = 20.0f;
        f.Reply(s);
        s.code = 0x33;
        s.pan = 90.0f;
        s.moveStatus = 0x20;
        f.Reply(s);
        QCOMPARE(f.Led("PDesLed"), 90.0);

        // With the flag set, the next position reply overwrites the destination of 90 with its own
        // 21.5 and clears the flag again, so the resync happens once.
        f.shared.status.ResyncDestinations = true;
        f.calls.clear();
        s.code = 0x31;
        s.pan = 21.5f;
        s.moveStatus = 0;
        f.Reply(s);
        QCOMPARE(f.shared.status.PanDestination, 21.5f);
        QCOMPARE(f.Led("PDesLed"), 21.5);
        QVERIFY(f.calls.contains(QStringLiteral("entry 21.5 0")));
        QVERIFY(!f.shared.status.ResyncDestinations);
    }

    // The wrap is judged against the scale as it was before the offset moved it.
    void gaugeScaleFollowsOffset() {
        Fixture f;
        // The fraction of the offset does not reach the scale: 10.5 moves it by 10, to -170..190.
        f.shared.PanOffset = 10.5f;
        Status s;
        s.pan = -175.0f;
        f.Reply(s);
        QCOMPARE(f.Gauge().scaleMinimum(0), -170.0);
        QCOMPARE(f.Gauge().scaleMaximum(0), 190.0);
        QCOMPARE(f.Gauge().pointerValue(0), -175.0);
        // The same reply again: -175 now lies below the new minimum of -170, so a full turn is
        // added and the pointer goes to -175 + 360 = 185.
        f.Reply(s);
        QCOMPARE(f.Gauge().pointerValue(0), 185.0);
    }

    void travelBand_data() {
        QTest::addColumn<float>("destination");
        QTest::addColumn<bool>("shown");
        // The two are 0.7 degrees apart, though they would round to 12 and 13. The row therefore
        // fails if the band is decided by comparing rounded degrees.
        QTest::newRow("12.2 to 12.9 hidden") << 12.9f << false;
        QTest::newRow("12.2 to 13.3 shown") << 13.3f << true;
    }
    void travelBand() {
        QFETCH(float, destination);
        QFETCH(bool, shown);
        Fixture f;
        // Must be read before any reply, because hiding the band changes its extent.
        const double designed = f.Gauge().bandExtent(6);
        Status s;
        s.pan = 12.2f;
        f.Reply(s);  // the first reply resyncs the destination: no band yet
        QVERIFY(!f.Gauge().bandVisible(6));
        s.code = 0x33;
        s.pan = destination;
        s.moveStatus = 0x20;
        f.Reply(s);
        QCOMPARE(f.Gauge().bandVisible(6), shown);
        QCOMPARE(f.Gauge().bandStart(6), double(12.2f));
        // A hidden band is also collapsed: it ends where it starts, and its extent drops to 0.01
        // below its base. PanBandExtent still returns the designed extent, so that value is not
        // lost while the band is hidden.
        QCOMPARE(f.Gauge().bandEnd(6), shown ? double(destination) : double(12.2f));
        QCOMPARE(f.Gauge().bandExtent(6), shown ? designed : f.Gauge().bandBase(6) - 0.01);
        QCOMPARE(f.display.PanBandExtent(), float(designed));
        QVERIFY(!f.Gauge().bandVisible(7));
    }

    void cameraText() {
        Fixture f;
        // The choice is made per camera: the bytes 41 42 appear as hex digits for the first, while
        // 43 44 appear as the characters CD for the second.
        f.shared.CameraHex = {true, false};
        Status s;
        s.camera1 = {0x41, 0x42};
        s.camera2 = {0x43, 0x44};
        f.Reply(s);
        QCOMPARE(f.Text("RXLabel(0)"), QStringLiteral("4142"));
        QCOMPARE(f.Text("RXLabel(1)"), QStringLiteral("CD"));

        s.camera1 = {0x0F};
        s.camera2.clear();
        f.Reply(s);
        // New data replaces the old text, and a hex byte below 0x10 has no leading zero. A camera
        // that sent nothing keeps what it showed before.
        QCOMPARE(f.Text("RXLabel(0)"), QStringLiteral("F"));
        QCOMPARE(f.Text("RXLabel(1)"), QStringLiteral("CD"));
    }

    // A reply too short for its fields changes nothing; the lamps are still repainted.
    void shortReplyKeepsDisplay() {
        Fixture f;
        Status s;
        s.pan = 45.0f;
        s.panStatus = 0x80;
        f.Reply(s);
        f.calls.clear();
        auto shortPayload = Status{}.Payload();
        // The full payload has 16 bytes. Ten reach only as far as the three status bytes, so the
        // lens values are missing.
        shortPayload.resize(10);
        // This has to come before the reply. It also makes the test fail if the warning is not
        // printed.
        QTest::ignoreMessage(QtWarningMsg, "status reply of 10 bytes, 14 needed: ignored");
        f.Reply(shortPayload);
        QCOMPARE(f.link.LastReplyCode(), std::uint8_t(0x31));
        QCOMPARE(f.Led("PanPosLED"), 45.0);
        QCOMPARE(f.Lamp("CWLed"), QStringLiteral("yellow"));
        // The flag is still 1 from the first reply: the zero status bytes in the short one were
        // not taken over.
        QCOMPARE(f.calls, QStringList{"indicators, fault 1"});
    }

    void oneCameraLayout() {
        Fixture f;
        f.display.ApplyOneCameraLayout();
        // The host is never shown, so isVisible() would be false for every control. isHidden()
        // tells whether a control was hidden itself.
        for (const char* name : {"Label1(9)", "Z2LED", "F2LED", "Zoom2Label", "Focus2Label", "RXLabel(1)"})
            QVERIFY2(f.Find<QWidget>(QString::fromLatin1(name))->isHidden(), name);
        for (const char* name : {"Z1LED", "F1LED", "Zoom1Label", "Focus1Label", "RXLabel(0)", "PanGauge"})
            QVERIFY2(!f.Find<QWidget>(QString::fromLatin1(name))->isHidden(), name);
    }

    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::addColumn<QString>("toolTip");  // its first line
        QTest::newRow("PanPosLED") << "PanPosLED" << "Pan position" << "Indicates Current Pan Position";
        QTest::newRow("TiltPosLED") << "TiltPosLED" << "Tilt position" << "Indicates Current Tilt Position";
        QTest::newRow("PDesLed") << "PDesLed" << "Pan destination" << "Indicates Pan Destination";
        QTest::newRow("TDesLed") << "TDesLed" << "Tilt destination" << "Indicates Tilt Destination";
        QTest::newRow("Z2LED") << "Z2LED" << "Cam 2 zoom position" << "";
        QTest::newRow("CWLed") << "CWLed" << "CW limit indicator" << "CW limit and motion";
        QTest::newRow("TDELed") << "TDELed" << "Tilt direction fault indicator" << "Tilt direction fault";
        QTest::newRow("SLOverLed") << "SLOverLed" << "Soft limit override indicator" << "Soft limit override";
    }
    void controls() {
        QFETCH(QString, name);
        Fixture f;
        const QWidget* w = f.Find<QWidget>(name);
        QVERIFY(w);
        QTEST(w->accessibleName(), "accessibleName");
        // Only the first line is compared, because a lamp's tooltip goes on with the meanings of
        // its colours.
        QTEST(w->toolTip().section(QLatin1Char('\n'), 0, 0), "toolTip");
        QCOMPARE(f.display.Label2(0)->text(), QStringLiteral("Pan"));
        QCOMPARE(f.display.Label2(1)->objectName(), QStringLiteral("Label2(1)"));
    }
};

// The display is made of widgets, which need a QApplication; the guiless main used by the other
// tests creates only a QCoreApplication.
QTEST_MAIN(TestStatusDisplay)
#include "test_status_display.moc"
