/*
 * Passes bytes through one fixed array: Space offers room behind the waiting bytes, Commit takes
 * in what was written there, and Consume releases bytes from the front. Space may shift or drop
 * the waiting bytes, so a span from Waiting must not be used after it.
 */
#include "link/receive_buffer.h"

#include <algorithm>
#include <cstring>

#include "codec/frame_codec.h"

namespace kvx {

std::span<std::uint8_t> ReceiveBuffer::Space() {
    if (head_ > 0) Compact();
    if (tail_ == kCapacity) {
        if (HasEtx()) {
            // Nobody reads what waits (no link behind the port): start afresh.
            Drop(Size());
        } else {
            const auto waiting = Waiting();
            const auto lastAck = std::find(waiting.rbegin(), waiting.rend(), ACK);
            // Counts from the last ACK to the end: an ACK at index 4000 of 4096 keeps 96 bytes and
            // drops 4000.
            const std::size_t keep =
                lastAck == waiting.rend() ? 0 : static_cast<std::size_t>(lastAck - waiting.rbegin()) + 1;
            Drop(keep == Size() ? Size() : Size() - keep);
        }
        Compact();
    }
    return {bytes_.data() + tail_, kCapacity - tail_};
}

void ReceiveBuffer::Commit(std::size_t count) {
    tail_ = std::min(kCapacity, tail_ + count);
    // A known ETX stays the first one, so later arrivals are not scanned until Consume passes it.
    if (!HasEtx()) FindEtx();
}

void ReceiveBuffer::Consume(std::size_t count) {
    count = std::min(count, Size());
    head_ += count;
    taken_ += count;
    if (head_ == tail_) {
        Clear();
        return;
    }
    // With ETX at 5 and 9, Consume(6) passes the first and the scan resumes at 6 to find the
    // second.
    if (HasEtx() && etx_ < head_) {
        etx_ = kNone;
        FindEtx();
    }
}

void ReceiveBuffer::Clear() {
    head_ = tail_ = scanned_ = 0;
    etx_ = kNone;
}

void ReceiveBuffer::Compact() {
    const std::size_t n = Size();
    if (n > 0) std::memmove(bytes_.data(), bytes_.data() + head_, n);
    // The min keeps this unsigned subtraction from wrapping below zero.
    scanned_ -= std::min(scanned_, head_);
    if (HasEtx()) etx_ -= head_;
    head_ = 0;
    tail_ = n;
}

void ReceiveBuffer::Drop(std::size_t count) {
    dropped_ += count;
    Consume(count);
}

void ReceiveBuffer::FindEtx() {
    scanned_ = std::max(scanned_, head_);
    if (scanned_ >= tail_) return;
    const void* at = std::memchr(bytes_.data() + scanned_, ETX, tail_ - scanned_);
    if (at) {
        etx_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(at) - bytes_.data());
        scanned_ = etx_ + 1;
    } else {
        scanned_ = tail_;
    }
}

}  // namespace kvx
