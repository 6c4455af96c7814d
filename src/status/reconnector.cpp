#include "status/reconnector.h"

#include <algorithm>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "status/connection_sequence.h"
#include "status/jog_poll.h"
#include "status/status_log.h"

namespace kvx {

Reconnector::Reconnector(Link& link, ConnectionSequence& connection, JogState& jog, QObject* parent)
    : QObject(parent), link_(link), connection_(connection), jog_(jog) {
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &Reconnector::Try);
    // The device a loss is about is the one the last run opened.
    connect(&connection_, &ConnectionSequence::started, this, [this](const QString& device, qint32 baud) {
        device_ = device;
        baud_ = baud;
    });
    // Start pressed by the operator takes over from any waiting.
    connect(&connection_, &ConnectionSequence::opening, this, [this] {
        if (connection_.Reconnecting()) return;
        lost_ = false;
        StopWaiting();
    });
    connect(&connection_, &ConnectionSequence::online, this, [this] {
        lost_ = false;
        StopWaiting();
    });
    connect(&connection_, &ConnectionSequence::connectionFailed, this, &Reconnector::OnTryEnded);
    connect(&link_, &Link::portFailed, this, &Reconnector::OnPortFailed);
}

int Reconnector::PauseAfter(int tries) {
    const int doublings = std::clamp(tries, 0, 16);
    return std::min(kLongestPauseMs, kFirstPauseMs << doublings);
}

void Reconnector::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        StopWaiting();
    else if (lost_ && !link_.IsOpen())
        StartWaiting();  // switched on after the loss: the wait begins now
}

void Reconnector::OnPortFailed(const QString& reason) {
    if (link_.Exiting() || device_.isEmpty()) return;
    const bool during = waiting_;
    lost_ = true;
    if (!enabled_) return;
    StartWaiting();
    if (during) {
        lastFailure_ = reason;  // a try opened the device, and lost it again
        emit changed();
    }
}

void Reconnector::StartWaiting() {
    if (!waiting_) {
        waiting_ = true;
        tries_ = 0;
        lastFailure_.clear();
        qCInfo(lcStatus) << "link lost; waiting for" << device_;
    }
    ScheduleTry();
    emit changed();
}

// A run that failed, or that the loss itself ended during its start-up reads.
// The loss and the end of the run come in either order; the timer is armed once.
void Reconnector::OnTryEnded() {
    if (!waiting_ || connection_.Running()) return;
    const SerialPort& port = link_.Port();
    if (port.LastOpenFailure() != OpenFailure::None)
        lastFailure_ = port.ErrorString();
    else if (connection_.DelayFlag())
        lastFailure_ = QStringLiteral("the device opened, but the unit did not answer");
    ScheduleTry();
    emit changed();
}

void Reconnector::ScheduleTry() {
    if (!waiting_ || retry_.isActive() || connection_.Running()) return;
    retry_.start(PauseAfter(tries_));
}

void Reconnector::Try() {
    if (!waiting_ || !enabled_ || connection_.Running()) return;
    ++tries_;
    // The unit hears nothing of what was going on when the line went.
    jog_.JogBytes.fill(0);
    link_.SetJogControl(ClearBit(ClearBit(link_.JogControl(), 1), 0));
    qCInfo(lcStatus) << "try" << tries_ << "on" << device_;
    connection_.Reconnect(device_, baud_);
}

void Reconnector::StopWaiting() {
    retry_.stop();
    if (!waiting_) return;
    waiting_ = false;
    emit changed();
}

}  // namespace kvx
