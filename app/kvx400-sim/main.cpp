// kvx400-sim: a line of virtual units on a pseudo-terminal, or on TCP (--listen).
#include <QCoreApplication>

#include <cstdio>
#include <memory>

#include "kvx_version.h"

#include "app/common/termination_signals.h"
#include "sim/pty_host.h"
#include "sim/sim_options.h"
#include "sim/tcp_host.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kvx400-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KVX_VERSION));

    kvx::sim::SimOptions options;
    QString message;
    // Comes after the application object, which arguments() needs.
    switch (kvx::sim::ParseSimCommandLine(QCoreApplication::arguments(), &options, &message)) {
    case kvx::sim::SimCommandLine::Help:
    case kvx::sim::SimCommandLine::Version:
        std::fputs(qPrintable(message + QLatin1Char('\n')), stdout);
        return 0;
    case kvx::sim::SimCommandLine::Error:
        std::fprintf(stderr, "kvx400-sim: %s\nTry 'kvx400-sim --help'.\n", qPrintable(message));
        return 2;
    case kvx::sim::SimCommandLine::Run:
        break;
    }

    QString error;
    // One of the two is filled, depending on --listen, so a single test for both being null covers
    // either failure. The host must stay alive while the event loop runs; as a local declared
    // after app, it is also destroyed before it.
    std::unique_ptr<kvx::sim::PtyHost> pty;
    std::unique_ptr<kvx::sim::TcpHost> tcp;
    if (options.listen.enabled)
        tcp = kvx::sim::StartTcpSimulation(options, &error);
    else
        pty = kvx::sim::StartSimulation(options, &error);
    if (!pty && !tcp) {
        std::fprintf(stderr, "kvx400-sim: %s\n", qPrintable(error));
        return 1;
    }
    // SIGTERM, SIGINT and SIGHUP end it cleanly, with exit status 0.
    kvx::OnTerminationSignals(&app, [](int) { QCoreApplication::exit(0); });
    std::printf("%s\n", qPrintable(pty ? pty->SlavePath() : tcp->Endpoint()));
    // When stdout is a pipe the line would stay in the buffer, since exec() does not return until
    // the end, and a script waiting for the path or endpoint would get nothing.
    std::fflush(stdout);
    return app.exec();
}
