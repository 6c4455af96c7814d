// PNG files read by name, as the style and the icons read them: the same
// picture as Qt's own reader gives, its size known before it is read, with no
// image plugin loaded; a cut file reads as nothing, and a file named .png that
// is not one still reads as Qt would read it.
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtPlugin>
#include <QtTest>

#include <initializer_list>

#include "widgets/png_reader.h"

Q_IMPORT_PLUGIN(KvxPngReaderPlugin)

namespace {

bool ImagePluginsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// The fixtures are encoded here rather than by Qt's writers, which load the
// image plugins themselves.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out += char(v);
    return out;
}

quint32 Crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray BigEndian(quint32 v) {
    return Bytes({char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
}

QByteArray Chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return BigEndian(quint32(data.size())) + body + BigEndian(Crc32(body));
}

// 8-bit RGBA, no filter.
QByteArray Png(const QImage& image) {
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        rows += char(0);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            rows += Bytes({char(qRed(p)), char(qGreen(p)), char(qBlue(p)), char(qAlpha(p))});
        }
    }
    const QByteArray header = BigEndian(quint32(image.width())) + BigEndian(quint32(image.height())) +
                              Bytes({8, 6, 0, 0, 0});
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("IDAT", qCompress(rows).mid(4)) +
           Chunk("IEND", {});
}

// Binary PPM: a format Qt reads itself.
QByteArray Ppm(const QImage& image) {
    QByteArray out = QByteArrayLiteral("P6\n") + QByteArray::number(image.width()) + ' ' +
                     QByteArray::number(image.height()) + "\n255\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            out += Bytes({char(qRed(p)), char(qGreen(p)), char(qBlue(p))});
        }
    return out;
}

}  // namespace

class TestPngReader : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QImage picture_;

    QString Write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return f.fileName();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // Every pixel its own colour, some see-through, so a wrong or shifted read shows.
        picture_ = QImage(7, 5, QImage::Format_ARGB32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) picture_.setPixel(x, y, qRgba(x * 36, y * 60, 255 - x * y * 7, 100 + x * 20));
        const QByteArray png = Png(picture_);
        QVERIFY(kvx::HasPngSignature(png));
        QVERIFY(!Write("picture.png", png).isEmpty());
        QVERIFY(!Write("PICTURE.PNG", png).isEmpty());
        QVERIFY(!Write("cut.png", png.left(png.size() / 2)).isEmpty());
        QVERIFY(!Write("header-only.png", png.left(8)).isEmpty());
        QVERIFY(!Write("pixmap.png", Ppm(picture_)).isEmpty());
        QVERIFY2(!ImagePluginsLoaded(), "loaded before any file was read");
    }

    void readsByName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("whole");
        QTest::newRow("picture.png") << "picture.png" << true;
        QTest::newRow("upper-case suffix") << "PICTURE.PNG" << true;
        QTest::newRow("cut in half") << "cut.png" << false;
        QTest::newRow("signature only") << "header-only.png" << false;
    }
    void readsByName() {
        QFETCH(QString, name);
        QFETCH(bool, whole);
        const QString path = dir_.filePath(name);
        QImageReader reader(path);
        if (whole) {
            QCOMPARE(reader.format(), QByteArray("png"));
            QCOMPARE(reader.size(), picture_.size());  // from the header, before the picture
            const QImage got = reader.read();
            QCOMPARE(got.convertToFormat(QImage::Format_ARGB32), picture_);
            QVERIFY(reader.read().isNull());  // one picture in the file
            // A pixmap holds its pixels premultiplied.
            const QImage held = picture_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(QPixmap(path).toImage().convertToFormat(held.format()), held);
            QCOMPARE(QIcon(path).pixmap(picture_.size()).toImage().convertToFormat(held.format()), held);
            // Scaled as it is read, as an icon asks for a smaller picture.
            QImageReader scaled(path);
            scaled.setScaledSize(QSize(3, 2));
            QCOMPARE(scaled.read().size(), QSize(3, 2));
        } else {
            QVERIFY(reader.read().isNull());
            QVERIFY(QPixmap(path).isNull());
        }
        QVERIFY2(!ImagePluginsLoaded(), "an image plugin was loaded to read it");
    }

    // Last: Qt's search for a reader that knows the bytes loads the plugins.
    void misnamedFileReadsAsBefore() {
        const QImage got(dir_.filePath("pixmap.png"));
        QCOMPARE(got.size(), picture_.size());
        QCOMPARE(got.pixel(3, 2), picture_.pixel(3, 2) | 0xff000000u);
        QCOMPARE(QImageReader(dir_.filePath("pixmap.png")).format(), QByteArray("ppm"));
    }
};

QTEST_MAIN(TestPngReader)
#include "test_png_reader.moc"
