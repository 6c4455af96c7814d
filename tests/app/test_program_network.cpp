// kvx400 as a process and the libraries it loads: on a local line (its virtual
// unit over a pseudo-terminal) the program goes online without Qt Network or
// Qt's image plugins in the process;
// on a network endpoint (raw TCP and RFC 2217, against the virtual unit's TCP
// host) it loads its network module from where it was built and goes online
// through it.
#include <QHostAddress>
#include <QtTest>

#include "sim/tcp_host.h"
#include "support/program_process.h"

using namespace kvx;

namespace {

// The program on the offscreen platform, its home in its own folder.
struct Program : test::ProgramProcess {
    explicit Program(const QStringList& args)
        : ProgramProcess(args, [](const QDir& home, QProcessEnvironment& env) {
              env.insert("QT_QPA_PLATFORM", "offscreen");
              env.insert("HOME", home.path());
          }) {}
};

}  // namespace

class TestProgramNetwork : public QObject {
    Q_OBJECT
private slots:
    void localLineWithoutQtNetwork() {
        Program p({"--simulate", "--connect"});
        QVERIFY(p.process.waitForStarted(5000));
        QTRY_VERIFY2_WITH_TIMEOUT(p.Online() || p.process.state() == QProcess::NotRunning, qPrintable(p.err), 15000);
        QVERIFY2(p.Online(), qPrintable(p.err));
        const QString maps = p.Maps();
        QVERIFY(maps.contains("libQt6Core"));  // the maps were read
        QVERIFY2(!maps.contains("libQt6Network"), "Qt Network is loaded on a local line");
        QVERIFY(!maps.contains("kvx400-network"));
        // Nor, with the window drawn, Qt's image plugins (the SVG one brings its
        // library): the icons on show are drawn or read without asking them.
        QVERIFY2(!maps.contains("/imageformats/"), "image plugins loaded");
        QVERIFY(!maps.contains("libQt6Svg"));
    }

    void networkEndpointLoadsTheModule_data() {
        QTest::addColumn<sim::TcpHost::Mode>("mode");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("raw") << sim::TcpHost::Mode::Raw << "tcp";
        QTest::newRow("rfc2217") << sim::TcpHost::Mode::Rfc2217 << "rfc2217";
    }
    void networkEndpointLoadsTheModule() {
        QFETCH(sim::TcpHost::Mode, mode);
        QFETCH(QString, scheme);
        sim::TcpHost host(mode);
        host.AddUnit({});
        QString error;
        QVERIFY2(host.Listen(QHostAddress::LocalHost, 0, &error), qPrintable(error));
        const QString endpoint = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(host.Port());
        Program p({"--device", "COM1=" + endpoint, "--connect"});
        QVERIFY(p.process.waitForStarted(5000));
        QTRY_VERIFY2_WITH_TIMEOUT(p.Online() || p.process.state() == QProcess::NotRunning, qPrintable(p.err), 15000);
        QVERIFY2(p.Online(), qPrintable(p.err));
        const QString maps = p.Maps();
        QVERIFY(maps.contains("/kvx400-network.so"));
        QVERIFY(maps.contains("libQt6Network"));
    }
};

QTEST_GUILESS_MAIN(TestProgramNetwork)
#include "test_program_network.moc"
