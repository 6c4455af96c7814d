#pragma once
// Start: open the port, poll, wait up to 2.5 s for the unit, adapt the window to
// the controller model, read the unit's configuration step by step while showing
// the progress, then go online.

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>

#include "link/trigger.h"
#include "status/live_status.h"
#include "status/settings_file.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kvx {

class JogPoll;
class Link;
class Messages;

// The controls and window operations the sequence drives.
struct ConnectionView {
    QWidget* window = nullptr;
    QPushButton* StartBut = nullptr;
    QLabel* Label2_0 = nullptr;  // "Pan" caption, progress line 1
    QLabel* Label2_1 = nullptr;  // "Tilt" caption, progress line 2
    QTabWidget* SSTab1 = nullptr;
    std::function<void(const QString&)> setTitleSuffix;
    std::function<PortSettings()> settings;
    std::function<QString(int port)> deviceFor;
};

// What each feature contributes to the start-up reads; each step runs in order
// and may wait for its replies. Features fill these in as they are built.
struct ConnectionSteps {
    std::function<void()> ApplyOneCameraLayout;
    std::function<QCoro::Task<>()> QueryOffsets;
    std::function<QCoro::Task<>()> QuerySoftLimits;
    std::function<QCoro::Task<>()> ReloadPresets;
    std::function<QCoro::Task<>()> LoadFirstTour;
    std::function<QCoro::Task<>()> QuerySetup;
    std::function<QCoro::Task<>()> QueryCamera;
    std::function<QCoro::Task<>()> QueryVideoAndDisplay;
};

class ConnectionSequence : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectDelayMs = 2500;

    ConnectionSequence(Link& link, JogPoll& poll, Messages& messages, SharedState& shared, ConnectionView view,
                       QObject* parent = nullptr);
    ~ConnectionSequence() override;

    ConnectionSteps& Steps() { return steps_; }
    QTimer& Timer1() { return timer1_; }
    bool DelayFlag() const { return delayFlag_; }
    bool Running() const { return running_; }

    // The Start button's click: runs the whole sequence.
    void StartButClick();
    // Ends a running sequence quietly (the window is going away).
    void Cancel();

signals:
    void online();
    void connectionFailed();

private:
    QCoro::Task<> Run(int generation);
    QCoro::Task<> Step(const char* caption, const std::function<QCoro::Task<>()>& step);
    void ShowOpenFailure(int port, const QString& device);
    void Fail();
    void Abandon();
    void SetProgress(const QString& line1, const QString& line2);

    Link& link_;
    JogPoll& poll_;
    Messages& messages_;
    SharedState& shared_;
    ConnectionView view_;
    ConnectionSteps steps_;
    QTimer timer1_;
    Trigger answer_;
    bool delayFlag_ = false;
    bool running_ = false;
    int generation_ = 0;
};

}  // namespace kvx
