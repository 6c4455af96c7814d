#pragma once
// The factory password: PassText and PassEntBut in the "Enter Password" frame
// that stands in front of the "Factory" page. The right password (see
// factory_password.h) uncovers the page for the rest of the run; a wrong one
// stays in the box. Guessing is slowed: after kFreeTries wrong passwords each
// further one makes the next try wait, twice as long each time (from
// FirstDelayMs() up to kMaxDelayMs). PassNote under the box counts the wrong
// passwords and the seconds left to wait; while it counts down "Enter" is off
// and a password entered anyway is not looked at.

#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvx {

struct FeatureContext;

namespace setup {
class FactoryPage;
}

class FactoryAccess : public QObject {
    Q_OBJECT
public:
    static constexpr int kFreeTries = 3;
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kMaxDelayMs = 60000;

    explicit FactoryAccess(FeatureContext& ctx, QObject* parent = nullptr);

    // The PassEntBut click.
    void PassEntButClick();

    int Failures() const { return failures_; }
    // The wait after the first wrong password beyond the free ones (tests shorten it).
    void SetFirstDelayMs(int ms) { firstDelayMs_ = ms; }
    int FirstDelayMs() const { return firstDelayMs_; }
    // How long the try after `failures` wrong passwords must wait.
    static int DelayAfter(int failures, int firstDelayMs);
    bool Waiting() const { return waitLeftMs_ > 0; }

private:
    void CountDown();
    void ShowNote();

    setup::FactoryPage& page_;
    QLineEdit* passText_ = nullptr;
    QPushButton* passEntBut_ = nullptr;
    QLabel* passNote_ = nullptr;
    QString password_;
    int failures_ = 0;
    int firstDelayMs_ = kFirstDelayMs;
    int waitLeftMs_ = 0;
    QTimer countDown_;
};

}  // namespace kvx
