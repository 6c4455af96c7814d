// How long a full backup of a unit's settings takes against the line's minimum:
// every read is one frame in one 100 ms poll slot, so a backup of F frames
// cannot take less than F x 100 ms. The program's link and serial port against
// the virtual unit on a pseudo-terminal, at the real poll rate.
//   backup_bench [--runs N] [virtual unit options, e.g. --full-tour 1 --reply-delay 20]
// Prints one line per run and the mean: frames, time, minimum, ratio.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "fleet/settings_reader.h"
#include "link/link.h"
#include "net/device_port.h"
#include "net/qt_tcp_stream.h"
#include "sim/pty_host.h"
#include "sim/sim_options.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Backups to time (default 3)."), QStringLiteral("N")});
    kvx::sim::AddSimOptions(parser);
    parser.process(app);
    kvx::sim::SimOptions options;
    QString error;
    if (!kvx::sim::ReadSimOptions(parser, &options, &error)) {
        std::fprintf(stderr, "backup_bench: %s\n", qPrintable(error));
        return 2;
    }
    const int runs = parser.isSet(QStringLiteral("runs")) ? parser.value(QStringLiteral("runs")).toInt() : 3;
    if (runs < 1) {
        std::fprintf(stderr, "backup_bench: --runs %s is not a count\n", qPrintable(parser.value(QStringLiteral("runs"))));
        return 2;
    }
    auto host = kvx::sim::StartSimulation(options, &error);
    if (!host) {
        std::fprintf(stderr, "backup_bench: no virtual unit: %s\n", qPrintable(error));
        return 1;
    }
    kvx::DevicePort port{kvx::MakeQtTcpStream};
    kvx::Link link(port);
    if (!link.Open(host->SlavePath(), 9600)) {
        std::fprintf(stderr, "backup_bench: could not open %s\n", qPrintable(host->SlavePath()));
        return 1;
    }
    link.SetUnitId(options.addresses.front());
    link.SetPollSender([] {});
    link.StartPolling();

    int status = 0;
    QTimer::singleShot(0, &app, [&] {
        [](kvx::Link& l, int n, int& result) -> QCoro::Task<> {
            double sumRatio = 0, sumMs = 0;
            int frames = 0;
            std::printf("run  frames  settings  time_ms  minimum_ms  ratio\n");
            for (int i = 0; i < n; ++i) {
                kvx::fleet::SettingsReader reader(l);
                QElapsedTimer t;
                t.start();
                const kvx::fleet::ReadResult r = co_await reader.Read();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (!r.settings) {
                    std::fprintf(stderr, "backup_bench: the read failed: %s\n", qPrintable(r.error));
                    result = 1;
                    break;
                }
                const double minimum = r.frames * double(kvx::Link::kPollIntervalMs);
                std::printf("%3d  %6d  %8zu  %7.0f  %10.0f  %5.3f\n", i + 1, r.frames, r.settings->Settings().size(), ms,
                            minimum, ms / minimum);
                sumRatio += ms / minimum;
                sumMs += ms;
                frames = r.frames;
            }
            if (result == 0)
                std::printf("mean: %d frames, %.0f ms, ratio %.3f of frames x %d ms\n", frames, sumMs / n, sumRatio / n,
                            kvx::Link::kPollIntervalMs);
            QCoreApplication::exit(result);
        }(link, runs, status);
    });
    app.exec();
    link.Close();
    return status;
}
