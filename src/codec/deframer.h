#pragma once
// ReplyDeframer: the reply decoder as a state machine, fed one byte at a time.
//
//   ...junk... | ACK | addr* | payload* | LRC* | ETX        (* stuffed)
//
//   ReplyDeframer d(rx);
//   for (byte : waiting) if (d.Feed(byte)) break;   // true once an ETX ends it
//   if (!d.Done()) d.EndOfInput();                   // the waiting bytes ran out
//   const DecodedReply r = d.Result(unitId);
//
// Each byte is looked at once and the stored bytes go straight into rx, so a
// caller can run it over bytes where they lie. What a byte means depends only
// on the bytes before it; where it matters whether more bytes follow (an ACK
// or an ESC that is the last one waiting), EndOfInput() settles it:
//   - an ACK that is the last byte waiting: NothingAfterAck;
//   - an ESC that is the last byte waiting: stored as it is, the reply has no ETX;
//   - a raw 03 ends the reply; 03 behind an ESC is data.
// A reply needs its code and its LRC: with fewer than two bytes between the
// address and the ETX it is TooShort, whatever the LRC arithmetic says.
// More than 1001 stored bytes make it Overlong: the rest is skipped up to its ETX.

#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/frame_codec.h"

namespace kvx {

class ReplyDeframer {
public:
    explicit ReplyDeframer(std::span<std::uint8_t, kBufferSize> rx) : rx_(rx) {}

    // Feeds the next byte; true once the reply is over (then Result() holds it and
    // further bytes are not taken).
    bool Feed(std::uint8_t b);
    // No more bytes are waiting: ends the reply where it stands.
    void EndOfInput();
    bool Done() const { return state_ == State::Done; }
    // The outcome, checked against unitId; only meaningful once Done().
    DecodedReply Result(std::uint8_t unitId) const;
    // Bytes taken so far.
    std::size_t Consumed() const { return consumed_; }

private:
    enum class State { Scan, Address, AddressEscaped, Data, DataEscaped, Skip, SkipEscaped, Done };
    void Store(std::uint8_t value);
    void Finish(ReplyStatus status);

    std::span<std::uint8_t, kBufferSize> rx_;
    State state_ = State::Scan;
    ReplyStatus status_ = ReplyStatus::NothingWaiting;
    bool endedByEtx_ = false;
    bool hasRxLine_ = false;
    std::uint8_t address_ = 0;
    std::uint8_t xor_ = 0;  // of every stored byte before the ETX
    std::size_t stored_ = 0;
    std::size_t consumed_ = 0;
};

}  // namespace kvx
