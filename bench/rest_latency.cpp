// What the receive step's rest costs in reply latency, and what it saves in
// wake-ups: the program's serial port (QtSerialPort over a pseudo-terminal) in
// this process, a writer thread playing the unit on the other end. Every 20 ms
// the writer sends a reply and notes the time; the latency is from that write
// to the port's receive notification. Cases: a clean line, noise at the line's
// ceiling (23 bytes every 2 ms, no ACK or ETX) between the replies, and replies
// cut in two writes 1 ms apart; each with the rest off and with rests of 4 and
// 8 ms (8 is the program's). Reports p50, p99 and the worst latency, the rests
// taken, and the main thread's wake-ups a second.
//   rest_latency [seconds per case, default 20]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "link/qt_serial_port.h"

using namespace kvx;
using Clock = std::chrono::steady_clock;

namespace {

long MainWakeUps() {
    QFile f(QStringLiteral("/proc/thread-self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const auto& line : f.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    return 0;
}

struct Case {
    const char* name;
    bool noise;
    bool split;
    int restMs;
};

struct Result {
    double p50 = 0, p99 = 0, worst = 0;
    std::size_t replies = 0;
    std::uint64_t rests = 0;
    double wakeUpsPerS = 0;
};

Result RunCase(const Case& c, int seconds) {
    bench::Pty pty;
    QtSerialPort port;
    port.SetRestMs(c.restMs);
    if (!port.Open(pty.path, 115200)) return {};
    std::atomic<std::int64_t> sentNs{0};
    std::vector<double> latencyMs;
    QObject::connect(&port, &SerialPort::receiveNotification, [&] {
        const auto now = Clock::now().time_since_epoch().count();
        const auto sent = sentNs.load();
        if (sent > 0) latencyMs.push_back(double(now - sent) / 1e6);
        port.DiscardInput();
    });
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::mt19937 rng(5);
        static const std::uint8_t reply[] = {0x06, 0x01, 0x31, 0x1B, 0x82, 0x1B, 0x9B, 0x29, 0x03};
        auto next = Clock::now() + std::chrono::milliseconds(100);
        int tick = 0;
        while (!stop) {
            std::this_thread::sleep_until(next);
            next += std::chrono::milliseconds(c.noise ? 2 : 20);
            tick += c.noise ? 2 : 20;
            if (c.noise) {
                std::uint8_t b[23];
                for (auto& x : b) {
                    x = std::uint8_t(rng());
                    if (x == 0x03 || x == 0x06) x = 0x55;
                }
                pty.Write(b, sizeof b);
            }
            if (tick % 20 != 0) continue;
            if (c.split) {
                pty.Write(reply, 4);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sentNs = Clock::now().time_since_epoch().count();
                pty.Write(reply + 4, sizeof reply - 4);
            } else {
                sentNs = Clock::now().time_since_epoch().count();
                pty.Write(reply, sizeof reply);
            }
        }
    });
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    latencyMs.clear();
    const long w0 = MainWakeUps();
    const auto rests0 = port.Rests();
    QElapsedTimer t;
    t.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    Result r;
    r.wakeUpsPerS = double(MainWakeUps() - w0) / (double(t.elapsed()) / 1000.0);
    r.rests = port.Rests() - rests0;
    stop = true;
    writer.join();
    port.Close();
    std::sort(latencyMs.begin(), latencyMs.end());
    r.replies = latencyMs.size();
    if (!latencyMs.empty()) {
        r.p50 = latencyMs[latencyMs.size() / 2];
        r.p99 = latencyMs[std::min(latencyMs.size() - 1, latencyMs.size() * 99 / 100)];
        r.worst = latencyMs.back();
    }
    return r;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 20;
    const Case cases[] = {
        {"clean line, rest off", false, false, 0},
        {"clean line, rest 8 ms", false, false, 8},
        {"noise, rest off", true, false, 0},
        {"noise, rest 4 ms", true, false, 4},
        {"noise, rest 8 ms", true, false, 8},
        {"replies cut in two 1 ms apart, rest off", false, true, 0},
        {"replies cut in two 1 ms apart, rest 8 ms", false, true, 8},
    };
    std::printf("reply latency, write to receive notification, a reply every 20 ms, %d s a case:\n", seconds);
    std::printf("  %-44s %8s %8s %8s %8s %8s %10s\n", "", "replies", "p50 ms", "p99 ms", "worst", "rests", "wake-ups/s");
    for (const Case& c : cases) {
        const Result r = RunCase(c, seconds);
        std::printf("  %-44s %8zu %8.3f %8.3f %8.3f %8llu %10.0f\n", c.name, r.replies, r.p50, r.p99, r.worst,
                    static_cast<unsigned long long>(r.rests), r.wakeUpsPerS);
    }
    return 0;
}
