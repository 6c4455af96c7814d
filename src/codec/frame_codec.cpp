#include "codec/frame_codec.h"

#include <cstdio>

namespace kvx {

std::uint8_t Calc_LRC(std::uint8_t seed, std::span<const std::uint8_t> payload) {
    std::uint8_t lrc = seed;
    for (auto b : payload) lrc ^= b;
    return lrc;
}

bool Check_LRC(std::uint8_t unitId, std::span<const std::uint8_t> rx, int last) {
    std::uint8_t x = unitId;
    for (int i = 0; i <= last && static_cast<std::size_t>(i) < rx.size(); ++i) x ^= rx[static_cast<std::size_t>(i)];
    return x == 0;
}

void AppendStuffed(std::vector<std::uint8_t>& out, std::uint8_t b) {
    if (NeedsStuffing(b)) {
        out.push_back(ESC);
        out.push_back(static_cast<std::uint8_t>(b | 0x80));
    } else {
        out.push_back(b);
    }
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t start, std::uint8_t address, std::uint8_t lrcSeed,
                                      std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    out.reserve(payload.size() * 2 + 6);
    out.push_back(start);
    AppendStuffed(out, address);
    for (auto b : payload) AppendStuffed(out, b);
    AppendStuffed(out, Calc_LRC(lrcSeed, payload));
    out.push_back(ETX);
    return out;
}

std::vector<std::uint8_t> EncodeRequest(std::uint8_t address, std::span<const std::uint8_t> payload) {
    return EncodeFrame(STX, address, address, payload);
}

namespace {
void AppendHex(std::string& s, std::uint8_t b) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X ", b);
    s += buf;
}
}  // namespace

std::string FormatTxLine(std::uint8_t address, std::span<const std::uint8_t> payloadAndLrc) {
    std::string s;
    AppendHex(s, STX);
    auto entry = [&s](std::uint8_t b) {
        if (NeedsStuffing(b)) AppendHex(s, ESC);
        AppendHex(s, b);
    };
    entry(address);
    for (auto b : payloadAndLrc) entry(b);
    s += "03";
    return s;
}

std::string FormatRxLine(std::uint8_t address, std::span<const std::uint8_t> stored) {
    std::string s;
    AppendHex(s, ACK);
    AppendHex(s, address);
    for (auto b : stored) AppendHex(s, b);
    return s;
}

DecodedReply DecodeReply(ByteSource& src, std::uint8_t unitId, std::span<std::uint8_t, kBufferSize> rx) {
    DecodedReply r;
    std::size_t n = src.BytesWaiting();
    if (n == 0) return r;

    // ACK scan: an ACK that is the last waiting byte leaves nothing to read.
    std::size_t count = 0;
    bool ack = false;
    while (count < n) {
        ++count;
        if (src.ReadByte() == ACK) {
            ack = true;
            break;
        }
    }
    if (!ack || count == n) {
        src.DiscardInput();
        r.status = ack ? ReplyStatus::NothingAfterAck : ReplyStatus::NoAck;
        return r;
    }

    n = src.BytesWaiting();
    std::uint8_t address = src.ReadByte();
    if (address == ESC && n >= 2) address = src.ReadByte() & 0x7F;
    r.address = address;
    r.hasRxLine = true;

    std::size_t i = 0;
    std::uint8_t last = 0;
    bool sawEtx = false;
    while ((n = src.BytesWaiting()) > 0) {
        last = src.ReadByte();
        std::uint8_t stored = last;
        if (last == ESC && n >= 2) stored = src.ReadByte() & 0x7F;
        if (i == kBufferSize) {
            // No protocol frame comes near this length: drop the rest of it so
            // the next reply starts clean, and never write past the buffer.
            while (last != ETX && src.BytesWaiting() > 0) {
                last = src.ReadByte();
                if (last == ESC && src.BytesWaiting() > 0) src.ReadByte();
            }
            r.stored = i;
            r.status = ReplyStatus::Overlong;
            return r;
        }
        rx[i++] = stored;
        if (last == ETX) {
            sawEtx = true;
            break;
        }
    }
    r.stored = i;
    if (!sawEtx) {
        r.status = ReplyStatus::Incomplete;
        return r;
    }
    r.status = Check_LRC(unitId, rx, static_cast<int>(i) - 2) ? ReplyStatus::Good : ReplyStatus::BadLrc;
    return r;
}

}  // namespace kvx
