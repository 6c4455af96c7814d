// The digit spinner: the step arithmetic (bounds in the direction of the step,
// single against double precision, the 24-bit stop) and the widget driven by
// clicks on its spin buttons found by name.
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <bit>
#include <cstdint>
#include <optional>

#include "widgets/digit_spinner.h"
#include "widgets/led_display.h"
#include "widgets/spin_button.h"

using namespace kvx;
using Bounds = DigitSpinner::Bounds;
using Precision = DigitSpinner::Precision;

// Checks two layers of the spinner: the static functions that compute a stepped or typed value
// from plain numbers, and the widget itself driven by synthetic clicks and keys. The table-driven
// tests pair a `_data` slot, which fills named columns, with a slot of the same stem that fetches
// them once per row. Each widget test builds its own window, spinner and signal spy, so no value
// or signal count passes from one test to the next. Results that must match to the last bit go
// through a bit comparison, the others through the tolerant QCOMPARE for doubles.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(kvx::DigitSpinner::Precision)

namespace {

constexpr std::optional<double> kNone = std::nullopt;

// Bit-exact: the value is read back and multiplied by 100, so every bit counts.
bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The window owns the spinner through the Qt parent link, so the raw pointer is never deleted
// here. Members are destroyed in reverse order: the spy goes first, then the window takes the
// spinner with it.
struct Fixture {
    QWidget window;
    DigitSpinner* spinner = new DigitSpinner(QStringLiteral("PanDesLED"), QStringLiteral("PanDesBut"), &window);
    // Connected at construction, so the count includes changes made by a test's own setup. A test
    // that wants only later signals has to clear the spy first.
    QSignalSpy changed{spinner, &DigitSpinner::valueChanged};

    // The window is shown because hidden widgets do not get their final geometry, and both the
    // click positions and the layout checks depend on it.
    Fixture() {
        spinner->resize(220, 80);
        window.resize(240, 100);
        window.show();
    }
    // Searches the whole window by object name, and gives null when no button has that name. Click
    // uses the result unchecked, so its index must be one of 0 to 4.
    SpinButton* Button(int i) const {
        return window.findChild<SpinButton*>(QStringLiteral("PanDesBut(%1)").arg(i));
    }
    void Click(int i, bool up) const {
        SpinButton* b = Button(i);
        // The half's centre is passed as a position local to the button, which is what mouseClick
        // expects.
        QTest::mouseClick(b, Qt::LeftButton, {},
                          b->halfRect(up ? SpinButton::Half::Up : SpinButton::Half::Down).center());
    }
};

}  // namespace

class TestDigitSpinner : public QObject {
    Q_OBJECT
private slots:
    void stepped_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("up");
        QTest::addColumn<std::optional<double>>("minimum");
        QTest::addColumn<std::optional<double>>("maximum");
        QTest::addColumn<Precision>("precision");
        QTest::addColumn<double>("expected");
        // Short names keep each row of the table on one line.
        const auto S = Precision::Single;
        const auto D = Precision::Double;
        // Soft limits still 0: every step comes back to 0.00.
        for (int i = 0; i < 5; ++i) {
            // With both bounds 0 even the smallest step is undone: 0 + 0.01 exceeds the maximum 0
            // and becomes 0.
            QTest::addRow("limits 0, up %d", i) << 0.0 << i << true << std::optional(0.0) << std::optional(0.0) << S << 0.0;
            // The comparison is by bits, so a result of -0.0 would fail here although it equals
            // 0.0.
            QTest::addRow("limits 0, down %d", i) << 0.0 << i << false << std::optional(0.0) << std::optional(0.0) << S << 0.0;
        }
        // The steps are single-precision numbers added to the value.
        QTest::newRow("0.01 in single") << 0.0 << 0 << true << kNone << kNone << D << double(0.01f);
        // The single 0.1f widened to double is about 0.1000000015, so the expected value is about
        // 0.8999999985 and not the double 0.9.
        QTest::newRow("0.1 in single") << 1.0 << 1 << false << kNone << kNone << D << 1.0 - double(0.1f);
        QTest::newRow("units") << 5.0 << 2 << true << kNone << kNone << D << 6.0;
        // No minimum is given, so the step may cross zero: 5 - 10 = -5.
        QTest::newRow("tens") << 5.0 << 3 << false << kNone << kNone << D << -5.0;
        QTest::newRow("hundreds") << 5.0 << 4 << true << kNone << kNone << D << 105.0;
        // Only the bound in the direction of the step.
        QTest::newRow("up clamps to the maximum") << 169.5 << 2 << true << std::optional(-170.0) << std::optional(170.0) << S << 170.0;
        // -169.5 - 1 = -170.5 lies below the minimum, so the result is the bound itself.
        QTest::newRow("down clamps to the minimum") << -169.5 << 2 << false << std::optional(-170.0) << std::optional(170.0) << S << -170.0;
        // 200 - 1 = 199 is still above 170, but a step down is held only against the minimum. The
        // value walks back towards the range instead of jumping to its edge.
        QTest::newRow("above the maximum, a step down stays above") << 200.0 << 2 << false << std::optional(-170.0) << std::optional(170.0) << S << 199.0;
        // The mirror case: -200 + 10 = -190 is still below -170, and a step up does not look at
        // the minimum.
        QTest::newRow("below the minimum, a step up stays below") << -200.0 << 3 << true << std::optional(-170.0) << std::optional(170.0) << S << -190.0;
        // 200.01 is tested against the maximum and becomes 170, so a step up can lower the value
        // when it starts out of range.
        QTest::newRow("above the maximum, a step up clamps") << 200.0 << 0 << true << std::optional(-170.0) << std::optional(170.0) << S << 170.0;
        // Single: 12.33 + 0.01f is 12.34f as a single, equal to the bound, kept as it is.
        QTest::newRow("single bound, equal as singles") << 12.33 << 0 << true << kNone << std::optional(12.34) << S << 12.33 + double(0.01f);
        // Double: the same single is above the double 12.34 and is clamped to it.
        QTest::newRow("double bound, above as doubles") << 12.33 << 0 << true << kNone << std::optional(12.34) << D << 12.34;
        // A single-precision bound is stored as a single when the value takes it.
        QTest::newRow("single bound stored as single") << 12.0 << 2 << true << kNone << std::optional(12.34) << S << double(12.34f);
        // 179.995 + 0.01 is about 180.005, so the step is cut short at 180.
        QTest::newRow("fixed bound 180") << 179.995 << 0 << true << std::optional(-180.0) << std::optional(180.0) << D << 180.0;
        QTest::newRow("fixed bound -90") << -89.5 << 2 << false << std::optional(-90.0) << std::optional(90.0) << D << -90.0;
        // No bounds (pan unlimited): free, up to the 24-bit range and no further.
        QTest::newRow("unbounded, far out") << 83000.0 << 4 << true << kNone << kNone << D << 83100.0;
        // 83886.0 + 0.1 would be 83886.1. The top is 8388607 hundredths, the largest signed 24-bit
        // number, so the result is 83886.07.
        QTest::newRow("unbounded, stops at +83886.07") << 83886.0 << 1 << true << kNone << kNone << D << 83886.07;
        QTest::newRow("unbounded, at the top stays") << 83886.07 << 0 << true << kNone << kNone << D << 83886.07;
        // The bottom reaches one hundredth further than the top, because a signed 24-bit number
        // runs from -8388608 to 8388607.
        QTest::newRow("unbounded, stops at -83886.08") << -83886.0 << 2 << false << kNone << kNone << D << -83886.08;
        // 0.01f is slightly less than 0.01, so the sum stays just above -83886.08 and must be
        // returned unclamped, not snapped to the end of the range.
        QTest::newRow("unbounded, just inside the bottom") << -83886.07 << 0 << false << kNone << kNone << D << -83886.07 - double(0.01f);
    }
    void stepped() {
        QFETCH(double, value);
        QFETCH(int, index);
        QFETCH(bool, up);
        QFETCH(std::optional<double>, minimum);
        QFETCH(std::optional<double>, maximum);
        QFETCH(Precision, precision);
        QFETCH(double, expected);
        // Stepped is static and takes everything it needs as arguments, so these rows run without
        // a window.
        const double got = DigitSpinner::Stepped(value, index, up, Bounds{minimum, maximum, precision});
        // Seventeen significant digits tell any two different doubles apart, so a failure in the
        // last bit is still visible in the message.
        QVERIFY2(Same(got, expected), qPrintable(QStringLiteral("%1 != %2").arg(got, 0, 'g', 17).arg(expected, 0, 'g', 17)));
    }

    void namesAndOrder() {
        Fixture f;
        QCOMPARE(f.spinner->display()->objectName(), QStringLiteral("PanDesLED"));
        for (int i = 0; i < 5; ++i) {
            QVERIFY(f.Button(i));
            // Lookup by object name and lookup by index must lead to the same widget, since the
            // other tests use the name to click and the index to reason about the step.
            QCOMPARE(f.Button(i), f.spinner->button(i));
            QCOMPARE(f.Button(i)->index(), i);
        }
        // Index 4 at the left, under a digit further left than index 3, down to 0.
        for (int i = 4; i > 0; --i) QVERIFY(f.Button(i)->x() + f.Button(i)->width() <= f.Button(i - 1)->x());
        // The row lies under the display.
        QVERIFY(f.Button(0)->geometry().right() <= f.spinner->display()->geometry().right());
        // Together with the check before it, this keeps the row from sticking out past either side
        // of the display.
        QVERIFY(f.Button(4)->x() >= f.spinner->display()->x());
    }

    void clicksStepTheValue() {
        Fixture f;
        // Set before the clicks, because each step is clamped as it happens and not afterwards.
        f.spinner->setBounds({-170.0, 170.0, Precision::Single});
        f.Click(4, true);
        f.Click(3, true);
        f.Click(1, false);
        // 0 + 100 + 10 - 0.1f is about 109.8999999985. The value keeps that exact sum while the
        // display rounds it to 109.90.
        QVERIFY(Same(f.spinner->value(), 110.0 - double(0.1f)));
        QCOMPARE(f.spinner->display()->text(), QStringLiteral("109.90"));
        QCOMPARE(f.changed.count(), 3);
        // The signal's argument is the new value, unrounded, not the text on the display.
        QVERIFY(Same(f.changed.last().at(0).toDouble(), f.spinner->value()));

        f.Click(4, true);  // 209.9 clamps to 170
        QCOMPARE(f.spinner->value(), 170.0);
        f.Click(0, true);  // already at the bound: no change, no signal
        QCOMPARE(f.changed.count(), 4);
    }

    void boundsSourceIsReadAtEachStep() {
        Fixture f;
        double maximum = 0.0;
        int asked = 0;
        // The lambda captures by reference, so assigning `maximum` later changes the bounds
        // without another call to the spinner.
        f.spinner->setBoundsSource([&] {
            ++asked;
            return Bounds{-maximum, maximum, Precision::Single};
        });
        f.Click(2, true);
        QCOMPARE(f.spinner->value(), 0.0);
        maximum = 25.0;
        f.Click(3, true);
        f.Click(3, true);
        f.Click(3, true);
        // The three steps give 10, 20 and then 30, which is cut to 25.
        QCOMPARE(f.spinner->value(), 25.0);
        // One query for the unit step and one for each of the three tens: the source is asked once
        // per step, even when the step changes nothing.
        QCOMPARE(asked, 4);
        // Fixed bounds replace the source.
        f.spinner->setMaximum(std::nullopt);
        f.Click(4, true);
        // 25 + 100 passes the old maximum of 25 because that bound has been removed.
        QCOMPARE(f.spinner->value(), 125.0);
        QCOMPARE(asked, 5);  // read once by setMaximum, not by the step
    }

    void setValueAndClearDoNotClamp() {
        Fixture f;
        f.spinner->setBounds({-10.0, 10.0, Precision::Double});
        // Far outside -10 to 10, yet kept as given: bounds apply to steps and typing, not to
        // values set by the program.
        f.spinner->setValue(-123.45);
        QCOMPARE(f.spinner->value(), -123.45);
        QCOMPARE(f.changed.count(), 1);
        QPushButton* clear = f.spinner->addClearButton(QStringLiteral("ClrLEDBut(0)"));
        QCOMPARE(f.window.findChild<QPushButton*>(QStringLiteral("ClrLEDBut(0)")), clear);
        QCOMPARE(clear->text(), QStringLiteral("CL"));
        // Clearing goes through the same change detection as other updates: the first click moves
        // -123.45 to 0 and signals once, the second finds 0 already there and stays silent.
        clear->click();
        QCOMPARE(f.spinner->value(), 0.0);
        QCOMPARE(f.spinner->display()->text(), QStringLiteral("0.00"));
        QCOMPARE(f.changed.count(), 2);
        clear->click();
        QCOMPARE(f.changed.count(), 2);
    }

    // A typed value is kept inside both bounds and the wire's range.
    void typed_data() {
        QTest::addColumn<double>("typed");
        QTest::addColumn<std::optional<double>>("minimum");
        QTest::addColumn<std::optional<double>>("maximum");
        QTest::addColumn<double>("expected");
        // The bounds are single precision, but a value inside them must not be rounded to a
        // single: 123.45f differs from 123.45 by more than QCOMPARE tolerates.
        QTest::newRow("inside") << 123.45 << std::optional(-170.0) << std::optional(170.0) << 123.45;
        QTest::newRow("above the maximum") << 200.0 << std::optional(-170.0) << std::optional(170.0) << 170.0;
        QTest::newRow("below the minimum") << -200.0 << std::optional(-170.0) << std::optional(170.0) << -170.0;
        QTest::newRow("limits still 0") << 5.0 << std::optional(0.0) << std::optional(0.0) << 0.0;
        // With no maximum the 24-bit range still limits the value, so 99999 becomes 83886.07.
        QTest::newRow("no maximum") << 99999.0 << std::optional(-170.0) << kNone << 83886.07;
        QTest::newRow("no minimum") << -99999.0 << kNone << std::optional(170.0) << -83886.08;
    }
    void typed() {
        QFETCH(double, typed);
        QFETCH(std::optional<double>, minimum);
        QFETCH(std::optional<double>, maximum);
        QFETCH(double, expected);
        QCOMPARE(DigitSpinner::Typed(typed, Bounds{minimum, maximum, Precision::Single}), expected);
    }

    // Keys on the display: digits, a point or comma, '-' for the sign,
    // Backspace; Return (or the focus leaving) applies, Escape drops the typing.
    // Each item of `keys` is typed as text unless it names a key.
    void typingEntersAValue_data() {
        QTest::addColumn<double>("limit");  // the bounds: -limit .. limit
        QTest::addColumn<double>("before");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        const QString enter = QStringLiteral("Return");
        QTest::newRow("123.45") << 170.0 << 0.0 << QStringList{"123.45", enter} << 123.45 << "123.45";
        QTest::newRow("-20.50") << 170.0 << 0.0 << QStringList{"-20.5", enter} << -20.5 << "-20.50";
        // A minus typed after the digits negates the entry instead of being rejected, so "20-"
        // gives -20.
        QTest::newRow("'-' changes the sign") << 170.0 << 7.0 << QStringList{"20-", enter} << -20.0 << "-20.00";
        QTest::newRow("comma as the point") << 170.0 << 0.0 << QStringList{"12,5", enter} << 12.5 << "12.50";
        QTest::newRow("point first") << 170.0 << 0.0 << QStringList{".5", enter} << 0.5 << "0.50";
        // The extra digit is dropped, not rounded in: rounding would give 1.24.
        QTest::newRow("no third decimal") << 170.0 << 0.0 << QStringList{"1.239", enter} << 1.23 << "1.23";
        // The sixth and seventh digits are ignored while the first five stay. The wide limit keeps
        // clamping from hiding this.
        QTest::newRow("five whole digits") << 99999.0 << 0.0 << QStringList{"1234567", enter} << 12345.0 << "12345.00";
        QTest::newRow("clamped to the maximum") << 170.0 << 0.0 << QStringList{"200", enter} << 170.0 << "170.00";
        QTest::newRow("clamped to the minimum") << 170.0 << 0.0 << QStringList{"-171.5", enter} << -170.0 << "-170.00";
        // Digits replace the old value, but Backspace as the first key starts from it: 123.45
        // loses 5 and 4, and the remaining "123." reads as 123.
        QTest::newRow("Backspace edits the value") << 170.0 << 123.45 << QStringList{"Backspace", "Backspace", enter}
                                                   << 123.0 << "123.00";
        QTest::newRow("Escape drops the typing") << 170.0 << 5.0 << QStringList{"12", "Escape"} << 5.0 << "5.00";
        QTest::newRow("the focus leaving applies") << 170.0 << 5.0 << QStringList{"12", "Tab"} << 12.0 << "12.00";
        // A lone minus is not a number, so Return ends the typing and leaves the old value.
        QTest::newRow("a sign alone applies nothing") << 170.0 << 5.0 << QStringList{"-", enter} << 5.0 << "5.00";
        QTest::newRow("Return alone does nothing") << 170.0 << 5.0 << QStringList{enter} << 5.0 << "5.00";
    }
    void typingEntersAValue() {
        QFETCH(double, limit);
        QFETCH(double, before);
        QFETCH(QStringList, keys);
        QFETCH(double, value);
        QFETCH(QString, shown);
        Fixture f;
        // Keyboard focus depends on the window being up, and the focus check below would fail
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Gives Tab another widget to move to. It sits below the 80-pixel spinner, and needs its
        // own show() because its parent is already visible.
        auto* next = new QPushButton(QStringLiteral("next"), &f.window);
        next->move(0, 82);
        next->show();
        f.spinner->setBounds({-limit, limit, Precision::Single});
        f.spinner->setValue(before);
        // Setting the starting value may itself signal. Clearing here leaves only what the typing
        // causes.
        f.changed.clear();
        LedDisplay* led = f.spinner->display();
        led->setFocus(Qt::MouseFocusReason);
        QVERIFY(led->hasFocus());
        const QHash<QString, Qt::Key> named = {{"Return", Qt::Key_Return},
                                               {"Escape", Qt::Key_Escape},
                                               {"Backspace", Qt::Key_Backspace},
                                               {"Tab", Qt::Key_Tab}};
        for (const QString& k : keys) {
            if (named.contains(k)) {
                QTest::keyClick(led, named[k]);
            } else {
                // keyClicks sends one key event per character, so "-20.5" arrives as five separate
                // keys.
                QTest::keyClicks(led, k);
            }
        }
        if (keys.contains(QStringLiteral("Tab"))) QVERIFY(!led->hasFocus());
        QVERIFY(!f.spinner->typing());
        // Compared by bits, so the entry must become the same double as the literal in the table,
        // even with single-precision bounds.
        QVERIFY2(Same(f.spinner->value(), value), qPrintable(QString::number(f.spinner->value(), 'g', 17)));
        QCOMPARE(led->text(), shown);
        // A typed entry signals once when applied, not once per digit, and not at all when the
        // value ends where it began.
        QCOMPARE(f.changed.count(), value == before ? 0 : 1);
    }

    // While typing the display shows the digits typed so far, not the value.
    void theDisplayShowsTheTyping() {
        Fixture f;
        LedDisplay* led = f.spinner->display();
        QCOMPARE(led->focusPolicy(), Qt::StrongFocus);
        led->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(led, QStringLiteral("-4.2"));
        QVERIFY(f.spinner->typing());
        QCOMPARE(led->text(), QStringLiteral("-4.2"));
        // Typing alone touches neither the value nor the signal. Both wait until the entry is
        // applied.
        QCOMPARE(f.spinner->value(), 0.0);
        QCOMPARE(f.changed.count(), 0);
        // The keypad's Enter is a different key code from Return and has to apply the entry as
        // well.
        QTest::keyClick(led, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.spinner->value(), -4.2);
        QCOMPARE(led->text(), QStringLiteral("-4.20"));
    }

    void accessibleNames() {
        Fixture f;
        f.spinner->addClearButton(QStringLiteral("ClrLEDBut(0)"));
        f.spinner->setEntryName(QStringLiteral("Pan destination"));
        QCOMPARE(f.spinner->display()->accessibleName(), QStringLiteral("Pan destination"));
        QCOMPARE(f.Button(3)->accessibleName(), QStringLiteral("Pan destination tens"));
        QCOMPARE(f.Button(0)->accessibleName(), QStringLiteral("Pan destination hundredths"));
        // Without a name findChild returns the first QPushButton under the spinner, which must be
        // the clear button. The entry name's first letter is lowered inside the phrase.
        QCOMPARE(f.spinner->findChild<QPushButton*>()->accessibleName(), QStringLiteral("Clear pan destination"));
        // Named first, the button added after: it is named all the same.
        Fixture g;
        g.spinner->setEntryName(QStringLiteral("Pan offset"));
        g.spinner->addClearButton(QStringLiteral("ClrLEDBut(2)"));
        QCOMPARE(g.spinner->findChild<QPushButton*>()->accessibleName(), QStringLiteral("Clear pan offset"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDigitSpinner)
#include "test_digit_spinner.moc"
