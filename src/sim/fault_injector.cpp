#include "sim/fault_injector.h"

#include <array>

#include "codec/frame_codec.h"

namespace kvx::sim {

namespace {
// Noise that holds no control byte, so it cannot pass for the start or the
// end of a reply: the host must skip it by scanning for the ACK.
constexpr std::array<std::uint8_t, 5> kJunk{0x55, 0xAA, 0xFF, 0x00, 0x7E};
}  // namespace

std::optional<Bytes> FaultInjector::Frame(std::uint8_t address, std::uint8_t lrcSeed,
                                          std::span<const std::uint8_t> payload) {
    ++replies_;
    if (config_.silent) return std::nullopt;
    if (config_.dropEvery > 0 && replies_ % config_.dropEvery == 0) return std::nullopt;
    const bool corrupt = config_.corruptLrcEvery > 0 && replies_ % config_.corruptLrcEvery == 0;
    // A wrong seed gives a wrong LRC that is still stuffed like a right one.
    const std::uint8_t seed = corrupt ? static_cast<std::uint8_t>(lrcSeed ^ 0xFF) : lrcSeed;
    Bytes out;
    for (int i = 0; i < config_.junkBeforeAck; ++i) out.push_back(kJunk[static_cast<std::size_t>(i) % kJunk.size()]);
    const Bytes frame = EncodeFrame(ACK, address, seed, payload);
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

}  // namespace kvx::sim
