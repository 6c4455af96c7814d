// The "Jog" page's pads in the window, driven by mouse and key events on the
// controls found by name: they write no frame of their own, the next poll carries
// what they left, and every way a jog can end (release, leaving the pad, a lost
// mouse, the page left, focus lost) zeroes its speeds by the next poll.
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

#include "status/connection_sequence.h"
#include "motion/motion_rig.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// The poll frame for a control byte and six jog bytes.
MotionRig::Bytes Poll(const MotionRig& rig, std::uint8_t control, std::array<std::uint8_t, 6> jog) {
    MotionRig::Bytes p{0x31, control};
    p.insert(p.end(), jog.begin(), jog.end());
    return rig.Request(p);
}

QByteArray Hex(const MotionRig::Bytes& b) { return ToHex(b); }

// The window on the "Jog" page (MotionRig), with its pads and a drag on the jog pad.
struct JogRig : MotionRig {
    JogRig() : MotionRig(0) {}
    QWidget* Pad() const { return Find<QWidget>(QStringLiteral("JogBox")); }
    QWidget* Lens(const char* name) const { return Find<QWidget>(QString::fromLatin1(name)); }
    QString Label3() const { return Find<QLabel>(QStringLiteral("Label3"))->text(); }
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(Pad(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Pad(), to);
    }
};

enum class Ending { Release, RightRelease, LeaveEdge, WindowDeactivated, BoxOpened, PageLeft, Disabled };

}  // namespace

Q_DECLARE_METATYPE(Ending)

class TestJogPads : public QObject {
    Q_OBJECT
private slots:
    void padWritesOnlyThroughThePoll() {
        JogRig rig;
        rig.Pads().EnterJog();
        QCOMPARE(rig.Label3(), QStringLiteral("Jog Pan And Tilt"));
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 0, 0})));

        rig.port.writes.clear();
        // (QTest reads the point 0, 0 as "the centre": the corner is in the arithmetic's table.)
        QTest::mousePress(rig.Pad(), Qt::LeftButton, {}, {1, 1});
        for (int i = 0; i < 50; ++i) QTest::mouseMove(rig.Pad(), {150 + i % 40, 194 - i % 3});
        QTest::mouseMove(rig.Pad(), {194, 194});
        QVERIFY(rig.port.writes.empty());
        // Top left first, then the bottom right corner: one poll per tick, the last values.
        const auto frames = rig.TickFrames();
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(Hex(frames[0]), Hex(Poll(rig, 0x80, {255, 255, 0, 0, 0, 0})));

        // Worked columns: 96 is 2 to the left, 98 is 3 to the right, 97 is the centre.
        QTest::mouseMove(rig.Pad(), {98, 96});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0xC0, {3, 2, 0, 0, 0, 0})));
        QTest::mouseMove(rig.Pad(), {97, 97});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0xC0, {0, 0, 0, 0, 0, 0})));  // flags kept
        QCOMPARE(rig.Pad()->cursor().shape(), Qt::CrossCursor);
        QTest::mouseRelease(rig.Pad(), Qt::LeftButton, {}, {97, 97});
    }

    void everyEndingStopsByTheNextPoll_data() {
        QTest::addColumn<QString>("pad");
        QTest::addColumn<Ending>("ending");
        for (const char* pad : {"JogBox", "ZoomBox1"}) {
            QTest::addRow("%s, release", pad) << pad << Ending::Release;
            QTest::addRow("%s, another button released", pad) << pad << Ending::RightRelease;
            QTest::addRow("%s, dragged off the pad", pad) << pad << Ending::LeaveEdge;
            QTest::addRow("%s, window deactivated", pad) << pad << Ending::WindowDeactivated;
            QTest::addRow("%s, box opened over the window", pad) << pad << Ending::BoxOpened;
            QTest::addRow("%s, page left", pad) << pad << Ending::PageLeft;
            QTest::addRow("%s, pad disabled", pad) << pad << Ending::Disabled;
        }
    }
    void everyEndingStopsByTheNextPoll() {
        QFETCH(QString, pad);
        QFETCH(Ending, ending);
        JogRig rig;
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        rig.Pads().EnterJog();
        QWidget* w = rig.Find<QWidget>(pad);
        const bool lens = pad != QStringLiteral("JogBox");
        // The pan/tilt pad jogs left and up; the zoom pad near its top.
        const QPoint at = lens ? QPoint(20, 2) : QPoint(30, 30);
        QTest::mousePress(w, Qt::LeftButton, {}, lens ? QPoint(20, 3) : QPoint(20, 20));
        QTest::mouseMove(w, at);
        const std::uint8_t control = lens ? 0x00 : 0x40;
        QCOMPARE(Hex(rig.Tick()), Hex(lens ? Poll(rig, control, {0, 0, 248, 0, 0, 0})
                                           : Poll(rig, control, {176, 176, 0, 0, 0, 0})));

        QWidget other;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok, &rig.window);
        switch (ending) {
        case Ending::Release:
            QTest::mouseRelease(w, Qt::LeftButton, {}, at);
            break;
        case Ending::RightRelease:
            QTest::mouseRelease(w, Qt::RightButton, {}, at);
            break;
        case Ending::LeaveEdge:
            QTest::mouseMove(w, lens ? QPoint(20, w->height() + 5) : QPoint(w->width() + 5, 30));
            // The pan/tilt pad shows the default pointer off the pad; a lens pad leaves it.
            QCOMPARE(w->cursor().shape(), lens ? Qt::CrossCursor : Qt::ArrowCursor);
            break;
        case Ending::WindowDeactivated:
            other.show();
            other.activateWindow();
            QTRY_VERIFY(!rig.window.isActiveWindow());
            break;
        case Ending::BoxOpened:
            box.open();
            QVERIFY(box.isVisible());
            break;
        case Ending::PageLeft:
            QVERIFY(ClickTab(rig.window.Tabs(), 1));
            break;
        case Ending::Disabled:
            w->setEnabled(false);
            break;
        }
        const auto stopped = Poll(rig, control, {0, 0, 0, 0, 0, 0});
        QCOMPARE(Hex(rig.Tick()), Hex(stopped));
        QCOMPARE(Hex(rig.Tick()), Hex(stopped));  // and it stays stopped

        if (ending == Ending::LeaveEdge) {
            // Back on the pad with the button still held: jogging resumes, no new click.
            QTest::mouseMove(w, lens ? QPoint(20, 1) : QPoint(20, 20));
            QCOMPARE(Hex(rig.Tick()), Hex(lens ? Poll(rig, control, {0, 0, 252, 0, 0, 0})
                                               : Poll(rig, control, {202, 202, 0, 0, 0, 0})));
        }
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    // Escape (Stop) while a pad is still held: its speeds go to zero with the
    // stop request, and stay there while the held mouse moves on, until the
    // pad is pressed again.
    void escapeStopsAHeldJog_data() {
        QTest::addColumn<QString>("pad");
        QTest::newRow("pan and tilt") << "JogBox";
        QTest::newRow("zoom") << "ZoomBox1";
    }
    void escapeStopsAHeldJog() {
        QFETCH(QString, pad);
        JogRig rig;
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        rig.Pads().EnterJog();
        QWidget* w = rig.Find<QWidget>(pad);
        const bool lens = pad != QStringLiteral("JogBox");
        const QPoint at = lens ? QPoint(20, 2) : QPoint(30, 30);
        const std::uint8_t control = lens ? 0x00 : 0x40;
        const auto jogging = lens ? Poll(rig, control, {0, 0, 248, 0, 0, 0}) : Poll(rig, control, {176, 176, 0, 0, 0, 0});
        QTest::mousePress(w, Qt::LeftButton, {}, lens ? QPoint(20, 3) : QPoint(20, 20));
        QTest::mouseMove(w, at);
        QCOMPARE(Hex(rig.Tick()), Hex(jogging));

        auto* stop = rig.Find<QAbstractButton>(QStringLiteral("StopBut"));
        QSignalSpy stopped(stop, &QAbstractButton::clicked);
        QTest::keyClick(&rig.window, Qt::Key_Escape);
        QVERIFY(stopped.wait(2000));
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, std::uint8_t(control | 0x02), {0, 0, 0, 0, 0, 0})));
        // The mouse still held, moving over the pad: nothing.
        QTest::mouseMove(w, lens ? QPoint(20, 1) : QPoint(10, 10));
        QTest::mouseMove(w, at);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, control, {0, 0, 0, 0, 0, 0})));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        // A new press jogs again.
        QTest::mousePress(w, Qt::LeftButton, {}, lens ? QPoint(20, 3) : QPoint(20, 20));
        QTest::mouseMove(w, at);
        QCOMPARE(Hex(rig.Tick()), Hex(jogging));
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    void rightButtonCyclesTheCombination() {
        JogRig rig;
        // Off the page (the tab-change handler enters Jog when the rig shows it, so
        // leave it first): the right button does nothing.
        rig.Pads().LeaveJog();
        const QString before = rig.Label3();
        QTest::mouseClick(rig.Pad(), Qt::RightButton, {}, {50, 50});
        QCOMPARE(rig.Label3(), before);
        QTest::mousePress(rig.Pad(), Qt::LeftButton, {}, {1, 1});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 0, 0})));
        QTest::mouseRelease(rig.Pad(), Qt::LeftButton, {}, {1, 1});

        rig.Pads().EnterJog();
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(rig.Pad(), Qt::RightButton, {}, {50, 50});
            captions << rig.Label3();
            if (i == 0) {
                // Pan Only: the tilt speed stays 0, its direction still follows.
                rig.Drag({1, 1}, {1, 1});
                QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {252, 0, 0, 0, 0, 0})));
                QTest::mouseRelease(rig.Pad(), Qt::LeftButton, {}, {1, 1});
            }
        }
        QCOMPARE(captions, (QStringList{"Jog Pan Only", "Jog Tilt Only", "Jog Pan And Tilt"}));

        // Back on the page, the mode is pan-and-tilt again.
        QTest::mouseClick(rig.Pad(), Qt::RightButton, {}, {50, 50});
        rig.Pads().LeaveJog();
        QCOMPARE(rig.Label3(), QStringLiteral("Jog Pan Only"));
        rig.Pads().EnterJog();
        QCOMPARE(rig.Label3(), QStringLiteral("Jog Pan And Tilt"));
    }

    void lensPads() {
        JogRig rig;  // JogEnabled is false: the lens pads work all the same
        const std::pair<const char*, int> pads[] = {{"ZoomBox1", 60}, {"FocusBox1", 60}, {"ZoomBox2", 61}, {"FocusBox2", 1}};
        const std::uint8_t bytes[] = {1, 0, 5, 253};
        for (std::size_t i = 0; i < 4; ++i) {
            QWidget* pad = rig.Lens(pads[i].first);
            QTest::mousePress(pad, Qt::LeftButton, {}, {20, pads[i].second});
            std::array<std::uint8_t, 6> jog{};
            jog[2 + i] = bytes[i];
            QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, jog)));
            QCOMPARE(pad->cursor().shape(), Qt::CrossCursor);
            QTest::mouseRelease(pad, Qt::LeftButton, {}, {20, pads[i].second});
            QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 0, 0})));
        }
        // Dragged off the pad: 0, the pointer left as it was; back on it, it drives again.
        QWidget* zoom2 = rig.Lens("ZoomBox2");
        QTest::mousePress(zoom2, Qt::LeftButton, {}, {20, 61});
        QTest::mouseMove(zoom2, {20, 130});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 0, 0})));
        QCOMPARE(zoom2->cursor().shape(), Qt::CrossCursor);
        QTest::mouseMove(zoom2, {20, 120});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 255, 0})));
        // Leaving the page (the handler's rule) does not touch the lens bytes.
        rig.Pads().EnterJog();
        rig.Pads().LeaveJog();
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 255, 0})));
        QTest::mouseRelease(zoom2, Qt::LeftButton, {}, {20, 120});
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {0, 0, 0, 0, 0, 0})));
    }

    void lowSpeedBoxes() {
        JogRig rig;
        auto* pan = rig.Find<QCheckBox>(QStringLiteral("PanSloCheck"));
        auto* tilt = rig.Find<QCheckBox>(QStringLiteral("TiltSloCheck"));
        QCOMPARE(pan->text(), QStringLiteral("Pan Low Speed Jog"));
        QCOMPARE(tilt->text(), QStringLiteral("Tilt Low Speed Jog"));
        QVERIFY(ClickOption(pan));
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x10, {0, 0, 0, 0, 0, 0})));
        tilt->setTristate(true);
        QVERIFY(ClickOption(tilt));  // grey counts as unchecked
        QCOMPARE(tilt->checkState(), Qt::PartiallyChecked);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x10, {0, 0, 0, 0, 0, 0})));
        QVERIFY(ClickOption(tilt));
        QVERIFY(ClickOption(pan));
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x08, {0, 0, 0, 0, 0, 0})));
    }

    void arrowKeysJogWhileHeld() {
        JogRig rig;
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        rig.Pads().EnterJog();
        rig.Pad()->setFocus();
        QVERIFY(rig.Pad()->hasFocus());

        QTest::keyPress(rig.Pad(), Qt::Key_Left);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x00, {128, 0, 0, 0, 0, 0})));
        QTest::keyPress(rig.Pad(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {32, 32, 0, 0, 0, 0})));
        // Auto-repeat comes as release and press pairs: the jog goes on.
        QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier, QString(), true);
        QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier, QString(), true);
        QApplication::sendEvent(rig.Pad(), &repeatUp);
        QApplication::sendEvent(rig.Pad(), &repeatDown);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {32, 32, 0, 0, 0, 0})));
        QTest::keyRelease(rig.Pad(), Qt::Key_Shift);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {128, 128, 0, 0, 0, 0})));
        QTest::keyRelease(rig.Pad(), Qt::Key_Up);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {128, 0, 0, 0, 0, 0})));
        QTest::keyRelease(rig.Pad(), Qt::Key_Left);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x40, {0, 0, 0, 0, 0, 0})));

        // Losing the focus stops a key jog.
        QTest::keyPress(rig.Pad(), Qt::Key_Right);
        QTest::keyPress(rig.Pad(), Qt::Key_Down);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x80, {128, 128, 0, 0, 0, 0})));
        rig.Find<QCheckBox>(QStringLiteral("PanSloCheck"))->setFocus();
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x80, {0, 0, 0, 0, 0, 0})));

        // Page Up / Page Down on a focused lens pad.
        QWidget* focus = rig.Lens("FocusBox1");
        focus->setFocus();
        QTest::keyPress(focus, Qt::Key_PageUp);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x80, {0, 0, 0, 129, 0, 0})));
        QTest::keyRelease(focus, Qt::Key_PageUp);
        QTest::keyPress(focus, Qt::Key_PageDown, Qt::ShiftModifier);
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x80, {0, 0, 0, 32, 0, 0})));
        rig.Lens("ZoomBox1")->setFocus();
        QCOMPARE(Hex(rig.Tick()), Hex(Poll(rig, 0x80, {0, 0, 0, 0, 0, 0})));
    }

    void padShowsItsFocus() {
        JogRig rig;
        rig.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rig.window));
        for (const char* name : {"JogBox", "ZoomBox1"}) {
            QWidget* pad = rig.Lens(name);
            rig.Find<QCheckBox>(QStringLiteral("PanSloCheck"))->setFocus();
            const QImage before = pad->grab().toImage();
            pad->setFocus();
            QVERIFY(pad->hasFocus());
            QVERIFY2(pad->grab().toImage() != before, name);
        }
    }

    void namesTooltipsAndSizes() {
        JogRig rig;
        QCOMPARE(rig.Pad()->size(), QSize(195, 195));
        QCOMPARE(rig.Pad()->toolTip(),
                 QStringLiteral("Left-Click And Drag To Jog Or Right-Click To Select An Axis Combination"));
        for (const char* name : {"ZoomBox1", "FocusBox1", "ZoomBox2", "FocusBox2"}) {
            QCOMPARE(rig.Lens(name)->size(), QSize(39, 121));
            QCOMPARE(rig.Lens(name)->toolTip(), QStringLiteral("Left-Click And Drag Up And Down To Jog"));
            QVERIFY(!rig.Lens(name)->accessibleName().isEmpty());
        }
    }

    void oneCameraHidesTheSecondCamerasPads() {
        JogRig rig;
        auto captionShown = [&](const QString& text, int nth) {
            int seen = 0;
            for (QLabel* l : rig.Find<QWidget>(QStringLiteral("JogPadsSection"))->findChildren<QLabel*>())
                if (l->text() == text && seen++ == nth) return l->isVisible();
            return false;
        };
        QVERIFY(captionShown(QStringLiteral("Cam 2"), 0));
        emit rig.window.Connection().oneCameraLayout();
        QVERIFY(!rig.Lens("ZoomBox2")->isVisible());
        QVERIFY(!rig.Lens("FocusBox2")->isVisible());
        QVERIFY(rig.Lens("ZoomBox1")->isVisible());
        QVERIFY(rig.Lens("FocusBox1")->isVisible());
        QVERIFY(!captionShown(QStringLiteral("Cam 2"), 0));
        QVERIFY(captionShown(QStringLiteral("Zoom"), 0));
        QVERIFY(!captionShown(QStringLiteral("Zoom"), 1));
        QVERIFY(!captionShown(QStringLiteral("Focus"), 1));
    }
};

QTEST_MAIN(TestJogPads)
#include "test_jog_pads.moc"
