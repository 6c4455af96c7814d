/*
 * Builds outgoing frames, writes frames in both directions as hex text, and decodes replies by
 * driving a ReplyDeframer. The checksum is an XOR over a seed and the unstuffed payload, so it is
 * taken before stuffing on the way out and after unstuffing on the way in.
 */
#include "codec/frame_codec.h"

#include "codec/deframer.h"

#include <cstdio>

namespace kvx {

std::uint8_t Calc_LRC(std::uint8_t seed, std::span<const std::uint8_t> payload) {
    std::uint8_t lrc = seed;
    for (auto b : payload) lrc ^= b;
    return lrc;
}

// The index last is inclusive and must cover the LRC, which cancels the rest: unit 01 with payload
// 31 has LRC 30, and 01 ^ 31 ^ 30 = 0.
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
    // Worst case: start and ETX take one byte each, while address, LRC and every payload byte may
    // double.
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
    // The LRC comes in with the payload; only the ETX is added here.
    s += "03";
    return s;
}

std::string FormatRxLine(std::uint8_t address, std::span<const std::uint8_t> stored) {
    std::string s;
    AppendHex(s, ACK);
    AppendHex(s, address);
    // Stored bytes are already unstuffed and include any ETX received, so none is appended.
    for (auto b : stored) AppendHex(s, b);
    return s;
}

DecodedReply DecodeReply(std::span<const std::uint8_t> waiting, std::uint8_t unitId,
                         std::span<std::uint8_t, kBufferSize> rx) {
    ReplyDeframer d(rx);
    for (const std::uint8_t b : waiting)
        if (d.Feed(b)) break;
    if (!d.Done()) d.EndOfInput();
    return d.Result(unitId);
}

DecodedReply DecodeReply(ByteSource& src, std::uint8_t unitId, std::span<std::uint8_t, kBufferSize> rx) {
    ReplyDeframer d(rx);
    // Stops right after the ETX, leaving later bytes in the source; a moment with nothing waiting
    // ends the reply as it stands.
    while (src.BytesWaiting() > 0)
        if (d.Feed(src.ReadByte())) break;
    if (!d.Done()) d.EndOfInput();
    return d.Result(unitId);
}

}  // namespace kvx
