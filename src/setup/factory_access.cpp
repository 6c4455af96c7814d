/*
 * Puts a password box, a button and a note into the factory page's frame, and unlocks the page
 * once the typed text matches the password. Wrong tries are counted, and past the free ones each
 * starts a wait that doubles up to a ceiling. A timer runs the wait down in steps of at most a
 * second. The note is rewritten from the failure count and the milliseconds left after each wrong
 * try and each step.
 */
#include "setup/factory_access.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

#include "setup/factory_page.h"
#include "fleet/factory_password.h"
#include "setup/setup_controls.h"
#include "status/feature_context.h"
#include "widgets/controls.h"

namespace kvx {

namespace {
// The count-down's step, which is also what the note rounds the wait up to.
constexpr int kStepMs = 1000;
}  // namespace

FactoryAccess::FactoryAccess(FeatureContext& ctx, QObject* parent)
    : QObject(parent), page_(setup::FactoryPage::Of(ctx.sections.Get(Section::Factory))), password_(setup::FactoryPassword()) {
    QGroupBox* frame = page_.PassFrame();
    auto* grid = new QGridLayout(frame);
    passText_ = new QLineEdit(frame);
    passText_->setObjectName(QStringLiteral("PassText"));
    passText_->setEchoMode(QLineEdit::Password);
    passText_->setAccessibleName(QStringLiteral("Password"));
    passText_->setMaximumWidth(200);
    passEntBut_ = Button(frame, "PassEntBut", QStringLiteral("Enter"));
    passNote_ = setup::MakeLabel(frame, "PassNote", QString());
    passNote_->setAccessibleDescription(QStringLiteral("Wrong passwords and the wait before the next try"));
    passNote_->hide();
    // The stretch in the empty outer rows and columns keeps the controls centred in the frame.
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(passText_, 1, 1);
    grid->addWidget(passEntBut_, 1, 2);
    grid->addWidget(passNote_, 2, 1, 1, 2);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(3, 1);
    connect(passEntBut_, &QPushButton::clicked, this, &FactoryAccess::PassEntButClick);
    connect(passText_, &QLineEdit::returnPressed, this, &FactoryAccess::PassEntButClick);
    countDown_.setInterval(kStepMs);
    connect(&countDown_, &QTimer::timeout, this, &FactoryAccess::CountDown);
    // The password box takes the keyboard when the locked page comes up.
    if (QTabWidget* tabs = ctx.tabs) {
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
            if (page_.Locked() && tabs->currentWidget() && tabs->currentWidget()->isAncestorOf(passText_))
                passText_->setFocus();
        });
    }
}

int FactoryAccess::DelayAfter(int failures, int firstDelayMs) {
    const int beyond = failures - kFreeTries;
    if (beyond <= 0) return 0;
    // Doubles per try beyond the free ones: with a first delay of 5000, the third such try gives
    // 5000 << 2 = 20000 before the ceiling. The shift stops at 20 and works in 64 bits, so a long
    // run of failures cannot overflow.
    const qint64 delay = qint64(firstDelayMs) << std::min(beyond - 1, 20);
    // A first delay above kMaxDelayMs raises the ceiling to itself, so it is not cut short.
    return int(std::min<qint64>(delay, std::max(kMaxDelayMs, firstDelayMs)));
}

void FactoryAccess::PassEntButClick() {
    // Return in the box also lands here, and disabling the button does not stop it, so the wait is
    // checked again.
    if (!page_.Locked() || Waiting()) return;
    if (!setup::PasswordMatches(passText_->text(), password_)) {
        ++failures_;
        waitLeftMs_ = DelayAfter(failures_, firstDelayMs_);
        if (Waiting()) {
            passEntBut_->setEnabled(false);
            // A short wait (a test's) counts down in one step.
            countDown_.start(std::min(kStepMs, waitLeftMs_));
        }
        ShowNote();
        return;
    }
    countDown_.stop();
    waitLeftMs_ = 0;
    passText_->clear();
    passNote_->hide();
    page_.Unlock();
}

void FactoryAccess::CountDown() {
    // Takes off the interval that has just run, so this must come before the interval changes
    // below. A wait of 2500 ms runs as 1000, 1000 and 500.
    waitLeftMs_ = std::max(0, waitLeftMs_ - countDown_.interval());
    if (!Waiting()) {
        countDown_.stop();
        passEntBut_->setEnabled(true);
    } else {
        countDown_.setInterval(std::min(kStepMs, waitLeftMs_));
    }
    ShowNote();
}

void FactoryAccess::ShowNote() {
    QString text = failures_ == 1 ? QStringLiteral("Wrong password (1 wrong try)")
                                  : QStringLiteral("Wrong password (%1 wrong tries)").arg(failures_);
    if (Waiting()) {
        // Rounds up, so 1001 ms shows as 2 s and the last millisecond still as 1 s.
        const int seconds = (waitLeftMs_ + kStepMs - 1) / kStepMs;
        text += QStringLiteral(": try again in %1 s").arg(seconds);
    }
    passNote_->setText(text);
    passNote_->show();
}

}  // namespace kvx
