// Where the data files are: beside a built program, or in share/kvx400 beside
// the bin folder of an installed one; the user's own data folder before
// either, the system's data folders after.
#include <QDir>
#include <QtTest>

#include "widgets/program_data.h"

using namespace kvx;

namespace {

// Points the user's and the system's data folders into one scratch folder for
// the life of the object.
struct DataHomes {
    QTemporaryDir root;
    QByteArray oldHome = qgetenv("XDG_DATA_HOME");
    QByteArray oldDirs = qgetenv("XDG_DATA_DIRS");
    DataHomes() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(Path("usr/local/share") + ':' + Path("usr/share")));
    }
    ~DataHomes() {
        qputenv("XDG_DATA_HOME", oldHome);
        qputenv("XDG_DATA_DIRS", oldDirs);
    }
    QString Path(const QString& relative) const { return root.filePath(relative); }
    QString Make(const QString& relative) const {
        QDir().mkpath(Path(relative));
        return Path(relative);
    }
};

void Write(const QString& path, const QByteArray& data) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

}  // namespace

class TestProgramData : public QObject {
    Q_OBJECT
private slots:
    void besideTheProgramOrInstalled() {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("bin"));
        const QString bin = root.filePath("bin");
        QCOMPARE(ProgramDataDir(bin), bin);
        QVERIFY(QDir(root.path()).mkpath("share/kvx400"));
        QCOMPARE(ProgramDataDir(bin), root.filePath("share/kvx400"));
        QCOMPARE(ProgramDataDir(bin + "/"), root.filePath("share/kvx400"));
    }

    // The user's folder first, then the program's own, then the system's;
    // folders that are not there are left out, and none comes twice.
    void foldersInOrder() {
        DataHomes h;
        const QString bin = h.Make("opt/kvx/bin");
        QCOMPARE(DataFolders(bin), QStringList{bin});
        const QString user = h.Make("home/kvx400");
        const QString system = h.Make("usr/share/kvx400");
        QCOMPARE(UserDataFolder(), user);
        QCOMPARE(DataFolders(bin), (QStringList{user, bin, system}));
        // Installed in /usr: its own folder is one of the system's, listed once,
        // as the program's own.
        const QString local = h.Make("usr/local/share/kvx400");
        QCOMPARE(DataFolders(h.Make("usr/bin")), (QStringList{user, system, local}));
    }

    // A file of the user's hides the one of the same name further on; any
    // other is found where it is.
    void fileOfTheUserFirst() {
        DataHomes h;
        const QString user = h.Make("home/kvx400");
        const QString own = ProgramDataDir();
        QVERIFY(DataFolders().startsWith(user));
        QCOMPARE(ProgramDataFile("Mine.RTF"), QDir(own).filePath("Mine.RTF"));  // nowhere: the program's own
        Write(QDir(user).filePath("Mine.RTF"), "{\\rtf1 mine}");
        QCOMPARE(ProgramDataFile("Mine.RTF"), QDir(user).filePath("Mine.RTF"));
        const QString system = h.Make("usr/share/kvx400");
        Write(QDir(system).filePath("Site.RTF"), "{\\rtf1 site}");
        QCOMPARE(ProgramDataFile("Site.RTF"), QDir(system).filePath("Site.RTF"));
        QCOMPARE(ProgramDataFile("/elsewhere/Given.RTF"), QString("/elsewhere/Given.RTF"));
    }
};

QTEST_GUILESS_MAIN(TestProgramData)
#include "test_program_data.moc"
