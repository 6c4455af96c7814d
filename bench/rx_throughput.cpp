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
//      by one, each time its CPU use as a share of one core.
//   rx_throughput [path-to-kvx400] [seconds per program run, default 20]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <random>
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
    bool Question(QWidget*, const QString&, const QString&) override { return false; }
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

// kvx400 online against a unit on a pseudo-terminal; `extra` writes more to the line.
double ProgramCpu(const QString& program, int seconds, const std::function<void(bench::Pty&)>& extra, int everyMs,
                  long* written) {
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
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    feeder.setInterval(everyMs);
    QObject::connect(&feeder, &QTimer::timeout, [&] { extra(pty); });
    const double before = bench::ProcessCpuSeconds(proc.processId());
    QElapsedTimer t;
    t.start();
    if (extra) feeder.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    feeder.stop();
    const double cpu = bench::ProcessCpuSeconds(proc.processId()) - before;
    const double elapsed = double(t.elapsed()) / 1000.0;
    if (written) *written = long(double(*written) / elapsed);
    proc.kill();
    proc.waitForFinished();
    return 100.0 * cpu / elapsed;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InProcess();
    if (argc < 2) return 0;
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::max(5, atoi(argv[2])) : 20;

    std::printf("kvx400 online against a virtual unit, %d s each:\n", seconds);
    const double alone = ProgramCpu(program, seconds, {}, 1000, nullptr);
    std::printf("  polling alone:                          %6.2f %% of a core\n", alone);
    // 23 bytes every 2 ms: 11.5 KB/s of noise (no ACK, no ETX) between the replies.
    long noiseRate = 0;
    std::mt19937 rng(3);
    const double noisy = ProgramCpu(
        program, seconds,
        [&](bench::Pty& pty) {
            std::uint8_t b[23];
            for (auto& x : b) {
                x = std::uint8_t(rng());
                if (x == ETX || x == ACK) x = 0x55;
            }
            pty.Write(b, sizeof b);
            noiseRate += 23;
        },
        2, &noiseRate);
    std::printf("  with %5ld B/s of noise between replies: %6.2f %% of a core (%+.2f %%)\n", noiseRate, noisy,
                noisy - alone);
    long singleRate = 0;
    const double single = ProgramCpu(
        program, seconds,
        [&](bench::Pty& pty) {
            const std::uint8_t b = 0x55;
            pty.Write(&b, 1);
            ++singleRate;
        },
        1, &singleRate);
    std::printf("  with %5ld single bytes a second:        %6.2f %% of a core (%+.2f %%)\n", singleRate, single,
                single - alone);
    return 0;
}
