// The jog pads and the move buttons under load, on the real serial path: the main
// window (offscreen) talks through QSerialPort to a virtual unit served on a
// pseudo-terminal by a thread of its own that timestamps every frame it receives.
//   - pointer movements on JogBox at 1000 per second with the button held (sent
//     ten at a time every 10 ms, so the loop's own wake-ups are not counted): the
//     frames per tick at the unit, and the CPU of the window's thread, beside the
//     same figures while idle and while the button is held still (the unit jogs
//     and the live display repaints just the same: the difference is the pad's);
//   - clicks of AbsoBut at random points of the tick: the time from the click to
//     the frame at the unit (median, 99th percentile).
//   motion_bench [seconds]   (default 20 per load phase)
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "link/qt_serial_port.h"
#include "sim/virtual_unit.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// A virtual unit on a pseudo-terminal, served by its own thread, which records
// the time and code of every frame that arrives.
class UnitThread {
public:
    UnitThread() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master_);
        unlockpt(master_);
        path_ = QString::fromLocal8Bit(ptsname(master_));
        termios t{};
        tcgetattr(master_, &t);
        cfmakeraw(&t);
        tcsetattr(master_, TCSANOW, &t);
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        thread_ = std::thread([this] { Serve(); });
    }
    ~UnitThread() {
        stop_ = true;
        thread_.join();
        ::close(slave_);
        ::close(master_);
    }
    QString Path() const { return path_; }
    struct Frame {
        double ms;
        std::uint8_t code;
    };
    std::vector<Frame> Frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }

private:
    void Serve() {
        kvx::sim::VirtualUnit unit;
        std::vector<std::uint8_t> frame;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            std::uint8_t buf[512];
            const auto n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            const double now = Ms(Clock::now());
            for (ssize_t i = 0; i < n; ++i) {
                frame.push_back(buf[i]);
                if (buf[i] != kvx::ETX) continue;
                // The code follows STX and the (possibly stuffed) address.
                const std::size_t at = frame.size() > 2 && frame[1] == kvx::ESC ? 3 : 2;
                std::lock_guard lock(mutex_);
                frames_.push_back({now, at < frame.size() ? frame[at] : std::uint8_t(0)});
                frame.clear();
            }
            const auto reply = unit.Feed(std::span<const std::uint8_t>(buf, std::size_t(n)));
            if (!reply.empty()) [[maybe_unused]] auto w = ::write(master_, reply.data(), reply.size());
        }
    }

    int master_ = -1;
    int slave_ = -1;  // held open so the master never reads as hung up
    QString path_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Frame> frames_;
};

void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct PhaseResult {
    double seconds = 0;
    double cpu = 0;  // fraction of one core
    std::size_t frames = 0;
    std::size_t polls = 0;
    double minGap = 0, medianGap = 0, maxGap = 0;
    long events = 0;
};

PhaseResult Analyse(UnitThread& unit, double from, double to, double cpu, long events) {
    PhaseResult r;
    r.seconds = (to - from) / 1000.0;
    r.cpu = cpu / r.seconds;
    r.events = events;
    std::vector<double> gaps;
    double last = -1;
    for (const auto& f : unit.Frames()) {
        if (f.ms < from || f.ms > to) continue;
        ++r.frames;
        if (f.code == 0x31) ++r.polls;
        if (last >= 0) gaps.push_back(f.ms - last);
        last = f.ms;
    }
    if (!gaps.empty()) {
        r.minGap = *std::min_element(gaps.begin(), gaps.end());
        r.maxGap = *std::max_element(gaps.begin(), gaps.end());
        r.medianGap = Percentile(gaps, 0.5);
    }
    return r;
}

void Print(const char* what, const PhaseResult& r) {
    std::printf("%s: %.1f s, %zu frames (%zu polls, %.2f per 100 ms tick), gaps min %.1f / median %.1f / max %.1f ms",
                what, r.seconds, r.frames, r.polls, double(r.frames) / (r.seconds * 10.0), r.minGap, r.medianGap,
                r.maxGap);
    if (r.events) std::printf(", %ld pointer events (%.0f per s)", r.events, double(r.events) / r.seconds);
    std::printf("; window thread CPU %.2f%% of one core\n", 100.0 * r.cpu);
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;

    UnitThread unit;
    QTemporaryDir dir;
    kvx::DeviceMap devices;
    devices.MapAll(unit.Path());
    kvx::QtSerialPort port;
    kvx::QtMessages messages;
    kvx::MainWindow window(port, devices, messages, dir.filePath(QStringLiteral("KVX400.BIN")));
    window.show();
    {
        QSignalSpy online(&window.Connection(), &kvx::ConnectionSequence::online);
        window.StartButton()->click();
        if (!online.wait(20000)) {
            std::fprintf(stderr, "the window did not go online\n");
            return 1;
        }
    }
    QWidget* pad = window.findChild<QWidget*>(QStringLiteral("JogBox"));
    Wait(1000);

    // Idle.
    double t0 = Ms(Clock::now()), c0 = ThreadCpuSeconds();
    Wait(seconds * 500);
    const PhaseResult idle = Analyse(unit, t0, Ms(Clock::now()), ThreadCpuSeconds() - c0, 0);

    // The button held still: the unit jogs and the live display follows it, with
    // no pointer events. The difference to the next phase is the pad's own cost.
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(150, 60), pad->mapToGlobal(QPointF(150, 60)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pad, &press);
    }
    Wait(500);
    t0 = Ms(Clock::now());
    c0 = ThreadCpuSeconds();
    Wait(seconds * 500);
    const PhaseResult held = Analyse(unit, t0, Ms(Clock::now()), ThreadCpuSeconds() - c0, 0);

    // Pointer movements at 1000 per second with the left button held.
    // Ten every 10 ms: the rate of a fast mouse without a wake-up of the loop per
    // event, whose cost would be the harness's rather than the pad's.
    long events = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    mover.setInterval(10);
    const auto started = Clock::now();
    QObject::connect(&mover, &QTimer::timeout, [&] {
        const auto due = long(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        for (; events < due; ++events) {
            const double phase = double(events % 1000) / 1000.0 * 6.283;
            const QPointF at(97.5 + 90 * std::cos(phase), 97.5 + 90 * std::sin(phase));
            QMouseEvent move(QEvent::MouseMove, at, pad->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(pad, &move);
        }
    });
    t0 = Ms(Clock::now());
    c0 = ThreadCpuSeconds();
    mover.start();
    Wait(seconds * 1000);
    mover.stop();
    const PhaseResult jog = Analyse(unit, t0, Ms(Clock::now()), ThreadCpuSeconds() - c0, events);
    {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 60), pad->mapToGlobal(QPointF(150, 60)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pad, &release);
    }
    Wait(500);

    // Move clicks at random points of the tick; each frame is awaited before the next click.
    auto* abso = window.findChild<QPushButton*>(QStringLiteral("AbsoBut"));
    std::vector<double> latencies;
    const int clicks = std::max(20, seconds * 3);
    for (int i = 0; i < clicks; ++i) {
        Wait(int(QRandomGenerator::global()->bounded(150, 260)));
        const std::size_t before = unit.Frames().size();
        const double clicked = Ms(Clock::now());
        abso->click();
        double arrived = -1;
        for (int tries = 0; tries < 100 && arrived < 0; ++tries) {
            Wait(5);
            const auto frames = unit.Frames();
            for (std::size_t k = before; k < frames.size(); ++k)
                if (frames[k].code == 0x33) arrived = frames[k].ms;
        }
        if (arrived >= 0) latencies.push_back(arrived - clicked);
    }

    Print("idle", idle);
    Print("button held still, unit jogging", held);
    Print("pointer moving, unit jogging", jog);
    std::printf("the pad's own share of 1000 pointer events per second: %.2f%% of one core\n",
                100.0 * (jog.cpu - held.cpu));
    // A CmdMoveAbsolute frame is 11 bytes or more: about 11.5 ms at 9600 baud, next to nothing on a pty.
    std::printf("AbsoBut click to its frame at the unit: median %.1f ms, p99 %.1f ms, max %.1f ms over %zu clicks "
                "(bound: one tick, 100 ms, plus the frame's own time)\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()), latencies.size());
    return 0;
}
