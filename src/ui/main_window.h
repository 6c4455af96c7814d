#pragma once
// The main window: the menus, the title, the tabbed pages and the controls
// outside the tabs. It owns the link and the state the features share; each
// feature builds its own controls into the page or panel it is handed.

#include <QMainWindow>

#include <array>
#include <memory>

#include "link/device_map.h"
#include "link/link.h"
#include "status/connection_sequence.h"
#include "status/jog_poll.h"
#include "status/live_status.h"
#include "status/settings_file.h"
#include "status/status_display.h"

class QAction;
class QLabel;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QVBoxLayout;

namespace kvx {

class Messages;
class SerialPort;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kPageCount = 9;

    MainWindow(SerialPort& port, const DeviceMap& devices, Messages& messages, QString settingsPath,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Link& link() { return link_; }
    SharedState& Shared() { return shared_; }
    ConnectionSequence& Connection() { return *connection_; }
    StatusDisplay& Status() { return *statusDisplay_; }
    const PortSettings& Settings() const { return settings_; }
    QString TitleSuffix() const { return titleSuffix_; }
    void SetTitleSuffix(const QString& suffix);
    QString DeviceForPort() const { return devices_.DeviceFor(settings_.PortNumber); }

    QTabWidget* Tabs() const { return tabs_; }
    QWidget* Page(int index) const;
    // The column beside the tabs where the live displays go.
    QVBoxLayout* StatusPanel() const { return statusPanel_; }
    QPushButton* StartButton() const { return startBut_; }

    void MenuCOMClick(int index);
    void MenuBPSClick(int index);
    void ExitButClick();

signals:
    void startClicked();

private:
    void Load();
    void BuildMenus();
    void BuildWindow();
    void UpdateTitle();
    void UncheckAllCOM();
    void UncheckAllBPS();
    void ShowLinkPicture(LinkPicture picture);

    SerialPort& port_;
    const DeviceMap& devices_;
    Messages& messages_;
    QString settingsPath_;
    Link link_;
    JogState jogState_;
    JogPoll jogPoll_;
    SharedState shared_;
    std::unique_ptr<StatusDisplay> statusDisplay_;
    std::unique_ptr<ConnectionSequence> connection_;
    PortSettings settings_;
    QString titleSuffix_;

    std::array<QAction*, 9> menuCOM_{};  // 1..8
    std::array<QAction*, 6> menuBPS_{};
    QTabWidget* tabs_ = nullptr;
    QVBoxLayout* statusPanel_ = nullptr;
    QPushButton* startBut_ = nullptr;
    QPushButton* exitBut_ = nullptr;
    QLabel* label25_ = nullptr;
    QLabel* label22_ = nullptr;
    QScrollBar* currIdScroll_ = nullptr;
};

}  // namespace kvx
