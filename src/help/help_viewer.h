#pragma once
// HelpBox, the help window (a rich text box and "Close"), and HelpViewer, which
// loads help files into it. One window serves every file; "Close" hides it with
// its content, closing it by its frame discards it and the next Show() makes a
// new one.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "widgets/help_files.h"

class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace kvx {

class Messages;

class HelpBox : public QWidget {
    Q_OBJECT
public:
    explicit HelpBox(QWidget* parent = nullptr);

    // Takes the document over, replacing the shown one.
    void SetDocument(QTextDocument* doc);
    QTextBrowser* RichTextBox1() const { return richTextBox1_; }

private:
    QTextBrowser* richTextBox1_ = nullptr;
    QPushButton* command1_ = nullptr;
};

class HelpViewer : public QObject, public HelpFiles {
    Q_OBJECT
public:
    // Larger files are not help files; reading them is refused.
    static constexpr qint64 kMaxFileBytes = 16 << 20;

    // window: the main window: the help window stays above it; the parent of the box.
    HelpViewer(Messages& messages, QWidget* window, QObject* parent = nullptr);
    ~HelpViewer() override;

    bool Show(const QString& fileName, const QString& caption) override;
    // Shows a page the program makes itself (the keys) in the same window.
    void ShowDocument(std::unique_ptr<QTextDocument> doc, const QString& caption);

    // Where a help file named without a folder is looked up: the user's data
    // folder, then the program's own, then the system's (ProgramDataFile()),
    // unless a folder is set.
    QString PathOf(const QString& fileName) const;
    void SetDirectory(const QString& dir) { directory_ = dir; }
    HelpBox* Window() const { return helpBox_; }

private:
    Messages& messages_;
    QWidget* window_;
    QString directory_;
    QPointer<HelpBox> helpBox_;
};

}  // namespace kvx
