#pragma once
// PtyPair: a pseudo-terminal for end-to-end tests. The program opens SlavePath()
// through QSerialPort; the test plays the unit on the master side:
//   PtyPair pty;  QVERIFY(pty.IsOpen());
//   port.Open(pty.SlavePath(), 9600);
//   pty.Write(bytes);  auto got = pty.ReadFor(200);  pty.CloseMaster();  // unplug
// Also CpuSeconds(): this process's user+system CPU time, for idle checks.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QTest>

#include "support/fd_wait.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace kvx::test {

class PtyPair {
public:
    PtyPair() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slavePath_ = QString::fromLocal8Bit(ptsname(master_));
        termios t{};
        if (tcgetattr(master_, &t) == 0) {
            cfmakeraw(&t);
            tcsetattr(master_, TCSANOW, &t);
        }
    }
    ~PtyPair() { CloseMaster(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    bool IsOpen() const { return master_ >= 0 && !slavePath_.isEmpty(); }
    QString SlavePath() const { return slavePath_; }
    int MasterFd() const { return master_; }

    void Write(const QByteArray& bytes) const {
        if (master_ >= 0) [[maybe_unused]] auto n = ::write(master_, bytes.constData(), size_t(bytes.size()));
    }
    // What arrives within ms milliseconds, running the event loop meanwhile.
    QByteArray ReadFor(int ms) const { return ReadFrames(-1, ms); }
    // Reads until `count` ETX bytes arrived (count < 0: never) or ms passed.
    QByteArray ReadFrames(int count, int ms) const {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        for (;;) {
            char buf[512];
            for (;;) {
                const auto n = ::read(master_, buf, sizeof buf);
                if (n <= 0) break;
                out.append(buf, n);
            }
            if (count >= 0 && out.count('\x03') >= count) break;
            const auto left = ms - t.elapsed();
            if (left <= 0) break;
            WaitReadable(master_, int(left));
        }
        return out;
    }
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString slavePath_;
};

inline double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace kvx::test
