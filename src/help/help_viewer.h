#pragma once
// HelpBox, the help window (a rich text box and "Close"), and HelpViewer, which
// loads help files into it. One window serves every file; "Close" hides it with
// its content, closing it by its frame discards it and the next Show() makes a
// new one.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "help/rtf_reader.h"
#include "widgets/help_files.h"

class QLabel;
class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace kvx {

class Messages;

class HelpBox : public QWidget {
    Q_OBJECT
public:
    explicit HelpBox(QWidget* parent = nullptr);

    // What HelpNote says above a document shown in part.
    static inline const QString kPartNote = QStringLiteral(
        "This help file is too long to show in full: only its beginning is shown.");

    // Takes the document over, replacing the shown one; inPart: only the
    // document's beginning, said above it.
    void SetDocument(QTextDocument* doc, bool inPart = false);
    QTextBrowser* RichTextBox1() const { return richTextBox1_; }
    QLabel* PartNote() const { return partNote_; }

private:
    QTextBrowser* richTextBox1_ = nullptr;
    QLabel* partNote_ = nullptr;
    QPushButton* command1_ = nullptr;
};

class HelpViewer : public QObject, public HelpFiles {
    Q_OBJECT
public:
    // Larger files are not help files; reading them is refused.
    static constexpr qint64 kMaxFileBytes = 16 << 20;
    // What is laid out of one file at most: the layout runs on the window's
    // thread, and a help window must open within a poll tick. A larger
    // document is shown in part, with HelpBox::kPartNote above it.
    static constexpr RtfBudget kShowBudget{100'000, 2'000, 1'000, 1'000};

    // window: the main window: the help window stays above it; the parent of the box.
    HelpViewer(Messages& messages, QWidget* window, QObject* parent = nullptr);
    ~HelpViewer() override;

    bool Show(const QString& fileName, const QString& caption) override;
    // Shows a page the program makes itself (the keys) in the same window.
    // inPart: only the document's beginning, which HelpNote says.
    void ShowDocument(std::unique_ptr<QTextDocument> doc, const QString& caption, bool inPart = false);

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
