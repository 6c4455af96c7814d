// Runs kvx400 offscreen against a virtual unit that timestamps every request it
// receives, presses Start, and reports over a measuring window:
//   - the poll period seen at the unit (median, 99th percentile),
//   - the program's CPU use as a fraction of one core and its peak resident memory,
//   - the time from Start to " Online" (as the program logs it) and from the first
//     frame to the last start-up request, beside the minimum the number of
//     start-up frames allows (one per 100 ms tick),
//   - how many ticks the preset reload takes,
//   - the poll period and CPU again with the unit behind raw TCP on the loopback,
// then the same CPU figure while a Start waits on a silent unit.
//   poll_bench <path-to-kvx400> [seconds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "sim/virtual_unit.h"

namespace {

using kvx::bench::ProcessCpuSeconds;
using kvx::bench::Pty;

QString PeakRss(qint64 pid) {
    const long kb = kvx::bench::StatusKb(pid, "VmHWM");
    return kb < 0 ? QStringLiteral("?") : QStringLiteral("%1 kB").arg(kb);
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

struct Run {
    std::vector<qint64> requestTimes;  // ms since the first frame
    std::vector<std::uint8_t> codes;
    double cpuSeconds = 0;
    QString peakRss;
    int startToOnlineMs = -1;
};

// Serves one unit (silent or not) for `seconds` of measuring after `warmup` ms,
// on a pseudo-terminal or, with `tcp`, as a raw TCP device server on the loopback.
Run Measure(const QString& program, bool silent, int warmupMs, int seconds, bool tcp = false) {
    Run run;
    Pty pty;
    QTcpServer server;
    QTcpSocket* client = nullptr;
    kvx::sim::UnitConfig config;
    config.faults.silent = silent;
    kvx::sim::VirtualUnit unit(config);
    QElapsedTimer clock;
    QByteArray frame;
    const auto send = [&](const char* data, std::size_t size) {
        if (!tcp) {
            [[maybe_unused]] auto n = ::write(pty.master, data, size);
        } else if (client) {
            client->write(data, qint64(size));
        }
    };
    QObject::connect(&unit, &kvx::sim::VirtualUnit::output,
                     [&](const QByteArray& bytes) { send(bytes.constData(), std::size_t(bytes.size())); });
    const auto take = [&](const char* buf, qint64 n) {
        for (qint64 i = 0; i < n; ++i) {
            frame.append(buf[i]);
            if (buf[i] != '\x03') continue;
            if (!clock.isValid()) clock.start();
            run.requestTimes.push_back(clock.elapsed());
            // Code: first payload byte behind STX and the (possibly stuffed) address.
            const auto codeAt = frame.indexOf('\x02') + (frame.size() > 2 && frame[1] == '\x1b' ? 3 : 2);
            run.codes.push_back(codeAt < frame.size() ? std::uint8_t(frame[codeAt]) : 0);
            frame.clear();
        }
        const auto reply = unit.Feed(std::span(reinterpret_cast<const std::uint8_t*>(buf), std::size_t(n)));
        if (!reply.empty()) send(reinterpret_cast<const char*>(reply.data()), reply.size());
    };
    QSocketNotifier notifier(pty.master, QSocketNotifier::Read);
    notifier.setEnabled(!tcp);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[512];
        for (;;) {
            const auto n = ::read(pty.master, buf, sizeof buf);
            if (n <= 0) break;
            take(buf, n);
        }
    });
    QString device = pty.path;
    if (tcp) {
        server.listen(QHostAddress::LocalHost, 0);
        device = QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort());
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            client = server.nextPendingConnection();
            client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(client, &QTcpSocket::readyRead, [&] {
                const QByteArray bytes = client->readAll();
                take(bytes.constData(), bytes.size());
            });
        });
    }

    QProcess proc;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kvx.status.info=true"));
    proc.setProcessEnvironment(env);
    QByteArray log;
    QObject::connect(&proc, &QProcess::readyReadStandardError, [&] { log += proc.readAllStandardError(); });
    QFile::remove(QStringLiteral("KVX400.BIN"));
    proc.start(program, {QStringLiteral("--device"), QStringLiteral("COM1=") + device, QStringLiteral("--connect")});
    proc.waitForStarted();
    QEventLoop loop;
    QTimer::singleShot(warmupMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double before = ProcessCpuSeconds(proc.processId());
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    run.cpuSeconds = ProcessCpuSeconds(proc.processId()) - before;
    run.peakRss = PeakRss(proc.processId());
    proc.kill();
    proc.waitForFinished();
    // "online 812 ms after Start"
    const auto at = log.indexOf("online ");
    if (at >= 0) run.startToOnlineMs = log.mid(at + 7).split(' ').value(0).toInt();
    return run;
}

// The last start-up request is the on-screen name query (0x71 0x80).
std::size_t LastStartupRequest(const Run& run) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < run.codes.size(); ++i)
        if (run.codes[i] == 0x71) last = i;
    return last;
}

// The periods between the polls after the start-up reads.
std::vector<double> PollPeriods(const Run& run) {
    std::vector<double> periods;
    for (std::size_t i = LastStartupRequest(run) + 2; i < run.requestTimes.size(); ++i)
        periods.push_back(double(run.requestTimes[i] - run.requestTimes[i - 1]));
    return periods;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: poll_bench <path-to-kvx400> [seconds]\n");
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 30;

    const Run online = Measure(program, false, 8000, seconds);
    const std::size_t last = LastStartupRequest(online);
    const std::vector<double> periods = PollPeriods(online);
    const double startup = last ? double(online.requestTimes[last]) : 0;
    const double minimum = double(last) * 100.0;  // frames after the first, one per tick

    // The preset reload: from its first request to the first frame after its last
    // one (32 requests and the slot that passes without a poll).
    std::size_t firstPreset = 0, lastPreset = 0;
    for (std::size_t i = 0; i < online.codes.size(); ++i) {
        if (online.codes[i] != 0x40) continue;
        if (!firstPreset) firstPreset = i;
        lastPreset = i;
    }
    const double reloadMs = lastPreset && lastPreset + 1 < online.requestTimes.size()
                                ? double(online.requestTimes[lastPreset + 1] - online.requestTimes[firstPreset])
                                : 0;

    const Run silent = Measure(program, true, 500, std::min(seconds, 2));
    // The same unit behind a raw TCP device server on the loopback.
    const Run network = Measure(program, false, 8000, seconds, true);
    const std::vector<double> networkPeriods = PollPeriods(network);

    std::printf("poll period at the unit: median %.1f ms, p99 %.1f ms over %zu polls\n", Percentile(periods, 0.5),
                Percentile(periods, 0.99), periods.size());
    std::printf("CPU while online: %.2f%% of one core over %d s; peak RSS %s\n",
                100.0 * online.cpuSeconds / seconds, seconds, qPrintable(online.peakRss));
    std::printf("start-up: Start to Online %d ms; first frame to last start-up request %.0f ms; minimum for its "
                "%zu frames %.0f ms (Start to Online %.1f%% over)\n",
                online.startToOnlineMs, startup, last + 1, minimum,
                minimum > 0 ? 100.0 * (online.startToOnlineMs - minimum) / minimum : 0.0);
    std::printf("preset reload: %zu requests, %.0f ms from the first to the next frame after the last (%.1f ticks)\n",
                lastPreset ? lastPreset - firstPreset + 1 : 0, reloadMs, reloadMs / 100.0);
    std::printf("over TCP on the loopback: poll period median %.1f ms, p99 %.1f ms over %zu polls; CPU while "
                "online %.2f%% of one core; Start to Online %d ms\n",
                Percentile(networkPeriods, 0.5), Percentile(networkPeriods, 0.99), networkPeriods.size(),
                100.0 * network.cpuSeconds / seconds, network.startToOnlineMs);
    std::printf("CPU while Start waits on a silent unit: %.2f%% of one core over %d s\n",
                100.0 * silent.cpuSeconds / std::min(seconds, 2), std::min(seconds, 2));
    return 0;
}
