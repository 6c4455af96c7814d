// The virtual unit's request handler on any request: every reply it writes
// at once is one well-formed frame that passes the host's check.
//
// Input: byte 0 bit 0 picks the broadcast address 0 (else the unit's own, 1),
// bit 1 turns on random reply faults (then only the sanitizers judge); then
// records of [length n] [n payload bytes] [milliseconds to let pass / 4].
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "codec/frame_codec.h"
#include "fuzz_port.h"
#include "sim/clock.h"
#include "sim/virtual_unit.h"

using namespace kvx;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t address = (data[0] & 1) ? 0 : 1;
    sim::UnitConfig config;
    if (data[0] & 2) config.faults.randomShare = 0.5;
    sim::ManualClock clock;
    sim::VirtualUnit unit(config, &clock);
    std::span<const std::uint8_t> in(data + 1, size - 1);
    while (!in.empty()) {
        const std::size_t n = std::min<std::size_t>(in.size() - 1, in.front());
        const auto payload = in.subspan(1, n);
        in = in.subspan(1 + n);
        if (!in.empty()) {
            clock.Advance(4.0 * in.front());
            in = in.subspan(1);
        }
        if (payload.empty()) continue;
        const sim::Bytes reply = unit.Feed(EncodeRequest(address, payload));
        if (reply.empty() || (data[0] & 2)) continue;
        SpanByteSource src(reply);
        FrameBuffer rx{};
        const DecodedReply r = DecodeReply(src, address, rx);
        KVX_FUZZ_CHECK(r.status == ReplyStatus::Good);
        KVX_FUZZ_CHECK(src.BytesWaiting() == 0);  // one frame, nothing behind it
    }
    return 0;
}
