#pragma once
// RecordingMessages: the message-box seam for tests. Records every box instead of
// showing it; Ask() records the question and answers with `answer` at once.
//   RecordingMessages messages;  messages.answer = true;   // OK to every question

#include <QList>
#include <QString>

#include "widgets/messages.h"

namespace kvx::test {

class RecordingMessages final : public Messages {
public:
    struct Box {
        QString title;
        QString text;
        QString detail;
        bool question = false;
    };
    void Warning(QWidget*, const QString& title, const QString& text, const QString& detail) override {
        boxes << Box{title, text, detail, false};
    }
    QCoro::Task<bool> Ask(QWidget*, QString title, QString text) override {
        boxes << Box{title, text, {}, true};
        co_return answer;
    }
    QList<Box> boxes;
    bool answer = false;
};

}  // namespace kvx::test
