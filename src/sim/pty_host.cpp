/*
 * Runs a line of virtual units behind a pseudo-terminal. Bytes read from the master go to the unit
 * line, which hands its replies back through the callback set in the constructor; what the
 * terminal does not take at once waits in a bounded buffer until the write notifier fires. Start()
 * needs a running Qt event loop afterwards, because both directions depend on socket notifiers.
 */
#include "sim/pty_host.h"

#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include "sim/sim_log.h"

namespace kvx::sim {

namespace {
QString SystemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool MakeRaw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return false;
    ::cfmakeraw(&t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

void SetCloseOnExec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }
}  // namespace

PtyHost::PtyHost(QObject* parent)
    : QObject(parent), line_([this](std::span<const std::uint8_t> bytes) { Write(bytes); }) {}

PtyHost::~PtyHost() { Close(); }

bool PtyHost::Start(QString* error) {
    Close();
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
        if (error) *error = SystemError("openpty");
        master_ = slave_ = -1;
        return false;
    }
    SetCloseOnExec(master_);
    SetCloseOnExec(slave_);
    char name[256] = {};
    if (!MakeRaw(master_) || !MakeRaw(slave_) || ::ptsname_r(master_, name, sizeof name) != 0 ||
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK) != 0) {
        // The reason is read before Close(), whose own system calls may change errno.
        if (error) *error = SystemError("pseudo-terminal set-up");
        Close();
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    // OnReadable() reads until the master has nothing left, so the descriptor must be non-blocking
    // by now or the loop would hang.
    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyHost::OnReadable);
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    // A terminal with room is writable all the time, so this notifier stays off unless bytes are
    // waiting.
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyHost::OnWritable);
    qCDebug(lcSim) << "serving" << line_.Units().size() << "unit(s) on" << slavePath_;
    return true;
}

void PtyHost::Close() {
    // The notifiers go before the descriptors they watch are closed.
    readNotifier_.reset();
    writeNotifier_.reset();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    pending_.clear();
}

void PtyHost::OnReadable() {
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            emit received(QByteArray(reinterpret_cast<const char*>(buf), n));
            line_.Feed({buf, static_cast<std::size_t>(n)});
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // Should not happen while the host holds the slave open; if it does,
        // look again later rather than be woken without pause.
        qCWarning(lcSim) << "pseudo-terminal read failed:" << std::strerror(errno);
        readNotifier_->setEnabled(false);
        // Close() may run within the 200 ms, hence the test for a notifier that still exists.
        QTimer::singleShot(200, this, [this] {
            if (readNotifier_) readNotifier_->setEnabled(true);
        });
        return;
    }
}

void PtyHost::Write(std::span<const std::uint8_t> bytes) {
    if (master_ < 0 || bytes.empty()) return;
    // Writing directly is allowed only with an empty queue; otherwise new bytes would overtake
    // older ones.
    if (pending_.isEmpty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n == static_cast<ssize_t>(bytes.size())) return;
        // A failed write returns -1 and counts as nothing sent, so the whole reply is queued.
        bytes = bytes.subspan(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    // With 65000 bytes waiting, 536 more fit under the limit of 65536 and the rest of the reply is
    // dropped.
    const qsizetype room = kMaxPendingWrite - pending_.size();
    if (room <= 0) return;
    pending_.append(reinterpret_cast<const char*>(bytes.data()),
                    std::min<qsizetype>(room, static_cast<qsizetype>(bytes.size())));
    writeNotifier_->setEnabled(true);
}

void PtyHost::OnWritable() {
    const ssize_t n = ::write(master_, pending_.constData(), static_cast<std::size_t>(pending_.size()));
    if (n > 0) pending_.remove(0, n);
    if (pending_.isEmpty()) writeNotifier_->setEnabled(false);
}

std::unique_ptr<PtyHost> StartSimulation(const SimOptions& options, QString* error) {
    auto host = std::make_unique<PtyHost>();
    for (const UnitConfig& c : options.UnitConfigs()) host->AddUnit(c);
    if (!host->Start(error)) return nullptr;
    return host;
}

}  // namespace kvx::sim
