#pragma once
// The protocol analyzer: the button Command1 in its panel section, the capture
// history fed from the link for the whole run, and the DataWatch window, created
// hidden by the first line the link writes and discarded when its frame closes it
// (the next line creates it again, with the capture code back to 31).

#include <QObject>
#include <QPointer>

#include "analyzer/data_watch.h"
#include "analyzer/frame_history.h"
#include "analyzer/frame_recorder.h"

class QPushButton;

namespace kvx {

class Link;
class Messages;
struct FeatureContext;

class ProtocolAnalyzer : public QObject {
    Q_OBJECT
public:
    // section: an empty widget the button goes into; window: the main window, which
    // the analyzer window stays above.
    ProtocolAnalyzer(Link& link, Messages& messages, QWidget* section, QWidget* window, QObject* parent = nullptr);
    // As a feature: the button in Section::PanelAnalyzer.
    explicit ProtocolAnalyzer(FeatureContext& ctx, QObject* parent = nullptr);
    ~ProtocolAnalyzer() override;

    // Command1: shows the window, modeless.
    void Command1Click();
    // The window as it stands (null before the first line and after a frame close).
    DataWatch* Window() const { return dataWatch_; }
    FrameHistory& History() { return history_; }
    FrameRecorder& Recorder() { return recorder_; }

private:
    DataWatch& EnsureWindow();

    Messages& messages_;
    QWidget* window_;
    FrameHistory history_;
    FrameRecorder recorder_;
    QPointer<DataWatch> dataWatch_;
    QPushButton* command1_ = nullptr;
};

}  // namespace kvx
