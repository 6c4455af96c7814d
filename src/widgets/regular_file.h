#pragma once
// Every file the program reads or writes is opened here, and only when it is a
// regular file. A named pipe under a file's name would hold the window in
// open() or read() for ever, a device would be read or written as if it were
// ours. So a name is looked at before it is opened (a symbolic link is
// followed once: a link to a regular file is that file, a link to a link is
// refused), opened without blocking and without following a link again, and
// the file opened is looked at once more: it must be the same regular file.
//   QString why;
//   const FileBytes read = ReadRegularFile(path, 1 << 20);
//   if (!read.ok()) qWarning() << path << read.error;

#include <QByteArray>
#include <QString>

namespace kvx {

enum class FileKind {
    Absent,   // nothing stands under the name (or a link points at nothing)
    Regular,  // a regular file, or a link to one
    Other,    // a pipe, device, socket or folder, or a link to a link or to one of these
};

struct FileLook {
    FileKind kind = FileKind::Absent;
    // What a file of another kind is, in words: "not a regular file (a named pipe)".
    QString why;
};

// Looks at what stands under path without opening it.
FileLook LookAtFile(const QString& path);

// Opens path with the open(2) flags given (O_RDONLY, O_WRONLY, O_CREAT,
// O_TRUNC, O_EXCL), never blocking. Returns the descriptor (blocking again),
// or -1 with the reason in *why. O_TRUNC takes effect only once the file
// opened is known to be a regular file.
int OpenRegularFile(const QString& path, int flags, QString* why);

struct FileBytes {
    QByteArray bytes;
    QString error;     // empty when the file was read
    bool tooLarge = false;
    bool ok() const { return error.isEmpty(); }
};

// Reads a regular file of at most maxBytes. A larger file is refused
// (tooLarge) without reading more than one byte past the limit.
FileBytes ReadRegularFile(const QString& path, qint64 maxBytes);

// Writes bytes to path (created if absent, else truncated), a regular file
// only. False with the reason in *why (if given).
bool WriteRegularFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// Replaces path's content with bytes in one step: a new file beside it takes
// its name once written in full (through a link, the link's target is
// replaced). Refused when something other than a regular file stands under
// the name. False with the system's reason in *why (if given); nothing of a
// failed save is left behind.
bool SaveRegularFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// The system's words for an errno value.
QString SystemErrorText(int code);

}  // namespace kvx
