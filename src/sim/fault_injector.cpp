#include "sim/fault_injector.h"

#include <string_view>

#include "codec/command_code.h"
#include "codec/frame_codec.h"

namespace kvx::sim {

namespace {
// Noise that holds no control byte, so it cannot pass for the start or the
// end of a reply: the host must skip it by scanning for the ACK.
constexpr std::array<std::uint8_t, 5> kJunk{0x55, 0xAA, 0xFF, 0x00, 0x7E};

constexpr std::array<std::string_view, kRandomFaultKinds> kKindNames{"drop", "corrupt", "cut", "junk", "code"};
}  // namespace

FaultInjector::FaultInjector(const FaultConfig& config) : config_(config), rng_(config.randomSeed) {}

std::optional<RandomFault> FaultInjector::Draw() {
    if (config_.randomShare <= 0 || (config_.randomKinds & kAllRandomFaults) == 0) return std::nullopt;
    // In millionths, so a share of 0.05 is 5 %.
    const auto threshold = static_cast<std::uint32_t>(config_.randomShare * 1e6);
    if (Below(1000000) >= threshold) return std::nullopt;
    std::array<RandomFault, kRandomFaultKinds> kinds{};
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < kRandomFaultKinds; ++i)
        if (config_.randomKinds & (1u << i)) kinds[n++] = static_cast<RandomFault>(i);
    return kinds[Below(n)];
}

std::optional<Bytes> FaultInjector::Frame(std::uint8_t address, std::uint8_t lrcSeed,
                                          std::span<const std::uint8_t> payload) {
    ++replies_;
    if (config_.silent) return std::nullopt;
    if (config_.silentAfter > 0 && replies_ > config_.silentAfter) return std::nullopt;
    if (config_.dropEvery > 0 && replies_ % config_.dropEvery == 0) return std::nullopt;
    const auto fault = Draw();
    if (fault) ++counts_[static_cast<std::size_t>(*fault)];
    if (fault == RandomFault::Drop) return std::nullopt;

    const bool corrupt = config_.corruptLrcEvery > 0 && replies_ % config_.corruptLrcEvery == 0;
    // A wrong seed gives a wrong LRC that is still stuffed like a right one.
    const std::uint8_t seed = corrupt ? static_cast<std::uint8_t>(lrcSeed ^ 0xFF) : lrcSeed;
    Bytes out;
    for (int i = 0; i < config_.junkBeforeAck; ++i) out.push_back(kJunk[static_cast<std::size_t>(i) % kJunk.size()]);
    if (fault == RandomFault::Junk) {
        // Anything but an ACK or an ETX: the reply behind it is still whole.
        for (std::uint32_t n = 1 + Below(16); n > 0; --n) {
            auto b = static_cast<std::uint8_t>(Below(256));
            if (b == ACK || b == ETX) b = 0x55;
            out.push_back(b);
        }
    }
    Bytes frame;
    if (fault == RandomFault::OtherCode && !payload.empty()) {
        // A good frame with the code of another decoder in front of this payload.
        const auto& codes = DecodedReplyCodes();
        Bytes changed(payload.begin(), payload.end());
        std::uint8_t code = payload.front();
        while (code == payload.front()) code = codes[Below(static_cast<std::uint32_t>(codes.size()))];
        changed.front() = code;
        frame = EncodeFrame(ACK, address, seed, changed);
    } else {
        frame = EncodeFrame(ACK, address, seed, payload);
    }
    if (fault == RandomFault::Corrupt) {
        frame[Below(static_cast<std::uint32_t>(frame.size()))] ^= static_cast<std::uint8_t>(1 + Below(255));
    }
    // At least the ACK goes out, at most all but the ETX.
    if (fault == RandomFault::Cut) frame.resize(1 + Below(static_cast<std::uint32_t>(frame.size() - 1)));
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

bool ParseRandomFaultKinds(std::string_view list, unsigned* kinds) {
    unsigned bits = 0;
    while (!list.empty()) {
        const auto comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        bool known = false;
        for (std::size_t i = 0; i < kRandomFaultKinds; ++i) {
            if (name == kKindNames[i]) {
                bits |= 1u << i;
                known = true;
            }
        }
        if (!known) return false;
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    if (bits == 0) return false;
    *kinds = bits;
    return true;
}

}  // namespace kvx::sim
