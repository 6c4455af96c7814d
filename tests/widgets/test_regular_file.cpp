// The one way the program opens a file: only a regular file, or a link to one,
// is read or written; anything else is refused at once, with what it is, and
// never blocks (a test that regresses hangs in open() until CTest stops it).
#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "widgets/regular_file.h"

using namespace kvx;

namespace {

struct Place {
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void File(const char* name, const QByteArray& bytes) const {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void Fifo(const char* name) const { QCOMPARE(::mkfifo(QFile::encodeName(Path(name)).constData(), 0600), 0); }
    void Link(const char* name, const char* target) const {
        QCOMPARE(::symlink(target, QFile::encodeName(Path(name)).constData()), 0);
    }
    // What stands under `name` once `kind` is made there: the name of a row.
    void Make(const QString& kind) const {
        if (kind == "regular") File("f", "bytes");
        else if (kind == "pipe") Fifo("f");
        else if (kind == "link to a pipe") {
            Fifo("pipe");
            Link("f", "pipe");
        } else if (kind == "link to a regular file") {
            File("target", "bytes");
            Link("f", "target");
        } else if (kind == "link to a link") {
            File("target", "bytes");
            Link("middle", "target");
            Link("f", "middle");
        } else if (kind == "folder") QVERIFY(QDir(dir.path()).mkdir("f"));
        else if (kind == "device") Link("f", "/dev/null");
        else if (kind == "dangling link") Link("f", "nowhere");
        else QVERIFY(kind == "nothing");
    }
};

}  // namespace

class TestRegularFile : public QObject {
    Q_OBJECT
private slots:
    void kinds_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("look");        // FileKind
        QTest::addColumn<QString>("readWhy");  // "" when read
        QTest::addColumn<QString>("writeWhy");  // "" when written
        const QString pipe = "not a regular file (a named pipe)";
        const int regular = int(FileKind::Regular), other = int(FileKind::Other), absent = int(FileKind::Absent);
        QTest::newRow("regular") << "regular" << regular << "" << "";
        QTest::newRow("link to a regular file") << "link to a regular file" << regular << "" << "";
        QTest::newRow("pipe") << "pipe" << other << pipe << pipe;
        QTest::newRow("link to a pipe") << "link to a pipe" << other << pipe << pipe;
        QTest::newRow("link to a link") << "link to a link" << other << "not a regular file (a link to a link)"
                                        << "not a regular file (a link to a link)";
        QTest::newRow("folder") << "folder" << other << "not a regular file (a folder)"
                                << "not a regular file (a folder)";
        QTest::newRow("device") << "device" << other << "not a regular file (a character device)"
                                << "not a regular file (a character device)";
        // Nothing there: nothing to read, a new file to write.
        QTest::newRow("nothing") << "nothing" << absent << SystemErrorText(ENOENT) << "";
        QTest::newRow("dangling link") << "dangling link" << absent << SystemErrorText(ENOENT) << "";
    }
    void kinds() {
        QFETCH(QString, kind);
        QFETCH(int, look);
        QFETCH(QString, readWhy);
        QFETCH(QString, writeWhy);
        Place p;
        p.Make(kind);
        const QString path = p.Path("f");
        QCOMPARE(int(LookAtFile(path).kind), look);
        const FileBytes read = ReadRegularFile(path, 100);
        QCOMPARE(read.error, readWhy);
        QCOMPARE(read.bytes, readWhy.isEmpty() ? QByteArray("bytes") : QByteArray());
        QString why;
        QCOMPARE(WriteRegularFile(path, "new", &why), writeWhy.isEmpty());
        QCOMPARE(why, writeWhy);
        if (writeWhy.isEmpty()) QCOMPARE(ReadRegularFile(path, 100).bytes, QByteArray("new"));
        // A save in one step: the same answers, and nothing left beside the name.
        why.clear();
        QCOMPARE(SaveRegularFile(path, "saved", &why), writeWhy.isEmpty());
        QCOMPARE(why, writeWhy);
        if (writeWhy.isEmpty()) QCOMPARE(ReadRegularFile(path, 100).bytes, QByteArray("saved"));
        for (const QString& name : QDir(p.dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QVERIFY2(!name.contains(".") || name == "f", qPrintable(name));
        // Whatever was refused is still there as it was.
        if (kind == "pipe" || kind == "link to a pipe") {
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QVERIFY(S_ISFIFO(st.st_mode));
        }
    }

    // A file over the limit is refused, read no further than one byte past it.
    void sizeLimit_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << 100 << true;
        QTest::newRow("one over") << 101 << false;
        QTest::newRow("empty") << 0 << true;
    }
    void sizeLimit() {
        QFETCH(int, size);
        QFETCH(bool, read);
        Place p;
        p.File("f", QByteArray(size, 'x'));
        const FileBytes r = ReadRegularFile(p.Path("f"), 100);
        QCOMPARE(r.ok(), read);
        QCOMPARE(r.tooLarge, !read);
        QCOMPARE(r.bytes.size(), read ? size : 0);
        if (!read) QCOMPARE(r.error, QStringLiteral("larger than 100 bytes"));
    }

    // A save keeps the file's permissions and writes through a link to its
    // target; one into a folder that is not there says why.
    void saveInOneStep() {
        Place p;
        p.File("target", "old");
        QVERIFY(QFile::setPermissions(p.Path("target"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        p.Link("f", "target");
        QString why;
        QVERIFY2(SaveRegularFile(p.Path("f"), "new", &why), qPrintable(why));
        QVERIFY(QFileInfo(p.Path("f")).isSymLink());
        QCOMPARE(ReadRegularFile(p.Path("target"), 100).bytes, QByteArray("new"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(p.Path("target")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(!SaveRegularFile(p.Path("missing/f"), "x", &why));
        QCOMPARE(why, SystemErrorText(ENOENT));
    }

    // A longer file is cut only once it is known to be the regular file it
    // looked like; the descriptor given back blocks as an ordinary one does.
    void writeTruncatesOnlyARegularFile() {
        Place p;
        p.File("f", "a longer text");
        QString why;
        const int fd = OpenRegularFile(p.Path("f"), O_WRONLY | O_TRUNC, &why);
        QVERIFY2(fd >= 0, qPrintable(why));
        QCOMPARE(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        ::close(fd);
        QCOMPARE(QFileInfo(p.Path("f")).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRegularFile)
#include "test_regular_file.moc"
