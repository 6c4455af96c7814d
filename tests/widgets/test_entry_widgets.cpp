// The numeric LED display (exact value round trip, digits shown, accessible text) and
// the spin button (one signal per click of each half, keys, held repeat, accessibility),
// with a render check of both at device pixel ratios 1 and 2.
#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

#include <bit>
#include <cstdint>

#include "widgets/led_display.h"
#include "widgets/spin_button.h"

using namespace kvx;
using Half = SpinButton::Half;
// Checks the display and the spin button each on its own, through their setters, synthetic input,
// the accessibility interfaces and rendered pixels. The display tests keep apart the exact double
// it stores and the rounded text it shows, and expect assistive tools to get the latter. The
// button tests watch both signals at once, so that an action on one half is also seen to leave the
// other silent. The render test paints the widgets into images and looks for a colour set only for
// that purpose.
Q_DECLARE_METATYPE(kvx::SpinButton::Half)

namespace {

// Paints a widget as a screen of the given ratio would. The image is sized in device pixels, so a
// 200 by 50 widget at ratio 2 gives 400 by 100. The ratio must be set before render(), or the
// drawing would cover only the top left quarter.
QImage renderAt(QWidget& widget, qreal dpr) {
    QImage image(widget.size() * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// Device-pixel bounding box of the pixels of one colour (empty when none is drawn).
QRect pixelsOf(const QImage& image, QRgb rgb) {
    // Starts null, and uniting a null rectangle with another gives the other, so the first match
    // sets the box. With no match it stays empty.
    QRect box;
    // Only the three colour channels are compared, so alpha does not matter. Edge pixels blended
    // with the background do not match and are left out.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

// One spin button, shown so it can hold focus and take keys.
struct SpinFixture {
    QWidget window;
    SpinButton* button = new SpinButton(&window);
    // Two spies, so a test can also show that the opposite signal was not raised.
    QSignalSpy up{button, &SpinButton::spinUp};
    QSignalSpy down{button, &SpinButton::spinDown};

    SpinFixture() {
        // The size is fixed before any click, because the click points are computed from the
        // halves' rectangles.
        button->setGeometry(0, 0, 20, 40);
        window.resize(40, 60);
        window.show();
        button->setFocus();
    }
    QPoint centreOf(Half half) const { return button->halfRect(half).center(); }
};

}  // namespace

class TestEntryWidgets : public QObject {
    Q_OBJECT
private slots:
    void ledRoundTrip_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("most negative angle") << -83886.08 << 2 << "-83886.08";
        QTest::newRow("most positive angle") << 83886.07 << 2 << "83886.07";
        // The stored sum is 0.30000000000000004. It must come back with that last bit intact
        // although the display shows 0.30.
        QTest::newRow("0.1 + 0.2") << (0.1 + 0.2) << 2 << "0.30";
        QTest::newRow("single -12.75f") << double(-12.75f) << 2 << "-12.75";
        QTest::newRow("single 0.1f") << double(0.1f) << 2 << "0.10";
        QTest::newRow("single 123.45f") << double(123.45f) << 2 << "123.45";
        QTest::newRow("single -20.5f") << double(-20.5f) << 2 << "-20.50";
        QTest::newRow("lens byte") << 255.0 << 2 << "255.00";
        QTest::newRow("lens byte, no decimals") << 255.0 << 0 << "255";
        // Rounding gives minus zero hundredths, and the sign must not survive into the text.
        QTest::newRow("rounds to zero, no sign") << -0.001 << 2 << "0.00";
        // Far beyond the 24-bit angle range, so the display has to find more positions than an
        // angle needs.
        QTest::newRow("wider than the display") << -123456789.5 << 2 << "-123456789.50";
    }
    void ledRoundTrip() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        LedDisplay led;
        led.setValue(1.0);  // a previous value must not leak into the next one
        led.setDecimals(decimals);
        led.setValue(value);

        // Compared by bits because QCOMPARE on doubles would accept a value that had been rounded
        // slightly.
        QCOMPARE(std::bit_cast<std::uint64_t>(led.value()), std::bit_cast<std::uint64_t>(value));
        QCOMPARE(led.text(), shown);
        // Every character has a position (a small point takes none), so nothing is cut off.
        const auto points = led.smallDecimalPoint() ? shown.count(QLatin1Char('.')) : 0;
        // "-83886.08" has nine characters. It needs nine positions, or eight when the point is
        // drawn small between two digits.
        QVERIFY(led.digitCount() >= shown.size() - points);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&led);
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Value), shown);
        // What is shown, through the interfaces that cross the accessibility bus:
        // the characters as text, and the number shown (not the float behind it).
        QAccessibleTextInterface* text = access->textInterface();
        QVERIFY(text);
        QCOMPARE(text->text(0, -1), shown);
        QCOMPARE(text->characterCount(), int(shown.size()));
        QAccessibleValueInterface* number = access->valueInterface();
        QVERIFY(number);
        // Expects the number parsed from the text: for 0.1 + 0.2 that is the double 0.3, not the
        // stored sum.
        QCOMPARE(std::bit_cast<std::uint64_t>(number->currentValue().toDouble()),
                 std::bit_cast<std::uint64_t>(shown.toDouble()));
        // The step follows the decimals shown: 0.01 for two, 1 for none.
        QCOMPARE(number->minimumStepSize().toDouble(), std::pow(10.0, -decimals));
    }

    // While a value is typed the display reads as what is typed, and its number is
    // the typed one once the keys make a number (before that, the value it replaces).
    void ledReadsTheTypedText() {
        LedDisplay led;
        // The single is about 123.449997 as a double, which lets the test tell the number shown,
        // 123.45, from the one stored.
        led.setValue(double(123.45f));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&led);
        // A sign alone cannot be read as a number, so the text changes while the number stays at
        // the old value.
        led.showTyped(QStringLiteral("-"));
        QCOMPARE(access->textInterface()->text(0, -1), QStringLiteral("-"));
        QCOMPARE(access->valueInterface()->currentValue().toDouble(), 123.45);
        // A trailing point is still a complete number: the text keeps the point and the number is
        // -7.
        led.showTyped(QStringLiteral("-7."));
        QCOMPARE(access->textInterface()->text(0, -1), QStringLiteral("-7."));
        QCOMPARE(access->text(QAccessible::Value), QStringLiteral("-7."));
        QCOMPARE(access->valueInterface()->currentValue().toDouble(), -7.0);
        // Leaves typing without applying it, so the text from before the typing returns.
        led.showValue();
        QCOMPARE(access->textInterface()->text(0, -1), QStringLiteral("123.45"));
    }

    void ledKeepsOwnersNameBesideItsValue() {
        LedDisplay led;
        led.setValue(-100.0);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&led);
        // With no name set, the shown value serves as the name, so the display is not silent to a
        // screen reader. A name set later takes over and the value stays available separately.
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("-100.00"));
        led.setAccessibleName(QStringLiteral("Pan position"));
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Pan position"));
        QCOMPARE(access->text(QAccessible::Value), QStringLiteral("-100.00"));
        QCOMPARE(access->valueInterface()->minimumValue().toDouble(), -83886.08);
        // The interface fetched earlier must report the new limits, so they are read from the
        // display on request.
        led.setRange(0, 255);
        QCOMPARE(access->valueInterface()->maximumValue().toDouble(), 255.0);
        QCOMPARE(access->valueInterface()->minimumValue().toDouble(), 0.0);
    }

    void spinClick_data() {
        QTest::addColumn<Half>("half");
        QTest::addColumn<int>("index");
        QTest::newRow("upper half, index 0") << Half::Up << 0;
        QTest::newRow("lower half, index 0") << Half::Down << 0;
        QTest::newRow("upper half, index 4") << Half::Up << 4;
        QTest::newRow("lower half, index 3") << Half::Down << 3;
    }
    void spinClick() {
        QFETCH(Half, half);
        QFETCH(int, index);
        SpinFixture f;
        f.button->setIndex(index);
        QTest::mouseClick(f.button, Qt::LeftButton, {}, f.centreOf(half));
        // References to the spies, so the same checks serve both halves and the counts stay
        // current after the second click.
        QSignalSpy& raised = half == Half::Up ? f.up : f.down;
        QSignalSpy& other = half == Half::Up ? f.down : f.up;
        QCOMPARE(raised.count(), 1);
        QCOMPARE(raised.at(0).at(0).toInt(), index);
        QCOMPARE(other.count(), 0);

        // A second click must add exactly one signal, so the first release has to have ended any
        // repeat.
        QTest::mouseClick(f.button, Qt::LeftButton, {}, f.centreOf(half));
        QCOMPARE(raised.count(), 2);
        QCOMPARE(other.count(), 0);
    }

    void spinKeys() {
        SpinFixture f;
        f.button->setIndex(2);
        QTest::keyClick(f.button, Qt::Key_Up);
        QTest::keyClick(f.button, Qt::Key_Up);
        QTest::keyClick(f.button, Qt::Key_Down);
        // Left is not a step key. It is sent so that the counts below show it raised neither
        // signal.
        QTest::keyClick(f.button, Qt::Key_Left);
        QCOMPARE(f.up.count(), 2);
        QCOMPARE(f.down.count(), 1);
        QCOMPARE(f.down.at(0).at(0).toInt(), 2);
    }

    void spinHeldRepeatsOneSignalPerStep() {
        SpinFixture f;
        f.button->setIndex(1);
        QTest::mousePress(f.button, Qt::LeftButton, {}, f.centreOf(Half::Down));
        // Runs the event loop until three signals have come or five seconds pass. Waiting for a
        // count and not a fixed time keeps the test independent of the repeat rate.
        QTRY_VERIFY_WITH_TIMEOUT(f.down.count() >= 3, 5000);
        QTest::mouseRelease(f.button, Qt::LeftButton, {}, f.centreOf(Half::Down));
        // The index must be sent with the repeated steps as well as the first. as_const keeps the
        // loop from detaching the spy's list.
        for (const QList<QVariant>& step : std::as_const(f.down)) QCOMPARE(step.at(0).toInt(), 1);
        QCOMPARE(f.up.count(), 0);
    }

    void spinAccessibleHalves() {
        SpinFixture f;
        f.button->setIndex(3);
        f.button->setAccessibleName(QStringLiteral("Pan destination tens"));
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(f.button);
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Pan destination tens"));
        // The button is one widget, yet it presents its two halves as separate accessible
        // children, increase first.
        QCOMPARE(access->childCount(), 2);

        QAccessibleInterface* increase = access->child(0);
        QAccessibleInterface* decrease = access->child(1);
        // Named with their owner, so that no two halves on a page share a name.
        QCOMPARE(increase->text(QAccessible::Name), QStringLiteral("Increase Pan destination tens"));
        QCOMPARE(decrease->text(QAccessible::Name), QStringLiteral("Decrease Pan destination tens"));
        QCOMPARE(access->indexOfChild(decrease), 1);
        QCOMPARE(increase->parent(), access);

        // Pressing a half through accessibility must raise the same signal, with the same index,
        // as a mouse click on it.
        decrease->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.down.count(), 1);
        QCOMPARE(f.down.at(0).at(0).toInt(), 3);
        // The button itself also takes an increase action, so a tool need not go down to the
        // halves.
        access->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(f.up.count(), 1);

        // Accessibility actions do not pass through mouse handling, so the disabled state needs
        // its own check: the count stays at 1.
        f.button->setEnabled(false);
        increase->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.up.count(), 1);
    }

    void render_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("ratio 1") << qreal(1);
        QTest::newRow("ratio 2") << qreal(2);
    }
    void render() {
        QFETCH(qreal, dpr);

        // The digits span the display: drawn at full device resolution, not in a corner.
        LedDisplay led;
        led.resize(200, 50);
        QPalette pal = led.palette();
        // An unusual colour, so that matching pixels can only come from the digits.
        pal.setColor(QPalette::WindowText, QColor(0xC0, 0x10, 0x20));
        led.setPalette(pal);
        led.setValue(-83886.08);
        const QRect digits = pixelsOf(renderAt(led, dpr), qRgb(0xC0, 0x10, 0x20));
        QVERIFY(!digits.isEmpty());
        // At ratio 2 the digits must be wider than 280 device pixels. Drawn at ratio 1 into a
        // corner, they could not exceed 200.
        QVERIFY2(digits.width() > 0.7 * 200 * dpr, qPrintable(QString::number(digits.width())));
        QVERIFY(digits.height() > 0.5 * 50 * dpr);

        // Each half carries its own arrow.
        SpinButton spin;
        spin.resize(20, 40);
        pal = spin.palette();
        pal.setColor(QPalette::ButtonText, QColor(0x10, 0x80, 0xC0));
        spin.setPalette(pal);
        const QImage image = renderAt(spin, dpr);
        const QRgb arrow = qRgb(0x10, 0x80, 0xC0);
        // copy() works in device pixels: at ratio 2 the 40 by 80 image splits into two 40 by 40
        // halves, searched separately so that one arrow cannot stand for both.
        const QRect upper = pixelsOf(image.copy(0, 0, image.width(), image.height() / 2), arrow);
        const QRect lower = pixelsOf(image.copy(0, image.height() / 2, image.width(), image.height() / 2), arrow);
        QVERIFY(!upper.isEmpty());
        QVERIFY(!lower.isEmpty());
        // The bound grows with the ratio, so an arrow that kept its ratio 1 size would have less
        // room to pass at ratio 2.
        QVERIFY(upper.width() > 4 * dpr);
    }
};

// Provides main() and the QApplication that the widgets, focus and accessibility queries need.
QTEST_MAIN(TestEntryWidgets)
#include "test_entry_widgets.moc"
