#pragma once
// The status bar's account of the link: its state (Offline, Connecting, Online,
// Link lost), the device and baud actually open (not the menus' choice), the
// unit address, and the link's health over the last minute. The text is
// refreshed once a second while the port is open, and at once when the state
// changes; nothing runs while the port is closed.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "link/link_health.h"
#include "status/settings_file.h"

class QStatusBar;

namespace kvx {

struct FeatureContext;
class ConnectionSequence;
class Reconnector;
class StatusLine;
class Link;

enum class LinkState { Offline, Connecting, Online, LinkLost };

struct LinkStatusInfo {
    LinkState state = LinkState::Offline;
    QString device;  // open device; empty while closed
    qint32 baud = 0;
    int unitId = 0;          // the address frames go to
    int replyingId = -1;     // the address the last reply came from, -1 unknown
    LinkHealth::Figures minute;
    qint64 msSinceGood = -1;
    bool noGoodReply = false;  // online, but no good reply since Start
    std::uint64_t droppedBytes = 0;  // line noise without an ETX, dropped since the program started
    QString lostReason;
    QString pendingChoice;     // the menus' choice when it differs from what is open
    int awaiting = 0;          // frames whose reply may still come
    QString failure;           // why the last Start did not go online
    // Lost, and waiting for the same device to come back (device and baud above).
    bool waitingForDevice = false;
    int tries = 0;
    QString lastTry;  // why the last try failed
};

QString LinkStateName(LinkState state);
QString LinkStatusText(const LinkStatusInfo& info);

class LinkStatusBar : public QObject {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;
    // What the Port and Baud menus hold, and which device a port number opens.
    using MenuSettings = std::function<PortSettings()>;
    using DeviceFor = std::function<QString(int port)>;

    LinkStatusBar(FeatureContext& ctx, QStatusBar* bar, MenuSettings menus, DeviceFor deviceFor,
                  const Reconnector* reconnect = nullptr, QObject* parent = nullptr);

    LinkState State() const;
    QString Text() const;
    // Rebuilds the text now (the timer does it once a second).
    void Refresh();

private:
    Link& link_;
    ConnectionSequence& connection_;
    MenuSettings menus_;
    DeviceFor deviceFor_;
    const Reconnector* reconnect_;
    LinkHealth health_;
    StatusLine* label_ = nullptr;
    QTimer timer_;

    QString device_;
    qint32 baud_ = 0;
    bool online_ = false;
    QString lostReason_;
    QString failure_;
    int replyingId_ = -1;
    std::uint64_t goodAtStart_ = 0;
};

}  // namespace kvx
