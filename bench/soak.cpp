// Soak run: kvx400 offscreen, online against a virtual unit whose replies a
// seeded random share of the time are lost, corrupted, cut before their ETX,
// prefixed with noise or carry another reply code. Reports at the end:
//   - whether the program crashed (it must still run when the time is up),
//   - waits that did not end within their bound: Start to Online against the
//     bound of the start-up sequence, and stalls: every silence on the line
//     longer than a second, between two frames or running when the time is up
//     (a frame goes out every 100 ms tick, whatever became of the reply before
//     it; a wait that never ends while holding the link would stop them); a
//     silence is counted as it passes the second, not only when a frame ends it,
//   - resident memory once online, 30 s later and at the end: growth beyond
//     what the capture history may hold of the frames since is a leak,
//   - CPU as a share of one core, and the poll rate at the unit.
//   soak <path-to-kvx400> [--minutes M] [--fault-share PERCENT] [--seed N]
// (defaults: 10 minutes, 5 %, seed 1). Exit status 1 when a check fails.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "sim/virtual_unit.h"

using namespace kvx;

namespace {

struct Sample {
    double atS = 0;
    long rssKb = 0;
    long frames = 0;  // requests on the line so far
};

// The capture history keeps the last 100,000 frames, requests and replies, at
// about 40 bytes each (bench/long_run: 3.70 MB for 100,000): memory that grows
// by design until it is full, which an hour at 10 polls a second is not.
constexpr long kHistoryFrames = 100000;
constexpr long kHistoryBytesPerFrame = 40;

// Frames the program sends, as the unit's side of the line sees them.
struct LineWatch {
    QElapsedTimer clock;
    QByteArray frame;
    long frames = 0;
    long polls = 0;
    qint64 lastFrameMs = -1;
    qint64 longestGapMs = 0;
    long stalls = 0;       // silences over a second
    qint64 stalledMs = 0;  // their length in all
    bool inStall = false;
    static constexpr qint64 kStallMs = 1000;

    // The silence since the last frame, as it stands now.
    void Look() {
        if (lastFrameMs < 0) return;
        const qint64 gap = clock.elapsed() - lastFrameMs;
        longestGapMs = std::max(longestGapMs, gap);
        if (gap > kStallMs && !inStall) {
            inStall = true;
            ++stalls;
        }
    }

    void Byte(char b) {
        frame.append(b);
        if (b != '\x03') return;
        Look();
        const qint64 now = clock.elapsed();
        if (inStall) stalledMs += now - lastFrameMs;
        inStall = false;
        lastFrameMs = now;
        ++frames;
        const auto stx = frame.lastIndexOf('\x02');
        if (stx >= 0 && stx + 2 < frame.size() && frame[stx + 1] != '\x1b' && frame[stx + 2] == '\x31') ++polls;
        frame.clear();
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("kvx400"), QStringLiteral("The program to soak."));
    p.addOptions({{QStringLiteral("minutes"), QStringLiteral("How long (default 10)."), QStringLiteral("M")},
                  {QStringLiteral("fault-share"), QStringLiteral("Percent of faulty replies (default 5)."),
                   QStringLiteral("PERCENT")},
                  {QStringLiteral("seed"), QStringLiteral("Seed of the faults (default 1)."), QStringLiteral("N")}});
    p.process(app);
    if (p.positionalArguments().isEmpty()) p.showHelp(2);
    const QString program = p.positionalArguments().first();
    const auto number = [&p](const char* name, double otherwise) {
        return p.isSet(QString::fromLatin1(name)) ? p.value(QString::fromLatin1(name)).toDouble() : otherwise;
    };
    const double minutes = number("minutes", 10.0);
    const double share = number("fault-share", 5.0);
    const auto seed = static_cast<std::uint32_t>(number("seed", 1.0));

    bench::Pty pty;
    sim::UnitConfig config;
    config.faults.randomShare = share / 100.0;
    config.faults.randomSeed = seed;
    sim::VirtualUnit unit(config);
    LineWatch line;
    QObject::connect(&unit, &sim::VirtualUnit::output,
                     [&pty](const QByteArray& bytes) { pty.Write(bytes.constData(), std::size_t(bytes.size())); });
    QSocketNotifier notifier(pty.master, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        for (;;) {
            const auto n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) break;
            if (!line.clock.isValid()) line.clock.start();
            for (int i = 0; i < n; ++i) line.Byte(buf[i]);
            const auto reply = unit.Feed(std::span(reinterpret_cast<const std::uint8_t*>(buf), std::size_t(n)));
            if (!reply.empty()) pty.Write(reply.data(), reply.size());
        }
    });

    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kvx.status.info=true"));
    proc.setProcessEnvironment(env);
    QByteArray log;
    QObject::connect(&proc, &QProcess::readyReadStandardError, [&] { log += proc.readAllStandardError(); });
    QFile::remove(QStringLiteral("KVX400.BIN"));
    proc.start(program, {QStringLiteral("--device"), QStringLiteral("COM1=") + pty.path, QStringLiteral("--connect")});
    if (!proc.waitForStarted()) {
        std::fprintf(stderr, "soak: cannot start %s\n", qPrintable(program));
        return 2;
    }
    const qint64 pid = proc.processId();
    QElapsedTimer wall;
    wall.start();

    // Online: the program logs it; the samples start there.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (log.contains("online ") || wall.elapsed() > 20000 || proc.state() != QProcess::Running) loop.quit();
    });
    poll.start();
    loop.exec();
    poll.stop();
    const auto at = log.indexOf("online ");
    const int startToOnlineMs = at >= 0 ? log.mid(at + 7).split(' ').value(0).toInt() : -1;
    const double cpuStart = bench::ProcessCpuSeconds(pid);
    const qint64 measureStart = wall.elapsed();
    const long framesStart = line.frames;
    const long pollsStart = line.polls;
    std::vector<Sample> samples{{0, bench::StatusKb(pid, "VmRSS"), line.frames}};
    // A silence is seen while it lasts, whether or not a frame ever ends it.
    QTimer silence;
    silence.setInterval(100);
    QObject::connect(&silence, &QTimer::timeout, [&line] { line.Look(); });
    silence.start();

    QTimer sampler;
    sampler.setInterval(10000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        samples.push_back({double(wall.elapsed() - measureStart) / 1000.0, bench::StatusKb(pid, "VmRSS"), line.frames});
    });
    sampler.start();
    QTimer::singleShot(int(minutes * 60000), &loop, &QEventLoop::quit);
    QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    loop.exec();
    sampler.stop();
    silence.stop();
    line.Look();
    if (line.inStall) line.stalledMs += line.clock.elapsed() - line.lastFrameMs;
    if (line.lastFrameMs < 0) ++line.stalls;  // not one frame

    const bool running = proc.state() == QProcess::Running;
    const double measuredS = double(wall.elapsed() - measureStart) / 1000.0;
    const double cpu = running ? bench::ProcessCpuSeconds(pid) - cpuStart : 0;
    const long rssEnd = running ? bench::StatusKb(pid, "VmRSS") : -1;
    if (running) {
        proc.kill();
        proc.waitForFinished();
    }

    long rss30 = samples.front().rssKb, frames30 = samples.front().frames;
    for (const Sample& s : samples)
        if (s.atS <= 30.5) {
            rss30 = s.rssKb;
            frames30 = s.frames;
        }
    // What the history may have taken since then: each request and its reply.
    const long historyKb =
        std::min(2 * (line.frames - frames30), kHistoryFrames) * kHistoryBytesPerFrame / 1024;
    long rssMax = 0;
    for (const Sample& s : samples) rssMax = std::max(rssMax, s.rssKb);
    const long faults = [&] {
        long n = 0;
        for (std::size_t k = 0; k < sim::kRandomFaultKinds; ++k)
            n += unit.Faults().RandomFaults(static_cast<sim::RandomFault>(k));
        return n;
    }();
    // Start-up: the 2.5 s connection delay at most, then one frame per tick for
    // its requests (about 40), with room for a loaded machine.
    const int startupBoundMs = 2500 + 60 * 100 + 2000;

    std::printf("soak: %.1f min, %.1f %% faulty replies (seed %u)\n", measuredS / 60.0, share, seed);
    const auto drawn = [&unit](sim::RandomFault kind) { return unit.Faults().RandomFaults(kind); };
    std::printf("faults drawn: %ld over %ld requests: drop %ld, corrupt %ld, cut %ld, junk %ld, code %ld\n", faults,
                line.frames, drawn(sim::RandomFault::Drop), drawn(sim::RandomFault::Corrupt),
                drawn(sim::RandomFault::Cut), drawn(sim::RandomFault::Junk), drawn(sim::RandomFault::OtherCode));
    std::printf("crashed: %s%s\n", running ? "no" : "YES",
                running ? "" : qPrintable(QStringLiteral(" (exit code %1)").arg(proc.exitCode())));
    std::printf("Start to Online: %d ms (bound %d ms)\n", startToOnlineMs, startupBoundMs);
    std::printf("frames on the line: %ld; longest gap %lld ms; stalls (silences over 1 s): %ld, %.1f s in all\n",
                line.frames - framesStart, static_cast<long long>(line.longestGapMs), line.stalls,
                double(line.stalledMs) / 1000.0);
    std::printf("poll rate: %.2f Hz (frames %.2f Hz)\n", double(line.polls - pollsStart) / measuredS,
                double(line.frames - framesStart) / measuredS);
    std::printf("resident memory: %ld kB online, %ld kB 30 s later, %ld kB at the end (%+ld kB since 30 s, "
                "%+ld kB since online), highest sample %ld kB\n",
                samples.front().rssKb, rss30, rssEnd, rssEnd - rss30, rssEnd - samples.front().rssKb, rssMax);
    std::printf("capture history's share of that, at most: %ld kB; growth beyond it: %+ld kB (bound 1024 kB)\n",
                historyKb, rssEnd - rss30 - historyKb);
    std::printf("CPU: %.2f %% of one core\n", measuredS > 0 ? 100.0 * cpu / measuredS : 0.0);

    const bool ok = running && startToOnlineMs >= 0 && startToOnlineMs <= startupBoundMs && line.stalls == 0 &&
                    rssEnd - rss30 - historyKb < 1024;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
