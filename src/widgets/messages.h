#pragma once
// The one seam for message boxes. The program installs QtMessages; tests install
// a recorder, so no test ever shows a dialog. No box runs an event loop of its
// own: a warning is opened and the caller goes on at once (a decoder may show
// one); a question is awaited by the coroutine that needs the answer.
//   const bool ok = co_await messages.Ask(window, title, text);

#include <QString>

#include <QCoroTask>

class QWidget;

namespace kvx {

class Messages {
public:
    virtual ~Messages() = default;
    // An exclamation box with an OK button. `detail` (may be empty) goes into the
    // box's expandable detailed text.
    virtual void Warning(QWidget* parent, const QString& title, const QString& text,
                         const QString& detail = {}) = 0;
    // OK/Cancel with Cancel as default; true for OK. A box that goes away without
    // an answer (its window closed) counts as Cancel.
    virtual QCoro::Task<bool> Ask(QWidget* parent, QString title, QString text) = 0;
};

class QtMessages final : public Messages {
public:
    void Warning(QWidget* parent, const QString& title, const QString& text, const QString& detail) override;
    QCoro::Task<bool> Ask(QWidget* parent, QString title, QString text) override;
};

}  // namespace kvx
