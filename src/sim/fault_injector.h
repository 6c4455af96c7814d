#pragma once
// Faults a unit or its line can show, for tests, practice and soak runs:
//   - every-Nth forms: a unit that never answers, lost replies, replies that
//     fail their check, line noise in front of every reply;
//   - a seeded random share of replies, each with one fault of the kinds
//     chosen: lost, corrupted (one byte changed), cut before its ETX, noise in
//     front, or a well-formed reply carrying another reply code;
//   - a slow unit (the delay itself is applied by VirtualUnit).
// The unit's own faults (drive faults, a corrupt tour) are configured here too.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <span>

#include "sim/reply_builder.h"

namespace kvx::sim {

enum class RandomFault { Drop, Corrupt, Cut, Junk, OtherCode };
inline constexpr std::size_t kRandomFaultKinds = 5;
inline constexpr unsigned FaultBit(RandomFault f) { return 1u << static_cast<unsigned>(f); }
inline constexpr unsigned kAllRandomFaults = (1u << kRandomFaultKinds) - 1;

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
    // Requests with this code are answered by a status reply instead of their
    // own (a late answer to an earlier poll); -1 = none.
    int strayReplyFor = -1;
    double randomShare = 0;                 // 0..1 of the replies get one random fault
    std::uint32_t randomSeed = 1;           // the same seed gives the same faults
    unsigned randomKinds = kAllRandomFaults;  // FaultBit()s of the kinds to draw from
    // Answers this many replies, then none (a unit switched off midway); 0 = never falls silent.
    long silentAfter = 0;
};

class FaultInjector {
public:
    explicit FaultInjector(const FaultConfig& config = {});
    const FaultConfig& Config() const { return config_; }

    // The wire bytes of one reply, or none when it is lost.
    std::optional<Bytes> Frame(std::uint8_t address, std::uint8_t lrcSeed, std::span<const std::uint8_t> payload);

    // How many replies got each random fault so far.
    long RandomFaults(RandomFault kind) const { return counts_[static_cast<std::size_t>(kind)]; }

private:
    std::optional<RandomFault> Draw();
    std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

    FaultConfig config_;
    long replies_ = 0;
    std::mt19937 rng_;
    std::array<long, kRandomFaultKinds> counts_{};
};

// "drop,corrupt,cut,junk,code" to FaultBit()s; false on an unknown name.
bool ParseRandomFaultKinds(std::string_view list, unsigned* kinds);

}  // namespace kvx::sim
