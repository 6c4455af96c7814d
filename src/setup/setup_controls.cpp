/*
 * Supplies the controls the setup pages share and wraps one link request as a task that a start-up
 * step can wait for. MakeValueBar makes its value label through MakeLabel.
 */
#include "setup/setup_controls.h"

#include <QLabel>
#include <QScrollBar>

#include "link/link.h"

namespace kvx::setup {

ValueBar MakeValueBar(QWidget* parent, const BarLayout& layout) {
    ValueBar v;
    v.bar = new QScrollBar(Qt::Horizontal, parent);
    v.bar->setObjectName(QString::fromLatin1(layout.bar));
    // The range must come before the value: a new scroll bar runs from 0 to 99 and would clamp a
    // start value of 10000 to 99.
    v.bar->setRange(layout.min, layout.max);
    v.bar->setSingleStep(1);
    v.bar->setPageStep(layout.largeChange);
    v.bar->setValue(layout.value);
    v.bar->setMinimumWidth(80);
    v.bar->setAccessibleName(QString::fromLatin1(layout.accessibleName));
    v.label = MakeLabel(parent, layout.label, QString::number(layout.value));
    v.label->setMinimumWidth(44);
    v.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QScrollBar* bar = v.bar;
    QLabel* label = v.label;
    // The bar's value rather than the signalled one: a handler connected before
    // this one may have moved the bar again.
    QObject::connect(bar, &QScrollBar::valueChanged, label, [bar, label] { label->setText(QString::number(bar->value())); });
    return v;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    // A null name leaves the object name empty, for captions that nothing looks up.
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

QCoro::Task<> SendRequest(Link& link, std::vector<std::uint8_t> payload) {
    co_await link.Request(std::move(payload));
}

}  // namespace kvx::setup
