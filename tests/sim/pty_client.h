#pragma once
// The program's end of a PtyHost, opened with plain POSIX calls: raw,
// non-blocking. ReadReply() lets the event loop run (so the host can answer)
// until an ETX has arrived or the time is up.
//
//   PtyClient c(host.SlavePath());
//   c.Write(kvx::EncodeRequest(1, poll));
//   Bytes reply = c.ReadReply(1000);

#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include "support/fd_wait.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace kvx::simtest {

class PtyClient {
public:
    explicit PtyClient(const QString& path) {
        fd_ = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return;
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~PtyClient() { Close(); }
    PtyClient(const PtyClient&) = delete;
    PtyClient& operator=(const PtyClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool Write(const std::vector<std::uint8_t>& bytes) {
        return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    // Everything read up to and including the first ETX; what came in by the deadline otherwise.
    std::vector<std::uint8_t> ReadReply(int timeoutMs) {
        std::vector<std::uint8_t> out;
        QElapsedTimer t;
        t.start();
        for (;;) {
            std::uint8_t b;
            while (::read(fd_, &b, 1) == 1) {
                out.push_back(b);
                if (b == 0x03) return out;
            }
            const auto left = timeoutMs - t.elapsed();
            if (left <= 0) return out;
            kvx::test::WaitReadable(fd_, int(left));
        }
    }

private:
    int fd_ = -1;
};

}  // namespace kvx::simtest
