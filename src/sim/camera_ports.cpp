/*
 * Echoes camera bytes back after a delay: Transmit queues them per port with a completion time,
 * and Take moves the finished ones to a ready buffer, then hands out one reply's share.
 */
#include "sim/camera_ports.h"

#include <algorithm>

namespace kvx::sim {

void CameraPorts::Transmit(int camera, std::span<const std::uint8_t> bytes, double nowMs,
                           std::uint8_t timeoutSteps) {
    if (bytes.empty()) return;
    auto& q = pending_[static_cast<std::size_t>(camera)];
    std::size_t queued = ready_[static_cast<std::size_t>(camera)].size();
    // Finished bytes not yet taken count too: with 950 held, a 100-byte send keeps its first 50.
    for (const auto& a : q) queued += a.bytes.size();
    const std::size_t room = kMaxQueued > queued ? kMaxQueued - queued : 0;
    const std::size_t n = std::min(room, bytes.size());
    if (n == 0) return;
    q.push_back({nowMs + timeoutSteps * 8.0, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n))});
}

Bytes CameraPorts::Take(int camera, double nowMs) {
    auto& q = pending_[static_cast<std::size_t>(camera)];
    auto& ready = ready_[static_cast<std::size_t>(camera)];
    // Only the front is tested, so a later answer with a shorter time-out waits its turn and the
    // byte order holds.
    while (!q.empty() && q.front().readyAt <= nowMs) {
        ready.insert(ready.end(), q.front().bytes.begin(), q.front().bytes.end());
        q.pop_front();
    }
    const std::size_t n = std::min(ready.size(), kMaxPerReply);
    Bytes out(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(n));
    ready.erase(ready.begin(), ready.begin() + static_cast<std::ptrdiff_t>(n));
    return out;
}

}  // namespace kvx::sim
