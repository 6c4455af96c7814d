#include "setup/factory_access.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "setup/factory_page.h"
#include "fleet/factory_password.h"
#include "setup/setup_controls.h"
#include "status/feature_context.h"
#include "widgets/controls.h"

namespace kvx {

FactoryAccess::FactoryAccess(FeatureContext& ctx, QObject* parent)
    : QObject(parent), page_(setup::FactoryPage::Of(ctx.sections.Get(Section::Factory))), password_(setup::FactoryPassword()) {
    QGroupBox* frame = page_.PassFrame();
    auto* grid = new QGridLayout(frame);
    passText_ = new QLineEdit(frame);
    passText_->setObjectName(QStringLiteral("PassText"));
    passText_->setEchoMode(QLineEdit::Password);
    passText_->setAccessibleName(QStringLiteral("Password"));
    passText_->setMaximumWidth(200);
    auto* enter = Button(frame, "PassEntBut", QStringLiteral("Enter"));
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    grid->addWidget(passText_, 1, 1);
    grid->addWidget(enter, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(3, 1);
    connect(enter, &QPushButton::clicked, this, &FactoryAccess::PassEntButClick);
    connect(passText_, &QLineEdit::returnPressed, this, &FactoryAccess::PassEntButClick);
    // The password box takes the keyboard when the locked page comes up.
    if (QTabWidget* tabs = ctx.tabs) {
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
            if (page_.Locked() && tabs->currentWidget() && tabs->currentWidget()->isAncestorOf(passText_))
                passText_->setFocus();
        });
    }
}

void FactoryAccess::PassEntButClick() {
    if (!page_.Locked() || !setup::PasswordMatches(passText_->text(), password_)) return;
    passText_->clear();
    page_.Unlock();
}

}  // namespace kvx
