#pragma once
// The two camera serial ports with a simple camera on each: a camera echoes
// what it is sent. Its answer counts as complete once the port's response
// time-out (8 ms steps) has passed, and then waits to be reported in the
// camera section of the next poll replies.

#include <array>
#include <cstdint>
#include <deque>
#include <span>

#include "sim/reply_builder.h"

namespace kvx::sim {

class CameraPorts {
public:
    // Room for the camera section of one reply, per camera.
    static constexpr std::size_t kMaxPerReply = 101;
    // What a port holds at most; a camera talking to nobody loses the rest.
    static constexpr std::size_t kMaxQueued = 1000;

    void Transmit(int camera, std::span<const std::uint8_t> bytes, double nowMs, std::uint8_t timeoutSteps);
    // The completed answer bytes of camera, up to kMaxPerReply, removed from the port.
    Bytes Take(int camera, double nowMs);

private:
    struct Answer {
        double readyAt;
        Bytes bytes;
    };
    std::array<std::deque<Answer>, 2> pending_;
    std::array<Bytes, 2> ready_;
};

}  // namespace kvx::sim
