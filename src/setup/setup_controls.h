#pragma once
// Small builders for the setup pages' controls: a scroll bar with the label that
// shows its value, a named label.

#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <vector>

class QLabel;
class QScrollBar;
class QWidget;

namespace kvx {
class Link;
}

namespace kvx::setup {

struct BarLayout {
    const char* bar;    // objectName of the scroll bar
    const char* label;  // objectName of its value label
    int min;
    int max;
    int value;
    const char* accessibleName;
    int largeChange = 10;
};

struct ValueBar {
    QScrollBar* bar = nullptr;
    QLabel* label = nullptr;
};

// The label shows the bar's value in decimal after every change, whoever made it.
ValueBar MakeValueBar(QWidget* parent, const BarLayout& layout);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);

// A query as a start-up step reads it: the task ends with the query's reply
// (already decoded by then) or at the request's deadline, so the steps keep
// their order and none goes on before its answer or its bound.
QCoro::Task<> SendRequest(Link& link, std::vector<std::uint8_t> payload);

}  // namespace kvx::setup
