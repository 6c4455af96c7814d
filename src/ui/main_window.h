#pragma once
// The main window shell: the menus, the title, the tabbed pages with their
// sections, the column beside them, StartBut and ExitBut. It owns the link; the
// composition root (Features) builds everything else into the sections.

#include <QIcon>
#include <QMainWindow>

#include <array>
#include <memory>

#include "link/device_map.h"
#include "link/link.h"
#include "status/settings_file.h"
#include "ui/features.h"
#include "ui/page_sections.h"
#include "ui/port_devices_menu.h"
#include "ui/program_icon.h"

class QAction;
class QLabel;
class QScrollArea;
class QSettings;
class QPushButton;
class QTabWidget;

namespace kvx {

class UnitFiles;

class Messages;
class SerialPort;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(SerialPort& port, DeviceMap& devices, Messages& messages, QString settingsPath,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Link& link() { return link_; }
    Features& features() { return *features_; }
    SharedState& Shared() { return features_->Shared(); }
    ConnectionSequence& Connection() { return features_->Connection(); }
    StatusDisplay& Status() { return features_->Status(); }
    UnitFiles& UnitSettingsFiles() { return *features_->Files(); }
    const PortSettings& Settings() const { return settings_; }
    void SetTitleSuffix(const QString& suffix);

    QTabWidget* Tabs() const { return tabs_; }
    QPushButton* StartButton() const { return startBut_; }

    // Where the window geometry is kept between runs (the user's settings); the
    // geometry saved there is restored at once and saved again on close.
    void SetGeometryStore(QSettings* store);

    // A word in the status bar on where the settings file is kept, when it is
    // not in the working folder (PlaceSettingsFile()); it gives way to a
    // failure to write the file while that lasts.
    void NoteSettingsPlace(const QString& note);

    // The serial devices of the Port menu (PortDevicesMenu), and where a device
    // picked there for a port is kept for the next run (the user's settings,
    // beside the geometry; KVX400.BIN keeps its six bytes). The devices kept
    // there are read at once.
    PortDevicesMenu& PortDevices() const { return *portDevices_; }
    void SetDeviceStore(QSettings* store);
    const DeviceMap& Devices() const { return devices_; }
    const QString& SettingsPath() const { return settingsPath_; }

    void MenuCOMClick(int index);
    void MenuBPSClick(int index);
    // A device of the Port menu picked: the current port opens it from the next Start.
    void PickDevice(const QString& device);
    void ExitButClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr QSize kDefaultSize{1180, 820};
    void Load();
    void FitLayout();
    void ApplyTabOrder();
    void BuildMenus();
    void BuildWindow();
    ConnectionView MakeConnectionView();
    void UpdateTitle();
    void UncheckAllCOM();
    void UncheckAllBPS();
    void ShowLinkPicture(LinkPicture picture);
    void OnLinkLost(const QString& reason);
    void UpdateStartDescription();
    void SaveSettings();
    void ShowPortDevices();

    DeviceMap& devices_;  // the program's; a pick in the Port menu changes it
    QString settingsPath_;  // absolute, so every message about it says where it is
    QString settingsNote_;
    Link link_;
    PortSettings settings_;
    QString titleSuffix_;

    std::array<QAction*, 9> menuCOM_{};  // 1..8
    std::array<QAction*, 6> menuBPS_{};
    QAction* menuReconnect_ = nullptr;
    PortDevicesMenu* portDevices_ = nullptr;
    QSettings* deviceStore_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QPushButton* startBut_ = nullptr;
    QPushButton* exitBut_ = nullptr;
    QLabel* settingsStatus_ = nullptr;
    QScrollArea* sideScroll_ = nullptr;
    QWidget* sideCommands_ = nullptr;  // under the column, never scrolled
    QSettings* geometryStore_ = nullptr;
    bool shownOnce_ = false;
    LinkPicture picture_ = LinkPicture::None;
    QString lostReason_;
    std::unique_ptr<ShellSections> sections_;
    std::unique_ptr<Features> features_;
};

}  // namespace kvx
