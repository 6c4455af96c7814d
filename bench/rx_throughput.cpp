// Throughput of the receive path, beside the line's own ceiling at 115200 baud
// (11.52 KB/s):
//   1. in this process, on one core: bytes handed in chunks to the serial
//      port's buffer, the link's receive step on every notification, and every
//      good reply dispatched to the decoders the main window routes (the window
//      is not shown, so no painting is counted); for valid status replies, for
//      noise without an ETX and for random bytes;
//   2. with a path to kvx400: the program offscreen, online against a virtual
//      unit on a pseudo-terminal, first alone, then with noise filling the line
//      to its ceiling between the replies, then with single bytes written one
//      by one, each time its CPU use as a share of one core, beside a bare
//      poll()/read() loop given the same writes (the cost of a wake-up itself).
//   rx_throughput [path-to-kvx400] [seconds per program run, default 20]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <poll.h>
#include <random>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "link/serial_port.h"
#include "sim/clock.h"
#include "sim/virtual_unit.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

using namespace kvx;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr double kLineCeiling = 115200.0 / 10.0;  // bytes a second: 8 data bits, start and stop

class BenchPort final : public SerialPort {
public:
    bool Open(const QString&, qint32) override { return open_ = true; }
    bool IsOpen() const override { return open_; }
    void Write(std::span<const std::uint8_t>) override {}
    void Close() override { open_ = false; }
    OpenFailure LastOpenFailure() const override { return OpenFailure::None; }
    QString ErrorString() const override { return {}; }
    void Arrive(std::span<const std::uint8_t> bytes) { Receive(bytes); }

private:
    bool open_ = false;
};

class SilentMessages final : public Messages {
public:
    void Warning(QWidget*, const QString&, const QString&, const QString&) override {}
    QCoro::Task<bool> Ask(QWidget*, QString, QString) override { co_return false; }
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The poll replies of a unit whose position changes from reply to reply.
Bytes StatusReplies(std::size_t bytes) {
    sim::ManualClock clock;
    sim::UnitConfig config;
    sim::VirtualUnit unit(config, &clock);
    unit.Feed(EncodeRequest(1, Bytes{0x33, 0x10, 0x27, 0x00, 0xF0, 0xD8, 0xFF}));  // a long move
    Bytes out;
    const Bytes poll{0x31, 0, 0, 0, 0, 0, 0, 0};
    while (out.size() < bytes) {
        clock.Advance(100);
        const Bytes reply = unit.Feed(EncodeRequest(1, poll));
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return out;
}

Bytes Noise(std::size_t bytes, bool withControl) {
    std::mt19937 rng(7);
    Bytes out(bytes);
    for (auto& b : out) {
        b = std::uint8_t(rng());
        if (!withControl && (b == ETX || b == ACK)) b = 0x55;
    }
    return out;
}

struct Throughput {
    double mbPerS = 0;
    long good = 0;
};

Throughput Measure(BenchPort& port, Link& link, const Bytes& stream, std::size_t chunk) {
    long good = 0;
    auto conn = QObject::connect(&link, &Link::replyHandled, [&good] { ++good; });
    std::size_t fed = 0;
    const double start = ThreadCpuSeconds();
    double used = 0;
    while (used < 1.0) {
        for (std::size_t i = 0; i < stream.size(); i += chunk) {
            port.Arrive(std::span(stream).subspan(i, std::min(chunk, stream.size() - i)));
        }
        fed += stream.size();
        used = ThreadCpuSeconds() - start;
    }
    QObject::disconnect(conn);
    return {double(fed) / used / 1e6, good};
}

void InProcess() {
    // Random replies make the decoders say what they could not use; not here.
    QLoggingCategory::setFilterRules(QStringLiteral("kvx.*.warning=false"));
    QTemporaryDir scratch;
    BenchPort port;
    DeviceMap devices;
    SilentMessages messages;
    MainWindow window(port, devices, messages, scratch.filePath(QStringLiteral("KVX400.BIN")));
    Link& link = window.link();
    link.Open(QStringLiteral("bench"), 9600);
    link.SetUnitId(1);

    const Bytes replies = StatusReplies(1 << 20);
    const Bytes quiet = Noise(1 << 20, false);
    const Bytes random = Noise(1 << 20, true);
    struct Case {
        const char* name;
        const Bytes* stream;
        std::size_t chunk;
    };
    const Case cases[] = {
        {"valid status replies, 32-byte reads", &replies, 32},
        {"valid status replies, 1-byte reads", &replies, 1},
        {"noise without ETX, 32-byte reads", &quiet, 32},
        {"noise without ETX, 1-byte reads", &quiet, 1},
        {"random bytes, 32-byte reads", &random, 32},
    };
    std::printf("receive path in process (port buffer, deframer, link, decoders), one core:\n");
    for (const Case& c : cases) {
        const Throughput t = Measure(port, link, *c.stream, c.chunk);
        std::printf("  %-38s %8.2f MB/s  = %6.3f %% of a core at the line's %.2f KB/s%s\n", c.name, t.mbPerS,
                    100.0 * kLineCeiling / (t.mbPerS * 1e6), kLineCeiling / 1000.0,
                    t.good ? qPrintable(QStringLiteral(" (%1 good replies)").arg(t.good)) : "");
    }
    link.Close();
}

// What a benchmark writes to the line besides the unit's replies: `size` bytes
// of noise without an ACK or an ETX every `everyMs` milliseconds.
struct Writer {
    std::size_t size = 0;
    int everyMs = 1000;
};

struct LineRun {
    double cpuPercent = -1;
    double bytesPerS = 0;
    double writesPerS = 0;
};

// Runs `reader` for `seconds` while writer's bytes go to pty (from this thread's
// event loop); cpu() gives the reader's CPU seconds so far.
LineRun WithWriter(bench::Pty& pty, int seconds, const Writer& w, const std::function<double()>& cpu) {
    std::mt19937 rng(3);
    long bytes = 0;
    long writes = 0;
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    feeder.setInterval(w.everyMs);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        std::uint8_t b[256];
        for (std::size_t i = 0; i < w.size; ++i) {
            b[i] = std::uint8_t(rng());
            if (b[i] == ETX || b[i] == ACK) b[i] = 0x55;
        }
        pty.Write(b, w.size);
        bytes += long(w.size);
        ++writes;
    });
    const double before = cpu();
    QElapsedTimer t;
    t.start();
    if (w.size > 0) feeder.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    feeder.stop();
    const double elapsed = double(t.elapsed()) / 1000.0;
    return {100.0 * (cpu() - before) / elapsed, double(bytes) / elapsed, double(writes) / elapsed};
}

// kvx400 online against a unit on a pseudo-terminal, with writer's noise between the replies.
LineRun ProgramRun(const QString& program, int seconds, const Writer& w) {
    bench::Pty pty;
    sim::VirtualUnit unit;
    QObject::connect(&unit, &sim::VirtualUnit::output,
                     [&pty](const QByteArray& bytes) { pty.Write(bytes.constData(), std::size_t(bytes.size())); });
    QSocketNotifier notifier(pty.master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        for (;;) {
            const auto n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) break;
            const auto reply = unit.Feed(std::span(reinterpret_cast<const std::uint8_t*>(buf), std::size_t(n)));
            if (!reply.empty()) pty.Write(reply.data(), reply.size());
        }
    });
    QTemporaryDir work;
    QProcess proc;
    proc.setWorkingDirectory(work.path());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    proc.setProcessEnvironment(env);
    proc.start(program, {QStringLiteral("--device"), QStringLiteral("COM1=") + pty.path, QStringLiteral("--connect")});
    proc.waitForStarted();
    QEventLoop loop;
    QTimer::singleShot(6000, &loop, &QEventLoop::quit);  // online and settled
    loop.exec();
    const qint64 pid = proc.processId();
    LineRun run = WithWriter(pty, seconds, w, [pid] { return bench::ProcessCpuSeconds(pid); });
    if (proc.state() != QProcess::Running) {
        std::fprintf(stderr, "kvx400 is not running: %s\n", qPrintable(proc.errorString()));
        run.cpuPercent = -1;
    }
    proc.kill();
    proc.waitForFinished();
    return run;
}

// The least any reader pays: a thread that does nothing but poll() and read() the line.
LineRun BareReaderRun(int seconds, const Writer& w) {
    bench::Pty pty;
    std::atomic<bool> stop{false};
    std::atomic<double> used{0};
    std::thread reader([&] {
        const double start = ThreadCpuSeconds();
        while (!stop) {
            pollfd p{pty.slave, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[4096];
                [[maybe_unused]] auto n = ::read(pty.slave, buf, sizeof buf);
            }
            used = ThreadCpuSeconds() - start;
        }
    });
    const LineRun run = WithWriter(pty, seconds, w, [&used] { return used.load(); });
    stop = true;
    reader.join();
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InProcess();
    if (argc < 2) return 0;
    // Started from a scratch folder: the path must not depend on ours.
    const QString program = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 20;

    std::printf("kvx400 online against a virtual unit on a pseudo-terminal, %d s each; beside it a bare\n"
                "poll()/read() loop on the same writes, what every wake-up costs on this machine:\n",
                seconds);
    const LineRun alone = ProgramRun(program, seconds, {});
    std::printf("  polling alone:                                    kvx400 %5.2f %% of a core\n", alone.cpuPercent);
    struct Case {
        const char* name;
        Writer writer;
    };
    const Case cases[] = {
        {"noise at the line's ceiling, 23 bytes every 2 ms", {23, 2}},
        // A USB adapter hands on up to 62 bytes per 64-byte packet.
        {"noise at the line's ceiling, 57 bytes every 5 ms", {57, 5}},
        {"single bytes, one every ms", {1, 1}},
    };
    for (const Case& c : cases) {
        const LineRun ours = ProgramRun(program, seconds, c.writer);
        const LineRun bare = BareReaderRun(seconds, c.writer);
        std::printf("  %s (%.0f B/s, %.0f writes/s):\n      kvx400 %5.2f %% of a core (%+.2f %% over polling alone); "
                    "bare reader %5.2f %%\n",
                    c.name, ours.bytesPerS, ours.writesPerS, ours.cpuPercent, ours.cpuPercent - alone.cpuPercent,
                    bare.cpuPercent);
    }
    return 0;
}
