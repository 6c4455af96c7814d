#include "codec/deframer.h"

namespace kvx {

bool ReplyDeframer::Feed(std::uint8_t b) {
    if (state_ == State::Done) return true;
    ++consumed_;
    switch (state_) {
    case State::Scan:
        if (b == ACK) state_ = State::Address;
        break;
    case State::Address:
        if (b == ESC) {
            state_ = State::AddressEscaped;
            break;
        }
        address_ = b;
        hasRxLine_ = true;
        state_ = State::Data;
        break;
    case State::AddressEscaped:
        address_ = static_cast<std::uint8_t>(b & 0x7F);
        hasRxLine_ = true;
        state_ = State::Data;
        break;
    case State::Data:
        if (b == ESC) {
            state_ = State::DataEscaped;
            break;
        }
        Store(b);
        if (b == ETX) {
            // Stored as the last byte even when it made the reply too long.
            if (state_ == State::Skip) {
                Finish(ReplyStatus::Overlong);
            } else {
                endedByEtx_ = true;
                Finish(ReplyStatus::Good);  // checked in Result()
            }
        }
        break;
    case State::DataEscaped:
        // Whatever follows an ESC is data, an ETX value too.
        state_ = State::Data;
        Store(static_cast<std::uint8_t>(b & 0x7F));
        break;
    case State::Skip:
        if (b == ETX) Finish(ReplyStatus::Overlong);
        if (b == ESC) state_ = State::SkipEscaped;
        break;
    case State::SkipEscaped:
        state_ = State::Skip;
        break;
    case State::Done:
        break;
    }
    return state_ == State::Done;
}

void ReplyDeframer::Store(std::uint8_t value) {
    if (stored_ == kBufferSize) {
        // No protocol frame comes near this length: the rest of it goes unread
        // up to its ETX, so the next reply starts clean.
        state_ = State::Skip;
        return;
    }
    xor_ ^= value;
    rx_[stored_++] = value;
}

void ReplyDeframer::EndOfInput() {
    switch (state_) {
    case State::Scan:
        Finish(consumed_ == 0 ? ReplyStatus::NothingWaiting : ReplyStatus::NoAck);
        break;
    case State::Address:
        Finish(ReplyStatus::NothingAfterAck);
        break;
    case State::AddressEscaped:
        // A lone ESC as the address is taken as it is.
        address_ = ESC;
        hasRxLine_ = true;
        Finish(ReplyStatus::Incomplete);
        break;
    case State::DataEscaped:
        state_ = State::Data;
        Store(ESC);
        Finish(state_ == State::Skip ? ReplyStatus::Overlong : ReplyStatus::Incomplete);
        break;
    case State::Data:
        Finish(ReplyStatus::Incomplete);
        break;
    case State::Skip:
    case State::SkipEscaped:
        Finish(ReplyStatus::Overlong);
        break;
    case State::Done:
        break;
    }
}

void ReplyDeframer::Finish(ReplyStatus status) {
    status_ = status;
    state_ = State::Done;
}

DecodedReply ReplyDeframer::Result(std::uint8_t unitId) const {
    DecodedReply r;
    r.status = status_;
    r.address = address_;
    r.stored = stored_;
    r.hasRxLine = hasRxLine_;
    r.consumed = consumed_;
    if (endedByEtx_) {
        // Payload (at least the code), LRC, ETX. The LRC check XORs our UnitId with
        // every stored byte but the ETX, which xor_ holds with the ETX in it.
        if (stored_ < 3) {
            r.status = ReplyStatus::TooShort;
        } else {
            const auto check = static_cast<std::uint8_t>(unitId ^ xor_ ^ ETX);
            r.status = check == 0 ? ReplyStatus::Good : ReplyStatus::BadLrc;
        }
    }
    return r;
}

}  // namespace kvx
