#pragma once
// Start: open the port, poll, wait up to 2.5 s for the unit, adapt the window to
// the controller model, read the unit's configuration step by step while showing
// the progress, then go online.

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

#include "link/trigger.h"
#include "link/yield_once.h"
#include "status/live_status.h"
#include "status/settings_file.h"
#include "status/startup_registry.h"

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

class ConnectionSequence : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectDelayMs = 2500;

    ConnectionSequence(Link& link, JogPoll& poll, Messages& messages, SharedState& shared,
                       const StartupRegistry& startup, ConnectionView view, QObject* parent = nullptr);
    ~ConnectionSequence() override;

    QTimer& Timer1() { return timer1_; }
    bool DelayFlag() const { return delayFlag_; }
    // From the moment the port is asked to open until the run ends.
    bool Running() const { return running_; }
    // The running sequence is one that Reconnect() began.
    bool Reconnecting() const { return running_ && quiet_; }
    // Why the last Start did not go online, in a few words ("no answer from
    // /dev/ttyS0 at 9600 in 2.5 s"); empty after one that did.
    const QString& FailureReason() const { return failure_; }

    // The Start button's click: runs the whole sequence.
    void StartButClick();
    // Start by itself on the device of a lost link: the same sequence on that
    // device and baud rate, but a failure raises no box; it ends in
    // connectionFailed() and the window stays offline.
    void Reconnect(const QString& device, qint32 baud);
    // Ends a running sequence quietly (the window is going away).
    void Cancel();

signals:
    // The port is asked to open `device` at `baud` (a network endpoint connects meanwhile).
    void opening(const QString& device, qint32 baud);
    // The port is open on `device` at `baud` and the sequence has begun.
    void started(const QString& device, qint32 baud);
    // The unit is a one-camera controller: every feature hides, disables or shows
    // its own controls of that layout. Nothing restores the two-camera layout.
    void oneCameraLayout();
    void online();
    void connectionFailed();

private:
    struct Target {
        QString device;
        qint32 baud = 0;
    };
    // Without a target, the device and baud rate of the menus (Start pressed).
    QCoro::Task<> Run(int generation, std::optional<Target> target);
    // Lets the window events pending now run once. The sequence is suspended
    // meanwhile, so nothing can re-enter it; a newer run or Cancel() ends it.
    QCoro::Task<> Yield();
    bool Current(int generation) const { return generation == generation_; }
    void ShowOpenFailure(int port, const QString& device, qint32 baud);
    void Fail();
    void Abandon();
    void SetProgress(const QString& line1, const QString& line2);

    Link& link_;
    JogPoll& poll_;
    Messages& messages_;
    SharedState& shared_;
    const StartupRegistry& startup_;
    ConnectionView view_;
    QTimer timer1_;
    Trigger answer_;
    YieldOnce yield_;
    bool delayFlag_ = false;
    bool running_ = false;
    bool opening_ = false;  // awaiting the port's open
    bool quiet_ = false;    // the run was begun by Reconnect()
    QString failure_;
    int generation_ = 0;
};

}  // namespace kvx
