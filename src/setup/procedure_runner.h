#pragma once
// The procedures that keep the unit out of communication until it answers: the
// homing cycle ("Setup" page) and the initial encoder alignment ("Factory"
// page). One runs at a time. While it runs
//   - no poll goes out (the runner holds BusyFlag), and the reply time-out is
//     the procedure's bound, so a unit that is busy working is not taken for a
//     broken line;
//   - every procedure button is disabled (runningChanged(true));
//   - the page that started it shows "Homing... 12 s" and a "Give Up" button:
//     after the operator confirms, polling resumes and the result is unknown.
// The bound is SharedState's ProcedureBoundMs (a setting, 120 s by default).
// A reply that comes after the bound or after giving up is still decoded.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <cstdint>

class QLabel;
class QPushButton;
class QWidget;

namespace kvx {

class Link;
class Messages;
struct FeatureContext;
struct SharedState;

class ProcedureRunner : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Answered, TimedOut, GivenUp, Closed };

    // A page's share: the line that shows the running time and the give-up
    // button, both hidden while nothing runs.
    struct View {
        QLabel* progress = nullptr;
        QPushButton* giveUp = nullptr;
    };
    static View MakeView(QWidget* parent, const QString& procedure);

    explicit ProcedureRunner(FeatureContext& ctx, QObject* parent = nullptr);

    // Sends `code` and waits for its reply, showing `running` ("Homing") with
    // the seconds so far on the view. The reply time-out becomes timeoutAfterMs
    // when it ends.
    QCoro::Task<Outcome> Run(std::uint8_t code, QString running, View view, int timeoutAfterMs);
    bool Running() const { return running_; }

signals:
    void runningChanged(bool running);

private:
    QCoro::Task<> GiveUp();
    void ShowElapsed();

    Link& link_;
    Messages& messages_;
    SharedState& shared_;
    QWidget* window_;
    bool running_ = false;
    bool givenUp_ = false;
    std::uint8_t code_ = 0;
    QString caption_;
    View view_;
    QElapsedTimer since_;
    QTimer clock_;  // once a second while a procedure runs, else stopped
};

}  // namespace kvx
