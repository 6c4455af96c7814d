#include "sim/unit_frame_parser.h"

#include "codec/frame_codec.h"

namespace kvx::sim {

namespace {
// Address, up to kMaxPayload payload bytes, LRC.
constexpr std::size_t kMaxFrameData = kMaxPayload + 2;
}  // namespace

std::vector<UnitRequest> UnitFrameParser::Feed(std::span<const std::uint8_t> bytes) {
    std::vector<UnitRequest> out;
    for (std::uint8_t b : bytes) {
        // A start byte is never stuffed, so it begins a new frame wherever it
        // appears; a frame cut short by it is lost.
        if (b == STX && state_ != State::Escaped) {
            if (state_ == State::InFrame) Drop();
            data_.clear();
            state_ = State::InFrame;
            continue;
        }
        switch (state_) {
        case State::Idle:
            break;
        case State::Discarding:
            if (b == ETX) state_ = State::Idle;
            break;
        case State::Escaped:
            // Whatever follows an ESC is data, even a control value.
            data_.push_back(static_cast<std::uint8_t>(b & 0x7F));
            state_ = State::InFrame;
            break;
        case State::InFrame:
            if (b == ETX) {
                Finish(out);
            } else if (b == ESC) {
                state_ = State::Escaped;
            } else if (b == ACK || b == NAK) {
                // Never sent unstuffed: the frame is damaged.
                Drop();
                state_ = State::Discarding;
                continue;
            } else {
                data_.push_back(b);
            }
            break;
        }
        if (state_ != State::Idle && state_ != State::Discarding && data_.size() > kMaxFrameData) {
            Drop();
            state_ = State::Discarding;
        }
    }
    return out;
}

void UnitFrameParser::Finish(std::vector<UnitRequest>& out) {
    state_ = State::Idle;
    // At least the address, one payload byte and the LRC.
    if (data_.size() < 3) {
        Drop();
        return;
    }
    if (Calc_LRC(0, data_) != 0) {
        Drop();
        return;
    }
    UnitRequest r;
    r.address = data_.front();
    r.payload.assign(data_.begin() + 1, data_.end() - 1);
    out.push_back(std::move(r));
    data_.clear();
}

void UnitFrameParser::Drop() {
    ++dropped_;
    data_.clear();
}

}  // namespace kvx::sim
