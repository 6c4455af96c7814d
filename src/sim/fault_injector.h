#pragma once
// Faults a unit or its line can show, for tests and practice: a unit that
// never answers, lost replies, replies that fail their check, line noise in
// front of a reply, and a slow unit (the delay itself is applied by VirtualUnit).
// The unit's own faults (drive faults, a corrupt tour) are configured here too.

#include <cstdint>
#include <optional>
#include <span>

#include "sim/reply_builder.h"

namespace kvx::sim {

struct FaultConfig {
    bool silent = false;
    int dropEvery = 0;        // every Nth reply is lost; 0 = none
    int corruptLrcEvery = 0;  // every Nth reply carries a wrong LRC; 1 = all, 0 = none
    int junkBeforeAck = 0;    // bytes of noise in front of every reply
    int replyDelayMs = 0;
    // Drive faults (DriveFaults): an axis driven this long reports it; 0 = never.
    int directionFaultAfterMs = 0;
    int timeoutFaultAfterMs = 0;
    // This tour (0..2) reads as corrupt: its count is 255; -1 = none.
    int corruptTour = -1;
};

class FaultInjector {
public:
    explicit FaultInjector(const FaultConfig& config = {}) : config_(config) {}
    const FaultConfig& Config() const { return config_; }

    // The wire bytes of one reply, or none when it is lost.
    std::optional<Bytes> Frame(std::uint8_t address, std::uint8_t lrcSeed, std::span<const std::uint8_t> payload);

private:
    FaultConfig config_;
    long replies_ = 0;
};

}  // namespace kvx::sim
