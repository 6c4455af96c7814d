#pragma once
// RecordingMessages: the message-box seam for tests. Records every box instead of
// showing it; Question() answers with `answer`.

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
    };
    void Warning(QWidget*, const QString& title, const QString& text, const QString& detail) override {
        boxes << Box{title, text, detail};
    }
    bool Question(QWidget*, const QString& title, const QString& text) override {
        boxes << Box{title, text, {}};
        return answer;
    }
    QList<Box> boxes;
    bool answer = false;
};

}  // namespace kvx::test
