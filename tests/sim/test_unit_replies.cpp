// Every code of the catalogue answered on the wire by a fresh unit (address 1,
// at rest at 0/0, no demo content): request payload in, reply payload out,
// with the unit's address in the reply and an LRC the host accepts.
#include <QtTest>

#include <random>

#include "codec/command_code.h"
#include "sim_fixture.h"

using namespace kvx;
using namespace kvx::simtest;

// Checks the request and reply bytes of the virtual unit code by code, mostly from tables of hex
// strings. Nearly all tests build a new unit for each row or code, so no setting leaks from one
// case into the next. Ask sends a payload and decodes the reply, while Send gives the raw bytes
// and serves where silence or the exact frame matters. Further tests follow a setting from its set
// form to its query form or to the model's getters, flood one unit with random requests, and check
// which addresses it answers.
class TestUnitReplies : public QObject {
    Q_OBJECT
private slots:
    void replyLayouts_data() {
        QTest::addColumn<Bytes>("request");
        QTest::addColumn<Bytes>("reply");
        // The request text is also the row's name, so a failure shows which bytes were sent.
        auto row = [](const char* request, const char* reply) {
            QTest::newRow(request) << Hex(request) << Hex(reply);
        };
        // Status replies: position for the poll (with the camera counts),
        // destination (MoveStatus bit 5) for the moves.
        row("31 00 00 00 00 00 00 00", "31 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        // Angles are hundredths of a degree in three bytes, low byte first, in two's complement.
        // 9F 86 01 is 99999, which holds pan where it is, here 0; 0C FE FF is -500, tilt -5.00.
        // Status 61 is 40 executing, 20 destination and 01 moving down.
        row("33 9F 86 01 0C FE FF", "33 00 00 00 0C FE FF 00 00 61 00 00 00 00");
        // Tilt -100.00 lies beyond the Down limit of -80, yet the reply gives the destination as
        // asked. The last four bytes repeat the lens positions, and 69 adds 08, moving CW, to the
        // 61 above.
        row("3A 10 27 00 F0 D8 FF 80 40 00 FF", "3A 10 27 00 F0 D8 FF 00 00 69 80 40 00 FF");
        // A move by a delta: from 0/0 the destination equals the delta, pan 100.00.
        row("34 10 27 00 00 00 00", "34 10 27 00 00 00 00 00 00 68 00 00 00 00");
        // The unit already stands at the destination, so only the destination bit 20 is set and no
        // moving or executing bit.
        row("35", "35 00 00 00 00 00 00 00 00 20 00 00 00 00");
        row("36", "36 00 00 00 00 00 00 00 00 20 00 00 00 00");
        row("32 05", "32 00 00 00 00 00 00 00 00 20 00 00 00 00");
        // Presets and tours.
        row("40 05", "40 05 00 00 00 00 00 00 00 00 00 00");
        // Stores 12.50 / -12.50: E2 04 00 is 1250 and 1E FB FF is -1250. The row before reads the
        // same preset as zeros because each row has its own unit.
        row("41 05 E2 04 00 1E FB FF", "41 05 E2 04 00 1E FB FF 00 00 00 00");
        // Stores the present position, which is 0/0 on a fresh unit.
        row("42 07", "42 07 00 00 00 00 00 00 00 00 00 00");
        row("43 07", "43 07 00 00 00 00 00 00 00 00 00 00");
        row("94", "94");
        row("56 00", "56 00 00");
        row("51 00 00", "51 00 FF 00 00");
        row("52 00 45 8A", "52 00 00 45 8A");
        row("53 01 00 85 0A", "53 01 00 85 0A");
        row("54 02 00", "54 02 FF");
        row("55 00 03 45 8A", "55 00 FF 45 8A");
        row("50 01", "50 01");
        row("37 02", "37 FF");
        // Offsets and soft limits (CW 170, CCW -170, Up 80, Down -80).
        row("80 E8 03 00 0C FE FF", "80 E8 03 00 0C FE FF");
        row("82", "82 00 00 00 00 00 00");
        row("83 10 27 00 F0 D8 FF", "83 10 27 00 F0 D8 FF");
        row("84", "84 00 00 00 00 00 00");
        row("85", "85 00 00 00 00 00 00");
        // Bit 7 makes this a query and is cleared in the reply. 68 42 00 is 17000, so 170.00; the
        // next row's 98 BD FF is -17000.
        row("81 80", "81 00 68 42 00");
        row("81 81", "81 01 98 BD FF");
        row("81 82", "81 02 40 1F 00");
        row("81 83", "81 03 C0 E0 FF");
        // Without bit 7 the limit is set to the present position, so Up becomes 0 instead of 80.
        row("81 02", "81 02 00 00 00");
        // Motion parameters.
        row("A1 00 2C 01 58 02", "A1 2C 01 58 02");
        row("A2 80 00 00 00 00", "A2 C8 00 A0 0F");
        row("92 80 00 00 00 00 00 00 00", "92 14 32 1E 00 14 32 1E 00");
        row("92 05 40 3F 00 06 41 3E 00", "92 05 40 3F 00 06 41 3E 00");
        // Bit 7 asks and bit 6 picks the initial values instead of the current ones. The reply
        // drops bit 7 but keeps bit 6, so C0 comes back as 40.
        row("9C 80 00 00", "9C 00 FF FF");
        row("9C C0 00 00", "9C 40 FF FF");
        row("9C 40 10 20", "9C 40 10 20");
        // These two bytes are the second byte of each axis's four in the reply to 92 80 above.
        row("86", "86 32 32");
        row("98", "98 C8 64");
        row("99 10 20", "99 10 20");
        // Identity, time-out, heater, firmware.
        row("96 80", "96 05");
        row("96 0A", "96 0A");
        // Bit 2 is not kept: 06 comes back as 02.
        row("97 06", "97 02");
        row("97 80", "97 01");
        row("9A", "9A 03 0A 0E 06 18");
        row("9F 80", "9F 01");
        // Mechanics.
        row("95 11", "95 11");
        row("95 80", "95 00");
        row("A5 00 2C 01 F4 01", "A5 2C 01 F4 01");
        row("A5 80 00 00 00 00", "A5 D0 07 D0 07");
        row("90", "90 00 80 00 00 80 00");
        row("91", "91 00 80 00 00 80 00");
        // Cameras, lenses, video, on-screen display.
        row("60 80 00", "60 01 01");
        row("60 25 25", "60 25 25");
        row("60 A5 25", "60 01 01");  // bit 7 set: the query form
        row("61 80 10 20 48 05 FF", "61 48 0A 0A 48 0A 0A");
        // In the query form the other bits and the data bytes change nothing; the reply is the
        // same as for 80.
        row("61 8F 10 20 48 05 FF", "61 48 0A 0A 48 0A 0A");
        row("61 0F 10 20 48 05 FF", "61 0F 10 20 48 05 FF");
        // The second byte gives the number of camera bytes that follow, here two. The reply
        // repeats this byte but not the data.
        row("62 02 1B 4A", "62 02");
        row("62 84 61 62 63 0D", "62 84");
        row("65 80 00", "65 0A 0A");
        row("65 00 64", "65 00 64");
        row("64 80 00", "64 01 0C");
        // Bit 6 is not part of the value, so 7B comes back as 3B; of FF in the second byte 0C is
        // left.
        row("64 7B FF", "64 3B 0C");
        row("64 42 04", "64 02 04");
        row("63 02", "63 02");
        row("66 04", "66 04");
        row("70 80", "70 1B");
        row("70 63", "70 23");
        row("71 80", "71 10");
        row("71 5B", "71 1B");
        // The twelve bytes are the site name, padded with blanks; the reply is the bare code.
        row("75 54 6F 77 65 72 20 37 20 20 20 20 20", "75");
    }
    void replyLayouts() {
        QFETCH(Bytes, request);
        QFETCH(Bytes, reply);
        UnitOnWire w;
        const Reply r = w.Ask(request);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(int(r.address), 1);
        QCOMPARE(ToHex(r.payload), ToHex(reply));
    }

    // Every code the catalogue gives a request length gets an answer.
    void everyCatalogueCodeIsAnswered() {
        for (const CommandInfo& c : CommandCatalogue()) {
            if (c.code == CommandCode::CmdInitEncoderAlign || c.code == CommandCode::CmdHomingCycle) continue;
            UnitOnWire w;
            // The request is all zeros after the code and at least 3 bytes long, so a code with a
            // shorter catalogue length must also be answered when extra bytes follow.
            Bytes request(static_cast<std::size_t>(std::max(c.requestLength, 3)), 0);
            request[0] = +c.code;
            const Reply r = w.Ask(request);
            QVERIFY2(r.status == ReplyStatus::Good, c.name.data());
            QCOMPARE(r.payload.front(), +c.code);
        }
    }

    // A setting changed by its set form is what its query form reports.
    void setThenQuery_data() {
        QTest::addColumn<Bytes>("set");
        QTest::addColumn<Bytes>("query");
        QTest::addColumn<Bytes>("reply");
        QTest::newRow("step rates") << Hex("A2 00 2C 01 58 02") << Hex("A2 80 00 00 00 00") << Hex("A2 2C 01 58 02");
        QTest::newRow("auto max current") << Hex("9C 00 10 20") << Hex("9C 80 00 00") << Hex("9C 00 10 20");
        // Setting the current values must leave the initial ones at FF.
        QTest::newRow("auto max initial untouched") << Hex("9C 00 10 20") << Hex("9C C0 00 00") << Hex("9C 40 FF FF");
        QTest::newRow("comm timeout") << Hex("96 00") << Hex("96 80") << Hex("96 00");
        QTest::newRow("heater") << Hex("97 03") << Hex("97 80") << Hex("97 03");
        QTest::newRow("unit id") << Hex("9F 07") << Hex("9F 80") << Hex("9F 07");
        QTest::newRow("lens") << Hex("61 0F 10 20 48 05 FF") << Hex("61 80 00 00 00 00 00") << Hex("61 0F 10 20 48 05 FF");
        QTest::newRow("video") << Hex("64 3D 08") << Hex("64 80 00") << Hex("64 3D 08");
        // Code 63 writes the same settings that 64 reports: 01 0C on a fresh unit becomes 06 04.
        QTest::newRow("legacy camera 2") << Hex("63 06") << Hex("64 80 00") << Hex("64 06 04");
        QTest::newRow("camera time-out") << Hex("65 00 64") << Hex("65 80 00") << Hex("65 00 64");
        QTest::newRow("name display") << Hex("71 0B") << Hex("71 80") << Hex("71 0B");
        // The ramps have no set request here; they change with the rates, whose second and sixth
        // data bytes are 40 and 41.
        QTest::newRow("ramps follow rates") << Hex("92 05 40 3F 00 06 41 3E 00") << Hex("86") << Hex("86 40 41");
    }
    void setThenQuery() {
        QFETCH(Bytes, set);
        QFETCH(Bytes, query);
        QFETCH(Bytes, reply);
        UnitOnWire w;
        const Reply first = w.Ask(set);
        QCOMPARE(first.status, ReplyStatus::Good);
        // A new unit ID answers only at its new address.
        const std::uint8_t address = set[0] == 0x9F ? set[1] : 1;
        // The reply to a new ID already carries the new address, so Ask(set) sent to address 1
        // returns 7.
        QCOMPARE(int(first.address), int(address));
        QCOMPARE(ToHex(w.Ask(query, address).payload), ToHex(reply));
    }

    // What tests read back from the unit: the settings as the requests left them.
    void settingsAreReadable() {
        UnitOnWire w;
        // All requests go to one unit, so the checks below also show that no later request
        // overwrites an earlier setting.
        for (const char* set : {"A1 00 2C 01 58 02", "A2 00 10 00 20 4E", "92 05 40 3F 00 06 41 3E 00",
                                "9C 40 10 20", "96 0A", "97 02", "95 21", "A5 00 2C 01 F4 01",
                                "64 41 08", "70 63", "71 5B", "75 54 6F 77 65 72 20 37 20 20 20 20 20"})
            QCOMPARE(w.Ask(set).status, ReplyStatus::Good);
        const sim::SetupSettings& s = w.unit->Model().Setup();
        // Low byte first: 2C 01 is 300 and 58 02 is 600 for axis 0; for axis 1, 10 00 is 16 and 20
        // 4E is 20000.
        QCOMPARE(s.MinStepRate(0), std::uint16_t(300));
        QCOMPARE(s.MaxStepRate(0), std::uint16_t(600));
        QCOMPARE(s.MinStepRate(1), std::uint16_t(16));
        QCOMPARE(s.MaxStepRate(1), std::uint16_t(20000));
        QCOMPARE(ToHex(Bytes(s.Rates().begin(), s.Rates().end())), QByteArray("05 40 3F 00 06 41 3E 00"));
        QCOMPARE(s.InitialAutoMax(0), std::uint8_t(0x10));
        QCOMPARE(s.InitialAutoMax(1), std::uint8_t(0x20));
        // 9C 40 set only the initial values, so the current one still has its default.
        QCOMPARE(s.CurrentAutoMax(0), std::uint8_t(0xFF));
        QCOMPARE(s.CommTimeoutSeconds(), std::uint8_t(10));
        QCOMPARE(s.Heater(), std::uint8_t(2));
        QCOMPARE(s.NormalReverse(), std::uint8_t(0x21));
        QCOMPARE(s.EncoderLines(0), std::uint16_t(300));
        QCOMPARE(s.EncoderLines(1), std::uint16_t(500));
        QCOMPARE(s.Firmware().major, std::uint8_t(3));
        const sim::CameraSettings& c = w.unit->Model().Camera();
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(c.SiteName().data()), 12), QByteArray("Tower 7     "));
        // Sent as 41 and stored as 01: bit 6 is stripped, as it is from 63 and 5B for the two
        // displays below.
        QCOMPARE(c.PowerUpVideoMode(), std::uint8_t(0x01));
        QCOMPARE(c.PowerUpCameraPower(), std::uint8_t(0x08));
        QCOMPARE(c.PowerUpAngleDisplay(), std::uint8_t(0x23));
        QCOMPARE(c.PowerUpNameDisplay(), std::uint8_t(0x1B));
    }

    // Requests the unit cannot act on are dropped without a reply.
    void unknownAndShortRequestsGetNoReply_data() {
        QTest::addColumn<Bytes>("request");
        QTest::newRow("code 93 is not in the catalogue") << Hex("93 00");
        QTest::newRow("move absolute without tilt") << Hex("33 10 27 00");
        QTest::newRow("poll of 3 bytes") << Hex("31 00 00");
        // The count announces five camera bytes but only two follow.
        QTest::newRow("camera bytes missing") << Hex("62 05 41 42");
    }
    void unknownAndShortRequestsGetNoReply() {
        QFETCH(Bytes, request);
        UnitOnWire w;
        QVERIFY(w.Send(request).empty());
    }

    // Any request the host could send, of any length, leaves a unit that
    // still answers: no crash, no hang, no state it cannot get out of.
    void randomRequestsLeaveAWorkingUnit() {
        UnitOnWire w;
        // The fixed seed gives the same requests on each run, so a failure can be repeated.
        std::mt19937 rng(12345);
        const auto& catalogue = CommandCatalogue();
        for (int i = 0; i < 20000; ++i) {
            Bytes p(1 + rng() % 16);
            for (auto& b : p) b = static_cast<std::uint8_t>(rng());
            // About three requests in four get a code from the catalogue, so that they reach a
            // handler; the rest keep a random first byte.
            if (rng() % 4 != 0) p[0] = +catalogue[rng() % catalogue.size()].code;
            if (p[0] == 0x9D || p[0] == 0x9E) continue;  // these keep the unit busy for seconds
            // The address is 0 for broadcast, 1 for this unit or 2 for another one.
            w.Send(p, static_cast<std::uint8_t>(rng() % 3));
            // Up to two seconds pass between requests, so moves and time-outs run on in simulated
            // time without slowing the test.
            w.clock.Advance(double(rng() % 2000));
            // A random 9F may have given the unit a new address. The broadcast brings it back to
            // 1; without it the later requests and the final poll would miss the unit.
            if (w.unit->Address() != 1) w.Send(Hex("9F 01"), 0);
        }
        QCOMPARE(w.Ask("31 02 00 00 00 00 00 00").status, ReplyStatus::Good);
    }

    void addressing() {
        UnitOnWire w;
        // Another unit's frame is not answered.
        QVERIFY(w.Send(Hex("9F 80"), 2).empty());
        // The broadcast ID get: the unit's own address in the reply, the LRC seeded with 0.
        const Bytes wire = w.Send(Hex("9F 80"), 0);
        // ACK, address 01, payload 9F 01, LRC 9E, ETX. The LRC is the XOR of the payload bytes
        // from the seed: 00 ^ 9F ^ 01 is 9E. Seeded with address 1 it would be 9F, so the second
        // decode below must fail.
        QCOMPARE(ToHex(wire), QByteArray("06 01 9F 01 9E 03"));
        QCOMPARE(DecodeOne(wire, 0).status, ReplyStatus::Good);
        QCOMPARE(DecodeOne(wire, 1).status, ReplyStatus::BadLrc);
    }

    void broadcastSetIdMovesTheUnit() {
        UnitOnWire w;
        const Reply r = w.Ask(Hex("9F 07"), 0);
        QCOMPARE(r.status, ReplyStatus::Good);
        QCOMPARE(int(r.address), 7);
        // The old address falls silent at once.
        QVERIFY(w.Send(Hex("9F 80"), 1).empty());
        QCOMPARE(ToHex(w.Ask(Hex("9F 80"), 7).payload), QByteArray("9F 07"));
        // An address above 99 is not taken.
        QCOMPARE(ToHex(w.Ask(Hex("9F 64"), 7).payload), QByteArray("9F 07"));
    }
};

QTEST_GUILESS_MAIN(TestUnitReplies)
#include "test_unit_replies.moc"
