#pragma once
// The RTF reader's state and what it becomes in a QTextDocument: the character
// and paragraph properties a group carries, and the destinations the reader
// does not show.

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kvx::rtf {

// Destinations whose text is not shown (their groups are skipped whole).
bool IsSkippedDestination(std::string_view word);

enum class Dest : std::uint8_t { Text, Skip, FontTable, ColorTable, Picture };
enum class Script : std::uint8_t { Normal, Super, Sub };

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;  // \v: not shown
    Script script = Script::Normal;
    int halfPoints = 24;
    int color = 0;       // index into the colour table; 0 or absent: the default
    int background = 0;
    int font = -1;       // index into the font table
    bool operator==(const CharState&) const = default;
};

struct ParState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftIndent = 0;  // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    std::vector<int> tabs;  // \txN stops, twips from the left margin
};

using FontTable = std::map<int, QString>;
using ColorTable = std::vector<std::optional<QColor>>;  // none: "auto"

QTextCharFormat ToCharFormat(const CharState& s, const FontTable& fonts, const ColorTable& colors);
QTextBlockFormat ToBlockFormat(const ParState& p);

}  // namespace kvx::rtf
