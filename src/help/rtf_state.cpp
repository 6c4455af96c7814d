/*
 * Turns the reader's plain property values into Qt text formats and tells by exact word match
 * whether a destination is skipped. Both converters build a fresh format from their arguments and
 * keep nothing between calls. A font or colour index without a usable table entry leaves that
 * property unset, and paragraph measures are clamped before they are scaled to pixels.
 */
#include "help/rtf_state.h"

#include <algorithm>

namespace kvx::rtf {

namespace {

constexpr std::string_view kSkippedDestinations[] = {
    "stylesheet", "info", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
    "footerr", "footerf", "footnote", "fldinst", "listtable", "listoverridetable", "rsidtbl", "generator",
    "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "filetbl", "revtbl", "pn",
    "nonshppict", "bkmkstart", "bkmkend", "template", "xe", "tc", "txe", "annotation", "atnid",
    "atnauthor", "author", "title", "subject", "operator", "keywords", "comment", "doccomm", "userprops",
    "pgdsctbl", "protusertbl", "mmathPr", "buptim", "creatim", "printim", "revtim", "company",
};

// An index outside the table and an "auto" entry both give nullopt, so the caller sets no brush in
// either case.
std::optional<QColor> ColorAt(const ColorTable& colors, int index) {
    if (index < 0 || std::size_t(index) >= colors.size()) return std::nullopt;
    return colors[std::size_t(index)];
}

}  // namespace

bool IsSkippedDestination(std::string_view word) {
    return std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
           std::end(kSkippedDestinations);
}

QTextCharFormat ToCharFormat(const CharState& s, const FontTable& fonts, const ColorTable& colors) {
    QTextCharFormat f;
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    // Dividing by 2.0 keeps the half point: 24 gives 12 pt and 21 gives 10.5 pt.
    f.setFontPointSize(s.halfPoints / 2.0);
    if (s.script == Script::Super) f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (s.script == Script::Sub) f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (const auto c = ColorAt(colors, s.color)) f.setForeground(*c);
    if (const auto c = ColorAt(colors, s.background)) f.setBackground(*c);
    if (const auto it = fonts.find(s.font); it != fonts.end()) f.setFontFamilies({it->second});
    return f;
}

QTextBlockFormat ToBlockFormat(const ParState& p) {
    constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch at 96 dots
    QTextBlockFormat f;
    f.setAlignment(p.align);
    // 720 twips become 48 pixels; a negative indent becomes 0, and 20000 twips (about 1333 pixels)
    // is the most a file can ask for.
    f.setLeftMargin(std::clamp(p.leftIndent, 0, 20000) / kTwipsPerPixel);
    f.setRightMargin(std::clamp(p.rightIndent, 0, 20000) / kTwipsPerPixel);
    // Unlike the margins this may be negative, which hangs the first line to the left: -360 gives
    // -24 pixels.
    f.setTextIndent(std::clamp(p.firstIndent, -20000, 20000) / kTwipsPerPixel);
    f.setTopMargin(std::clamp(p.spaceBefore, 0, 20000) / kTwipsPerPixel);
    f.setBottomMargin(std::clamp(p.spaceAfter, 0, 20000) / kTwipsPerPixel);
    // A hanging first line ("1.<tab>text") tabs to the paragraph's indent, as word
    // processors do when no stop is set there.
    QList<QTextOption::Tab> tabs;
    for (int t : p.tabs) tabs << QTextOption::Tab(std::clamp(t, 0, 20000) / kTwipsPerPixel, QTextOption::LeftTab);
    // With leftIndent 720 and firstIndent -360 a stop is added at 48 pixels, unless the paragraph
    // already lists 720 itself.
    if (p.firstIndent < 0 && p.leftIndent > 0 && std::find(p.tabs.begin(), p.tabs.end(), p.leftIndent) == p.tabs.end())
        tabs << QTextOption::Tab(std::clamp(p.leftIndent, 0, 20000) / kTwipsPerPixel, QTextOption::LeftTab);
    // The added stop comes last in the list, so stops of 96 and 48 pixels are put back in
    // ascending order here.
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) {
        return a.position < b.position;
    });
    if (!tabs.isEmpty()) f.setTabPositions(tabs);
    return f;
}

}  // namespace kvx::rtf
