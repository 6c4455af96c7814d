#pragma once

#include <QLCDNumber>
#include <QString>

namespace kvx {

// Seven-segment numeric display for angles (degrees) and lens positions.
//
// The number handed to setValue() is kept exactly as given: the entry code reads it back
// and multiplies by 100, so it must never be re-parsed from the rounded digits on show.
// QLCDNumber::value() returns the parsed digits instead, hence value() here hides it;
// use setValue()/value() only, not QLCDNumber::display().
class LedDisplay : public QLCDNumber {
    Q_OBJECT
public:
    explicit LedDisplay(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return value_; }

    // Digits after the decimal point, 0..6 (default 2, hundredths of a degree).
    void setDecimals(int decimals);
    int decimals() const { return decimals_; }

    // The characters shown, e.g. "-83886.08"; also what assistive technology reads.
    QString text() const { return text_; }

private:
    void refresh();

    double value_ = 0.0;
    int decimals_ = 2;
    QString text_;
};

}  // namespace kvx
