#pragma once
// The frames the program writes, read back by the codec's deframer:
//   STX | addr* | payload* | LRC* | ETX      (* stuffed; the LRC seeded with addr)
//   const SentFrame f = ReadRequest(port.writes.back());
//   QCOMPARE(f.Text(), QByteArray("81 02"));   // the payload as hex
//   f.address, f.payload                        // when f.readable
// A frame that is not one whole request with a good LRC is not readable; its
// Text() then names it with its bytes, so no comparison with a payload passes.
//   TxPayload("02 01 1B 82 03 03")             // an analyzer TX line, read the same way

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

#include "codec/deframer.h"
#include "codec/frame_codec.h"
#include "support/hex.h"

namespace kvx::test {

struct SentFrame {
    bool readable = false;
    std::uint8_t address = 0;
    std::vector<std::uint8_t> payload;  // code first, no LRC
    std::vector<std::uint8_t> wire;     // as written

    QByteArray Text() const { return readable ? ToHex(payload) : "unreadable frame " + ToHex(wire); }
};

inline SentFrame ReadRequest(std::span<const std::uint8_t> frame) {
    SentFrame out;
    out.wire.assign(frame.begin(), frame.end());
    if (frame.empty() || frame.front() != STX) return out;
    // The deframer reads a reply, which starts with an ACK where a request has its STX.
    FrameBuffer rx{};
    ReplyDeframer deframer(rx);
    deframer.Feed(ACK);
    std::size_t used = 1;
    while (used < frame.size() && !deframer.Feed(frame[used])) ++used;
    if (!deframer.Done()) deframer.EndOfInput();
    // A request's LRC is seeded with its own address.
    const DecodedReply r = deframer.Result(deframer.Result(0).address);
    if (r.status != ReplyStatus::Good || used + 1 != frame.size()) return out;
    out.readable = true;
    out.address = r.address;
    out.payload.assign(rx.begin(), rx.begin() + static_cast<std::ptrdiff_t>(r.stored - 2));  // LRC, ETX
    return out;
}

// An analyzer TX line's payload as hex bytes: the line is "02 <addr> <payload>
// <LRC> 03" with a stuffed byte written as "1B" and its value; empty unless the
// frame it stands for reads as a good request.
inline QStringList TxPayload(const QString& line) {
    std::vector<std::uint8_t> wire;
    const QStringList entries = line.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(entries[i].toUInt(nullptr, 16));
        const bool stuffed = b == ESC && i + 1 < entries.size();
        wire.push_back(b);
        if (stuffed) wire.push_back(static_cast<std::uint8_t>(entries[++i].toUInt(nullptr, 16) | 0x80));
    }
    const SentFrame frame = ReadRequest(wire);
    return frame.readable ? QString::fromLatin1(frame.Text()).split(' ') : QStringList{};
}

}  // namespace kvx::test
