/*
 * Finds the network module relative to the program's directory, resolves its entry function and
 * has it make the connection.
 */
#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "net/tcp_stream.h"

namespace kvx {

std::unique_ptr<TcpStream> LoadedTcpStream(TcpStream::Handlers handlers, qint64 readBufferSize, QString* error) {
    // Loaded once and kept: the connections it made run its code until the end.
    static TcpStreamEntry entry = nullptr;
    // Set only on success, so a later call after a failure tries the load again.
    if (!entry) {
        const QString path =
            QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(KVX_NETWORK_MODULE)));
        // QLibrary's destructor does not unload, so the entry outlives this local object.
        QLibrary library(path);
        if (!library.load()) {
            *error = QStringLiteral("network endpoints need the program's network module, which did not load: %1")
                         .arg(library.errorString());
            return nullptr;
        }
        entry = reinterpret_cast<TcpStreamEntry>(library.resolve(kTcpStreamEntry));
        if (!entry) {
            *error = QStringLiteral("%1 is not the program's network module").arg(path);
            return nullptr;
        }
    }
    // The raw pointer from the entry becomes the caller's to delete.
    return std::unique_ptr<TcpStream>(entry(&handlers, readBufferSize));
}

}  // namespace kvx
