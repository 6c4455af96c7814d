#include "help/help_viewer.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

#include "help/rtf_reader.h"
#include "widgets/messages.h"
#include "widgets/program_data.h"
#include "widgets/secondary_window.h"

namespace kvx {

HelpBox::HelpBox(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpBox"));
    setWindowTitle(QStringLiteral("Camera Control And Configuration"));
    MakeSecondaryWindow(*this);
    richTextBox1_ = new QTextBrowser(this);
    richTextBox1_->setObjectName(QStringLiteral("RichTextBox1"));
    richTextBox1_->setAccessibleName(QStringLiteral("Help text"));
    richTextBox1_->setOpenLinks(false);
    command1_ = new QPushButton(QStringLiteral("Close"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    connect(command1_, &QPushButton::clicked, this, &QWidget::hide);  // content stays loaded
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(richTextBox1_, 1);
    layout->addWidget(command1_, 0, Qt::AlignRight);
    resize(640, 560);
}

void HelpBox::SetDocument(QTextDocument* doc) {
    // The box's own first document goes with setDocument(); the ones we gave it
    // are ours to delete.
    QPointer<QTextDocument> old = richTextBox1_->document();
    doc->setParent(richTextBox1_);
    richTextBox1_->setDocument(doc);
    if (old && old->parent() == richTextBox1_ && old != doc) delete old.data();
}

HelpViewer::HelpViewer(Messages& messages, QWidget* window, QObject* parent)
    : QObject(parent), messages_(messages), window_(window) {}

HelpViewer::~HelpViewer() { delete helpBox_.data(); }

QString HelpViewer::PathOf(const QString& fileName) const {
    return directory_.isEmpty() ? ProgramDataFile(fileName) : QDir(directory_).filePath(fileName);
}

bool HelpViewer::Show(const QString& fileName, const QString& caption) {
    const QString path = PathOf(fileName);
    auto doc = std::make_unique<QTextDocument>();
    QFile file(path);
    bool ok = file.open(QIODevice::ReadOnly) && file.size() <= kMaxFileBytes;
    if (ok) {
        const QByteArray bytes = file.read(kMaxFileBytes + 1);
        ok = bytes.size() <= kMaxFileBytes && ReadRtf(bytes, *doc).ok;
    }
    if (!ok) {
        messages_.Warning(window_, QStringLiteral("Could Not Open Help File"),
                          QStringLiteral("There was a problem opening the RTF help file. Please be sure it is in "
                                         "the same directory as your application."));
        return false;
    }
    if (!helpBox_) helpBox_ = new HelpBox;
    helpBox_->SetDocument(doc.release());
    helpBox_->setWindowTitle(caption);
    ShowAbove(*helpBox_, window_);
    return true;
}

}  // namespace kvx
