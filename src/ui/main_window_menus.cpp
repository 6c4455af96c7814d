// The Port and Baud menus of the main window: the COM number and baud rate kept
// in the settings file, and the serial devices present, one of which the current
// COM number may be mapped to (kept in the user's settings).
#include <QAction>
#include <QMenuBar>
#include <QSettings>

#include "ui/main_window.h"
#include "ui/ui_log.h"
#include "ui/window_fit.h"

namespace kvx {

void MainWindow::BuildMenus() {
    auto* menuPort = menuBar()->addMenu(QStringLiteral("Port"));
    menuPort->setObjectName(QStringLiteral("MenuPort"));
    for (int i = 1; i <= 8; ++i) {
        auto* a = menuPort->addAction(QStringLiteral("COM%1").arg(i));
        a->setObjectName(QStringLiteral("MenuCOM(%1)").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { MenuCOMClick(i); });
        menuCOM_[std::size_t(i)] = a;
    }
    menuPort->addSeparator();
    portDevices_ = new PortDevicesMenu(menuPort, this);
    connect(portDevices_, &PortDevicesMenu::picked, this, &MainWindow::PickDevice);
    menuPort->addSeparator();
    menuReconnect_ = menuPort->addAction(QStringLiteral("Reconnect Automatically"));
    menuReconnect_->setObjectName(QStringLiteral("MenuReconnect"));
    menuReconnect_->setCheckable(true);
    menuReconnect_->setStatusTip(
        QStringLiteral("After a lost link, start again by itself once the same device can be opened"));
    auto* menuBaud = menuBar()->addMenu(QStringLiteral("Baud"));
    menuBaud->setObjectName(QStringLiteral("MenuBaud"));
    for (int i = 0; i < int(kBaudRates.size()); ++i) {
        auto* a = menuBaud->addAction(QString::number(kBaudRates[std::size_t(i)]));
        a->setObjectName(QStringLiteral("MenuBPS(%1)").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { MenuBPSClick(i); });
        menuBPS_[std::size_t(i)] = a;
    }
}

void MainWindow::UncheckAllCOM() {
    for (int i = 1; i <= 8; ++i) menuCOM_[std::size_t(i)]->setChecked(false);
}

void MainWindow::UncheckAllBPS() {
    for (auto* a : menuBPS_) a->setChecked(false);
}

void MainWindow::MenuCOMClick(int index) {
    UncheckAllCOM();
    menuCOM_[std::size_t(index)]->setChecked(true);
    settings_.PortNumber = std::int16_t(index);
    SaveSettings();
    ShowPortDevices();
    SetTitleSuffix(QString());
}

namespace {
QString DeviceKey(int port) { return QStringLiteral("PortDevices/COM%1").arg(port); }
}  // namespace

void MainWindow::SetDeviceStore(QSettings* store) {
    deviceStore_ = store;
    if (!store) return;
    for (int port = DeviceMap::kFirstPort; port <= DeviceMap::kLastPort; ++port)
        devices_.SetKept(port, store->value(DeviceKey(port)).toString());
    ShowPortDevices();
}

void MainWindow::PickDevice(const QString& device) {
    const int port = settings_.PortNumber;
    devices_.Pick(port, device);
    // QSettings reads its file again as it writes: never a pipe put there since.
    const QString problem = deviceStore_ ? GeometryFileProblem(deviceStore_->fileName()) : QString();
    if (!problem.isEmpty()) qCWarning(lcUi).noquote() << "The device for COM" << port << "is not kept:" << problem;
    if (deviceStore_ && problem.isEmpty()) {
        deviceStore_->setValue(DeviceKey(port), device);
        deviceStore_->sync();
        if (deviceStore_->status() != QSettings::NoError)
            qCWarning(lcUi).noquote() << "The device for COM" << port << "could not be kept in"
                                      << deviceStore_->fileName();
    }
    ShowPortDevices();
}

// Each COM item says which device it opens; the device item of the current port is checked.
void MainWindow::ShowPortDevices() {
    for (int i = 1; i <= 8; ++i)
        menuCOM_[std::size_t(i)]->setStatusTip(QStringLiteral("COM%1 opens %2").arg(i).arg(devices_.DeviceFor(i)));
    portDevices_->ShowCurrent(devices_.DeviceFor(settings_.PortNumber));
}

void MainWindow::MenuBPSClick(int index) {
    UncheckAllBPS();
    menuBPS_[std::size_t(index)]->setChecked(true);
    settings_.BaudRate = kBaudRates[std::size_t(index)];
    SaveSettings();
    SetTitleSuffix(QString());
}

}  // namespace kvx
