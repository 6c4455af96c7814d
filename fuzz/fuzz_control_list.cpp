// Camera control lists on any file content: read from a file as the page reads
// them, the result is the parse of the bytes; a list holds at most kCclRows
// commands, as many as the file holds complete records up to that, each with
// its three fields, and its caption names its title.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "camera/control_list.h"
#include "fuzz_port.h"

using namespace kvx;

namespace {
QTemporaryDir* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ControlListResult parsed = ParseControlList(bytes);
    KVX_FUZZ_CHECK(parsed.list.has_value() == (parsed.problem == ControlListProblem::None));
    if (parsed.list) {
        const ControlList& list = *parsed.list;
        KVX_FUZZ_CHECK(list.entries.size() == std::min(list.commandsInFile, kCclRows));
        KVX_FUZZ_CHECK(ControlListCaption(list).startsWith(list.title));
        for (const CclEntry& e : list.entries) {
            KVX_FUZZ_CHECK(!e.Name.contains(QLatin1Char('\n')) && !e.Command.contains(QLatin1Char('\n')));
        }
    } else {
        KVX_FUZZ_CHECK(!ControlListProblemText(parsed.problem, QStringLiteral("X.CCL")).isEmpty());
    }

    const QString path = scratch->filePath(QStringLiteral("FUZZ.CCL"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(bytes);
    }
    const ControlListResult read = ReadControlList(path);
    KVX_FUZZ_CHECK(read.problem == parsed.problem);
    KVX_FUZZ_CHECK(read.list.has_value() == parsed.list.has_value());
    if (read.list) {
        KVX_FUZZ_CHECK(read.list->title == parsed.list->title);
        KVX_FUZZ_CHECK(read.list->entries == parsed.list->entries);
        KVX_FUZZ_CHECK(read.list->commandsInFile == parsed.list->commandsInFile);
    }
    return 0;
}
