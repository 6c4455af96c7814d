/*
 * Runs the Start procedure as one coroutine: open the port, send the first poll, wait for an
 * answer, go through the start-up reads, then report going online. A click and Reconnect() share
 * this path and differ in where device and baud rate come from and in how a failure is shown. Link
 * signals and timer1_ both feed answer_, which Run() awaits once polling has begun. Each start and
 * each Cancel() raises generation_, and Run() compares its own number after every co_await, so a
 * superseded run leaves without touching state that now belongs to another.
 */
#include "status/connection_sequence.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <utility>

#include "codec/command_code.h"
#include "link/link.h"
#include "status/feature_context.h"
#include "status/jog_poll.h"
#include "status/status_log.h"
#include "widgets/messages.h"

namespace kvx {

namespace {
QString OpenFailureDetail(const SerialPort& port, const QString& device, qint32 baud) {
    // The two-argument arg() fills both markers in one pass, so a percent sign inside the device
    // name is not taken for a marker. A cause with no branch below leaves just these two lines.
    QString detail = QStringLiteral("Device: %1\nReason: %2").arg(device, port.ErrorString());
    if (port.LastOpenFailure() == OpenFailure::PermissionDenied) {
        // One arg() is enough for both %1 markers, because Qt replaces every occurrence of the
        // lowest-numbered marker.
        detail += QStringLiteral(
            "\n\nYou have no access to this device. Serial devices usually belong to the group "
            "'dialout' (see the group of %1 with 'ls -l %1'): ask for membership of that group "
            "(for example: sudo usermod -aG dialout $USER), then log out and in again.")
                      .arg(device);
    } else if (port.LastOpenFailure() == OpenFailure::Busy) {
        detail += QStringLiteral(
            "\n\nOnly one program at a time can use a serial device: close the other one (or its "
            "window), or choose another port under 'Port'.");
    } else if (port.LastOpenFailure() == OpenFailure::BaudRate) {
        detail += QStringLiteral("\n\nThe device does not take the baud rate %1. Choose a rate under 'Baud'.")
                      .arg(baud);
    } else if (port.LastOpenFailure() == OpenFailure::Unreachable) {
        detail += QStringLiteral(
            "\n\nCheck that the device server is on, reachable from this computer, and serves the unit's line "
            "on that port.");
    } else if (port.LastOpenFailure() == OpenFailure::NotFound) {
        detail += QStringLiteral(
            "\n\nThe device does not exist. 'kvx400 --list-devices' lists the serial devices of this "
            "system; map a port to one with --device COMn=PATH or KVX400_COMn=PATH.");
    }
    return detail;
}
}  // namespace

ConnectionSequence::ConnectionSequence(Link& link, JogPoll& poll, Messages& messages, SharedState& shared,
                                       const StartupRegistry& startup, ConnectionView view, QObject* parent)
    : QObject(parent),
      link_(link),
      poll_(poll),
      messages_(messages),
      shared_(shared),
      startup_(startup),
      view_(std::move(view)) {
    // Qt's default coarse timer may be off by 5 percent, which is 125 ms on this 2500 ms deadline.
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(kConnectDelayMs);
    connect(&timer1_, &QTimer::timeout, this, [this] {
        // Set before firing, so that a run resumed by the trigger already sees the deadline as
        // passed. Reconnector also reads this flag to word its last failure.
        delayFlag_ = true;
        answer_.Fire(false);
    });
    // Any receive notification counts as the unit's answer, good or bad.
    connect(&link_, &Link::notified, this, [this] { answer_.Fire(true); });
    connect(&link_, &Link::portFailed, this, [this] { answer_.Fire(false); });

}

// Cancel() may call link_.Close() when an open is still pending, so the Link must outlive this
// object.
ConnectionSequence::~ConnectionSequence() { Cancel(); }

// The returned task is dropped on purpose: a QCoro task starts at once and carries on by itself
// after its handle is gone. The number is raised before Run() starts, which makes any earlier run
// stale first.
void ConnectionSequence::StartButClick() { Run(++generation_, std::nullopt); }

void ConnectionSequence::Reconnect(const QString& device, qint32 baud) { Run(++generation_, Target{device, baud}); }

void ConnectionSequence::Cancel() {
    // A run resumed from here sees a newer generation and ends without touching
    // the window.
    ++generation_;
    running_ = false;
    // A connect in progress ends now, not when its deadline passes.
    if (std::exchange(opening_, false)) link_.Close();
    timer1_.stop();
    answer_.Fire(false);
    yield_.Cancel();
}

QCoro::Task<> ConnectionSequence::Yield() { co_await yield_.Once(); }

void ConnectionSequence::Abandon() {
    // The link already shows the broken-link picture; link failures raise no box.
    timer1_.stop();
    // Cleared before connectionFailed goes out, here and on the other failure paths: Reconnector's
    // handler returns early while Running() is true and would then schedule no further try.
    running_ = false;
    SetProgress(QStringLiteral("Pan"), QStringLiteral("Tilt"));
    view_.window->unsetCursor();
    emit connectionFailed();
}

void ConnectionSequence::SetProgress(const QString& line1, const QString& line2) {
    if (view_.Label2_0) view_.Label2_0->setText(line1);
    if (view_.Label2_1) view_.Label2_1->setText(line2);
}

// The target is taken by value because the coroutine outlives the call that started it; a
// reference to Reconnect()'s temporary would dangle after the first suspension.
QCoro::Task<> ConnectionSequence::Run(int generation, std::optional<Target> target) {
    // A Start pressed again (while connecting or online) closes the port; the
    // earlier run then sees a newer generation and stops quietly.
    QElapsedTimer sinceStart;
    sinceStart.start();
    const PortSettings settings = view_.settings();
    quiet_ = target.has_value();
    const QString device = target ? target->device : view_.deviceFor(settings.PortNumber);
    const qint32 baud = target ? target->baud : settings.BaudRate;
    failure_.clear();
    timer1_.stop();
    answer_.Fire(false);
    // Closing ends every wait of an earlier run. A local device opens at once; a
    // network endpoint connects while the window goes on, within the port's own
    // connect deadline, and a newer run or Cancel() closes it sooner.
    link_.Close();
    // running_ and quiet_ must both be set before opening is emitted. Reconnector asks
    // Reconnecting() in its handler, and with either one unset it would take its own try for an
    // operator's Start and stop waiting.
    running_ = true;
    opening_ = true;
    emit opening(device, baud);
    const bool opened = co_await link_.Port().OpenAsync(device, baud);
    // A stale run leaves opening_ alone: Cancel() has already cleared it, or a newer run has set
    // it for its own open.
    if (!Current(generation)) co_return;
    opening_ = false;
    if (!opened) {
        running_ = false;
        // A quiet run only signals; Reconnector takes the reason from the port's own error text.
        if (quiet_)
            emit connectionFailed();
        else
            ShowOpenFailure(settings.PortNumber, device, baud);
        co_return;
    }
    // Emitted only after a successful open, so Reconnector remembers a device that did open and
    // not one that was merely tried.
    emit started(device, baud);
    view_.setTitleSuffix(QStringLiteral(" Initializing Pan & Tilt"));
    SetProgress(QStringLiteral("Initializing"), QStringLiteral("Pan/Tilt"));
    co_await Yield();
    if (!Current(generation)) co_return;
    if (!link_.IsOpen()) {
        Abandon();
        co_return;
    }

    view_.StartBut->setText(QString());
    link_.ShowErrorPicture();
    view_.window->setCursor(Qt::WaitCursor);

    // Reset before the timer starts, since a flag left over from an earlier run would fail this
    // one at the check below even with a good answer.
    delayFlag_ = false;
    timer1_.start();
    poll_.SendJogPoll();
    link_.StartPolling();

    const bool answered = co_await answer_.Wait();
    if (generation != generation_) co_return;
    if (!answered || delayFlag_ || !link_.IsOpen()) {
        failure_ = QStringLiteral("no answer from %1 at %2 in %3 s")
                       .arg(device)
                       .arg(baud)
                       .arg(double(kConnectDelayMs) / 1000.0, 0, 'f', 1);
        Fail();
        co_return;
    }

    // Only the value 1 changes the layout; 0, 2 and 3 leave the window as it stands.
    if (shared_.status.CameraConfig == 1) emit oneCameraLayout();
    // Each step runs only while this run is current and the port is open; a port
    // that fails or closes meanwhile ends the run without going online.
    const auto table = StartupRegistry::Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Neighbouring steps with the same caption share one label update and one yield: captions
        // A, A, B refresh at steps 0 and 2. The test for i == 0 comes first so that table[i - 1]
        // is never read before the start.
        const bool newCaption = i == 0 || table[i].caption != table[i - 1].caption;
        if (newCaption) {
            if (table[i].caption == StartupRegistry::kCameraCaption)
                view_.setTitleSuffix(QStringLiteral(" Initializing Camera"));
            if (view_.Label2_1)
                view_.Label2_1->setText(QString::fromLatin1(table[i].caption.data(), qsizetype(table[i].caption.size())));
            co_await Yield();
            if (!Current(generation)) co_return;
        }
        // The port may have closed during the yield above, in which case the step is skipped and
        // the check below ends the run.
        if (link_.IsOpen()) co_await startup_.Run(i);
        if (!Current(generation)) co_return;
        if (!link_.IsOpen()) {
            Abandon();
            co_return;
        }
    }

    view_.window->unsetCursor();
    view_.SSTab1->setEnabled(true);
    view_.SSTab1->setCurrentIndex(TabIndex(Page::Jog));
    view_.setTitleSuffix(QStringLiteral(" Online"));
    SetProgress(QStringLiteral("Pan"), QStringLiteral("Tilt"));
    // Set once all start-up reads are through, because from here on the settings controls send
    // their changes.
    shared_.SettingsLive = true;
    running_ = false;
    qCInfo(lcStatus) << "online" << sinceStart.elapsed() << "ms after Start";
    emit online();
}

void ConnectionSequence::Fail() {
    timer1_.stop();
    link_.Timer2().stop();
    SetProgress(QStringLiteral("Pan"), QStringLiteral("Tilt"));
    running_ = false;
    if (quiet_)
        view_.setTitleSuffix(QStringLiteral(" Offline"));
    else
        messages_.Warning(view_.window, QStringLiteral("Could Not Establish Connection"),
                          QStringLiteral("There was a problem establishing a connection. Please check your port "
                                         "selection and baud rate and try again."));
    view_.window->unsetCursor();
    // Closed before connectionFailed, so listeners find the port already shut.
    link_.Close();
    emit connectionFailed();
}

void ConnectionSequence::ShowOpenFailure(int port, const QString& device, qint32 baud) {
    failure_ = QStringLiteral("could not open %1: %2").arg(device, link_.Port().ErrorString());
    messages_.Warning(view_.window, QStringLiteral("Could Not Open COM%1").arg(port),
                      QStringLiteral("There was a problem opening the serial port. Please check your port "
                                     "selection under 'Port' and try again."),
                      OpenFailureDetail(link_.Port(), device, baud));
    emit connectionFailed();
}

}  // namespace kvx
