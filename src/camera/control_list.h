#pragma once
// Camera control list files ("*.CCL"): a title, then records of three fields,
// Name, Format ("H" exactly for hexadecimal) and Command:
//   Demo Camera
//   "Zoom In, Fast", H, A0 21 07 FF
//   Home, T, HOME
// Fields end at a comma or a line end. A field that begins with a double quote
// runs to the next double quote (or its line's end) and may hold commas; an
// unquoted field loses its leading and trailing spaces. Blank lines are skipped.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace kvx {

struct CclEntry {
    QString Name;
    QString Format;
    QString Command;
    bool operator==(const CclEntry&) const = default;
};

// The table holds rows 0..100 per camera.
inline constexpr std::size_t kCclRows = 101;
// Far above any list of 101 commands of 80 bytes; a larger file is not a list
// and is refused before it is read.
inline constexpr qint64 kMaxControlListBytes = 256 * 1024;

struct ControlList {
    QString title;
    std::vector<CclEntry> entries;   // the first kCclRows complete records
    std::size_t commandsInFile = 0;  // complete records in the file
    bool incompleteDropped = false;  // a last record with fewer than three fields
};

enum class ControlListProblem { None, Unreadable, TooLarge, NotText, NoTitle };

struct ControlListResult {
    std::optional<ControlList> list;
    ControlListProblem problem = ControlListProblem::None;
    QString reason;  // the system's words for an unreadable file
};

// The fields of a list's text, in order.
QStringList SplitControlListFields(const QString& text);
// A whole file's bytes: UTF-8 when they are valid UTF-8, else Latin-1. Control
// characters other than tab, CR, LF and Ctrl-Z make it no text file; a Ctrl-Z
// (an old editor's end-of-file mark) ends the text.
ControlListResult ParseControlList(const QByteArray& data);
// Reads and parses the file at path, refusing one above kMaxControlListBytes.
ControlListResult ReadControlList(const QString& path);

// What the list's status label shows once the file is loaded.
QString ControlListCaption(const ControlList& list);
// What it shows when the file `fileName` is refused.
QString ControlListProblemText(ControlListProblem problem, const QString& fileName);

}  // namespace kvx
