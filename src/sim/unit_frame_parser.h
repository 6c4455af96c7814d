#pragma once
// The unit's side of the framing: STX | addr* | payload* | LRC* | ETX, with the
// stuffed fields unstuffed (ESC, value|0x80 -> value). A frame counts only when
// its LRC, seeded with its own address byte, checks out; anything else is
// dropped without a word, as a unit on a shared line must do.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace kvx::sim {

struct UnitRequest {
    std::uint8_t address = 0;
    std::vector<std::uint8_t> payload;  // code first; LRC removed
};

class UnitFrameParser {
public:
    // Feeds any number of bytes; returns the good frames completed by them.
    std::vector<UnitRequest> Feed(std::span<const std::uint8_t> bytes);

    // Frames dropped so far (bad LRC, too short, too long, stray control byte).
    int DroppedFrames() const { return dropped_; }

private:
    void Finish(std::vector<UnitRequest>& out);
    void Drop();

    enum class State { Idle, InFrame, Escaped, Discarding };
    State state_ = State::Idle;
    std::vector<std::uint8_t> data_;  // address, payload, LRC (unstuffed)
    int dropped_ = 0;
};

}  // namespace kvx::sim
