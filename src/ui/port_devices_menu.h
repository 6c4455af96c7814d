#pragma once
// The serial devices present, listed in the Port menu below COM1..COM8 (by-id
// names first, with their description and VID:PID) and listed again when an
// adapter is plugged in or pulled out. Picking one asks for the port chosen
// above to open it (picked); the item of the device that port opens is checked.
// The devices are first listed, and watched from then on, when the menu first
// opens: a program whose Port menu stays shut does not list them (nor load or
// hold what listing takes).
//   auto* devices = new PortDevicesMenu(menuPort, window);   // after a separator
//   devices->SetWatch([] { return std::make_unique<SerialDeviceWatch>(); });  // the system's
//   connect(devices, &PortDevicesMenu::picked, ...);  devices->ShowCurrent(path);
// Without a watch the menu says that no device was found.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "link/serial_device_watch.h"

class QAction;
class QMenu;

namespace kvx {

class PortDevicesMenu : public QObject {
    Q_OBJECT
public:
    // Its items go at the end of `menu` as it is now; later items go after them.
    PortDevicesMenu(QMenu* menu, QObject* parent);

    using WatchMaker = std::function<std::unique_ptr<SerialDeviceWatch>()>;
    // Made when the menu first opens (at once if it has been open before).
    void SetWatch(WatchMaker make);
    // The device the current port opens: its item, under any of its names, is checked.
    void ShowCurrent(const QString& device);
    const std::vector<SerialDevice>& Devices() const;

signals:
    void picked(const QString& device);

private:
    void StartWatch();
    void Fill();

    QMenu* menu_;
    QAction* first_;  // the first of the items (or of "no devices"), kept at their place
    std::vector<QAction*> items_;
    WatchMaker make_;
    std::unique_ptr<SerialDeviceWatch> watch_;
    bool opened_ = false;  // the menu has been open
    QString current_;
};

}  // namespace kvx
