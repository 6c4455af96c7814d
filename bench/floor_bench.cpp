// kvx400 beside the floor of what it does, in one run, on one machine, against
// a virtual unit on a pseudo-terminal (the unit runs in this process, so its
// work is not counted):
//   1. resident memory: an empty Qt Widgets window (bench/empty_window) with
//      Qt's defaults, with QT_NO_GLIB=1 (as kvx400 runs) and with the program's
//      SVG icon; the same window at kvx400's size, empty and with a line of text
//      in a label and a button (--text: what drawing any text at all costs);
//      kvx400 started and settled, offline; kvx400 online. Each with its larger
//      mappings from /proc/PID/smaps, and kvx400's excess over both windows of
//      its size mapping by mapping;
//   2. CPU online, as a share of one core, beside bench/bare_poller (a C
//      program polling the same unit at the same rate), with the wake-ups of
//      each (voluntary context switches of the main thread a second); the
//      programs run at the same time, each with its own unit, so the machine's
//      load is the same for all;
//   3. the same with noise filling the line to its ceiling (11.5 KB/s, 23 bytes
//      every 2 ms, no ACK or ETX) between the replies.
//   floor_bench <kvx400> <empty_window> <bare_poller> <svg icon> [seconds, default 60] [another kvx400]
//   (FLOOR_BENCH_ROUNDS=R: each CPU run R times, with the median ratio;
//   FLOOR_BENCH_CPU=N: the programs measured for CPU all on CPU N)
// With another kvx400 (an earlier build) its figures follow for comparison.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <cstdio>
#include <random>
#include <sched.h>
#include <vector>

#include "bench_support.h"
#include "sim/virtual_unit.h"

using namespace kvx;

namespace {

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU nanoseconds of every thread of a process (schedstat: finer than clock ticks).
double CpuSeconds(qint64 pid) {
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly)) total += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Voluntary context switches of the main thread: how often it slept and woke
// (pool threads come and go, and take their counts with them).
long WakeUps(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/task/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const auto& line : f.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:")) return line.mid(24).trimmed().toLong();
    return 0;
}

// Resident kB per mapping name ([heap], [anon], a library's file name, ...).
QMap<QString, long> SmapsRss(qint64 pid) {
    QMap<QString, long> out;
    QFile f(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return out;
    QString name;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty()) continue;
        const char c = line[0];
        const bool header = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (header && line.contains('-') && !line.contains(':' + QByteArray(" "))) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            name = parts.size() >= 6 ? QFileInfo(QString::fromLocal8Bit(parts[5])).fileName() : QStringLiteral("[anon]");
            if (parts.size() >= 6 && parts[5].startsWith('[')) name = QString::fromLocal8Bit(parts[5]);
            if (name.isEmpty()) name = QStringLiteral("[anon]");
        } else if (line.startsWith("Rss:")) {
            out[name] += line.mid(4).trimmed().split(' ').value(0).toLong();
        }
    }
    return out;
}

void PrintTop(const QMap<QString, long>& m, int count) {
    std::vector<std::pair<long, QString>> v;
    for (auto it = m.begin(); it != m.end(); ++it) v.emplace_back(it.value(), it.key());
    std::sort(v.rbegin(), v.rend());
    for (int i = 0; i < count && i < int(v.size()); ++i)
        std::printf("      %7.2f MB  %s\n", double(v[std::size_t(i)].first) / 1024.0, qPrintable(v[std::size_t(i)].second));
}

// a minus b, mapping by mapping, those over `minKb` either way, largest first.
void PrintDifference(const QMap<QString, long>& a, const QMap<QString, long>& b, long minKb) {
    std::vector<std::pair<long, QString>> d;
    QMap<QString, long> keys = a;
    for (auto it = b.begin(); it != b.end(); ++it) keys[it.key()];
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const long diff = a.value(it.key()) - b.value(it.key());
        if (std::abs(diff) > minKb) d.emplace_back(diff, it.key());
    }
    std::sort(d.rbegin(), d.rend());
    for (const auto& [kb, name] : d) std::printf("      %+7.2f MB  %s\n", double(kb) / 1024.0, qPrintable(name));
}

// The unit's end of the line, and noise between its replies.
struct Line {
    bench::Pty pty;
    sim::VirtualUnit unit;
    QSocketNotifier notifier{pty.master, QSocketNotifier::Read};
    QTimer noise;
    std::mt19937 rng{3};
    long replies = 0;
    Line() {
        QObject::connect(&unit, &sim::VirtualUnit::output,
                         [this](const QByteArray& b) { pty.Write(b.constData(), std::size_t(b.size())); });
        QObject::connect(&notifier, &QSocketNotifier::activated, [this] {
            char buf[512];
            for (;;) {
                const auto n = ::read(pty.master, buf, sizeof buf);
                if (n <= 0) break;
                const auto reply = unit.Feed(std::span(reinterpret_cast<const std::uint8_t*>(buf), std::size_t(n)));
                if (!reply.empty()) {
                    pty.Write(reply.data(), reply.size());
                    ++replies;
                }
            }
        });
        noise.setTimerType(Qt::PreciseTimer);
        noise.setInterval(2);
        QObject::connect(&noise, &QTimer::timeout, [this] {
            std::uint8_t b[23];
            for (auto& x : b) {
                x = std::uint8_t(rng());
                if (x == 0x03 || x == 0x06) x = 0x55;
            }
            pty.Write(b, sizeof b);
        });
    }
};

struct Run {
    QTemporaryDir dir;
    QProcess proc;
    qint64 pid = 0;
    bool Start(const QString& program, const QStringList& args, bool noGlib = false, int cpu = -1) {
        proc.setWorkingDirectory(dir.path());
        if (cpu >= 0)
            proc.setChildProcessModifier([cpu] {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(static_cast<std::size_t>(cpu), &set);
                sched_setaffinity(0, sizeof set, &set);
            });
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), dir.path());  // no geometry or settings of the user's
        if (noGlib) env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc.start(program, args);
        if (!proc.waitForStarted()) return false;
        pid = proc.processId();
        return true;
    }
    ~Run() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished();
        }
    }
};

struct Cpu {
    double percent = -1;
    double wakeUpsPerS = 0;
};

long MemoryOf(const QString& what, const QString& program, const QStringList& args, bool noGlib,
              QMap<QString, long>* smaps, int settleMs = 4000) {
    Run r;
    if (!r.Start(program, args, noGlib)) return -1;
    RunFor(settleMs);
    const long rss = bench::StatusKb(r.pid, "VmRSS");
    *smaps = SmapsRss(r.pid);
    std::printf("  %-52s %6.2f MB resident (heap %.2f MB)\n", qPrintable(what), double(rss) / 1024.0,
                double(smaps->value(QStringLiteral("[heap]"))) / 1024.0);
    return rss;
}

// Runs every program at once, each on its own line with its own unit (and
// noise), so that all of them are measured over the same seconds under the same
// load of the machine; the programs are kvx400-like (argument --device) or the
// bare poller (device and seconds).
std::vector<Cpu> SideBySide(const std::vector<QString>& programs, const std::vector<bool>& bare, int seconds,
                            bool noise, int cpu) {
    std::vector<std::unique_ptr<Line>> lines;
    std::vector<std::unique_ptr<Run>> runs;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        lines.push_back(std::make_unique<Line>());
        runs.push_back(std::make_unique<Run>());
        const QString dev = lines.back()->pty.path;
        const QStringList args = bare[i] ? QStringList{dev, QString::number(seconds + 70)}
                                         : QStringList{QStringLiteral("--device"), QStringLiteral("COM1=") + dev,
                                                       QStringLiteral("--connect")};
        runs.back()->Start(programs[i], args, false, cpu);
    }
    // Online, and past the first minute: until then the status bar's figures of
    // the last minute grow each second, which is not what weeks online cost.
    RunFor(65000);
    if (noise)
        for (auto& l : lines) l->noise.start();
    RunFor(500);
    std::vector<double> c0, w0;
    for (auto& r : runs) {
        c0.push_back(CpuSeconds(r->pid));
        w0.push_back(double(WakeUps(r->pid)));
    }
    QElapsedTimer t;
    t.start();
    RunFor(seconds * 1000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    std::vector<Cpu> out;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool ok = runs[i]->proc.state() == QProcess::Running && lines[i]->replies > 0;
        out.push_back(ok ? Cpu{100.0 * (CpuSeconds(runs[i]->pid) - c0[i]) / s, (double(WakeUps(runs[i]->pid)) - w0[i]) / s}
                         : Cpu{});
    }
    return out;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // floor_bench --hold <kvx400> <seconds> [noise]: the program online against the
    // unit (with noise) for that long, its process number printed, for a profiler.
    if (argc >= 4 && QByteArray(argv[1]) == "--hold") {
        Line line;
        Run r;
        if (!r.Start(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(),
                     {QStringLiteral("--device"), QStringLiteral("COM1=") + line.pty.path, QStringLiteral("--connect")}))
            return 1;
        std::printf("pid %lld\n", r.pid);
        std::fflush(stdout);
        RunFor(3000);
        if (argc > 4) line.noise.start();
        RunFor(atoi(argv[3]) * 1000);
        return 0;
    }
    if (argc < 5) {
        std::fprintf(stderr, "usage: floor_bench <kvx400> <empty_window> <bare_poller> <svg icon> [seconds] [another kvx400]\n");
        return 2;
    }
    const auto path = [&](int i) { return QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath(); };
    const QString kvx400 = path(1), empty = path(2), bare = path(3), icon = path(4);
    const int seconds = argc > 5 ? std::max(5, atoi(argv[5])) : 60;
    const QString before = argc > 6 ? path(6) : QString();

    std::printf("1. resident memory, offscreen, settled 4 s (online: 8 s after Start)\n");
    QMap<QString, long> emptyMap, emptyNoGlibMap, iconMap, offlineMap, onlineMap;
    const long e = MemoryOf(QStringLiteral("empty Qt Widgets window"), empty, {}, false, &emptyMap);
    PrintTop(emptyMap, 8);
    const long eng = MemoryOf(QStringLiteral("empty window, QT_NO_GLIB=1"), empty, {}, true, &emptyNoGlibMap);
    QMap<QString, long> bigMap;
    const long eb = MemoryOf(QStringLiteral("empty window, QT_NO_GLIB=1, kvx400's size"), empty,
                             {QStringLiteral("--size"), QStringLiteral("1180x820")}, true, &bigMap);
    QMap<QString, long> textMap;
    const long et = MemoryOf(QStringLiteral("the same with a label and a button (--text)"), empty,
                             {QStringLiteral("--size"), QStringLiteral("1180x820"), QStringLiteral("--text")}, true,
                             &textMap);
    std::printf("      the floor of drawing text: %+.2f MB over the empty window of that size, by mapping (> 0.05 MB):\n",
                double(et - eb) / 1024.0);
    PrintDifference(textMap, bigMap, 50);
    const long ei = MemoryOf(QStringLiteral("empty window with the SVG icon"), empty, {QStringLiteral("--icon"), icon},
                             false, &iconMap);
    std::printf("      the SVG icon engine's share: %+.2f MB (", double(ei - e) / 1024.0);
    for (const char* lib : {"libqsvgicon.so", "libQt6Svg.so.6.4.2"})
        std::printf("%s %.2f MB ", lib, double(iconMap.value(QString::fromLatin1(lib))) / 1024.0);
    std::printf(")\n");
    const long off = MemoryOf(QStringLiteral("kvx400, offline"), kvx400, {}, false, &offlineMap);
    PrintTop(offlineMap, 10);
    std::printf("      kvx400 offline minus the empty window of its size (QT_NO_GLIB=1), by mapping (> 0.1 MB):\n");
    PrintDifference(offlineMap, bigMap, 100);
    std::printf("      kvx400 offline minus the window of its size with text, by mapping (> 0.1 MB):\n");
    PrintDifference(offlineMap, textMap, 100);
    if (!before.isEmpty()) {
        QMap<QString, long> beforeMap;
        MemoryOf(QStringLiteral("earlier kvx400, offline"), before, {}, false, &beforeMap);
    }
    long onlineKb = 0;
    {
        Line line;
        Run r;
        r.Start(kvx400, {QStringLiteral("--device"), QStringLiteral("COM1=") + line.pty.path, QStringLiteral("--connect")});
        RunFor(8000);
        onlineKb = bench::StatusKb(r.pid, "VmRSS");
        std::printf("  %-52s %6.2f MB resident (%ld replies)\n", "kvx400, online", double(onlineKb) / 1024.0,
                    line.replies);
    }
    std::printf("  kvx400 over the empty window: offline %+.2f MB, online %+.2f MB (Qt defaults); "
                "%+.2f / %+.2f MB against QT_NO_GLIB=1; %+.2f / %+.2f MB against the window of its size\n",
                double(off - e) / 1024.0, double(onlineKb - e) / 1024.0, double(off - eng) / 1024.0,
                double(onlineKb - eng) / 1024.0, double(off - eb) / 1024.0, double(onlineKb - eb) / 1024.0);
    std::printf("  kvx400 over the window of its size with text: offline %+.2f MB, online %+.2f MB "
                "(drawing text at all: %+.2f MB of the excess over the empty one)\n",
                double(off - et) / 1024.0, double(onlineKb - et) / 1024.0, double(et - eb) / 1024.0);

    std::vector<QString> programs{kvx400, bare};
    std::vector<bool> isBare{false, true};
    if (!before.isEmpty()) {
        programs.push_back(before);
        isBare.push_back(false);
    }
    // Qt's floor: the same polling through QSerialPort and Qt's event loop alone
    // (bench/qt_poller, built beside the bare poller), which takes the bare
    // poller's arguments.
    const QString qtPoller = QFileInfo(bare).dir().filePath(QStringLiteral("qt_poller"));
    const bool withQt = QFileInfo(qtPoller).isExecutable();
    if (withQt) {
        programs.push_back(qtPoller);
        isBare.push_back(true);
    }
    // FLOOR_BENCH_ROUNDS=R repeats each side-by-side run (the machine's own noise
    // moves a single figure by a third); FLOOR_BENCH_CPU=N runs every program
    // measured on that one CPU, so none wakes on a core the others do not get.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("FLOOR_BENCH_ROUNDS"));
    bool pinned = false;
    const int cpu = qEnvironmentVariableIntValue("FLOOR_BENCH_CPU", &pinned);
    for (const bool noise : {false, true}) {
        std::printf(noise ? "\n3. CPU online with noise at the line's ceiling (23 bytes every 2 ms, 11.5 KB/s), all at "
                            "once for %d s, %% of one core (main-thread wake-ups a second)"
                          : "\n2. CPU online, all at once for %d s, %% of one core (main-thread wake-ups a second)",
                    seconds);
        std::printf(pinned ? ", all on CPU %d\n" : "\n", cpu);
        std::vector<double> ratios;
        for (int round = 0; round < rounds; ++round) {
            const std::vector<Cpu> c = SideBySide(programs, isBare, seconds, noise, pinned ? cpu : -1);
            std::printf("  kvx400          %6.3f %%  (%5.0f/s)\n", c[0].percent, c[0].wakeUpsPerS);
            std::printf("  %s     %6.3f %%  (%5.0f/s)   kvx400 / it: %.2fx\n", noise ? "bare reader" : "bare poller",
                        c[1].percent, c[1].wakeUpsPerS, c[0].percent / c[1].percent);
            if (!before.isEmpty())
                std::printf("  earlier kvx400  %6.3f %%  (%5.0f/s)   / bare: %.2fx\n", c[2].percent, c[2].wakeUpsPerS,
                            c[2].percent / c[1].percent);
            if (withQt) {
                const Cpu& q = c.back();
                std::printf("  Qt poller       %6.3f %%  (%5.0f/s)   / bare: %.2fx; kvx400 / it: %.2fx\n", q.percent,
                            q.wakeUpsPerS, q.percent / c[1].percent, c[0].percent / q.percent);
            }
            ratios.push_back(c[0].percent / c[1].percent);
        }
        if (rounds > 1) {
            std::sort(ratios.begin(), ratios.end());
            std::printf("  kvx400 / %s, median of %d rounds: %.2fx (%.2f to %.2f)\n", noise ? "bare reader" : "bare poller",
                        rounds, ratios[ratios.size() / 2], ratios.front(), ratios.back());
        }
    }
    return 0;
}
