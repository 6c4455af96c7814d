// Where KVX400.BIN is kept: the folder chosen on the command line, else the
// working folder, else (nothing can be created there) the user's
// configuration folder, with a note that names both places.
#include <QTemporaryDir>
#include <QtTest>

#include "status/settings_file.h"
#include "status/settings_place.h"

using namespace kvx;

class TestSettingsPlace : public QObject {
    Q_OBJECT
private slots:
    void place_data() {
        QTest::addColumn<QString>("chosen");   // relative to the scratch folder, "" for none
        QTest::addColumn<QString>("working");
        QTest::addColumn<QByteArray>("before");  // the working folder's KVX400.BIN, "-" for none
        QTest::addColumn<QString>("expected");  // the folder the file is in
        QTest::addColumn<bool>("noted");
        QTest::newRow("working folder, new file") << "" << "work" << QByteArray("-") << "work" << false;
        QTest::newRow("working folder, file there") << "" << "work" << QByteArray::fromHex("030000e10000") << "work"
                                                    << false;
        // A regular file where the working folder should be: nothing can be
        // created in it, as in a folder the user may not write to (which root
        // could write to all the same).
        QTest::newRow("nothing can be created there") << "" << "work/plain" << QByteArray("-") << "config" << true;
        QTest::newRow("chosen folder, made") << "chosen/sub" << "work" << QByteArray("-") << "chosen/sub" << false;
    }
    void place() {
        QFETCH(QString, chosen);
        QFETCH(QString, working);
        QFETCH(QByteArray, before);
        QFETCH(QString, expected);
        QFETCH(bool, noted);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("work"));
        QFile plain(root.filePath("work/plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        if (before != "-") {
            QFile f(root.filePath("work/KVX400.BIN"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }

        const SettingsPlace place = PlaceSettingsFile(chosen.isEmpty() ? QString() : root.filePath(chosen),
                                                      root.filePath(working), root.filePath("config"));
        const QString file = root.filePath(expected + "/KVX400.BIN");
        QCOMPARE(place.path, file);
        QVERIFY(QFileInfo(place.path).isAbsolute());
        // Created with the defaults where it is new; kept as it was otherwise.
        QFile placed(place.path);
        QVERIFY(placed.open(QIODevice::ReadOnly));
        QCOMPARE(placed.readAll(), before != "-" ? before : QByteArray::fromHex("010080250000"));
        QCOMPARE(!place.note.isEmpty(), noted);
        if (noted) {
            QVERIFY2(place.note.contains(root.filePath(working + "/KVX400.BIN")), qPrintable(place.note));
            QVERIFY2(place.note.contains(file), qPrintable(place.note));
            QVERIFY(!QFileInfo::exists(root.filePath(working + "/KVX400.BIN")));
        }
    }

    // A relative working folder still gives an absolute path, so every message
    // about the file says where it is.
    void relativeWorkingFolder() {
        QTemporaryDir root;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.path()));
        const SettingsPlace place = PlaceSettingsFile({}, QStringLiteral("."), root.filePath("config"));
        QDir::setCurrent(before);
        QCOMPARE(place.path, QDir(root.path()).filePath("KVX400.BIN"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsPlace)
#include "test_settings_place.moc"
