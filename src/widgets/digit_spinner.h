#pragma once
// The digit-spinner entry: a numeric LED display of degrees with five spin buttons
// in a row under it, one per digit. From left to right they step the hundreds,
// tens, units, tenths and hundredths (button index 4 at the left down to 0 at the
// right), each step 10^i x 0.01 degrees in single precision.
//
//   auto* pan = new DigitSpinner("PanDesLED", "PanDesBut", parent);  // "PanDesBut(0..4)"
//   pan->setBounds({-170.0f, 170.0f, DigitSpinner::Precision::Single});
//   pan->setBoundsSource([&] { return DigitSpinner::Bounds{...}; });  // read at each step
//   connect(pan, &DigitSpinner::valueChanged, ...);
//
// A step up clamps to the maximum, a step down to the minimum; only the bound in
// the direction of the step is tested, so a value left above its maximum by
// earlier limits is not pulled down by a step down. The value is compared in
// single precision; bounds of Precision::Single are also stored in single
// precision. Whatever the bounds, a step never carries the value outside what
// the wire can hold (-83886.08 .. 83886.07, 24-bit hundredths): past it the
// destination would wrap to the opposite sign. setValue() does not clamp.
//
// The display also takes typed digits once it has the keyboard (Tab or a click):
// digits, one point (or comma), '-' to change the sign, Backspace. Return, or
// the focus leaving, applies the typed value within the bounds (both of them,
// and the wire's range); Escape drops it and shows the value again. So
// "123.45" Return is seven key presses.

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QKeyEvent;
class QPushButton;

namespace kvx {

class LedDisplay;
class SpinButton;

class DigitSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonCount = 5;
    // The angle range of the 24-bit wire form, in degrees.
    static constexpr double kWireMinimum = -83886.08;
    static constexpr double kWireMaximum = 83886.07;

    enum class Precision { Single, Double };
    // An empty bound is not applied (the pan entry while pan is unlimited).
    struct Bounds {
        std::optional<double> minimum;
        std::optional<double> maximum;
        Precision precision = Precision::Double;
    };

    // ledName is the display's objectName; the buttons are named buttonName(0..4).
    DigitSpinner(const QString& ledName, const QString& buttonName, QWidget* parent = nullptr);

    double value() const;
    // Shows the value as given, unclamped; valueChanged when it differs.
    void setValue(double degrees);

    // Fixed bounds; replaces any bounds source.
    void setBounds(const Bounds& bounds);
    void setMinimum(std::optional<double> minimum);
    void setMaximum(std::optional<double> maximum);
    // Bounds that change (soft limits): asked for at every step; replaces fixed bounds.
    void setBoundsSource(std::function<Bounds()> source);
    // The bounds the next step would apply.
    Bounds bounds() const;

    // Adds a "CL" button at the right end of the button row that sets the value to
    // 0.00 without clamping.
    QPushButton* addClearButton(const QString& objectName);

    // What assistive technology calls the display ("Pan destination"); the buttons
    // get that name with their digit ("Pan destination tens").
    void setEntryName(const QString& name);

    LedDisplay* display() const { return led_; }
    SpinButton* button(int index) const { return buttons_.at(std::size_t(index)); }

    // The value after one step of button `index`, up or down: the arithmetic of a
    // click, for callers and tests that do not need the widget.
    static double Stepped(double value, int index, bool up, const Bounds& bounds);
    // The value a typed entry of `typed` degrees applies: inside both bounds (as a
    // step compares them) and the wire's range.
    static double Typed(double typed, const Bounds& bounds);

    // Whether digits typed on the display are waiting for Return.
    bool typing() const { return typed_.has_value(); }

public slots:
    void spinUp(int index);
    void spinDown(int index);
    void clear();

signals:
    void valueChanged(double degrees);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeButtons();
    // A key on the display; true when it was the entry's.
    bool typeKey(const QKeyEvent& key);
    void applyTyped();
    void dropTyped();

    LedDisplay* led_ = nullptr;
    std::array<SpinButton*, kButtonCount> buttons_{};
    QWidget* buttonRow_ = nullptr;
    QPushButton* clear_ = nullptr;
    Bounds bounds_;
    std::function<Bounds()> source_;
    std::optional<QString> typed_;  // the digits typed so far, while typing
};

}  // namespace kvx
