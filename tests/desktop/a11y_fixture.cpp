// A window with the faults the accessibility walk must find, beside controls
// that have none: two controls without a name (an icon-only button and a bare
// scroll bar), two buttons of one name, a stock list on a tab page in the
// background (its three items say they are showing), and a display whose
// number is not the one it shows. The walk must find exactly these, which
// shows it fails when a control has one of these faults.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "widgets/indicator_lamp.h"
#include "widgets/led_display.h"

namespace {

// A display that reports the float behind its digits and no text.
class NoisyDisplay : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

class NoisyAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit NoisyAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                                : QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Noisy display") : QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return double(123.45f); }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 1000.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.01; }
};

QAccessibleInterface* NoisyFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("NoisyDisplay")) return new NoisyAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("a11y_fixture"));
    QAccessible::installFactory(NoisyFactory);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Accessibility fixture Online"));
    auto* v = new QVBoxLayout(&window);
    v->addWidget(new QPushButton(QStringLiteral("Named"), &window));
    auto* led = new kvx::LedDisplay(&window);
    led->setAccessibleName(QStringLiteral("Pan position"));
    led->setValue(12.5);
    v->addWidget(led);
    auto* lamp = new kvx::IndicatorLamp(&window);
    lamp->setAccessibleName(QStringLiteral("Named lamp"));
    v->addWidget(lamp);
    auto* iconOnly = new QPushButton(&window);  // no caption, no accessible name
    iconOnly->setIcon(window.style()->standardIcon(QStyle::SP_MediaStop));
    v->addWidget(iconOnly);
    v->addWidget(new QScrollBar(Qt::Horizontal, &window));  // no accessible name
    v->addWidget(new QPushButton(QStringLiteral("Twice"), &window));
    v->addWidget(new QPushButton(QStringLiteral("Twice"), &window));
    v->addWidget(new NoisyDisplay(QStringLiteral("123.45"), &window));
    auto* tabs = new QTabWidget(&window);
    tabs->setAccessibleName(QStringLiteral("Pages"));
    auto* list = new QListWidget;
    list->setAccessibleName(QStringLiteral("Stock list"));
    list->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    tabs->addTab(list, QStringLiteral("First"));
    tabs->addTab(new QLabel(QStringLiteral("The second page")), QStringLiteral("Second"));
    v->addWidget(tabs);
    window.show();
    return app.exec();
}

#include "a11y_fixture.moc"
