#pragma once
// The one seam for message boxes. The program installs QtMessages; tests install
// a recorder, so no test ever shows a modal dialog.

#include <QString>

class QWidget;

namespace kvx {

class Messages {
public:
    virtual ~Messages() = default;
    // An exclamation box with an OK button. `detail` (may be empty) goes into the
    // box's expandable detailed text.
    virtual void Warning(QWidget* parent, const QString& title, const QString& text,
                         const QString& detail = {}) = 0;
    // OK/Cancel with Cancel as default; true for OK.
    virtual bool Question(QWidget* parent, const QString& title, const QString& text) = 0;
};

class QtMessages final : public Messages {
public:
    void Warning(QWidget* parent, const QString& title, const QString& text, const QString& detail) override;
    bool Question(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace kvx
