// The settings loader on any file content: what it reads equals the file's
// bytes taken in memory, the repaired values are a menu port and a rate a port
// can run, and writing them back reads back the same.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include "fuzz_port.h"
#include "status/settings_file.h"

using namespace kvx;

namespace {
QTemporaryDir* scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    scratch = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = scratch->filePath(QString::fromLatin1(kSettingsFileName));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const PortSettings loaded = LoadSettingsFile(path);
    KVX_FUZZ_CHECK(loaded == ParseSettings({data, std::min<std::size_t>(size, 6)}));
    const PortSettings s = Repaired(loaded);
    KVX_FUZZ_CHECK(s.PortNumber >= 1 && s.PortNumber <= 8);
    KVX_FUZZ_CHECK(s.BaudRate > 0);
    const int index = BaudIndex(s.BaudRate);
    KVX_FUZZ_CHECK(index < 0 || kBaudRates[static_cast<std::size_t>(index)] == s.BaudRate);
    KVX_FUZZ_CHECK(WindowTitle(s, QStringLiteral(" Offline")).contains(QString::number(s.BaudRate)));
    KVX_FUZZ_CHECK(WriteSettingsFile(path, s));
    KVX_FUZZ_CHECK(LoadSettingsFile(path) == s);
    return 0;
}
