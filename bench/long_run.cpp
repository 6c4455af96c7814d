// Weeks online without waiting weeks: kvx400's main window (hidden, so nothing is
// painted) in this process, fed a simulated 30 days of polling in compressed
// time. Every 100 ms of simulated time the link's poll tick sends the poll to a
// virtual unit on a simulated clock and the unit's reply comes straight back
// through the port's buffer, the receive step, the decoders, the status display,
// the link health and the analyzer's capture history; every 10 simulated
// minutes a move command sends the unit somewhere else. Pending events are
// processed every 1000 ticks. Reports this process's resident memory after 0,
// 100k, 1M and 2M frames and every simulated day, with the history's own
// memory and the frames it holds.
//   long_run [days, default 30]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <vector>

#include "analyzer/protocol_analyzer.h"
#include "bench_support.h"
#include "link/serial_port.h"
#include "sim/clock.h"
#include "sim/virtual_unit.h"
#include "ui/features.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

using namespace kvx;

namespace {

// The unit answers every frame at once; its reply is handed in after the send
// step returns, as a notification would come.
class SimPort final : public SerialPort {
public:
    explicit SimPort(sim::VirtualUnit& unit) : unit_(unit) {}
    bool Open(const QString&, qint32) override { return open_ = true; }
    bool IsOpen() const override { return open_; }
    void Write(std::span<const std::uint8_t> bytes) override {
        const auto reply = unit_.Feed(bytes);
        pending_.insert(pending_.end(), reply.begin(), reply.end());
    }
    void Close() override { open_ = false; }
    OpenFailure LastOpenFailure() const override { return OpenFailure::None; }
    QString ErrorString() const override { return {}; }
    void Deliver() {
        if (pending_.empty()) return;
        Receive(pending_);
        pending_.clear();
    }

private:
    sim::VirtualUnit& unit_;
    std::vector<std::uint8_t> pending_;
    bool open_ = false;
};

class SilentMessages final : public Messages {
public:
    void Warning(QWidget*, const QString&, const QString&, const QString&) override {}
    QCoro::Task<bool> Ask(QWidget*, QString, QString) override { co_return false; }
};

long RssKb() { return bench::StatusKb(QCoreApplication::applicationPid(), "VmRSS"); }

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kvx.*.info=false"));
    const int days = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    sim::ManualClock clock;
    sim::VirtualUnit unit({}, &clock);
    SimPort port(unit);
    QTemporaryDir scratch;
    DeviceMap devices;
    SilentMessages messages;
    MainWindow window(port, devices, messages, scratch.filePath(QStringLiteral("KVX400.BIN")));
    Link& link = window.link();
    link.Open(QStringLiteral("sim"), 9600);
    auto* analyzer = window.features().Find<ProtocolAnalyzer>();
    const FrameHistory& history = analyzer->History();
    const qint64 epochMs = 1'700'000'000'000;
    analyzer->Recorder().SetClock([&clock, epochMs] { return epochMs + qint64(clock.NowMs()); });

    std::mt19937 rng(11);
    constexpr long kTicksPerDay = 24L * 3600 * 10;
    const std::uint64_t marks[] = {100'000, 200'000, 500'000, 1'000'000, 2'000'000};
    std::size_t nextMark = 0;
    const long rss0 = RssKb();
    std::printf("simulated %d days of polling, 10 polls a second, in process\n", days);
    std::printf("  %-22s %9s %12s %14s %10s\n", "", "RSS MB", "vs 0 frames", "history MB", "frames held");
    const auto row = [&](const QString& what) {
        const long rss = RssKb();
        std::printf("  %-22s %9.2f %+12.2f %14.2f %10zu\n", qPrintable(what), double(rss) / 1024.0,
                    double(rss - rss0) / 1024.0, double(history.MemoryBytes()) / 1e6, history.Size());
        std::fflush(stdout);
    };
    row(QStringLiteral("0 frames"));
    QElapsedTimer wall;
    wall.start();
    long good = 0;
    QObject::connect(&link, &Link::replyHandled, [&good] { ++good; });
    for (long tick = 1; tick <= kTicksPerDay * days; ++tick) {
        clock.Advance(Link::kPollIntervalMs);
        if (tick % 6000 == 0) {
            // A move to somewhere else: 24-bit hundredths of a degree, low byte first.
            const int pan = int(rng() % 36000) - 18000;
            const int tilt = int(rng() % 9000) - 4500;
            link.SendCommand({0x33, std::uint8_t(pan), std::uint8_t(pan >> 8), std::uint8_t(pan >> 16),
                              std::uint8_t(tilt), std::uint8_t(tilt >> 8), std::uint8_t(tilt >> 16)});
        }
        link.PollTick();
        port.Deliver();
        if (tick % 1000 == 0) QCoreApplication::processEvents();
        while (nextMark < std::size(marks) && history.EndSeq() >= marks[nextMark])
            row(QStringLiteral("%1 frames").arg(marks[nextMark++]));
        if (tick % kTicksPerDay == 0) row(QStringLiteral("day %1").arg(tick / kTicksPerDay));
    }
    std::printf("%ld ticks, %ld good replies, %llu frames recorded, %.0f s of wall time (%.0f simulated days an hour)\n",
                kTicksPerDay * days, good, static_cast<unsigned long long>(history.EndSeq()),
                double(wall.elapsed()) / 1000.0, days * 3600.0 / (double(wall.elapsed()) / 1000.0));
    link.Close();
    return 0;
}
