/*
 * Puts the analyzer button in its panel section and makes the window behind it on demand. Link
 * signals and the button all go through EnsureWindow(), so whichever comes first creates the
 * window, and one that was closed and deleted is made again at the next signal or click. The
 * history belongs to this object, so it outlasts the windows that show it.
 */
#include "analyzer/protocol_analyzer.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "link/link.h"
#include "status/feature_context.h"
#include "widgets/controls.h"
#include "widgets/messages.h"
#include "widgets/secondary_window.h"

namespace kvx {

ProtocolAnalyzer::ProtocolAnalyzer(Link& link, Messages& messages, QWidget* section, QWidget* window,
                                   QObject* parent)
    : QObject(parent), messages_(messages), window_(window), recorder_(link, history_) {
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    command1_ = Button(section, "Command1", QStringLiteral("Protocol Analyzer"),
                       QStringLiteral("Open The Protocol Analyzer Window"));
    layout->addWidget(command1_);
    connect(command1_, &QPushButton::clicked, this, &ProtocolAnalyzer::Command1Click);
    connect(&link, &Link::txFrame, this, [this, &link] { EnsureWindow().SetTXData(link.TxEntries()); });
    connect(&link, &Link::rxFrame, this, [this, &link] { EnsureWindow().SetRXData(link.RxEntries()); });
}

ProtocolAnalyzer::ProtocolAnalyzer(FeatureContext& ctx, QObject* parent)
    : ProtocolAnalyzer(ctx.link, ctx.messages, ctx.sections.Get(Section::PanelAnalyzer), ctx.window, parent) {}

// The window gets no parent, so it is deleted here, in the body, while history_, which it was
// given, still exists.
ProtocolAnalyzer::~ProtocolAnalyzer() { delete dataWatch_.data(); }

DataWatch& ProtocolAnalyzer::EnsureWindow() {
    // The QPointer turns null by itself once the window is deleted; the new window then needs its
    // own connection.
    if (!dataWatch_) {
        dataWatch_ = new DataWatch(history_);
        connect(dataWatch_, &DataWatch::historySaveFailed, this, [this](const QString& path, const QString& why) {
            messages_.Warning(dataWatch_, QStringLiteral("Could Not Save History"),
                              QStringLiteral("The frame history could not be written to %1: %2.").arg(path, why));
        });
    }
    return *dataWatch_;
}

void ProtocolAnalyzer::Command1Click() {
    ShowAbove(EnsureWindow(), window_);
}

}  // namespace kvx
