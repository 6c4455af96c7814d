#pragma once
// Helpers for talking to a VirtualUnit on the wire bytes.
//
//   UnitOnWire w;                       // unit at address 1, no demo content, manual clock
//   auto r = w.Ask("31 00 00 00 00 00 00 00");   // framed, fed, reply decoded
//   QCOMPARE(r.status, kvx::ReplyStatus::Good);
//   w.clock.Advance(1000);              // a second later
//
// Replies are checked the way the program checks them: the LRC seeded with
// the address the request was sent to.

#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <memory>
#include <vector>

#include "codec/byte_utils.h"
#include "codec/frame_codec.h"
#include "sim/virtual_unit.h"
#include "support/hex.h"

namespace kvx::simtest {

using Bytes = std::vector<std::uint8_t>;

using kvx::test::Hex;
using kvx::test::ToHex;

struct Reply {
    ReplyStatus status = ReplyStatus::NothingWaiting;
    std::uint8_t address = 0;
    Bytes payload;  // without LRC and ETX
    std::size_t junk = 0;  // bytes before the ACK
};

// Decodes the first reply in bytes, checked with seed.
inline Reply DecodeOne(const Bytes& bytes, std::uint8_t seed) {
    Reply r;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != ACK; ++i) ++r.junk;
    SpanByteSource src(bytes);
    FrameBuffer rx{};
    const DecodedReply d = DecodeReply(src, seed, rx);
    r.status = d.status;
    r.address = d.address;
    if (d.stored >= 2) r.payload.assign(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(d.stored - 2));
    return r;
}

struct UnitOnWire {
    explicit UnitOnWire(sim::UnitConfig config = Defaults()) : unit(std::make_unique<sim::VirtualUnit>(config, &clock)) {}

    static sim::UnitConfig Defaults() {
        sim::UnitConfig c;
        c.demoContent = false;
        c.clearDelayMs = 0;  // a test of the slow clear sets its own
        return c;
    }

    // The raw bytes the unit writes at once for one request frame.
    Bytes Send(const Bytes& payload, std::uint8_t address = 1) { return unit->Feed(EncodeRequest(address, payload)); }
    Reply Ask(const Bytes& payload, std::uint8_t address = 1) { return DecodeOne(Send(payload, address), address); }
    Reply Ask(const char* hex, std::uint8_t address = 1) { return Ask(Hex(hex), address); }
    // A poll with the given control byte and jog bytes; the reply payload.
    Bytes Poll(std::uint8_t control = 0, Bytes jog = Bytes(6, 0)) {
        Bytes p{0x31, control};
        p.insert(p.end(), jog.begin(), jog.end());
        return Ask(p).payload;
    }

    sim::ManualClock clock;
    std::unique_ptr<sim::VirtualUnit> unit;
};

// Fields of a status reply payload.
inline std::int32_t Pan(const Bytes& s) { return Build24(s[3], s[2], s[1]); }
inline std::int32_t Tilt(const Bytes& s) { return Build24(s[6], s[5], s[4]); }
inline std::uint8_t PanStatus(const Bytes& s) { return s[7]; }
inline std::uint8_t TiltStatus(const Bytes& s) { return s[8]; }
inline std::uint8_t MoveStatus(const Bytes& s) { return s[9]; }

}  // namespace kvx::simtest

Q_DECLARE_METATYPE(kvx::simtest::Bytes)
