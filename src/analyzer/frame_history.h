#pragma once
// The capture history: the last frames in both directions, kept outside the
// analyzer window so that closing the window loses nothing.
//
// A frame is stored as the byte entries of its analyzer line (a TX line keeps its
// 1B entries before stuffed bytes, so the wire frame can be rebuilt from it). The
// records sit in a ring of at most maxFrames and their bytes in a byte ring of at
// most maxBytes; when either is full the oldest frames go. Both start empty and
// grow only while what they hold outgrows them: the byte ring's head goes back to
// its start as soon as the frames there have gone, so at the frame cap the ring
// stays the size of the frames it holds (about 2 MB for a polling session's
// 100,000 frames) however long the session runs.

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kvx {

enum class FrameDirection : std::uint8_t { Tx, Rx };

// Sent: a frame we wrote. Good / BadLrc / Incomplete: how the link judged a reply
// that got past its ACK and address. TimeOut: no reply came in time (a record
// without bytes).
enum class FrameCheck : std::uint8_t { Sent, Good, BadLrc, Incomplete, TimeOut };

QString DirectionText(FrameDirection direction);
QString CheckText(FrameCheck check);

struct FrameRecord {
    qint64 timeMs = 0;  // milliseconds since the epoch
    FrameDirection direction = FrameDirection::Tx;
    FrameCheck check = FrameCheck::Sent;
    std::span<const std::uint8_t> entries;  // valid until the next Add

    std::optional<std::uint8_t> Address() const;
    std::optional<std::uint8_t> Code() const;
    // The entries as the analyzer line shows them, without a trailing space.
    QString Hex() const;
};

// "02 01 31 1B 02 03" -> bytes; stops at the first character that is neither a
// hexadecimal digit nor a space, and ignores a lone trailing digit.
std::vector<std::uint8_t> ParseLineEntries(QStringView line);

class FrameHistory {
public:
    static constexpr std::size_t kDefaultFrames = 100'000;
    static constexpr std::size_t kDefaultBytes = 16u << 20;

    explicit FrameHistory(std::size_t maxFrames = kDefaultFrames, std::size_t maxBytes = kDefaultBytes);

    void Add(qint64 timeMs, FrameDirection direction, FrameCheck check, std::span<const std::uint8_t> entries);
    void Clear();

    // Frames are numbered from 0 in the order added; [FirstSeq, EndSeq) are held.
    std::uint64_t FirstSeq() const { return first_; }
    std::uint64_t EndSeq() const { return end_; }
    std::size_t Size() const { return std::size_t(end_ - first_); }
    bool Holds(std::uint64_t seq) const { return seq >= first_ && seq < end_; }
    FrameRecord At(std::uint64_t seq) const;

    // Bytes allocated: the records and the byte ring.
    std::size_t MemoryBytes() const;
    // The byte ring's present size (0 before the first frame).
    std::size_t ByteCapacity() const { return capacity_; }

private:
    struct Slot {
        qint64 timeMs;
        std::uint32_t offset;
        std::uint16_t length;
        FrameDirection direction;
        FrameCheck check;
    };
    const Slot& SlotOf(std::uint64_t seq) const { return slots_[std::size_t(seq % maxFrames_)]; }
    void DropOldest();
    // Where `width` bytes can go without overwriting a held frame, or npos.
    std::size_t Room(std::size_t width) const;
    // A byte ring of at least `needed` bytes, the held frames moved to its start.
    void Grow(std::size_t needed);

    std::size_t maxFrames_;
    std::size_t maxBytes_;
    std::vector<Slot> slots_;  // grows to maxFrames_, then reused as a ring
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t capacity_ = 0;  // size of bytes_
    std::size_t byteHead_ = 0;  // where the newest frame's bytes end
    std::uint64_t first_ = 0;
    std::uint64_t end_ = 0;
};

}  // namespace kvx
