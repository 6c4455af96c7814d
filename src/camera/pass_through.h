#pragma once
// Bytes for a camera's serial line, typed in its TX box as hexadecimal or as
// text, checked and framed as CmdCameraTransmit:
//   62 | n (bit 7 set for camera 2) | n data bytes (the carriage return included)

#include <QString>

#include <cstdint>
#include <vector>

namespace kvx {

inline constexpr std::size_t kMaxCameraBytes = 80;

struct CameraTransmit {
    bool ok = false;
    // When refused: the message box's title and text.
    QString title;
    QString text;
    // When accepted: the frame's payload and what the TX box shows now (hex as
    // "1B 4A ", text as the characters sent; the carriage return not shown).
    std::vector<std::uint8_t> payload;
    QString boxText;
};

// camera 0 or 1. Text goes one byte per character in Latin-1; a character
// Latin-1 lacks goes as "?". Hex takes pairs of 0-9/A-F (either case), spaces
// ignored.
CameraTransmit BuildCameraTransmit(const QString& box, bool hex, bool carriageReturn, int camera);

}  // namespace kvx
