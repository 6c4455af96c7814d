/*
 * Keeps the latest frames in two rings: fixed-size slots, addressed by sequence number modulo
 * maxFrames_, and a byte ring holding the entries the slots point to. Add finds contiguous space
 * for a frame, growing the byte ring up to its limit and after that dropping the oldest frames.
 * Sequence numbers run from first_ up to, but not including, end_. The record helpers pick the
 * address and code out of the stored entries.
 */
#include "analyzer/frame_history.h"

#include <algorithm>
#include <cstring>

#include "codec/frame_codec.h"
#include "link/analyzer_text.h"

namespace kvx {

namespace {

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

}  // namespace

QString DirectionText(FrameDirection direction) {
    return direction == FrameDirection::Tx ? QStringLiteral("TX") : QStringLiteral("RX");
}

QString CheckText(FrameCheck check) {
    switch (check) {
    case FrameCheck::Sent: return QStringLiteral("sent");
    case FrameCheck::Good: return QStringLiteral("good");
    case FrameCheck::BadLrc: return QStringLiteral("bad LRC");
    case FrameCheck::Incomplete: return QStringLiteral("incomplete");
    case FrameCheck::TimeOut: return QStringLiteral("time-out");
    }
    return {};
}

// Entry 0 is the start byte. In a sent frame an ESC ahead of the address is stepped over, and the
// byte behind it is returned as it stands.
std::optional<std::uint8_t> FrameRecord::Address() const {
    std::size_t i = 1;
    if (direction == FrameDirection::Tx && i < entries.size() && entries[i] == ESC) ++i;
    if (i >= entries.size()) return std::nullopt;
    return entries[i];
}

// A sent frame "02 01 31" has its code at index 2; an ESC before the address or the code moves it
// on by one each. Received frames use index 2 as it is.
std::optional<std::uint8_t> FrameRecord::Code() const {
    std::size_t i = 1;
    if (direction == FrameDirection::Tx) {
        if (i < entries.size() && entries[i] == ESC) ++i;  // stuffed address
        ++i;
        if (i < entries.size() && entries[i] == ESC) ++i;  // stuffed code
    } else {
        i = 2;
    }
    if (i >= entries.size()) return std::nullopt;
    return entries[i];
}

QString FrameRecord::Hex() const { return AnalyzerText(entries, false); }

// Reading stops at the first character that is neither a space nor a hexadecimal digit. A single
// digit is dropped: "02 01 3" gives 02 and 01.
std::vector<std::uint8_t> ParseLineEntries(QStringView line) {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(line.size() / 3 + 1));
    int high = -1;
    for (QChar c : line) {
        if (c == u' ') {
            high = -1;
            continue;
        }
        const int v = HexValue(c);
        if (v < 0) break;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(std::uint8_t(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// At least one frame is needed because maxFrames_ is a divisor, and the byte limit keeps offsets
// within the slots' 32 bits.
FrameHistory::FrameHistory(std::size_t maxFrames, std::size_t maxBytes)
    : maxFrames_(std::max<std::size_t>(maxFrames, 1)), maxBytes_(std::clamp<std::size_t>(maxBytes, 1, 0xFFFF'FFFFu)) {}

// Swapping with an empty vector frees the slots' memory, which clear() would keep. Numbering
// restarts at 0.
void FrameHistory::Clear() {
    std::vector<Slot>().swap(slots_);
    bytes_.reset();
    capacity_ = 0;
    first_ = end_ = 0;
    byteHead_ = 0;
}

// The slot and bytes stay where they are until a later frame overwrites them.
void FrameHistory::DropOldest() { ++first_; }

// Every frame takes at least one byte of the ring (a time-out none of its own), so
// held frames always lie in one of two ways, told apart by the oldest frame's
// offset `lo` against the head:
//   lo < head:   [ free | held ........ | free ]   (not wrapped)
//   head <= lo:  [ held | free | held ... | gap ]  (wrapped; the gap was too short
//                                                   for the frame that wrapped)
std::size_t FrameHistory::Room(std::size_t width) const {
    if (Size() == 0) return width <= capacity_ ? 0 : std::size_t(-1);
    const std::size_t lo = SlotOf(first_).offset;
    if (lo < byteHead_) {
        // With capacity 16, lo 4 and head 14, a width of 4 does not fit at the end but does at 0.
        // The head then equals lo, which means full, as an empty ring was handled above.
        if (byteHead_ + width <= capacity_) return byteHead_;
        if (width <= lo) return 0;  // the start is free: go round
        return std::size_t(-1);
    }
    return byteHead_ + width <= lo ? byteHead_ : std::size_t(-1);
}

void FrameHistory::Grow(std::size_t needed) {
    static constexpr std::size_t kFirstCapacity = 16u << 10;
    std::size_t capacity = std::max(capacity_ * 2, kFirstCapacity);
    while (capacity < needed) capacity *= 2;
    // The limit may leave less than needed; Add then makes room by dropping frames.
    capacity = std::min(capacity, maxBytes_);
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t at = 0;
    // Copying from oldest to newest packs the frames from offset 0, so the grown ring is no longer
    // wrapped.
    for (std::uint64_t seq = first_; seq < end_; ++seq) {
        Slot& s = slots_[std::size_t(seq % maxFrames_)];
        if (s.length > 0) std::memcpy(bytes.get() + at, bytes_.get() + s.offset, s.length);
        s.offset = std::uint32_t(at);
        at += std::max<std::size_t>(s.length, 1);
    }
    bytes_ = std::move(bytes);
    capacity_ = capacity;
    byteHead_ = at;
}

void FrameHistory::Add(qint64 timeMs, FrameDirection direction, FrameCheck check,
                       std::span<const std::uint8_t> entries) {
    // Longer input is cut, since a slot stores its length in 16 bits and a frame must fit the byte
    // limit.
    const std::size_t n = std::min({entries.size(), maxBytes_, std::size_t(0xFFFF)});
    const std::size_t width = std::max<std::size_t>(n, 1);
    if (Size() == maxFrames_) DropOldest();
    std::size_t at = Room(width);
    // This ends at the latest when the ring has its full size and is empty, because width never
    // exceeds maxBytes_.
    while (at == std::size_t(-1)) {
        if (capacity_ < maxBytes_) {
            std::size_t held = width;
            for (std::uint64_t seq = first_; seq < end_; ++seq) held += std::max<std::size_t>(SlotOf(seq).length, 1);
            Grow(held);
        } else {
            DropOldest();  // in order: the oldest is always the next in the way
        }
        at = Room(width);
    }
    if (n > 0) std::memcpy(bytes_.get() + at, entries.data(), n);
    byteHead_ = at + width;
    const Slot slot{timeMs, std::uint32_t(at), std::uint16_t(n), direction, check};
    // Until the slots are full, end_ equals their number, so appending lands on the same index the
    // modulo would give.
    if (slots_.size() < maxFrames_) {
        // Grown by hand so the last step stops at the cap instead of doubling past it.
        if (slots_.size() == slots_.capacity())
            slots_.reserve(std::min(maxFrames_, std::max<std::size_t>(1024, slots_.capacity() * 2)));
        slots_.push_back(slot);
    } else {
        slots_[std::size_t(end_ % maxFrames_)] = slot;
    }
    ++end_;
}

// A number no longer held gives a default record. The entries point into the byte ring, so they
// must be used before the next Add or Clear.
FrameRecord FrameHistory::At(std::uint64_t seq) const {
    FrameRecord r;
    if (!Holds(seq)) return r;
    const Slot& s = SlotOf(seq);
    r.timeMs = s.timeMs;
    r.direction = s.direction;
    r.check = s.check;
    r.entries = std::span<const std::uint8_t>(bytes_.get() + s.offset, s.length);
    return r;
}

std::size_t FrameHistory::MemoryBytes() const { return slots_.capacity() * sizeof(Slot) + capacity_; }

}  // namespace kvx
