#pragma once
// kvx400 as a child process, in a folder of its own: its configuration and data
// folders (config/, data/) and its working folder (work/) are below a temporary
// folder, its standard error is collected, and it is killed if it is still
// running when the fixture goes. The test's target defines KVX400_BINARY.
//   ProgramProcess p({"--simulate", "--connect"}, [](const QDir& home, QProcessEnvironment& env) {
//       env.insert("QT_QPA_PLATFORM", "offscreen");
//   });
//   QTRY_VERIFY_WITH_TIMEOUT(p.Online() || p.Ended(), 15000);
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace kvx::test {

struct ProgramProcess {
    using Prepare = std::function<void(const QDir& home, QProcessEnvironment& env)>;

    QTemporaryDir dir;
    QProcess process;
    QString err;

    // prepare: lays out files below the folder and changes the environment
    // before the program starts.
    explicit ProgramProcess(const QStringList& args, const Prepare& prepare = {}) {
        QDir(dir.path()).mkpath("work");
        QDir(dir.path()).mkpath("config/kvx400");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        env.insert("QT_LOGGING_RULES", "kvx.status.info=true");
        if (prepare) prepare(QDir(dir.path()), env);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.filePath("work"));
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { err += QString::fromLocal8Bit(process.readAllStandardError()); });
        process.start(QStringLiteral(KVX400_BINARY), args);
    }
    ~ProgramProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Online() const { return err.contains(QRegularExpression("online \\d+ ms after Start")); }
    bool Ended() const { return process.state() == QProcess::NotRunning; }
    // The files mapped into the process now.
    QString Maps() const {
        QFile f(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }
};

}  // namespace kvx::test
