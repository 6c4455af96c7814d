// kvx400-cli: the unit's settings kept, compared and restored, units found on
// a line, moves and presets, from a shell or a script; no window and no display.
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

#include "app/common/termination_signals.h"
#include "app/kvx400-cli/cli_options.h"
#include "app/kvx400-cli/cli_runner.h"
#include "kvx_version.h"

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const kvx::cli::CliParse line = kvx::cli::ParseCliCommandLine(args);
    if (line.outcome != kvx::cli::CliParse::Run) {
        std::fputs(qPrintable(line.output), line.outcome == kvx::cli::CliParse::Print ? stdout : stderr);
        return line.exitCode;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvx400-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVX_VERSION));
    // A signal ends the command where it is; the port is released on the way out.
    kvx::OnTerminationSignals(&app, [](int) { QCoreApplication::exit(kvx::cli::kExitUnit); });
    QTextStream out(stdout);
    QTextStream err(stderr);
    int status = kvx::cli::kExitUnit;
    QTimer::singleShot(0, &app, [&] {
        [](const kvx::cli::CliOptions options, QTextStream& o, QTextStream& e, int& s) -> QCoro::Task<> {
            s = co_await kvx::cli::RunCommand(options, o, e);
            o.flush();
            e.flush();
            QCoreApplication::exit(s);
        }(line.options, out, err, status);
    });
    const int code = app.exec();
    out.flush();
    err.flush();
    return code;
}
