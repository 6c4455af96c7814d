#pragma once
// The port and baud settings, kept in six bytes (port i16, baud i32, little-endian)
// in "KVX400.BIN" in the working directory.

#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace kvx {

inline constexpr char kSettingsFileName[] = "KVX400.BIN";
inline constexpr float ProgramVersion = 2.0f;
inline constexpr std::array<std::int32_t, 6> kBaudRates{9600, 14400, 19200, 28800, 38400, 57600};

struct PortSettings {
    std::int16_t PortNumber = 1;
    std::int32_t BaudRate = 9600;
    bool operator==(const PortSettings&) const = default;
};

enum class Created { New, Existed, Failed };
// Creates the file with COM1 at 9600 when nothing at all stands under its name
// (not even a dangling link), in one step. Failed, with the reason in *error
// (if given), when it could not be created.
Created CreateSettingsFile(const QString& path, QString* error = nullptr);
// Creates the file with COM1 at 9600 when nothing stands under its name, then
// reads it. Only a regular file (or a link to one) is read or written, and
// never with a blocking open: a pipe, a device or a directory in its place is
// unreadable and unwritable, and start-up goes on at once. A field the file
// does not hold (too short, unreadable) reads as 0, which Repaired() mends.
// When the file cannot be created, *error (if given) says why.
PortSettings LoadSettingsFile(const QString& path, QString* error = nullptr);
// False, with the reason in *error (if given), when the file cannot be written.
bool WriteSettingsFile(const QString& path, PortSettings settings, QString* error = nullptr);
// The file's bytes as settings: port i16 and baud i32, little-endian; a field
// that is not there in full is 0.
PortSettings ParseSettings(std::span<const std::uint8_t> bytes);

// A port outside 1..8 becomes 1; a baud rate of 0 or below becomes 9600; other
// rates stay as they are.
PortSettings Repaired(PortSettings settings);

// Index of a listed rate in the Baud menu, or -1.
int BaudIndex(std::int32_t rate);

// "KVX-400 Remote Control Emulator Ver 2.00 Using COM1 At 9600" + suffix.
QString WindowTitle(PortSettings settings, const QString& suffix);

}  // namespace kvx
