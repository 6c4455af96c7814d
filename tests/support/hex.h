#pragma once
// Hex text for tests: Hex("02 01 31") gives the bytes, ToHex(bytes) "02 01 31".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace kvx::test {

inline std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> out;
    for (const auto& part : QByteArray(text).split(' '))
        if (!part.isEmpty()) out.push_back(static_cast<std::uint8_t>(part.toUInt(nullptr, 16)));
    return out;
}

inline QByteArray ToHex(const std::vector<std::uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()))
        .toHex(' ')
        .toUpper();
}

// The same bytes as a QByteArray, for writing to a pseudo-terminal.
inline QByteArray Raw(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace kvx::test
