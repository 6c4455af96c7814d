/*
 * Reads and writes files by path and refuses whatever is not a regular file, such as a pipe or a
 * device. The name is looked at first, through at most one symbolic link, and an opened descriptor
 * is then checked against what that look found. Reading and in-place writing use such a
 * descriptor; saving instead fills a temporary file and renames it over the target. Failures come
 * back as text.
 */
#include "widgets/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

QString NotRegular(const char* what) {
    return QStringLiteral("not a regular file (%1)").arg(QString::fromLatin1(what));
}

QString KindWords(mode_t mode) {
    if (S_ISFIFO(mode)) return NotRegular("a named pipe");
    if (S_ISDIR(mode)) return NotRegular("a folder");
    if (S_ISCHR(mode)) return NotRegular("a character device");
    if (S_ISBLK(mode)) return NotRegular("a block device");
    if (S_ISSOCK(mode)) return NotRegular("a socket");
    if (S_ISLNK(mode)) return NotRegular("a link to a link");
    return NotRegular("of an unknown kind");
}

// The name a link points at, taken beside the link when it is relative.
QByteArray LinkTarget(const QByteArray& path) {
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(path.constData(), target.data(), std::size_t(target.size()));
    // readlink cuts a long target short without an error, so a result that fills the whole buffer
    // may be incomplete and counts as unreadable.
    if (n <= 0 || n >= target.size()) return {};
    target.truncate(qsizetype(n));
    if (target.startsWith('/')) return target;
    const qsizetype slash = path.lastIndexOf('/');
    // A link /a/b/link to ../c gives /a/b/../c; with no slash in the path, both names are relative
    // to the current directory.
    return slash < 0 ? target : path.left(slash + 1) + target;
}

struct Looked {
    FileLook look;
    QByteArray openName;  // the file itself: the link's target for a link
    struct stat st {};    // valid when look.kind is Regular
};

Looked Look(const QByteArray& path) {
    Looked r;
    r.openName = path;
    if (::lstat(path.constData(), &r.st) != 0) return r;  // Absent (or unreadable: the open says why)
    if (S_ISLNK(r.st.st_mode)) {
        r.openName = LinkTarget(path);
        if (r.openName.isEmpty()) {
            r.look = {FileKind::Other, NotRegular("an unreadable link")};
            return r;
        }
        // lstat again, not stat, so a second link is seen as a link and refused rather than
        // followed.
        if (::lstat(r.openName.constData(), &r.st) != 0) return r;  // a link to nothing: Absent
    }
    if (S_ISREG(r.st.st_mode)) r.look.kind = FileKind::Regular;
    else r.look = {FileKind::Other, KindWords(r.st.st_mode)};
    return r;
}

}  // namespace

QString SystemErrorText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

FileLook LookAtFile(const QString& path) { return Look(QFile::encodeName(path)).look; }

int OpenRegularFile(const QString& path, int flags, QString* why) {
    QString ignored;
    // Lets the code below set *why without testing for null each time.
    if (!why) why = &ignored;
    const Looked looked = Look(QFile::encodeName(path));
    if (looked.look.kind == FileKind::Other) {
        *why = looked.look.why;
        return -1;
    }
    const bool truncate = (flags & O_TRUNC) != 0;
    // O_TRUNC is held back until the opened file has passed its checks, so a refused file keeps
    // its contents. O_NONBLOCK keeps the open from waiting on a pipe put there after the look, and
    // O_NOFOLLOW makes a link in the last place of the path fail with ELOOP.
    const int openFlags = (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
    int fd = -1;
    do {
        fd = ::open(looked.openName.constData(), openFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A link where the look found a file: something was put in its place.
        *why = errno == ELOOP ? KindWords(S_IFLNK) : SystemErrorText(errno);
        return -1;
    }
    struct stat opened {};
    QString problem;
    // The name may have changed hands since the look, so the descriptor itself is examined; device
    // and inode together identify the file. Only after that is blocking mode restored and the
    // held-back truncation done, which needs a descriptor open for writing.
    if (::fstat(fd, &opened) != 0) problem = SystemErrorText(errno);
    else if (!S_ISREG(opened.st_mode)) problem = KindWords(opened.st_mode);
    else if (looked.look.kind == FileKind::Regular &&
             (opened.st_dev != looked.st.st_dev || opened.st_ino != looked.st.st_ino))
        problem = QStringLiteral("replaced while it was being opened");
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) problem = SystemErrorText(errno);
    else if (truncate && (flags & O_ACCMODE) != O_RDONLY && ::ftruncate(fd, 0) != 0) problem = SystemErrorText(errno);
    if (!problem.isEmpty()) {
        ::close(fd);
        *why = problem;
        return -1;
    }
    return fd;
}

FileBytes ReadRegularFile(const QString& path, qint64 maxBytes) {
    FileBytes r;
    const int fd = OpenRegularFile(path, O_RDONLY, &r.error);
    if (fd < 0) return r;
    // The size may not be known in advance (or change): read at most one byte
    // past the limit, into room made once for what the file says it holds.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) r.bytes.reserve(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1));
    constexpr qint64 kChunk = 1 << 16;
    for (;;) {
        // With maxBytes 100 and a file of 250 bytes, room is 101; once those are read, room is 0
        // and the loop ends with 101 bytes, one too many. A file of exactly 100 leaves room for
        // one more read, which returns 0.
        const qint64 room = maxBytes + 1 - r.bytes.size();
        if (room <= 0) break;
        const qsizetype at = r.bytes.size();
        r.bytes.resize(at + qsizetype(std::min(room, kChunk)));
        const ssize_t n = ::read(fd, r.bytes.data() + at, std::size_t(r.bytes.size() - at));
        if (n < 0 && errno == EINTR) {
            // Takes back the room added for this read, so that size() counts only bytes received.
            r.bytes.truncate(at);
            continue;
        }
        if (n < 0) r.error = SystemErrorText(errno);
        r.bytes.truncate(at + qsizetype(std::max<ssize_t>(n, 0)));
        if (n <= 0) break;
    }
    ::close(fd);
    if (r.ok() && r.bytes.size() > maxBytes) {
        r.tooLarge = true;
        r.error = QStringLiteral("larger than %1 bytes").arg(maxBytes);
    }
    // A partial or oversized read is dropped rather than handed over as the contents.
    if (!r.ok()) r.bytes.clear();
    return r;
}

namespace {
// Writes all of bytes to fd: 0, or the errno that stopped it.
int WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing counts as an I/O error, or the loop could spin forever.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += qsizetype(n);
    }
    return 0;
}
}  // namespace

// Replaces the file by rename, so a failure before that step leaves the old contents in place. For
// a link, its target is replaced and the link stays.
bool SaveRegularFile(const QString& path, const QByteArray& bytes, QString* why) {
    QString ignored;
    if (!why) why = &ignored;
    const Looked looked = Look(QFile::encodeName(path));
    if (looked.look.kind == FileKind::Other) {
        *why = looked.look.why;
        return false;
    }
    const QByteArray target = looked.openName;
    // Beside the target, since rename cannot cross file systems. mkostemp writes the name it chose
    // over the X's, so temp is the real name from then on.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = SystemErrorText(errno);
        return false;
    }
    // The file keeps its permissions; a new one gets what the umask leaves.
    mode_t mode = 0666;
    if (looked.look.kind == FileKind::Regular) {
        mode = looked.st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // mkostemp creates the file with mode 0600, and fchmod ignores the umask, hence the mask taken
    // off by hand: 0666 under umask 022 becomes 0644.
    int code = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (code == 0) code = WriteAll(fd, bytes);
    // The data must reach the disk before the rename gives it the target's name.
    if (code == 0 && ::fsync(fd) != 0) code = errno;
    // Closed even after an error, but the first error is the one reported.
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && ::rename(temp.constData(), target.constData()) != 0) code = errno;
    if (code != 0) {
        ::unlink(temp.constData());
        *why = SystemErrorText(code);
        return false;
    }
    return true;
}

// Writes into the existing file itself, which is emptied on opening, so a failure midway does not
// bring the old contents back as SaveRegularFile's order of steps would.
bool WriteRegularFile(const QString& path, const QByteArray& bytes, QString* why) {
    QString ignored;
    if (!why) why = &ignored;
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, why);
    if (fd < 0) return false;
    qsizetype done = 0;
    int code = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            code = n < 0 ? errno : EIO;
            break;
        }
        done += qsizetype(n);
    }
    if (::close(fd) != 0 && code == 0) code = errno;
    if (code != 0) *why = SystemErrorText(code);
    return code == 0;
}

}  // namespace kvx
