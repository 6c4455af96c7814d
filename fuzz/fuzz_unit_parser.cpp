// The virtual unit's frame parser: fed the input whole and fed it in chunks
// it finds the same frames and drops the same number, and each frame it
// finds is one a host could have sent (re-encoded, it parses back the same).
//
// Input: byte 0 seeds the chunk sizes (1..32 bytes each); the rest is the line.
#include <cstdio>
#include <cstdlib>

#include "codec/frame_codec.h"
#include "fuzz_port.h"
#include "sim/unit_frame_parser.h"

using namespace kvx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::uint32_t lcg = data[0];
    std::span<const std::uint8_t> line(data + 1, size - 1);

    sim::UnitFrameParser whole;
    const auto all = whole.Feed(line);

    sim::UnitFrameParser chunked;
    std::vector<sim::UnitRequest> pieces;
    for (std::span<const std::uint8_t> rest = line; !rest.empty();) {
        lcg = lcg * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(rest.size(), (lcg >> 16) % 32u + 1u);
        for (auto& r : chunked.Feed(rest.first(n))) pieces.push_back(std::move(r));
        rest = rest.subspan(n);
    }
    KVX_FUZZ_CHECK(pieces.size() == all.size());
    KVX_FUZZ_CHECK(chunked.DroppedFrames() == whole.DroppedFrames());
    for (std::size_t i = 0; i < all.size(); ++i) {
        KVX_FUZZ_CHECK(pieces[i].address == all[i].address && pieces[i].payload == all[i].payload);
        KVX_FUZZ_CHECK(!all[i].payload.empty() && all[i].payload.size() <= kMaxPayload);
        sim::UnitFrameParser again;
        const auto back = again.Feed(EncodeRequest(all[i].address, all[i].payload));
        KVX_FUZZ_CHECK(back.size() == 1 && back[0].payload == all[i].payload);
    }
    return 0;
}
