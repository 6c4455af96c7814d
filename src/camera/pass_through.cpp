/*
 * Turns the typed text into bytes, checks them and builds the payload, or returns the words for a
 * message box. The limit is checked before the carriage return is added, and the count byte is
 * taken after it.
 */
#include "camera/pass_through.h"

#include <QList>

#include "codec/command_code.h"

namespace kvx {

namespace {

CameraTransmit Refused(const char* title, const char* text) {
    CameraTransmit r;
    r.title = QString::fromLatin1(title);
    r.text = QString::fromLatin1(text);
    return r;
}

// Knows capital letters only, so the caller converts to upper case first; other characters give
// -1.
int HexValue(uint c) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (c >= 'A' && c <= 'F') return int(c - 'A') + 10;
    return -1;
}

}  // namespace

CameraTransmit BuildCameraTransmit(const QString& box, bool hex, bool carriageReturn, int camera) {
    std::vector<std::uint8_t> data;
    if (hex) {
        QString t = box.toUpper();
        t.remove(QLatin1Char(' '));
        const QList<uint> chars = t.toUcs4();
        if (chars.size() % 2 != 0)
            return Refused("Bad Hex TX String",
                           "The Hex Transmit String Must Have An EVEN Number Of Characters And Must Include "
                           "Leading Zeros.");
        for (qsizetype i = 0; i < chars.size(); i += 2) {
            const int high = HexValue(chars[i]);
            const int low = HexValue(chars[i + 1]);
            if (high < 0 || low < 0)
                return Refused("Bad Hex TX String",
                               "The Hex Transmit String Could Not Be Parsed. Be Sure To Only Use 0-9 and A-F.");
            data.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
    } else {
        // Going through UCS-4 makes a character outside the 16-bit range one "?" rather than two.
        for (uint c : box.toUcs4()) data.push_back(c <= 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t('?'));
    }

    if (data.size() > kMaxCameraBytes)
        return Refused("TX String Too Long", "The Transmit String Is Greater Than 80 Bytes.");
    // Eighty bytes fit only without the carriage return. The limit also keeps the count below
    // 0x80, so bit 7 is free to mark the camera.
    if (carriageReturn && data.size() == kMaxCameraBytes)
        return Refused("TX String Too Long", "With The Added CR The Transmit String Is Greater Than 80 Bytes.");

    CameraTransmit r;
    r.ok = true;
    // Built before the carriage return is appended, which keeps it out of the box.
    for (std::uint8_t b : data)
        r.boxText += hex ? QStringLiteral("%1 ").arg(unsigned(b), 2, 16, QLatin1Char('0')).toUpper()
                         : QString(QChar(char16_t(b)));
    if (carriageReturn) data.push_back(0x0D);
    const auto n = static_cast<std::uint8_t>(data.size());
    // Three data bytes give 0x03 for camera 0 and 0x83 for camera 1.
    r.payload = {+CommandCode::CmdCameraTransmit, static_cast<std::uint8_t>(camera == 1 ? n | 0x80u : n)};
    r.payload.insert(r.payload.end(), data.begin(), data.end());
    return r;
}

}  // namespace kvx
