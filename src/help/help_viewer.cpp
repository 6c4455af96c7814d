/*
 * Reads an RTF help file into a new text document and shows it in a window that is reused from
 * call to call. Show() resolves the path, reads the file and hands the document to ShowDocument(),
 * which makes the window if there is none; HelpBox then owns the document and deletes the one
 * before it. Because the document reaches the window only after a successful read, a failed one
 * leaves the shown text alone.
 */
#include "help/help_viewer.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

#include "help/help_log.h"
#include "help/rtf_reader.h"
#include "widgets/controls.h"
#include "widgets/messages.h"
#include "widgets/program_data.h"
#include "widgets/regular_file.h"
#include "widgets/secondary_window.h"

namespace kvx {

namespace {

// Reads the RTF file at path into doc: empty when it could be read, else why
// not; *cut when only the file's beginning fitted the budget.
QString ReadHelpFile(const QString& path, QTextDocument& doc, bool* cut) {
    // Returns before *cut is set when the file cannot be read, so the caller must give it a
    // starting value.
    const FileBytes file = ReadRegularFile(path, HelpViewer::kMaxFileBytes);
    if (!file.ok()) return file.error;
    const RtfReadResult read = ReadRtf(file.bytes, doc, HelpViewer::kShowBudget);
    *cut = read.cut;
    return read.ok ? QString() : read.error;
}

}  // namespace

HelpBox::HelpBox(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(QStringLiteral("Camera Control And Configuration"));
    MakeSecondaryWindow(*this);
    richTextBox1_ = new QTextBrowser(this);
    richTextBox1_->setObjectName(QStringLiteral("RichTextBox1"));
    richTextBox1_->setAccessibleName(QStringLiteral("Help text"));
    // Otherwise a clicked link would make the browser load its target in place of the help text.
    richTextBox1_->setOpenLinks(false);
    // A word longer than the line is broken where the line ends, not laid out
    // as one line of any length.
    richTextBox1_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    partNote_ = new QLabel(kPartNote, this);
    partNote_->setObjectName(QStringLiteral("HelpNote"));
    partNote_->setWordWrap(true);
    partNote_->hide();
    command1_ = Button(this, "Command1", QStringLiteral("Close"));
    connect(command1_, &QPushButton::clicked, this, &QWidget::hide);  // content stays loaded
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(partNote_);
    layout->addWidget(richTextBox1_, 1);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    resize(640, 560);
}

void HelpBox::SetDocument(QTextDocument* doc, bool inPart) {
    partNote_->setVisible(inPart);
    // The box's own first document goes with setDocument(); the ones we gave it
    // are ours to delete.
    QPointer<QTextDocument> old = richTextBox1_->document();
    // The parent marks the document as one this box must delete, which the test below relies on at
    // the next call.
    doc->setParent(richTextBox1_);
    richTextBox1_->setDocument(doc);
    // The QPointer is null if setDocument() already deleted the old document. Comparing with doc
    // lets the shown document be passed in again without being destroyed.
    if (old && old->parent() == richTextBox1_ && old != doc) delete old.data();
}

HelpViewer::HelpViewer(Messages& messages, QWidget* window, QObject* parent)
    : QObject(parent), messages_(messages), window_(window) {}

// The box is created without a parent, so it is deleted here; the QPointer is null if it has
// already gone.
HelpViewer::~HelpViewer() { delete helpBox_.data(); }

// With a folder set, QDir::filePath() still returns an absolute fileName unchanged.
QString HelpViewer::PathOf(const QString& fileName) const {
    return directory_.isEmpty() ? ProgramDataFile(fileName) : QDir(directory_).filePath(fileName);
}

bool HelpViewer::Show(const QString& fileName, const QString& caption) {
    const QString path = PathOf(fileName);
    auto doc = std::make_unique<QTextDocument>();
    bool cut = false;
    const QString problem = ReadHelpFile(path, *doc, &cut);
    if (!problem.isEmpty()) {
        qCWarning(lcHelp).noquote() << "help file" << path << "not shown:" << problem;
        messages_.Warning(window_, QStringLiteral("Could Not Open Help File"),
                          QStringLiteral("There was a problem opening the RTF help file. Please be sure it is in "
                                         "the same directory as your application."));
        return false;
    }
    // A shortened document still counts as shown: it is logged, and the result stays true.
    if (cut) qCWarning(lcHelp).noquote() << "help file" << path << "shown in part: longer than the viewer lays out";
    ShowDocument(std::move(doc), caption, cut);
    return true;
}

void HelpViewer::ShowDocument(std::unique_ptr<QTextDocument> doc, const QString& caption, bool inPart) {
    // Null before the first use and again once the window has been destroyed.
    if (!helpBox_) helpBox_ = new HelpBox;
    helpBox_->SetDocument(doc.release(), inPart);
    helpBox_->setWindowTitle(caption);
    ShowAbove(*helpBox_, window_);
}

}  // namespace kvx
