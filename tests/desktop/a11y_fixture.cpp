// A window with two controls that have no name (an icon-only button and a bare
// scroll bar) beside named ones: the accessibility walk must find exactly those
// two, which shows it fails when a control loses its name.
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/indicator_lamp.h"
#include "widgets/led_display.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("a11y_fixture"));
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
    window.show();
    return app.exec();
}
