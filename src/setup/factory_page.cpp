#include "setup/factory_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QStackedLayout>
#include <QWidget>

namespace kvx::setup {

FactoryPage& FactoryPage::Of(QWidget* section) {
    if (auto* page = section->findChild<FactoryPage*>(QString(), Qt::FindDirectChildrenOnly)) return *page;
    return *new FactoryPage(section);
}

FactoryPage::FactoryPage(QWidget* section) : QObject(section) {
    // One page at a time: the controls are hidden, not merely covered, while
    // the page is locked, so neither the keyboard nor a screen reader reaches them.
    stack_ = new QStackedLayout(section);
    passFrame_ = new QGroupBox(QStringLiteral("Enter Password"), section);
    passFrame_->setObjectName(QStringLiteral("PassFrame"));
    // A window of its own, never shown, until the page is unlocked: an
    // accessible parent lists no windows among its children.
    content_ = new QWidget(section, Qt::Window);
    content_->setObjectName(QStringLiteral("FactoryContent"));
    content_->setEnabled(false);
    auto* grid = new QGridLayout(content_);
    grid->setContentsMargins(0, 0, 0, 0);
    const char* const names[] = {"MotorSetupGroup", "DirectionsGroup", "EncoderGroup", "AlignmentGroup"};
    const QString titles[] = {QStringLiteral("Motor Setup"), QStringLiteral("Normal/Reverse"),
                              QStringLiteral("Encoder Count"), QStringLiteral("Encoder Alignment")};
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        groups_[i] = new QGroupBox(titles[i], content_);
        groups_[i]->setObjectName(QString::fromLatin1(names[i]));
    }
    grid->addWidget(groups_[0], 0, 0, 1, 2);
    grid->addWidget(groups_[1], 1, 0, 2, 1);
    grid->addWidget(groups_[2], 1, 1);
    grid->addWidget(groups_[3], 2, 1);
    grid->setRowStretch(3, 1);
    stack_->addWidget(passFrame_);
    stack_->setCurrentWidget(passFrame_);
}

bool FactoryPage::Locked() const { return stack_->currentWidget() != content_; }

void FactoryPage::Unlock() {
    if (!Locked()) return;
    content_->setEnabled(true);
    content_->setParent(content_->parentWidget(), Qt::Widget);  // a child of the page, no window
    stack_->addWidget(content_);
    stack_->setCurrentWidget(content_);
}

}  // namespace kvx::setup
