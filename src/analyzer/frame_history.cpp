#include "analyzer/frame_history.h"

#include <algorithm>
#include <cstring>

#include "codec/frame_codec.h"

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

std::optional<std::uint8_t> FrameRecord::Address() const {
    std::size_t i = 1;
    if (direction == FrameDirection::Tx && i < entries.size() && entries[i] == ESC) ++i;
    if (i >= entries.size()) return std::nullopt;
    return entries[i];
}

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

QString FrameRecord::Hex() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString out;
    if (entries.empty()) return out;
    out.resize(qsizetype(entries.size() * 3 - 1));
    QChar* p = out.data();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) *p++ = u' ';
        *p++ = QLatin1Char(kDigits[entries[i] >> 4]);
        *p++ = QLatin1Char(kDigits[entries[i] & 0xF]);
    }
    return out;
}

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

FrameHistory::FrameHistory(std::size_t maxFrames, std::size_t maxBytes)
    : maxFrames_(std::max<std::size_t>(maxFrames, 1)),
      maxBytes_(std::clamp<std::size_t>(maxBytes, 1, 0xFFFF'FFFFu)),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(maxBytes_)) {}

void FrameHistory::Clear() {
    slots_.clear();
    first_ = end_ = 0;
    byteHead_ = 0;
}

void FrameHistory::DropOldest() { ++first_; }

void FrameHistory::Add(qint64 timeMs, FrameDirection direction, FrameCheck check,
                       std::span<const std::uint8_t> entries) {
    const std::size_t n = std::min({entries.size(), maxBytes_, std::size_t(0xFFFF)});
    if (Size() == maxFrames_) DropOldest();
    if (Size() == 0) byteHead_ = 0;
    std::size_t at = byteHead_;
    if (at + n > maxBytes_) {
        // A frame's bytes never straddle the ring's end: start again at 0. The frames
        // from here to the end are the oldest ones; they go first, so that what
        // remains lies in the ring in the order it came.
        while (Size() > 0 && SlotOf(first_).offset >= at) DropOldest();
        at = 0;
    }
    // Drop the oldest frames whose bytes the new ones would overwrite; in order, the
    // oldest is always the next in the way. A frame without bytes counts as one
    // byte wide here, so it goes in its turn.
    while (Size() > 0) {
        const Slot& oldest = SlotOf(first_);
        const std::size_t lo = oldest.offset;
        const std::size_t hi = lo + std::max<std::size_t>(oldest.length, 1);
        if (lo < at + std::max<std::size_t>(n, 1) && hi > at)
            DropOldest();
        else
            break;
    }
    if (n > 0) std::memcpy(bytes_.get() + at, entries.data(), n);
    byteHead_ = at + n;
    bytesTouched_ = std::max(bytesTouched_, byteHead_);
    const Slot slot{timeMs, std::uint32_t(at), std::uint16_t(n), direction, check};
    if (slots_.size() < maxFrames_)
        slots_.push_back(slot);
    else
        slots_[std::size_t(end_ % maxFrames_)] = slot;
    ++end_;
}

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

std::size_t FrameHistory::MemoryBytes() const { return slots_.capacity() * sizeof(Slot) + bytesTouched_; }

}  // namespace kvx
