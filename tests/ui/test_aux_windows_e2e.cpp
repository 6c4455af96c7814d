// The analyzer and the move monitor end to end: the program on the real serial
// path to a virtual unit over a pseudo-terminal, with a tap on the line that
// keeps every byte both ways, so the saved history can be held against the wire.
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <memory>

#include "analyzer/data_watch.h"
#include "analyzer/protocol_analyzer.h"
#include "codec/angle_text.h"
#include "codec/frame_codec.h"
#include "sim/virtual_unit.h"
#include "support/pty_pair.h"
#include "support/window_rig.h"
#include "widgets/spin_button.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The unit on the master side of a pty; wire holds what crossed the line.
class TappedUnit {
public:
    TappedUnit() {
        notifier_ = std::make_unique<QSocketNotifier>(pty_.MasterFd(), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
        QObject::connect(&unit_, &sim::VirtualUnit::output, [this](const QByteArray& b) { Send(b); });
    }
    QString SlavePath() const { return pty_.SlavePath(); }
    QByteArray sent;      // program to unit
    QByteArray received;  // unit to program

private:
    void OnReadable() {
        char buf[4096];
        for (;;) {
            const auto n = ::read(pty_.MasterFd(), buf, sizeof buf);
            if (n <= 0) return;
            sent.append(buf, n);
            const auto reply = unit_.Feed({reinterpret_cast<const std::uint8_t*>(buf), std::size_t(n)});
            if (!reply.empty()) Send(QByteArray(reinterpret_cast<const char*>(reply.data()), qsizetype(reply.size())));
        }
    }
    void Send(const QByteArray& bytes) {
        received += bytes;
        pty_.Write(bytes);
    }

    PtyPair pty_;
    sim::VirtualUnit unit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Wire frames from `start` to ETX, as analyzer entries: a TX line keeps its ESC
// entries (and shows the byte after one with bit 7 clear), an RX line drops them.
QStringList WireFrames(const QByteArray& wire, char start, bool keepEsc) {
    QStringList frames;
    QStringList entries;
    bool in = false;
    for (qsizetype i = 0; i < wire.size(); ++i) {
        auto b = std::uint8_t(wire[i]);
        if (!in) {
            if (b != std::uint8_t(start)) continue;
            in = true;
            entries.clear();
        }
        if (b == ESC && i + 1 < wire.size()) {
            if (keepEsc) entries << QStringLiteral("1B");
            b = std::uint8_t(wire[++i]) & 0x7F;
        } else if (b == ETX) {
            entries << QStringLiteral("03");
            frames << entries.join(' ');
            in = false;
            continue;
        }
        entries << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return frames;
}

// The tapped unit, built before the window that opens it.
struct TappedLine {
    TappedUnit unit;
};

// The window (WindowRig) on the tapped unit, its poll every 20 ms.
//   Rig rig;  QVERIFY(rig.GoOnline());  rig.OpenAnalyzer();  rig.unit.sent  // the wire
struct Rig : TappedLine, WindowRig {
    Rig() : WindowRig(unit.SlavePath()) { window->link().Timer2().setInterval(20); }
    bool GoOnline() const { return WindowRig::GoOnline(15000); }
    DataWatch* OpenAnalyzer() const {
        Find<QWidget>("PanelAnalyzerSection")->findChild<QPushButton*>("Command1")->click();
        return window->features().Find<ProtocolAnalyzer>()->Window();
    }
    void Move(float pan, float tilt) const {
        std::vector<std::uint8_t> p{0x33};
        AppendAngle(p, DegreesToWire(pan));
        AppendAngle(p, DegreesToWire(tilt));
        link().SendCommand(p);
    }
};

}  // namespace

class TestAuxWindowsE2e : public QObject {
    Q_OBJECT
private slots:
    void analyzerShowsAndCapturesLiveTraffic() {
        Rig rig;
        QVERIFY(rig.GoOnline());
        DataWatch* w = rig.OpenAnalyzer();
        QVERIFY(w && w->isVisible());
        auto* tx = w->findChild<QLineEdit*>("TXData");
        auto* capTx = w->findChild<QLineEdit*>("CapTXData");
        auto* capRx = w->findChild<QLineEdit*>("CapRXData");
        // Code 31 follows the poll traffic.
        QTRY_VERIFY(tx->text().startsWith(QStringLiteral("02 00 31 ")));
        QTRY_VERIFY(capTx->text().startsWith(QStringLiteral("02 00 31 ")));
        QTRY_VERIFY(capRx->text().startsWith(QStringLiteral("06 01 31 ")));
        // Code 85: the offsets query and the unit's answer.
        auto* spin = w->findChild<SpinButton*>("SpinButton1");
        while (w->State().Label5 != QStringLiteral("85")) spin->stepUp();
        const QString polled = capTx->text();
        rig.window->link().SendCommand({0x85});
        QTRY_VERIFY(capTx->text().startsWith(QStringLiteral("02 00 85 ")));
        QTRY_VERIFY(capRx->text().startsWith(QStringLiteral("06 01 85 ")));
        QVERIFY(capTx->text() != polled);
    }

    // The saved history holds the frames that crossed the line, byte for byte and
    // in order, with the link's verdict.
    void savedHistoryMatchesTheWire() {
        Rig rig;
        QVERIFY(rig.GoOnline());
        DataWatch* w = rig.OpenAnalyzer();
        QTRY_VERIFY(rig.unit.received.count('\x03') > 50);
        const QString path = rig.dir.filePath(QStringLiteral("history.csv"));
        QVERIFY(w->SaveHistory(path));
        const QStringList wireTx = WireFrames(rig.unit.sent, '\x02', true);
        const QStringList wireRx = WireFrames(rig.unit.received, '\x06', false);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList savedTx, savedRx;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines.mid(1)) {
            const QStringList c = line.split(',');
            QCOMPARE(c.size(), 7);
            if (c[5] == QStringLiteral("time-out")) continue;
            (c[1] == QStringLiteral("TX") ? savedTx : savedRx) << c[6];
            if (c[1] == QStringLiteral("RX")) QCOMPARE(c[5], QStringLiteral("good"));
        }
        QVERIFY(savedTx.size() > 50);
        // What was saved is what the wire carried; only the last frame or two may
        // be on their way (in the pty, or not yet read by the program).
        const auto same = [](const QStringList& a, const QStringList& b) {
            const qsizetype n = std::min(a.size(), b.size());
            return a.mid(0, n) == b.mid(0, n) && std::abs(a.size() - b.size()) <= 2;
        };
        QVERIFY(same(savedTx, wireTx));
        QVERIFY(same(savedRx, wireRx));
        QVERIFY(savedTx.size() - savedRx.size() <= 1);
    }

    // Moves on the virtual unit: a move cut short by the next one logs the real
    // distance left; a move that ended logs none.
    void moveMonitorLogsRealDeviations() {
        Rig rig;
        QVERIFY(rig.GoOnline());
        auto* list = rig.window->findChild<QListWidget*>("MoveList");
        rig.window->findChild<QPushButton*>("MoveMonBut")->click();
        LiveStatus& s = rig.window->Shared().status;
        rig.Move(10.0f, 5.0f);
        QTRY_COMPARE(list->count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(s.CurrentPan, 10.0f, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(s.CurrentTilt, 5.0f, 5000);
        rig.Move(-20.0f, 0.0f);
        QTRY_COMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("   10.00    10.00     0.00      5.00     5.00     0.00"));
        QTRY_VERIFY(s.CurrentPan < -2.0f);
        rig.Move(0.0f, 0.0f);  // long before -20 is reached
        QTRY_COMPARE(list->count(), 3);
        const QStringList f = list->item(2)->text().split(' ', Qt::SkipEmptyParts);
        QCOMPARE(f.size(), 6);
        QCOMPARE(f[0], QStringLiteral("-20.00"));
        const double reached = f[1].toDouble();
        QVERIFY2(reached < -2.0 && reached > -19.0, qPrintable(list->item(2)->text()));
        QVERIFY(std::abs(f[2].toDouble() - (-20.0 - reached)) < 0.0101);  // each field rounded on its own
        QVERIFY(rig.window->findChild<QLabel*>("Label6")->text().toDouble() >= 1.0);
    }
};

QTEST_MAIN(TestAuxWindowsE2e)
#include "test_aux_windows_e2e.moc"
