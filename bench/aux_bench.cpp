// The auxiliary windows under load. kvx400's main window runs in this process
// (offscreen) against kvx400-sim in another, so the CPU figures are the
// program's own. It reports:
//   - CPU while online with the analyzer hidden, then shown with its history full
//     (100,000 frames), and the history's memory at full;
//   - a burst of 10,000 frames a second into the shown analyzer: frames recorded
//     and the longest event-loop stall;
//   - the time to read and show a 1 MB RTF help file;
//   - the cost of one more move record with 10,000 lines in MoveList.
//   aux_bench <path-to-kvx400-sim> [seconds]
// With AUX_BENCH_SHOWN_ONLY set it stops after the CPU figures (for a profiler).
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

#include "analyzer/data_watch.h"
#include "analyzer/protocol_analyzer.h"
#include "help/help_viewer.h"
#include "help/rtf_reader.h"
#include "link/qt_serial_port.h"
#include "movemon/move_monitor.h"
#include "ui/main_window.h"
#include "widgets/messages.h"

namespace {

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU of this process over `seconds` of running the event loop, as % of one core.
double CpuPercent(int seconds) {
    const double before = CpuSeconds();
    RunFor(seconds * 1000);
    return 100.0 * (CpuSeconds() - before) / seconds;
}

class Silent final : public kvx::Messages {
public:
    void Warning(QWidget*, const QString& title, const QString&, const QString&) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(title));
    }
    QCoro::Task<bool> Ask(QWidget*, QString, QString) override { co_return false; }
};

QByteArray LargeRtf(int bytes) {
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red0\\green0\\blue255;}";
    for (int n = 1; rtf.size() < bytes; ++n)
        rtf += "\\pard\\sa120 Paragraph " + QByteArray::number(n) +
               " with {\\b bold}, {\\i italic}, {\\cf1 blue}, {\\f1 mono} and caf\\'e9 text\\u8212?to fill a line.\\par\n";
    return rtf + "}";
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: aux_bench <path-to-kvx400-sim> [seconds]\n");
        return 2;
    }
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    QProcess sim;
    sim.start(QString::fromLocal8Bit(argv[1]), {});
    if (!sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "kvx400-sim did not start\n");
        return 1;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine().trimmed());

    QTemporaryDir dir;
    kvx::DeviceMap devices;
    devices.MapAll(device);
    kvx::QtSerialPort port;
    Silent messages;
    kvx::MainWindow window(port, devices, messages, dir.filePath(QStringLiteral("KVX400.BIN")));
    window.show();
    bool isOnline = false;
    {
        QEventLoop loop;
        QObject::connect(&window.Connection(), &kvx::ConnectionSequence::online, &loop, [&] {
            isOnline = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        window.findChild<QPushButton*>(QStringLiteral("StartBut"))->click();
        loop.exec();
    }
    if (!isOnline) {
        std::fprintf(stderr, "did not go online\n");
        return 1;
    }
    RunFor(1000);

    auto* analyzer = window.features().Find<kvx::ProtocolAnalyzer>();
    kvx::FrameHistory& history = analyzer->History();
    const double hidden = CpuPercent(seconds);
    // What one line costs while the window is hidden: the capture step and the
    // history, timed over many lines (the poll sends two a tick).
    double hiddenLineUs = 0;
    {
        // The link's signal again for the frame it sent last: what its listeners pay.
        constexpr int kLines = 200'000;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kLines; ++i) emit window.link().txFrame();
        hiddenLineUs = double(t.nsecsElapsed()) / 1e3 / kLines;
        history.Clear();
    }

    // Fill the history with a session's worth of polls and replies.
    const auto poll = kvx::ParseLineEntries(u"02 00 31 00 00 00 00 00 00 00 31 03");
    const auto status = kvx::ParseLineEntries(u"06 01 31 10 27 00 F0 D8 FF 00 00 00 00 00 00 00 00 00 00 1B 06 03");
    const std::size_t before = history.Size();
    for (std::size_t i = before; i < kvx::FrameHistory::kDefaultFrames; ++i)
        history.Add(0, i % 2 ? kvx::FrameDirection::Rx : kvx::FrameDirection::Tx,
                    i % 2 ? kvx::FrameCheck::Good : kvx::FrameCheck::Sent, i % 2 ? status : poll);
    window.findChild<QWidget*>(QStringLiteral("PanelAnalyzerSection"))
        ->findChild<QPushButton*>(QStringLiteral("Command1"))
        ->click();
    RunFor(500);
    const double shown = CpuPercent(seconds);
    std::printf("CPU online, analyzer hidden: %.2f%% of one core over %d s (the whole program)\n", hidden, seconds);
    std::printf("hidden analyzer, per line: %.2f us, at 20 lines a second %.4f%% of one core\n", hiddenLineUs,
                hiddenLineUs * 20 / 1e4);
    std::printf("CPU online, analyzer shown, history full (%zu frames): %.2f%% of one core over %d s\n",
                history.Size(), shown, seconds);
    std::printf("history memory at full: %.1f MB (records %zu bytes each, bytes ring at most %.0f MB)\n",
                double(history.MemoryBytes()) / 1e6, sizeof(std::int64_t) * 2, double(kvx::FrameHistory::kDefaultBytes) / 1e6);

    if (qEnvironmentVariableIsSet("AUX_BENCH_SHOWN_ONLY")) return 0;
    // A burst of 10,000 frames a second for 3 s, in 1 ms ticks of 10 lines, while a
    // 5 ms timer watches for stalls of the event loop.
    {
        kvx::Link& link = window.link();
        const std::uint64_t start = history.EndSeq();
        int emitted = 0;
        QElapsedTimer clock;
        clock.start();
        QTimer burst;
        burst.setTimerType(Qt::PreciseTimer);
        QObject::connect(&burst, &QTimer::timeout, [&] {
            // Catch up to 10 frames per elapsed millisecond, whatever the timer did.
            const qint64 due = std::min<qint64>(clock.elapsed(), 3000) * 10;
            while (emitted < due) {
                if (emitted % 2)
                    emit link.rxFrame();
                else
                    emit link.txFrame();
                ++emitted;
            }
        });
        qint64 last = 0, worst = 0;
        QTimer watch;
        watch.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            worst = std::max(worst, clock.elapsed() - last);
            last = clock.elapsed();
        });
        burst.start(1);
        watch.start(5);
        RunFor(3200);
        burst.stop();
        watch.stop();
        const std::uint64_t recorded = history.EndSeq() - start;  // the polls add theirs
        std::printf("burst: %d frames in 3 s emitted, %llu recorded (polls included), longest event-loop gap %lld ms "
                    "(5 ms timer)\n",
                    emitted, static_cast<unsigned long long>(recorded), worst);
    }

    // A 1 MB help file: read, and read and shown through the viewer.
    {
        const QByteArray rtf = LargeRtf(1 << 20);
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        const bool ok = kvx::ReadRtf(rtf, doc).ok;
        const qint64 readMs = t.elapsed();
        QFile f(dir.filePath(QStringLiteral("Big Help.RTF")));
        f.open(QIODevice::WriteOnly);
        f.write(rtf);
        f.close();
        kvx::HelpViewer& help = window.features().Help();
        help.SetDirectory(dir.path());
        t.restart();
        const bool shownOk = help.Show(QStringLiteral("Big Help.RTF"), QStringLiteral("Big"));
        RunFor(0);  // let the window lay out and paint once
        const qint64 showMs = t.elapsed();
        std::printf("1 MB RTF: read %lld ms (%s), loaded and shown %lld ms (%s)\n", readMs, ok ? "ok" : "FAILED",
                    showMs, shownOk ? "ok" : "FAILED");
    }

    // MoveList with 10,000 lines: the cost of the next records.
    {
        auto* monitor = window.features().Find<kvx::MoveMonitor>();
        monitor->MoveMonButClick();
        for (int i = 0; i < 10'000; ++i) monitor->OnDestinationDecoded(float(i % 360), 1.0f);
        RunFor(0);
        QElapsedTimer t;
        t.start();
        constexpr int kMore = 200;
        qint64 worstNs = 0;
        for (int i = 0; i < kMore; ++i) {
            QElapsedTimer one;
            one.start();
            monitor->OnDestinationDecoded(float(i), 2.0f);
            worstNs = std::max(worstNs, one.nsecsElapsed());
        }
        std::printf("move record with 10,000+ lines in MoveList: %.3f ms each on average, worst %.3f ms\n",
                    double(t.nsecsElapsed()) / 1e6 / kMore, double(worstNs) / 1e6);
    }

    window.link().Close();
    sim.kill();
    sim.waitForFinished();
    return 0;
}
