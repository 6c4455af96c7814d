/*
 * Turns the bytes of a control list file into a title and records of three fields, or into the
 * problem that made it unusable. ReadControlList loads the file under a size limit and passes its
 * bytes to ParseControlList, which turns away binary data, decodes the text, has
 * SplitControlListFields flatten it and then groups the fields by position. A line end separates
 * fields just as a comma does, so a record may span lines.
 */
#include "camera/control_list.h"

#include "widgets/regular_file.h"

#include <QStringDecoder>

namespace kvx {

namespace {

bool IsLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool EndsField(QChar c) { return c == QLatin1Char(',') || IsLineEnd(c); }

QString DecodeText(QByteArray data) {
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The assignment to QString is what runs the conversion, so hasError() has to be asked after
    // it. With Stateless, a sequence cut short at the end of the data counts as an error and leads
    // to Latin-1.
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(data);
}

}  // namespace

QStringList SplitControlListFields(const QString& text) {
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // True until a comma is passed, then true again after a line end. It tells a blank line from
    // an empty field: "A,\nB" gives "A", "" and "B", while "A\n\nB" gives "A" and "B".
    bool lineStart = true;
    for (;;) {
        while (i < n && IsBlank(text[i])) ++i;
        if (i >= n) {
            if (!lineStart) fields << QString();  // after a trailing comma
            break;
        }
        if (lineStart && IsLineEnd(text[i])) {  // a blank line
            ++i;
            continue;
        }
        QString value;
        if (text[i] == QLatin1Char('"')) {
            // A missing closing quote costs at most the rest of its own line, because the scan
            // also stops at a line end. Blanks inside the quotes are kept.
            const qsizetype start = ++i;
            while (i < n && text[i] != QLatin1Char('"') && !IsLineEnd(text[i])) ++i;
            value = text.mid(start, i - start);
            while (i < n && !EndsField(text[i])) ++i;  // the closing quote and anything after it
        } else {
            const qsizetype start = i;
            while (i < n && !EndsField(text[i])) ++i;
            value = text.mid(start, i - start).trimmed();
        }
        fields << value;
        if (i >= n) break;
        if (text[i] == QLatin1Char(',')) {
            ++i;
            lineStart = false;
        } else {
            if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            ++i;
            lineStart = true;
        }
    }
    return fields;
}

ControlListResult ParseControlList(const QByteArray& raw) {
    // The scan runs before the cut at 0x1A, so a zero byte after that mark still refuses the file.
    for (char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\r' && b != '\n' && b != 0x1A)
            return {std::nullopt, ControlListProblem::NotText, {}};
    }
    QByteArray data = raw;
    if (const qsizetype eof = data.indexOf('\x1A'); eof >= 0) data.truncate(eof);
    const QStringList fields = SplitControlListFields(DecodeText(data));
    if (fields.isEmpty()) return {std::nullopt, ControlListProblem::NoTitle, {}};

    ControlList list;
    list.title = fields.front();
    // There is at least the title here, so the subtraction cannot wrap. Eight fields leave seven
    // for records: two complete ones and an incomplete third.
    const auto records = std::size_t(fields.size() - 1);
    list.commandsInFile = records / 3;
    list.incompleteDropped = records % 3 != 0;
    // commandsInFile keeps the full count, from which ControlListCaption sees that entries was cut
    // short.
    const std::size_t kept = std::min(list.commandsInFile, kCclRows);
    list.entries.reserve(kept);
    for (std::size_t r = 0; r < kept; ++r) {
        const auto at = qsizetype(1 + 3 * r);
        list.entries.push_back({fields[at], fields[at + 1], fields[at + 2]});
    }
    return {std::move(list), ControlListProblem::None, {}};
}

ControlListResult ReadControlList(const QString& path) {
    const FileBytes read = ReadRegularFile(path, kMaxControlListBytes);
    if (read.tooLarge) return {std::nullopt, ControlListProblem::TooLarge, {}};
    if (!read.ok()) return {std::nullopt, ControlListProblem::Unreadable, read.error};
    return ParseControlList(read.bytes);
}

QString ControlListCaption(const ControlList& list) {
    if (list.commandsInFile <= kCclRows) return list.title;
    // One arg() for all three: a title holding "%1" stays as it is.
    return QStringLiteral("%1 (First %2 Of %3 Commands)")
        .arg(list.title, QString::number(kCclRows), QString::number(list.commandsInFile));
}

QString ControlListProblemText(ControlListProblem problem, const QString& fileName) {
    switch (problem) {
    case ControlListProblem::Unreadable:
        return QStringLiteral("Could Not Read %1").arg(fileName);
    case ControlListProblem::TooLarge:
        return QStringLiteral("%1 Is Too Large For A CCL File").arg(fileName);
    case ControlListProblem::NotText:
        return QStringLiteral("%1 Is Not A CCL Text File").arg(fileName);
    case ControlListProblem::NoTitle:
        return QStringLiteral("%1 Holds No CCL Title").arg(fileName);
    case ControlListProblem::None:
        break;
    }
    return QString();
}

}  // namespace kvx
