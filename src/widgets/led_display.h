#pragma once

#include <QLCDNumber>
#include <QString>

namespace kvx {

// Seven-segment numeric display for angles (degrees) and lens positions, drawn as
// solid bright segments on a dark face (the unlit segments faintly visible, as on
// a real LED display). The lit colour is the palette's WindowText, the face its
// Window colour; the constructor sets both.
//
// The number handed to setValue() is kept exactly as given: the entry code reads it back
// and multiplies by 100, so it must never be re-parsed from the rounded digits on show.
// QLCDNumber::value() returns the parsed digits instead, hence value() here hides it;
// use setValue()/value() only, not QLCDNumber::display().
//
// Assistive technology reads the owner's accessible name, the digits shown as its
// text and value text, and the number shown through the accessible value interface.
class LedDisplay : public QLCDNumber {
    Q_OBJECT
public:
    explicit LedDisplay(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }

    // Digits after the decimal point, 0..6 (default 2, hundredths of a degree).
    void setDecimals(int decimals);
    int decimals() const { return decimals_; }

    // The range reported to assistive technology (default: the angles the unit
    // can report, -83886.08 .. 83886.07).
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // The characters shown, e.g. "-83886.08"; also what assistive technology reads.
    QString text() const { return text_; }

    // Shows `typed` (digits, a sign, a point) in place of the value while an
    // entry is being typed; value() stays as it was. showValue() goes back.
    void showTyped(const QString& typed);
    void showValue();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void show(const QString& shown);

    double value_ = 0.0;
    int decimals_ = 2;
    double minimum_ = -83886.08;
    double maximum_ = 83886.07;
    QString text_;
    // The value as last formatted: a status reply repeats the same value many
    // times a second, and formatting it is most of what a display costs.
    double formattedValue_ = 0.0;
    int formattedDecimals_ = -1;
    QString formatted_;
};

}  // namespace kvx
