// The help files' RTF reader on any bytes: it ends, and a read within a budget
// stops at the budget: what it holds is the beginning of what the unbounded
// read holds, no longer than the budget allows, and says that it was cut.
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>

#include "fuzz_port.h"
#include "help/rtf_reader.h"

using namespace kvx;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false;*.warning=false");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument whole;
    const RtfReadResult all = ReadRtf(bytes, whole);
    KVX_FUZZ_CHECK(!all.cut);
    KVX_FUZZ_CHECK(all.ok == all.error.isEmpty());

    // A small budget, so inputs of a few kilobytes reach it.
    constexpr RtfBudget budget{64, 6, 12, -1};
    QTextDocument part;
    const RtfReadResult cut = ReadRtf(bytes, part, budget);
    KVX_FUZZ_CHECK(cut.ok == cut.error.isEmpty());
    // A cut read is a good read (of the beginning); one that is not cut is the whole read.
    if (cut.cut) KVX_FUZZ_CHECK(cut.ok);
    if (!cut.cut) KVX_FUZZ_CHECK(cut.ok == all.ok);
    KVX_FUZZ_CHECK(part.blockCount() <= budget.maxBlocks + 1);
    const QString partText = part.toPlainText();
    // Characters of text, the paragraph ends between them not counted.
    KVX_FUZZ_CHECK(partText.size() - (part.blockCount() - 1) <= budget.maxCharacters);
    // Long paragraphs split: the same text, in more paragraphs.
    QTextDocument split;
    const RtfReadResult splitRead = ReadRtf(bytes, split, RtfBudget{-1, -1, -1, 16});
    KVX_FUZZ_CHECK(splitRead.ok == all.ok && !splitRead.cut);
    if (all.ok) KVX_FUZZ_CHECK(split.toPlainText().remove(QLatin1Char('\n')) == whole.toPlainText().remove(QLatin1Char('\n')));
    if (all.ok && cut.ok) {
        const QString wholeText = whole.toPlainText();
        KVX_FUZZ_CHECK(wholeText.startsWith(partText));
        if (!cut.cut) KVX_FUZZ_CHECK(wholeText == partText);
    }
    return 0;
}
