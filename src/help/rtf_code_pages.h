#pragma once
// Code pages of RTF text: the bytes of \'hh escapes and of 8-bit characters are
// in the document's code page (\ansicpg), or in their font's (\fcharset, \cpg).

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QStringDecoder;

namespace kvx::rtf {

inline constexpr int kDefaultCodePage = 1252;

// A byte of the Windows code pages 1250..1258 as a character (U+FFFD where the
// page leaves it undefined); none for other pages.
std::optional<char16_t> FromWindowsCodePage(int codePage, std::uint8_t b);

// The code page of a font's character set (\fcharsetN); none for the ANSI,
// default and symbol sets, whose text is in the document's page.
std::optional<int> CodePageOfCharset(int charset);

// Turns bytes of a code page into characters, one byte at a time: through Qt's
// converters where Qt has the page (a multi-byte page keeps a lead byte until
// its trail byte comes), else through the table of the Windows pages
// 1250..1258, else as Windows-1252.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // The characters that byte b completes (none while a multi-byte character is
    // still open).
    QString Decode(int codePage, std::uint8_t b);
    // Whether Qt converts codePage here (otherwise the table or Windows-1252 does).
    static bool QtHas(int codePage);

private:
    QStringDecoder* DecoderFor(int codePage);

    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;  // null: Qt has not the page
    int last_ = 0;  // the page of the previous byte; a change drops a half character
};

}  // namespace kvx::rtf
