#pragma once
// Coming back after a lost link: when the device fails while open (an adapter
// pulled, a device server's connection dropped) the window waits for the same
// device, by the same path and at the same baud rate, and runs Start by itself
// once it can be opened and the unit answers. The first try comes
// kFirstPauseMs after the loss; each failed try doubles the pause up to
// kLongestPauseMs, so a device that stays away costs one open now and then.
// Each try starts with every jog byte at zero and no one-shot request pending:
// nothing the operator did before the loss is sent again.
//
//   Reconnector again(link, connection, jog);
//   again.SetEnabled(false);   // the Port menu's option

#include <QObject>
#include <QString>
#include <QTimer>

namespace kvx {

class ConnectionSequence;
class Link;
struct JogState;

class Reconnector : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstPauseMs = 500;
    static constexpr int kLongestPauseMs = 8000;

    Reconnector(Link& link, ConnectionSequence& connection, JogState& jog, QObject* parent = nullptr);

    bool Enabled() const { return enabled_; }
    // Off: any waiting ends; a try already running goes on but is the last.
    void SetEnabled(bool enabled);
    // A lost link is being waited out.
    bool Waiting() const { return waiting_; }
    QString Device() const { return device_; }
    qint32 Baud() const { return baud_; }
    // Tries since the loss, and why the last one failed.
    int Tries() const { return tries_; }
    QString LastFailure() const { return lastFailure_; }
    // The pause before the try after `tries` failed ones.
    static int PauseAfter(int tries);
    QTimer& RetryTimer() { return retry_; }

signals:
    // Waiting began or ended, or a try failed.
    void changed();

private:
    void OnPortFailed(const QString& reason);
    void StartWaiting();
    void OnTryEnded();
    void ScheduleTry();
    void Try();
    void StopWaiting();

    Link& link_;
    ConnectionSequence& connection_;
    JogState& jog_;
    QTimer retry_;
    bool enabled_ = true;
    bool waiting_ = false;
    bool lost_ = false;  // the link was lost and nothing has started since
    QString device_;
    qint32 baud_ = 0;
    int tries_ = 0;
    QString lastFailure_;
};

}  // namespace kvx
