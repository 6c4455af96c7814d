// Where the data files are: beside a built program, or in share/kvx400 beside
// the bin folder of an installed one.
#include <QDir>
#include <QtTest>

#include "widgets/program_data.h"

using namespace kvx;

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
};

QTEST_GUILESS_MAIN(TestProgramData)
#include "test_program_data.moc"
