/*
 * Keeps the port and baud settings in a six-byte file and turns them into a window title and a
 * menu index. Loading first creates a missing file, then reads whatever is there; fields that
 * could not be read come back as 0, so callers pass the result through Repaired() before relying
 * on it. Reads and writes share Transfer(), which copes with partial and interrupted calls.
 */
#include "status/settings_file.h"

#include "widgets/regular_file.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kvx {

namespace {

constexpr int kNoBlock = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

QString SystemError(int code) { return SystemErrorText(code); }

// Reads or writes up to size bytes; how many went through.
template <class Io, class Buffer>
qint64 Transfer(int fd, Buffer* bytes, qint64 size, Io io) {
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = io(fd, bytes + done, static_cast<std::size_t>(size - done));
        // A signal can interrupt the call before any byte moves; that is no failure, so the same
        // range is tried again.
        if (n < 0 && errno == EINTR) continue;
        // Zero means end of file on a read. The count so far is returned, and callers compare it
        // with the size they need.
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace

PortSettings ParseSettings(std::span<const std::uint8_t> bytes) {
    // A field the file does not hold in full reads as 0.
    PortSettings s;
    // Each field is judged alone: the four bytes 03 00 80 25 give port 3 and baud rate 0.
    s.PortNumber = bytes.size() >= 2 ? qFromLittleEndian<std::int16_t>(bytes.data()) : std::int16_t(0);
    s.BaudRate = bytes.size() >= 6 ? qFromLittleEndian<std::int32_t>(bytes.data() + 2) : 0;
    return s;
}

Created CreateSettingsFile(const QString& path, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL makes the existence check and the creation a single step, so an existing file is
    // never overwritten here.
    const int created = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | kNoBlock, 0666);
    if (created < 0) {
        if (errno == EEXIST) return Created::Existed;
        if (error) *error = SystemError(errno);
        return Created::Failed;
    }
    unsigned char bytes[6];
    qToLittleEndian(std::int16_t(1), bytes);
    qToLittleEndian(std::int32_t(9600), bytes + 2);
    const bool written = Transfer(created, bytes, 6, ::write) == 6;
    // Saved because close() may change errno; a failed write is reported with its own code, a
    // failed close with the later one.
    const int code = errno;
    if (::close(created) != 0 || !written) {
        if (error) *error = SystemError(written ? errno : code);
        return Created::Failed;
    }
    return Created::New;
}

PortSettings LoadSettingsFile(const QString& path, QString* error) {
    // The result is not needed: whether the file is new, old or could not be created, the read
    // below decides what is returned.
    CreateSettingsFile(path, error);
    std::uint8_t bytes[6] = {};
    qint64 got = 0;
    QString why;
    const int fd = OpenRegularFile(path, O_RDONLY, &why);
    if (fd >= 0) {
        got = Transfer(fd, bytes, 6, ::read);
        ::close(fd);
    }
    return ParseSettings({bytes, static_cast<std::size_t>(got)});
}

bool WriteSettingsFile(const QString& path, PortSettings settings, QString* error) {
    unsigned char bytes[6];
    qToLittleEndian(settings.PortNumber, bytes);
    qToLittleEndian(settings.BaudRate, bytes + 2);
    QString why;
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, &why);
    if (fd < 0) {
        if (error) *error = why;
        return false;
    }
    const bool written = Transfer(fd, bytes, 6, ::write) == 6;
    const int code = errno;
    const bool closed = ::close(fd) == 0;
    if ((!written || !closed) && error) *error = SystemError(written ? errno : code);
    return closed && written;
}

PortSettings Repaired(PortSettings s) {
    // An unreadable file arrives as port 0 and rate 0 and leaves as 1 and 9600.
    if (s.PortNumber < 1 || s.PortNumber > 8) s.PortNumber = 1;
    // No serial port runs at zero or a negative rate.
    if (s.BaudRate <= 0) s.BaudRate = 9600;
    return s;
}

int BaudIndex(std::int32_t rate) {
    const auto it = std::find(kBaudRates.begin(), kBaudRates.end(), rate);
    return it == kBaudRates.end() ? -1 : static_cast<int>(it - kBaudRates.begin());
}

QString WindowTitle(PortSettings s, const QString& suffix) {
    return QStringLiteral("KVX-400 Remote Control Emulator Ver %1 Using COM%2 At %3%4")
        .arg(QString::number(double(ProgramVersion), 'f', 2))
        .arg(s.PortNumber)
        .arg(s.BaudRate)
        .arg(suffix);
}

}  // namespace kvx
