/*
 * Turns RTF bytes into the text, formats and images of a QTextDocument in one forward pass. Run()
 * checks the opening and calls Step() until the document's group closes, an error is set or the
 * budget is spent. A stack of groups holds the formatting and the destination that decides what
 * becomes of each character, so a closing brace brings back what held before. Visible text gathers
 * in pending_ and enters the document through Flush(), which has to run before a block or picture
 * is inserted, or the order would be lost. A spent budget ends the read early but still counts as
 * success.
 */
#include "help/rtf_reader.h"

#include "help/rtf_code_pages.h"
#include "help/rtf_state.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kvx {

using namespace rtf;

namespace {

struct Group {
    CharState ch;
    ParState par;
    Dest dest = Dest::Text;
    int uc = 1;
};

// A control word with its number. name is a view into the input or a literal and must not outlive
// it.
struct Word {
    std::string_view name;
    bool hasParam = false;
    int param = 0;
    // Tells \b0, which switches bold off, from \b and \b1, which switch it on.
    bool Off() const { return hasParam && param == 0; }
};

// A \pict group being read: its kind, its data (hexadecimal digits or \bin
// bytes) and the size it asks to be shown at.
struct Picture {
    // Stays Other until \pngblip or \jpegblip is read, and a picture of kind Other is not shown.
    enum class Kind : std::uint8_t { Other, Png, Jpeg } kind = Kind::Other;
    QByteArray data;
    int nibble = -1;  // the high half of a byte whose low half is still to come
    int goalWidth = 0;  // \picwgoal, \pichgoal: the size to show, in twips (none: the picture's own)
    int goalHeight = 0;
    int scaleX = 100;  // per cent
    int scaleY = 100;
    bool hidden = false;
    std::size_t depth = 0;  // the group count at which the \pict group closes
};

// Reads one document and is then used up: Run() does not reset the error, the budget counts or the
// tables, so each read needs a new Parser.
class Parser {
public:
    Parser(QByteArrayView data, QTextDocument& doc, RtfBudget budget)
        : data_(data), doc_(doc), cursor_(&doc), budget_(budget) {}

    RtfReadResult Run() {
        doc_.clear();
        doc_.setUndoRedoEnabled(false);  // a read is not an edit to undo, and undo costs time
        cursor_ = QTextCursor(&doc_);
        cursor_.beginEditBlock();  // one layout at the end, not one per insertion
        // A base group below the document's own, so Cur() still has a group to return after the
        // last '}' is popped.
        groups_.assign(1, Group{});
        std::size_t start = 0;
        while (start < Size() && (Byte(start) == ' ' || Byte(start) == '\t' || Byte(start) == '\r' || Byte(start) == '\n'))
            ++start;
        if (!QByteArrayView(data_).sliced(qsizetype(start)).startsWith("{\\rtf")) return Fail(QStringLiteral("not RTF"));
        // The opening brace is left for Step(), which pushes the document's own group for it.
        pos_ = start;
        while (!done_ && error_.isEmpty() && pos_ < Size()) Step();
        // The input ended before the outermost group closed. Bytes after that group are not looked
        // at, since done_ stops the loop first.
        if (error_.isEmpty() && !done_) error_ = QStringLiteral("cut short");
        Flush();
        cursor_.setBlockFormat(ToBlockFormat(groups_.back().par));
        cursor_.endEditBlock();
        if (!error_.isEmpty()) return Fail(error_);
        return {true, {}, cut_};
    }

private:
    std::size_t Size() const { return std::size_t(data_.size()); }
    std::uint8_t Byte(std::size_t i) const { return std::uint8_t(data_[qsizetype(i)]); }
    Group& Cur() { return groups_.back(); }
    static RtfReadResult Fail(const QString& why) { return {false, why, false}; }

    void Step() {
        const std::uint8_t c = Byte(pos_++);
        // The mark of \* holds only for a control word that follows it directly.
        if (c != '\\') starred_ = false;
        switch (c) {
        case '{':
            skip_ = 0;
            // The base group is in the size, so exactly kMaxRtfDepth nested braces are let
            // through.
            if (int(groups_.size()) > kMaxRtfDepth) {
                error_ = QStringLiteral("nested deeper than %1 groups").arg(kMaxRtfDepth);
                return;
            }
            groups_.push_back(Cur());
            return;
        case '}':
            skip_ = 0;
            if (Cur().dest == Dest::FontTable) CommitFont();
            // Groups nested inside \pict inherit its destination; the depth test keeps their
            // closing braces from ending the picture too soon.
            if (Cur().dest == Dest::Picture && groups_.size() == picture_.depth) ShowPicture();
            groups_.pop_back();
            if (groups_.size() <= 1) done_ = true;  // the document's own group closed
            return;
        case '\\': Control(); return;
        case '\r':
        case '\n': return;
        case '\t': Text(u'\t'); return;
        default:
            if (Cur().dest == Dest::Picture) return PictureDigit(c);
            if (c < 0x80) return Text(char16_t(c));
            return CodePageByte(c);
        }
    }

    // Runs with pos_ just after the backslash. A letter starts a control word; anything else is a
    // symbol of one character.
    void Control() {
        if (pos_ >= Size()) {
            error_ = QStringLiteral("cut short");
            return;
        }
        const std::uint8_t c = Byte(pos_);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            ControlWord(ReadWord());
            return;
        }
        ++pos_;
        if (c != '*') starred_ = false;
        switch (c) {
        case '\\':
        case '{':
        case '}': Text(char16_t(c)); return;
        case '\'': HexByte(); return;
        case '*':
            // An ignorable destination: skipped unless the word is one this reader shows.
            starred_ = true;
            // Kept so that ControlWord() can undo the skip for \*\shppict. Any other starred word
            // leaves Skip in place until the group closes.
            starredDest_ = Cur().dest;
            Cur().dest = Dest::Skip;
            return;
        case '~': Text(u'\u00A0'); return;
        case '_': Text(u'\u2011'); return;
        case '\r':
        // A backslash at a line end means \par; going through ControlWord() makes it obey skipping
        // and hidden text as the word does.
        case '\n': ControlWord(Word{"par"}); return;
        default: return;  // \- optional hyphen, \| \: index marks and unknown symbols
        }
    }

    // Reads the letters, an optional signed number and one space after them: "\li-720 x" gives li
    // with -720 and leaves "x" as text. A '-' without a digit behind it is not consumed. Letters
    // past the 32nd are consumed but not kept.
    Word ReadWord() {
        const std::size_t begin = pos_;
        while (pos_ < Size() && ((Byte(pos_) >= 'a' && Byte(pos_) <= 'z') || (Byte(pos_) >= 'A' && Byte(pos_) <= 'Z')))
            ++pos_;
        Word w;
        w.name = std::string_view(data_.data() + begin, std::min<std::size_t>(pos_ - begin, 32));
        bool negative = false;
        if (pos_ + 1 < Size() && Byte(pos_) == '-' && Byte(pos_ + 1) >= '0' && Byte(pos_ + 1) <= '9') {
            negative = true;
            ++pos_;
        }
        long long value = 0;
        while (pos_ < Size() && Byte(pos_) >= '0' && Byte(pos_) <= '9') {
            w.hasParam = true;
            // Capped at every digit so that no run of digits overflows; the clamp below then
            // brings it into int, so 99999999999 ends as 2147483647.
            value = std::min<long long>(value * 10 + (Byte(pos_) - '0'), 1LL << 32);
            ++pos_;
        }
        if (negative) value = -value;
        w.param = int(std::clamp<long long>(value, -2147483647LL - 1, 2147483647LL));
        if (pos_ < Size() && Byte(pos_) == ' ') ++pos_;  // the delimiting space belongs to the word
        return w;
    }

    void HexByte() {
        if (pos_ + 2 > Size()) {
            error_ = QStringLiteral("cut short");
            return;
        }
        const int hi = HexDigit(Byte(pos_));
        const int lo = HexDigit(Byte(pos_ + 1));
        if (hi < 0 || lo < 0) return;  // not an escape after all; the bytes are read as text
        pos_ += 2;
        if (Cur().dest == Dest::Picture) return;  // pictures are hexadecimal digits, not escapes
        // \'e9 gives 14 << 4 | 9 = 233, which is é in Windows-1252.
        CodePageByte(std::uint8_t(hi << 4 | lo));
    }

    // A byte in the code page of the current font, or of the document.
    void CodePageByte(std::uint8_t b) {
        if (skip_ > 0) {  // a \uN fallback counts bytes
            --skip_;
            return;
        }
        // Skipped bytes must not reach the decoder, where a lead byte would stay open and join
        // with the next shown byte.
        if (Cur().dest == Dest::Skip) return;
        // A font that names no page of its own has no entry here, and its text is read in the
        // document's page.
        const auto font = fontCodePages_.find(Cur().ch.font);
        const QString text = decoder_.Decode(font != fontCodePages_.end() ? font->second : docCodePage_, b);
        for (const QChar c : text) Text(c.unicode());
    }

    static int HexDigit(std::uint8_t b) {
        if (b >= '0' && b <= '9') return b - '0';
        if (b >= 'a' && b <= 'f') return b - 'a' + 10;
        if (b >= 'A' && b <= 'F') return b - 'A' + 10;
        return -1;
    }

    void ControlWord(const Word& w) {
        // Raw bytes may contain braces and backslashes, so they have to be stepped over even in a
        // skipped group, or they would be parsed as RTF.
        if (w.name == "bin") {  // raw bytes follow, whatever the destination
            const std::size_t n = std::size_t(std::max(w.param, 0));
            // Compared with what is left rather than by adding to pos_, so a huge count cannot
            // wrap around.
            if (n > Size() - pos_) {
                error_ = QStringLiteral("cut short");
                return;
            }
            if (Cur().dest == Dest::Picture) picture_.data += QByteArrayView(data_).sliced(qsizetype(pos_), qsizetype(n));
            pos_ += n;
            return;
        }
        if (starred_) {
            starred_ = false;
            if (w.name == "shppict" && starredDest_ == Dest::Text) {  // the picture Word prefers
                Cur().dest = Dest::Text;
                return;
            }
        }
        if (skip_ > 0) {  // a \uN fallback written as a control word
            --skip_;
            return;
        }
        Group& g = Cur();
        if (g.dest == Dest::Skip) return;
        if (g.dest == Dest::Picture) return PictureWord(w);
        if (w.name == "pict") {
            g.dest = Dest::Picture;
            picture_ = Picture{};
            picture_.hidden = g.ch.hidden;
            // Step() compares this with the group count at each '}' to find the end of this very
            // group.
            picture_.depth = groups_.size();
            return;
        }
        if (w.name == "fonttbl") {
            g.dest = Dest::FontTable;
            return;
        }
        if (w.name == "colortbl") {
            g.dest = Dest::ColorTable;
            nextColor_ = {};
            return;
        }
        if (IsSkippedDestination(w.name)) {
            g.dest = Dest::Skip;
            return;
        }
        if (g.dest == Dest::FontTable) {
            if (w.name == "f") fontIndex_ = w.param;
            // A character set without a page of its own clears the value, and CommitFont() then
            // stores no page for the font.
            if (w.name == "fcharset") fontCodePage_ = CodePageOfCharset(w.param);
            if (w.name == "cpg" && w.param > 0) fontCodePage_ = w.param;
            return;
        }
        if (g.dest == Dest::ColorTable) {
            const int v = std::clamp(w.param, 0, 255);
            if (w.name == "red") nextColor_.setRed(v);
            if (w.name == "green") nextColor_.setGreen(v);
            if (w.name == "blue") nextColor_.setBlue(v);
            if (w.name == "red" || w.name == "green" || w.name == "blue") colorGiven_ = true;
            return;
        }
        TextWord(g, w);
    }

    // Handles words in visible text. Formatting changes touch only the innermost group g; names
    // that match nothing are ignored.
    void TextWord(Group& g, const Word& w) {
        const std::string_view n = w.name;
        // Sections, pages and table rows all become plain paragraph ends; cells are parted by tabs
        // below.
        if (n == "par" || n == "sect" || n == "page" || n == "row") return g.ch.hidden ? void() : Paragraph();
        if (n == "line") return Text(u'\u2028');
        if (n == "tab" || n == "cell") return Text(u'\t');
        if (n == "u") {
            Unicode(w.param);
            // Set after Unicode(), because Text() would otherwise drop the character itself as its
            // own fallback.
            skip_ = g.uc;
            return;
        }
        if (n == "uc") g.uc = std::clamp(w.param, 0, 10);
        else if (n == "pard") g.par = ParState{};
        else if (n == "plain") {
            // \plain goes back to the font of \deff, not to the font index a new CharState starts
            // with.
            g.ch = CharState{};
            g.ch.font = defaultFont_;
        }
        else if (n == "b") g.ch.bold = !w.Off();
        else if (n == "i") g.ch.italic = !w.Off();
        else if (n == "ul" || n == "uld" || n == "uldb" || n == "ulw" || n == "uldash" || n == "ulth") g.ch.underline = !w.Off();
        else if (n == "ulnone") g.ch.underline = false;
        else if (n == "strike") g.ch.strike = !w.Off();
        else if (n == "v") g.ch.hidden = !w.Off();
        else if (n == "ansicpg" && w.param > 0) docCodePage_ = w.param;
        else if (n == "mac") docCodePage_ = 10000;
        else if (n == "pc") docCodePage_ = 437;
        else if (n == "pca") docCodePage_ = 850;
        else if (n == "super") g.ch.script = Script::Super;
        else if (n == "sub") g.ch.script = Script::Sub;
        else if (n == "nosupersub") g.ch.script = Script::Normal;
        else if (n == "fs") g.ch.halfPoints = std::clamp(w.hasParam ? w.param : 24, 2, 400);
        else if (n == "cf") g.ch.color = w.param;
        else if (n == "cb" || n == "highlight") g.ch.background = w.param;
        else if (n == "f") g.ch.font = w.param;
        else if (n == "deff") {
            // The current group is already open, so its font is set as well; groups opened later
            // copy it from there.
            defaultFont_ = w.param;
            g.ch.font = w.param;
        }
        else if (n == "ql") g.par.align = Qt::AlignLeft;
        else if (n == "qc") g.par.align = Qt::AlignHCenter;
        else if (n == "qr") g.par.align = Qt::AlignRight;
        else if (n == "qj") g.par.align = Qt::AlignJustify;
        else if (n == "li") g.par.leftIndent = w.param;
        else if (n == "ri") g.par.rightIndent = w.param;
        else if (n == "fi") g.par.firstIndent = w.param;
        else if (n == "sb") g.par.spaceBefore = w.param;
        else if (n == "sa") g.par.spaceAfter = w.param;
        else if (n == "tx" && g.par.tabs.size() < 64) g.par.tabs.push_back(w.param);
        else if (n == "emdash") Text(u'\u2014');
        else if (n == "endash") Text(u'\u2013');
        else if (n == "bullet") Text(u'\u2022');
        else if (n == "lquote") Text(u'\u2018');
        else if (n == "rquote") Text(u'\u2019');
        else if (n == "ldblquote") Text(u'\u201C');
        else if (n == "rdblquote") Text(u'\u201D');
        else if (n == "emspace" || n == "enspace" || n == "qmspace") Text(u' ');
    }

    void Unicode(int value) {
        int v = value < 0 ? value + 65536 : value;
        if (v < 0 || v > 0xFFFF) v = 0xFFFD;
        const char16_t c = char16_t(v);
        if (Cur().dest == Dest::Text && Cur().ch.hidden) return;
        if (Cur().dest != Dest::Text) {
            if (!QChar::isSurrogate(c)) Text(c);
            return;
        }
        if (QChar::isHighSurrogate(c)) {
            // Two high halves in a row: the first can no longer be completed and is replaced.
            if (high_) Append(u'\uFFFD');
            high_ = c;
            return;
        }
        if (QChar::isLowSurrogate(c) && high_) {
            AppendPair(high_, c);
            high_ = 0;
            return;
        }
        Text(QChar::isLowSurrogate(c) ? u'\uFFFD' : c);
    }

    // A character of the current destination (a \uN fallback is dropped).
    void Text(char16_t c) {
        if (skip_ > 0) {
            --skip_;
            return;
        }
        Group& g = Cur();
        switch (g.dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            if (c == u';')
                CommitFont();
            else
                fontName_ += QChar(c);
            return;
        case Dest::ColorTable:
            if (c == u';') {
                // An entry without any component means the default colour. It is stored as empty
                // rather than left out, so that the indices of \cf stay right: in
                // "{\colortbl;\red255\green0\blue0;}" entry 0 is empty and entry 1 is red.
                colors_.push_back(colorGiven_ ? std::optional<QColor>(nextColor_) : std::nullopt);
                nextColor_ = QColor(0, 0, 0);
                colorGiven_ = false;
            }
            return;
        case Dest::Picture: return;
        case Dest::Text: break;
        }
        if (g.ch.hidden) return;
        // Ordinary text follows a high surrogate, so its low half is not coming; U+FFFD takes its
        // place.
        if (high_) {
            high_ = 0;
            Append(u'\uFFFD');
        }
        if (c < 0x20 && c != u'\t') return;
        Append(c);
    }

    void Append(char16_t c) {
        // pending_ holds text of one format only, so a change of format sends the old run off
        // first.
        if (!pending_.isEmpty() && pendingState_ != Cur().ch) Flush();
        pendingState_ = Cur().ch;
        pending_ += QChar(c);
        // A run of text without end is put in the document in pieces the budget sees.
        if (pending_.size() >= kPieceChars) Flush();
        // Breaks an overlong paragraph into several blocks. At a high surrogate the break waits
        // for the next character, which keeps the pair in one block. A limit of 0 or less turns
        // this off.
        if (budget_.maxBlockCharacters > 0 && ++blockChars_ >= budget_.maxBlockCharacters && !QChar::isHighSurrogate(c)) {
            Flush();
            NewBlock();
        }
    }

    // The low half bypasses Append(), so no block break can fall between the two; the pair counts
    // as one character towards the block limit.
    void AppendPair(char16_t high, char16_t low) {
        Append(high);
        pending_ += QChar(low);
    }

    // Runs at ';' and again at each closing brace in the font table, which also catches an entry
    // without ';'. The second run finds no name and no page and changes nothing.
    void CommitFont() {
        const QString name = fontName_.trimmed();
        if (fontIndex_ >= 0 && !name.isEmpty()) fonts_[fontIndex_] = name;
        if (fontIndex_ >= 0 && fontCodePage_) fontCodePages_[fontIndex_] = *fontCodePage_;
        fontName_.clear();
        fontCodePage_.reset();
    }

    // Two digits make a byte: '8' waits in nibble, then '9' gives 8 << 4 | 9 = 0x89. An odd digit
    // at the end is never added.
    void PictureDigit(std::uint8_t c) {
        const int v = HexDigit(c);
        if (v < 0) return;  // white space between the digits
        if (picture_.nibble < 0) {
            picture_.nibble = v;
            return;
        }
        picture_.data += char(picture_.nibble << 4 | v);
        picture_.nibble = -1;
    }

    void PictureWord(const Word& w) {
        const std::string_view n = w.name;
        // Negative goals become 0, which ShowPicture() takes as no goal. The scales have their own
        // range from 1, so a scale of 0 cannot make the picture vanish.
        const int v = std::clamp(w.param, 0, 1 << 24);
        if (n == "pngblip") picture_.kind = Picture::Kind::Png;
        else if (n == "jpegblip") picture_.kind = Picture::Kind::Jpeg;
        else if (n == "emfblip" || n == "wmetafile" || n == "macpict" || n == "dibitmap" || n == "wbitmap")
            picture_.kind = Picture::Kind::Other;
        else if (n == "picwgoal") picture_.goalWidth = v;
        else if (n == "pichgoal") picture_.goalHeight = v;
        else if (n == "picscalex") picture_.scaleX = std::clamp(w.param, 1, 1000);
        else if (n == "picscaley") picture_.scaleY = std::clamp(w.param, 1, 1000);
    }

    // The picture just read, into the text at its place: PNG and JPEG that decode
    // and are not too large; any other picture is left out.
    void ShowPicture() {
        Picture pict = std::move(picture_);
        picture_ = Picture{};
        if (pict.kind == Picture::Kind::Other || pict.hidden || pict.data.isEmpty()) return;
        QBuffer buffer(&pict.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, pict.kind == Picture::Kind::Png ? "png" : "jpeg");
        // Asks for the dimensions before decoding, so a picture over the pixel limit is turned
        // away without its pixels being unpacked. The product is taken in 64 bits because two
        // large ints could overflow.
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > kMaxRtfPicturePixels) return;
        const QImage image = reader.read();
        if (image.isNull()) return;
        // The size to show: the goal in twips, else the picture's own, then scaled.
        constexpr double kTwipsPerPixel = 15.0;
        // 15 twips a pixel is 1440 twips an inch at 96 pixels an inch: \picwgoal1500 gives 100
        // pixels, and \picscalex50 makes that 50.
        const double w = pict.goalWidth > 0 ? pict.goalWidth / kTwipsPerPixel : image.width();
        const double h = pict.goalHeight > 0 ? pict.goalHeight / kTwipsPerPixel : image.height();
        QTextImageFormat format;
        // The running number gives each picture its own resource name; with a shared name a later
        // picture would replace an earlier one.
        const QString name = QStringLiteral("rtf-picture:%1").arg(++pictures_);
        doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        format.setName(name);
        format.setWidth(std::clamp(w * pict.scaleX / 100.0, 1.0, 8000.0));
        format.setHeight(std::clamp(h * pict.scaleY / 100.0, 1.0, 8000.0));
        // Text read before the picture has to go in first. This may spend the budget, hence the
        // test that follows.
        Flush();
        if (cut_) return;
        cursor_.insertImage(format);
        // A picture costs the layout as a run of text does.
        if (budget_.maxRuns >= 0 && ++runs_ >= budget_.maxRuns) Cut();
    }

    void Paragraph() {
        Flush();
        NewBlock();
    }

    void NewBlock() {
        // \par ends a paragraph, so the properties in force now belong to the block being left,
        // not to the new one. This comes before the cut_ test so that a paragraph cut short still
        // gets its format.
        cursor_.setBlockFormat(ToBlockFormat(Cur().par));
        blockChars_ = 0;
        if (cut_) return;
        cursor_.insertBlock();
        ++blocks_;
        if (budget_.maxBlocks >= 0 && blocks_ >= budget_.maxBlocks) Cut();
    }

    void Flush() {
        if (pending_.isEmpty() || cut_) return;
        if (budget_.maxCharacters >= 0) {
            // With a limit of 100000 and 99990 characters placed, 25 pending ones are trimmed to
            // 10 and the read is cut; those 10 are still inserted below. A negative limit means
            // none.
            const qsizetype room = budget_.maxCharacters - characters_;
            if (pending_.size() > room) {
                pending_.truncate(std::max<qsizetype>(room, 0));
                // The trim may have fallen inside a surrogate pair; a lone high half is taken off.
                if (!pending_.isEmpty() && pending_.back().isHighSurrogate()) pending_.chop(1);
                Cut();
            }
        }
        characters_ += pending_.size();
        cursor_.insertText(pending_, ToCharFormat(pendingState_, fonts_, colors_));
        pending_.clear();
        ++runs_;
        if (budget_.maxRuns >= 0 && runs_ >= budget_.maxRuns) Cut();
    }

    // The budget is spent: what is in the document is what is shown.
    void Cut() {
        // done_ stops the loop in Run() while error_ stays empty, so the result is ok with cut
        // set.
        cut_ = true;
        done_ = true;
    }

    static constexpr qsizetype kPieceChars = 4096;

    // A view, not a copy: the bytes must stay alive and unchanged for the whole read.
    QByteArrayView data_;
    QTextDocument& doc_;
    QTextCursor cursor_;
    RtfBudget budget_;
    bool cut_ = false;
    qsizetype characters_ = 0;
    int blocks_ = 0;
    int runs_ = 0;
    // Characters in the current block; NewBlock() sets it back to 0, unlike the counters above,
    // which run for the whole document.
    int blockChars_ = 0;
    std::size_t pos_ = 0;
    bool done_ = false;
    bool starred_ = false;  // a \* came just before
    Dest starredDest_ = Dest::Text;
    int docCodePage_ = kDefaultCodePage;
    std::map<int, int> fontCodePages_;  // by font index, for fonts that name one
    std::optional<int> fontCodePage_;   // of the font table entry being read
    CodePageDecoder decoder_;
    Picture picture_;
    int pictures_ = 0;
    QString error_;
    std::vector<Group> groups_;
    int skip_ = 0;        // \uN fallback characters still to drop
    char16_t high_ = 0;   // a high surrogate waiting for its low half
    QString pending_;     // text not yet in the document, all in pendingState_
    CharState pendingState_;
    int defaultFont_ = -1;
    FontTable fonts_;
    // Negative until the first \f in the font table, so a name that comes before any index is not
    // stored.
    int fontIndex_ = -1;
    QString fontName_;
    ColorTable colors_;
    QColor nextColor_{0, 0, 0};
    bool colorGiven_ = false;
};

}  // namespace

// doc is emptied before the first check, so its old content is lost even when the data is not RTF.
// After a later error it holds what was read up to that point; look at the result before showing
// it. Undo stays switched off in doc afterwards.
RtfReadResult ReadRtf(QByteArrayView data, QTextDocument& doc, RtfBudget budget) {
    return Parser(data, doc, budget).Run();
}

}  // namespace kvx
