// The tour entry's bytes, its line in the tour list, where an entry reply's
// line goes, and the dwell caption.
#include <QtTest>

#include "wire/tour_format.h"

using namespace kvx;

// QtTest stores column values as QVariant, so both enums need a metatype before addColumn and
// QFETCH can use them. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kvx::TourCamera)
Q_DECLARE_METATYPE(kvx::TourPlacement)

class TestTourFormat : public QObject {
    Q_OBJECT
private slots:
    // The low six bits of the first byte are the preset and the top two the camera: 0x45 is camera
    // 1, preset 5. In the second byte 0x80 is the blank flag and the rest the dwell, so 0x8A reads
    // as Y and 10 seconds.
    void tourLine_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("cameraConfig");
        QTest::addColumn<QString>("line");
        QTest::newRow("two cameras") << 3 << 0x45 << 0x8A << 0 << " 3   Pre  5   10 Secs   1     Y ";
        QTest::newRow("camera 2, no blank") << 0 << 0x80 << 0x00 << 0 << " 0   Pre  0    0 Secs   2     N ";
        QTest::newRow("widest fields") << 12 << 0x3F << 0xFF << 0 << "12   Pre 63  127 Secs   0     Y ";
        // The index has two characters, and a longer number loses its last digit so that the
        // columns after it stay aligned.
        QTest::newRow("index 100 shows 10") << 100 << 0x01 << 0x02 << 0 << "10   Pre  1    2 Secs   0     N ";
        QTest::newRow("index 255 shows 25") << 255 << 0x01 << 0x02 << 0 << "25   Pre  1    2 Secs   0     N ";
        QTest::newRow("one camera") << 3 << 0x45 << 0x8A << 1 << " 3   Pre  5   10 Secs  ";
        QTest::newRow("unknown model") << 3 << 0x45 << 0x8A << 2 << " 3   Pre  5   10 Secs  ";
    }
    void tourLine() {
        QFETCH(int, index);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, cameraConfig);
        QFETCH(QString, line);
        const QString got = TourLine(index, TourEntry{std::uint8_t(a), std::uint8_t(b)}, std::uint8_t(cameraConfig));
        QCOMPARE(got, line);
        // Camera config 0 adds the camera and blank columns, 9 characters more; the other configs
        // end after the dwell.
        QCOMPARE(got.size(), cameraConfig == 0 ? 32 : 23);
    }

    // This is the reverse packing: preset 5 with camera 2 is 0x80 + 5 = 0x85, and dwell 10 with
    // blank is 0x80 + 10 = 0x8A.
    void entryBytes_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<TourCamera>("camera");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<int>("dwell");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("camera 1, preset 5") << 5 << TourCamera::Camera1 << false << 1 << 0x45 << 0x01;
        QTest::newRow("camera 2, preset 5") << 5 << TourCamera::Camera2 << false << 1 << 0x85 << 0x01;
        QTest::newRow("default camera, blank, dwell 10") << 0 << TourCamera::Default << true << 10 << 0x00 << 0x8A;
        QTest::newRow("dwell 0") << 31 << TourCamera::Default << false << 0 << 0x1F << 0x00;
        QTest::newRow("widest") << 63 << TourCamera::Camera2 << true << 99 << 0xBF << 0xE3;
        // Out of their fields they are cut, never carried into the flag bits.
        QTest::newRow("row 64 stays a preset") << 64 << TourCamera::Default << false << 1 << 0x3F << 0x01;
        // Too large a value becomes the field's maximum, 0x7F here; masking 200 to seven bits
        // would give 72, a plausible but wrong dwell.
        QTest::newRow("dwell 200 stays a dwell") << 1 << TourCamera::Default << false << 200 << 0x01 << 0x7F;
    }
    void entryBytes() {
        QFETCH(int, row);
        QFETCH(TourCamera, camera);
        QFETCH(bool, blank);
        QFETCH(int, dwell);
        QFETCH(int, a);
        QFETCH(int, b);
        const TourEntry e = MakeTourEntry(row, camera, blank, dwell);
        QCOMPARE(int(e.A), a);
        QCOMPARE(int(e.B), b);
    }

    // Count is the number of lines already listed. Index 255 has to be tested before the
    // comparison with count, or it would append as 7 does with 3 lines.
    void placement_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("code");
        QTest::addColumn<TourPlacement>("placement");
        QTest::newRow("first line of a load") << 0 << 0 << 0x51 << TourPlacement::Append;
        QTest::newRow("index = count appends") << 3 << 3 << 0x52 << TourPlacement::Append;
        QTest::newRow("beyond the end appends") << 7 << 3 << 0x51 << TourPlacement::Append;
        QTest::newRow("below count - 1 replaces") << 1 << 3 << 0x51 << TourPlacement::ReplaceInPlace;
        QTest::newRow("0x55 below count - 1") << 0 << 3 << 0x55 << TourPlacement::ReplaceInPlace;
        // With 3 lines, index 2 is the last row, and there the code decides: 0x55 replaces it,
        // while 0x51 and 0x52 append another line.
        QTest::newRow("0x55 on the last row") << 2 << 3 << 0x55 << TourPlacement::ReplaceLast;
        QTest::newRow("0x51 on the last row appends") << 2 << 3 << 0x51 << TourPlacement::Append;
        QTest::newRow("0x52 on the last row appends") << 2 << 3 << 0x52 << TourPlacement::Append;
        QTest::newRow("255 nothing") << 255 << 3 << 0x52 << TourPlacement::Nothing;
        QTest::newRow("255 nothing, 0x55") << 255 << 0 << 0x55 << TourPlacement::Nothing;
    }
    void placement() {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(int, code);
        QFETCH(TourPlacement, placement);
        QCOMPARE(PlaceTourLine(index, count, std::uint8_t(code)), placement);
    }

    // The captions are made while the table is built, so the test itself just compares strings.
    // The singular "Sec" belongs to 1; 0 takes the plural.
    void dwellCaption_data() {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        QTest::newRow("dwell 1") << DwellCaption(1) << "Dwell 1 Sec";
        QTest::newRow("dwell 0") << DwellCaption(0) << "Dwell 0 Secs";
        QTest::newRow("dwell 2") << DwellCaption(2) << "Dwell 2 Secs";
        QTest::newRow("dwell 99") << DwellCaption(99) << "Dwell 99 Secs";
    }
    void dwellCaption() {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }
};

// No application object is created, as these tests work on bytes, numbers and strings and need no
// event loop.
QTEST_APPLESS_MAIN(TestTourFormat)
#include "test_tour_format.moc"
