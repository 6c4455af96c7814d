// Pass-through to the camera ports: what a camera answers shows up in the
// camera section of the following poll replies, once.
#include <QtTest>

#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

namespace {
// Splits the camera bytes out of a poll reply and uses them to check how a unit passes text to its
// two camera ports and returns the echo. Each test queues text with a 62 request, moves the manual
// clock past the port's time-out and then polls. The order matters, because a poll takes the
// waiting bytes with it and the next one no longer shows them.
struct CameraSection {
    Bytes camera1, camera2;
};
// Two count bytes follow the 14 fixed bytes, then the data of camera 1 and camera 2 back to back.
// With counts 2 and 3, camera 1 gets bytes 16 and 17 and camera 2 gets bytes 18 to 20. The payload
// must therefore come from a poll, as a reply without a camera section ends before the counts.
CameraSection Cameras(const Bytes& status) {
    const std::size_t k1 = status[14], k2 = status[15];
    const auto at = status.begin() + 16;
    return {Bytes(at, at + static_cast<std::ptrdiff_t>(k1)),
            Bytes(at + static_cast<std::ptrdiff_t>(k1), at + static_cast<std::ptrdiff_t>(k1 + k2))};
}
}  // namespace

class TestUnitCameras : public QObject {
    Q_OBJECT
private slots:
    void echoAfterTheCameraTimeOut() {
        UnitOnWire w;
        // The second byte holds the text length, with the top bit choosing camera 2: 02 is two
        // bytes for camera 1, and 83 is three bytes for camera 2.
        w.Ask("62 02 1B 4A");
        w.Ask("62 83 41 42 43");
        // The answer is complete after the port's time-out: 10 steps of 8 ms.
        w.clock.Advance(79);
        QCOMPARE(Cameras(w.Poll()).camera1.size(), std::size_t(0));
        w.clock.Advance(1);
        const CameraSection c = Cameras(w.Poll());
        QCOMPARE(ToHex(c.camera1), QByteArray("1B 4A"));
        QCOMPARE(ToHex(c.camera2), QByteArray("41 42 43"));
        const CameraSection again = Cameras(w.Poll());
        QVERIFY(again.camera1.empty() && again.camera2.empty());
        // Moves are answered without a camera section.
        QCOMPARE(w.Ask("35").payload.size(), std::size_t(14));
    }

    void longAnswersSpreadOverReplies() {
        UnitOnWire w;
        Bytes p(82, 0x61);  // 80 text bytes to camera 1
        p[0] = 0x62;
        p[1] = 80;
        w.Ask(p);
        w.Ask(p);
        w.clock.Advance(100);
        // Two requests of 80 bytes leave 160 to return. The first reply takes 101 of them and the
        // second the remaining 59.
        QCOMPARE(Cameras(w.Poll()).camera1.size(), std::size_t(101));
        QCOMPARE(Cameras(w.Poll()).camera1.size(), std::size_t(59));
    }

    void noAnswerFromAPortOffOrACameraWithoutPower_data() {
        QTest::addColumn<Bytes>("setting");
        QTest::addColumn<int>("camera");
        QTest::newRow("port 1 disabled") << Hex("60 00 01") << 0;
        QTest::newRow("camera 1 power off") << Hex("64 01 08") << 0;
        QTest::newRow("camera 2 power off, legacy form") << Hex("63 05") << 1;
    }
    void noAnswerFromAPortOffOrACameraWithoutPower() {
        QFETCH(Bytes, setting);
        QFETCH(int, camera);
        UnitOnWire w;
        w.Ask(setting);
        w.Ask(camera == 0 ? "62 01 41" : "62 81 41");
        // The second request shows that the setting silenced only the port or camera it names;
        // without it a unit that echoed nothing at all would pass.
        w.Ask(camera == 0 ? "62 81 42" : "62 01 42");  // the other camera still answers
        w.clock.Advance(200);
        const CameraSection c = Cameras(w.Poll());
        QCOMPARE(ToHex(camera == 0 ? c.camera1 : c.camera2), QByteArray(""));
        QCOMPARE(ToHex(camera == 0 ? c.camera2 : c.camera1), QByteArray("42"));
    }

    void aOneCameraUnitHasNoSecondPort() {
        sim::UnitConfig c = UnitOnWire::Defaults();
        c.cameraConfig = 1;
        UnitOnWire w(c);
        // The request is still acknowledged as good; the missing port shows only in the empty
        // camera section later.
        QCOMPARE(w.Ask("62 81 41").status, ReplyStatus::Good);
        w.clock.Advance(200);
        QVERIFY(Cameras(w.Poll()).camera2.empty());
    }
};

QTEST_GUILESS_MAIN(TestUnitCameras)
#include "test_unit_cameras.moc"
