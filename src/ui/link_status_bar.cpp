/*
 * Turns link events into one line of status text. Handlers for the signals of the connection
 * sequence, the link and the optional reconnector store what they report, and most of them then
 * call Refresh, which takes a snapshot into a LinkStatusInfo and has LinkStatusText format it
 * without touching the link. State is worked out afresh from the stored flags and the live objects
 * at each refresh. The timer runs from a start until a refresh finds the port closed.
 */
#include "ui/link_status_bar.h"

#include <QStatusBar>
#include <QStringList>

#include "link/link.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/reconnector.h"
#include "ui/status_line.h"

namespace kvx {

QString LinkStateName(LinkState state) {
    switch (state) {
    case LinkState::Offline: return QStringLiteral("Offline");
    case LinkState::Connecting: return QStringLiteral("Connecting");
    case LinkState::Online: return QStringLiteral("Online");
    case LinkState::LinkLost: return QStringLiteral("Link lost");
    }
    return {};
}

// Parts are joined with " | " in a fixed order, the state first. For example, Online on ttyS0 at
// 9600 with unit 1 begins "Online | ttyS0 at 9600 | ID 1".
QString LinkStatusText(const LinkStatusInfo& i) {
    QStringList parts;
    if (i.state == LinkState::LinkLost && i.waitingForDevice) {
        parts << QStringLiteral("Link lost, waiting for the device");
        if (!i.lostReason.isEmpty()) parts << i.lostReason;
        parts << QStringLiteral("%1 at %2").arg(i.device).arg(i.baud);
        if (i.tries > 0)
            parts << (i.lastTry.isEmpty() ? QStringLiteral("%1 tries").arg(i.tries)
                                          : QStringLiteral("%1 tries, the last: %2").arg(i.tries).arg(i.lastTry));
    } else if (i.state == LinkState::LinkLost) {
        parts << QStringLiteral("Link lost: %1").arg(i.lostReason) << QStringLiteral("press Start to reconnect");
    } else if (i.state == LinkState::Offline && !i.failure.isEmpty()) {
        parts << QStringLiteral("Offline: %1").arg(i.failure);
    } else {
        parts << LinkStateName(i.state);
    }
    if (i.state == LinkState::Online && i.noGoodReply)
        parts << QStringLiteral("no good reply from the unit: check the baud rate and the device");
    // While waiting, the device has already been added above, so it is left out here to avoid
    // showing it twice.
    if (!i.device.isEmpty() && !i.waitingForDevice) parts << QStringLiteral("%1 at %2").arg(i.device).arg(i.baud);
    if (i.state == LinkState::Connecting || i.state == LinkState::Online) {
        parts << (i.replyingId >= 0 ? QStringLiteral("ID %1, replies from %2").arg(i.unitId).arg(i.replyingId)
                                    : QStringLiteral("ID %1").arg(i.unitId));
        const auto& m = i.minute;
        parts << QStringLiteral("last minute: %1 sent, %2 good, %3 bad, %4 time-outs, %5 unanswered")
                     .arg(m.sent)
                     .arg(m.good)
                     .arg(m.bad)
                     .arg(m.timeouts)
                     .arg(m.Unanswered(i.awaiting));
        // A negative age means no good reply; otherwise milliseconds become seconds with one
        // decimal, so 2500 reads "2.5 s ago".
        parts << (i.msSinceGood < 0
                      ? QStringLiteral("no good reply yet")
                      : QStringLiteral("last good reply %1 s ago").arg(double(i.msSinceGood) / 1000.0, 0, 'f', 1));
    }
    if (i.droppedBytes > 0) parts << QStringLiteral("%1 bytes of line noise dropped").arg(i.droppedBytes);
    if (!i.pendingChoice.isEmpty()) parts << i.pendingChoice;
    return parts.join(QStringLiteral(" | "));
}

LinkStatusBar::LinkStatusBar(FeatureContext& ctx, QStatusBar* bar, MenuSettings menus, DeviceFor deviceFor,
                             const Reconnector* reconnect, QObject* parent)
    : QObject(parent),
      link_(ctx.link),
      connection_(ctx.connection),
      menus_(std::move(menus)),
      deviceFor_(std::move(deviceFor)),
      reconnect_(reconnect),
      health_(ctx.link) {
    // A new text each second repaints this line and nothing else; a long one
    // never widens the window.
    label_ = new StatusLine(bar);
    label_->setObjectName(QStringLiteral("LinkStatus"));
    bar->addWidget(label_, 1);

    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &LinkStatusBar::Refresh);
    // Only stored, without a refresh: the new address shows at the next tick, within about a
    // second.
    connect(&link_, &Link::receivingId, this, [this](int id) { replyingId_ = id; });
    // A device server may take a moment to connect: the device shows from the start.
    connect(&connection_, &ConnectionSequence::opening, this, [this](const QString& device, qint32 baud) {
        device_ = device;
        baud_ = baud;
        Refresh();
    });
    connect(&connection_, &ConnectionSequence::started, this, [this](const QString& device, qint32 baud) {
        device_ = device;
        baud_ = baud;
        online_ = false;
        // A try of its own keeps the loss on show until the unit is back.
        if (!connection_.Reconnecting()) lostReason_.clear();
        replyingId_ = -1;
        goodAtStart_ = health_.TotalGood();
        health_.Reset();
        failure_.clear();
        // Started before Refresh, which stops it again if the port is not open.
        timer_.start();
        Refresh();
    });
    connect(&connection_, &ConnectionSequence::online, this, [this] {
        online_ = true;
        lostReason_.clear();
        Refresh();
    });
    // The timer is stopped while the port is closed, so this signal is what updates the tries and
    // the last failure during a wait.
    if (reconnect_) connect(reconnect_, &Reconnector::changed, this, &LinkStatusBar::Refresh);
    connect(&connection_, &ConnectionSequence::connectionFailed, this, [this] {
        online_ = false;
        // LinkStatusText shows this only when Offline, so a loss still on record takes precedence
        // over it.
        failure_ = connection_.FailureReason();
        Refresh();
    });
    connect(&link_, &Link::portFailed, this, [this](const QString& reason) {
        online_ = false;
        lostReason_ = reason;
        Refresh();
    });
    Refresh();
}

QString LinkStatusBar::Text() const { return label_->text(); }

// The order of the tests sets the precedence. A running sequence reads Connecting even when
// lostReason_ is still kept from a loss, and an open port is not Online until the sequence has
// signalled online.
LinkState LinkStatusBar::State() const {
    if (connection_.Running()) return LinkState::Connecting;
    if (link_.IsOpen() && online_) return LinkState::Online;
    if (!lostReason_.isEmpty() || (reconnect_ && reconnect_->Waiting())) return LinkState::LinkLost;
    return LinkState::Offline;
}

void LinkStatusBar::Refresh() {
    LinkStatusInfo info;
    info.state = State();
    const bool open = link_.IsOpen();
    if (!open) timer_.stop();
    if (open || info.state == LinkState::Connecting) {
        info.device = device_;
        info.baud = baud_;
        const PortSettings menus = menus_ ? menus_() : PortSettings{};
        // deviceFor_ must be callable whenever menus_ is set. Devices are compared, not port
        // numbers, so two COM numbers that map to the same device count as no change. With 9600
        // open and COM2 at 19200 chosen, the text ends "menus: COM2 at 19200 from the next Start".
        if (menus_ && (deviceFor_(menus.PortNumber) != device_ || menus.BaudRate != baud_))
            info.pendingChoice = QStringLiteral("menus: COM%1 at %2 from the next Start")
                                     .arg(menus.PortNumber)
                                     .arg(menus.BaudRate);
    }
    info.unitId = link_.UnitId();
    info.replyingId = replyingId_;
    info.minute = health_.LastMinute();
    // At most one frame counts as awaited, and only while the port is open and Timer4 runs.
    info.awaiting = open && link_.Timer4().isActive() ? 1 : 0;
    info.failure = failure_;
    info.noGoodReply = health_.TotalGood() == goodAtStart_;
    // The age of a reply from before this Start would say nothing about this line.
    info.msSinceGood = info.noGoodReply ? -1 : health_.MsSinceGoodReply();
    info.lostReason = lostReason_;
    // With the port closed, device and baud were left unset above, so they come from the
    // reconnector here.
    if (info.state == LinkState::LinkLost && reconnect_ && reconnect_->Waiting()) {
        info.waitingForDevice = true;
        info.device = reconnect_->Device();
        info.baud = reconnect_->Baud();
        info.tries = reconnect_->Tries();
        info.lastTry = reconnect_->LastFailure();
    }
    info.droppedBytes = link_.DroppedBytes();
    label_->setText(LinkStatusText(info));
}

}  // namespace kvx
