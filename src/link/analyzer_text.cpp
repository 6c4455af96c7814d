/*
 * Formats bytes as spaced hexadecimal by copying character pairs from a table built at compile
 * time into a string allocated once at its final length.
 */
#include "link/analyzer_text.h"

#include <array>

namespace kvx {

namespace {

// "00" .. "FF": the two characters of every byte value.
constexpr std::array<char16_t, 512> MakeHexPairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<char16_t, 512> t{};
    for (int b = 0; b < 256; ++b) {
        t[std::size_t(2 * b)] = char16_t(digits[b >> 4]);
        t[std::size_t(2 * b + 1)] = char16_t(digits[b & 0xF]);
    }
    return t;
}
constexpr std::array<char16_t, 512> kHexPairs = MakeHexPairs();

}  // namespace

QString AnalyzerText(std::span<const std::uint8_t> entries, bool trailingSpace) {
    // Without this return, an empty span with no trailing space would make the length below 0 - 1.
    if (entries.empty()) return {};
    // Three entries give 8 characters, or 9 with the trailing space; the code below must write
    // every one, since none is initialised.
    QString out(qsizetype(entries.size() * 3 - (trailingSpace ? 0 : 1)), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) *p++ = u' ';
        const char16_t* pair = kHexPairs.data() + 2 * std::size_t(entries[i]);
        *p++ = pair[0];
        *p++ = pair[1];
    }
    if (trailingSpace) *p = u' ';
    return out;
}

}  // namespace kvx
