// The rigs' reading of the frames the program writes: a good request reads
// back to its address and payload, stuffed or not; anything else (a spoilt or
// wrongly seeded LRC, a cut or overlong frame, a reply) is unreadable, so a
// test comparing payloads fails on it.
#include <QtTest>

#include "codec/frame_codec.h"
#include "support/sent_frames.h"

using namespace kvx;
using namespace kvx::test;
using Bytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(Bytes)

class TestSentFrames : public QObject {
    Q_OBJECT
private slots:
    void readsTheFrame_data() {
        QTest::addColumn<Bytes>("frame");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("address");
        const Bytes payload = Hex("81 02");
        const Bytes stuffed = Hex("31 02 1B 06 03 15");
        auto spoilt = [](Bytes f, std::size_t at) {
            f[at] ^= 0x01;
            return f;
        };
        const Bytes good = EncodeRequest(1, payload);
        QTest::newRow("request") << good << QByteArray("81 02") << 1;
        QTest::newRow("stuffed address and payload")
            << EncodeRequest(0x03, stuffed) << QByteArray("31 02 1B 06 03 15") << 3;
        QTest::newRow("broadcast") << EncodeRequest(0, payload) << QByteArray("81 02") << 0;
        QTest::newRow("spoilt LRC") << spoilt(good, good.size() - 2) << QByteArray() << -1;
        QTest::newRow("spoilt payload") << spoilt(good, 2) << QByteArray() << -1;
        QTest::newRow("LRC seeded with 0, not the address")
            << EncodeFrame(STX, 1, 0, payload) << QByteArray() << -1;
        QTest::newRow("a reply") << EncodeFrame(ACK, 1, 1, payload) << QByteArray() << -1;
        QTest::newRow("no ETX") << Bytes(good.begin(), good.end() - 1) << QByteArray() << -1;
        Bytes trailing = good;
        trailing.push_back(0x00);
        QTest::newRow("a byte after the ETX") << trailing << QByteArray() << -1;
        QTest::newRow("code only, no LRC") << Hex("02 01 81 03") << QByteArray() << -1;
        QTest::newRow("nothing") << Bytes{} << QByteArray() << -1;
    }
    void readsTheFrame() {
        QFETCH(Bytes, frame);
        QFETCH(QByteArray, text);
        QFETCH(int, address);
        const SentFrame read = ReadRequest(frame);
        QCOMPARE(read.readable, address >= 0);
        QCOMPARE(read.wire, frame);
        if (address >= 0) {
            QCOMPARE(read.Text(), text);
            QCOMPARE(int(read.address), address);
        } else {
            QCOMPARE(read.Text(), "unreadable frame " + ToHex(frame));
        }
    }

    // An analyzer TX line stands for the frame it shows: its payload when the
    // frame is good, nothing when its LRC is not.
    void readsATxLine() {
        const Bytes payload = Hex("41 03 1B 02 00");
        Bytes withLrc = payload;
        withLrc.push_back(Calc_LRC(2, payload));
        const QString line = QString::fromStdString(FormatTxLine(2, withLrc));
        QVERIFY2(line.startsWith("02 1B 02 41 1B 03 1B 1B 1B 02 00 "), qPrintable(line));  // stuffed entries
        QCOMPARE(TxPayload(line), QString("41 03 1B 02 00").split(' '));
        withLrc.back() ^= 0x10;
        QCOMPARE(TxPayload(QString::fromStdString(FormatTxLine(2, withLrc))), QStringList{});
        QCOMPARE(TxPayload(QString()), QStringList{});
    }
};

QTEST_MAIN(TestSentFrames)
#include "test_sent_frames.moc"
