#pragma once
// A reader for the rich-text (RTF) subset that help files use, into a
// QTextDocument: groups, paragraphs (\par, \pard, alignment, indents, spacing),
// \line, \tab, bold, italic, underline, strike-through, super- and subscript,
// font sizes, hidden text (\v, left out), the font and colour tables, \'hh bytes
// and 8-bit characters in the code page of their font (\fcharset, \cpg) or of
// the document (\ansicpg, \mac, \pc, \pca; Windows-1252 unless it says), \uN
// characters with their \ucN fallbacks, the common symbol words, \bin data, and
// PNG and JPEG pictures (\pict with \pngblip or \jpegblip, shown at their
// \picwgoal/\pichgoal size). Destinations it does not show (\*..., \stylesheet,
// \info, other picture kinds, headers and footers, field instructions, list
// tables) are skipped.
//
// It is a pure function of the bytes and never trusts them: every step consumes
// input, nesting is bounded, and a file that does not start with {\rtf, ends
// inside a group or nests deeper than kMaxRtfDepth is a failed read.

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace kvx {

inline constexpr int kMaxRtfDepth = 64;
// A picture larger than this (width times height) is left out rather than decoded.
inline constexpr qint64 kMaxRtfPicturePixels = 4096LL * 4096;

struct RtfReadResult {
    bool ok = false;
    QString error;  // what was wrong, when not ok
    bool cut = false;  // the budget ran out: doc holds the document's beginning
};

// How much of a document is read into doc at most (a negative value: no bound).
// Once a bound is reached the read ends there, successfully, with `cut` set.
struct RtfBudget {
    qsizetype maxCharacters = -1;
    int maxBlocks = -1;      // paragraphs
    int maxRuns = -1;        // pieces of text in a format of their own
    // A paragraph longer than this goes on in a new one (of the same format),
    // so that no paragraph is too long to lay out at once; not a cut.
    int maxBlockCharacters = -1;
};

// Replaces doc's content with the document in data. On failure doc holds what was
// read up to the fault; callers show it only when the read succeeded.
RtfReadResult ReadRtf(QByteArrayView data, QTextDocument& doc, RtfBudget budget = {});

}  // namespace kvx
