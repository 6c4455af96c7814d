/*
 * Keeps a run of menu items in step with the device list of a watch that is made when the menu
 * first opens. Fill rebuilds the run from Devices() at construction, whenever the watch changes
 * and whenever it is replaced, then ShowCurrent restores the check mark from current_. Item i
 * stands for device i, so both lists must be walked in the same order.
 */
#include "ui/port_devices_menu.h"

#include <QAction>
#include <QMenu>

namespace kvx {

namespace {

// Devices() returns a reference, so the empty list must outlive the call.
const std::vector<SerialDevice> kNone;

// An "&" in a device name is shown, not taken as a shortcut mark.
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

QString Details(const SerialDevice& d) {
    QStringList parts;
    if (!d.manufacturer.isEmpty()) parts << d.manufacturer;
    if (!d.serialNumber.isEmpty()) parts << QStringLiteral("serial ") + d.serialNumber;
    if (d.HasStableName()) parts << QStringLiteral("now ") + d.systemLocation;
    return parts.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(parts.join(QStringLiteral(", ")));
}

}  // namespace

PortDevicesMenu::PortDevicesMenu(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {
    first_ = menu_->addAction(QString());
    // Listed before the menu shows, so that it opens with the devices in it.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        opened_ = true;
        // Later openings keep the existing watch; a maker that returned null is tried again.
        if (make_ && !watch_) StartWatch();
    });
    Fill();
}

void PortDevicesMenu::SetWatch(WatchMaker make) {
    watch_.reset();
    make_ = std::move(make);
    if (opened_ && make_) StartWatch();
    else Fill();
}

void PortDevicesMenu::StartWatch() {
    watch_ = make_();
    if (watch_) connect(watch_.get(), &SerialDeviceWatch::changed, this, &PortDevicesMenu::Fill);
    Fill();
}

const std::vector<SerialDevice>& PortDevicesMenu::Devices() const { return watch_ ? watch_->Devices() : kNone; }

void PortDevicesMenu::ShowCurrent(const QString& device) {
    // Remembered even if no item matches now, so that Fill can check the device when it appears.
    current_ = device;
    const auto& devices = Devices();
    for (std::size_t i = 0; i < items_.size() && i < devices.size(); ++i)
        items_[i]->setChecked(SameDevice(devices[i].path, device));
}

void PortDevicesMenu::Fill() {
    // The first action stays where it is (it holds the place among the menu's
    // other items); the ones after it are made anew.
    for (QAction* a : items_)
        if (a != first_) delete a;
    items_.clear();
    const auto& devices = Devices();
    if (devices.empty()) {
        first_->setText(QStringLiteral("No serial devices found"));
        first_->setObjectName(QStringLiteral("MenuNoDevices"));
        first_->setStatusTip(QStringLiteral("Plug in a serial adapter: it is listed here"));
        first_->setCheckable(false);
        first_->setEnabled(false);
        first_->disconnect(this);
        return;
    }
    const QList<QAction*> all = menu_->actions();
    const qsizetype at = all.indexOf(first_);
    // Each new item goes in front of this same action, which keeps device order: first_ is A, then
    // B and C give A, B, C, after. Null appends at the end.
    QAction* after = at + 1 < all.size() ? all[at + 1] : nullptr;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const SerialDevice& d = devices[i];
        QAction* a = i == 0 ? first_ : new QAction(menu_);
        if (i > 0) menu_->insertAction(after, a);
        // first_ is reused, so its connection from an earlier fill would otherwise emit picked a
        // second time.
        a->disconnect(this);
        a->setEnabled(true);
        a->setCheckable(true);
        a->setText(MenuText(d.Caption()));
        a->setObjectName(QStringLiteral("MenuDevice(%1)").arg(i));
        a->setStatusTip(QStringLiteral("The checked COM port opens %1 from the next Start%2").arg(d.path, Details(d)));
        // A copy, because d refers into the watch's list, which may change before the click.
        const QString path = d.path;
        connect(a, &QAction::triggered, this, [this, path] { emit picked(path); });
        items_.push_back(a);
    }
    ShowCurrent(current_);
}

}  // namespace kvx
