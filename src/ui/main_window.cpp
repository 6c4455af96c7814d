#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "ui/link_pictures.h"
#include "widgets/messages.h"

namespace kvx {

namespace {
const char* const kPageCaptions[MainWindow::kPageCount] = {
    "Jog", "Move To", "Presets", "Tours", "Camera", "Video", "Setup", "Factory", "Move Mon",
};
}  // namespace

MainWindow::MainWindow(SerialPort& port, const DeviceMap& devices, Messages& messages, QString settingsPath,
                       QWidget* parent)
    : QMainWindow(parent),
      port_(port),
      devices_(devices),
      messages_(messages),
      settingsPath_(std::move(settingsPath)),
      link_(port),
      jogPoll_(link_, jogState_) {
    BuildMenus();
    BuildWindow();
    statusDisplay_ = std::make_unique<StatusDisplay>(link_, shared_, statusPanel_, Page(0), Page(4));
    ConnectionView view;
    view.window = this;
    view.Label2_0 = statusDisplay_->Label2(0);
    view.Label2_1 = statusDisplay_->Label2(1);
    view.StartBut = startBut_;
    view.SSTab1 = tabs_;
    view.setTitleSuffix = [this](const QString& suffix) { SetTitleSuffix(suffix); };
    view.settings = [this] { return settings_; };
    view.deviceFor = [this](int number) { return devices_.DeviceFor(number); };
    connection_ = std::make_unique<ConnectionSequence>(link_, jogPoll_, messages_, shared_, view);
    connection_->Steps().ApplyOneCameraLayout = [this] { statusDisplay_->ApplyOneCameraLayout(); };
    connect(startBut_, &QPushButton::clicked, connection_.get(), &ConnectionSequence::StartButClick);
    Load();
}

MainWindow::~MainWindow() {
    // Waiting sequences end before the controls they touch go away.
    connection_->Cancel();
    link_.Close();
}

void MainWindow::BuildMenus() {
    auto* menuPort = menuBar()->addMenu(QStringLiteral("Port"));
    menuPort->setObjectName(QStringLiteral("MenuPort"));
    for (int i = 1; i <= 8; ++i) {
        auto* a = menuPort->addAction(QStringLiteral("COM%1").arg(i));
        a->setObjectName(QStringLiteral("MenuCOM(%1)").arg(i));
        a->setCheckable(true);
        a->setStatusTip(QStringLiteral("COM%1 opens %2").arg(i).arg(devices_.DeviceFor(i)));
        connect(a, &QAction::triggered, this, [this, i] { MenuCOMClick(i); });
        menuCOM_[std::size_t(i)] = a;
    }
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

void MainWindow::BuildWindow() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);

    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setAccessibleName(QStringLiteral("Pages"));
    for (const char* caption : kPageCaptions) {
        auto* page = new QWidget(tabs_);
        page->setObjectName(QStringLiteral("Page%1").arg(caption).remove(' '));
        tabs_->addTab(page, QString::fromLatin1(caption));
    }
    row->addWidget(tabs_, 1);

    auto* side = new QVBoxLayout;
    statusPanel_ = new QVBoxLayout;
    side->addLayout(statusPanel_);
    side->addStretch(1);

    label25_ = new QLabel(QStringLiteral("Received Identity"), central);
    label25_->setObjectName(QStringLiteral("Label25"));
    side->addWidget(label25_);

    // The address in use, 0..99.
    auto* idRow = new QHBoxLayout;
    auto* idCaption = new QLabel(QStringLiteral("ID"), central);
    idCaption->setObjectName(QStringLiteral("Label2(37)"));
    currIdScroll_ = new QScrollBar(Qt::Horizontal, central);
    currIdScroll_->setObjectName(QStringLiteral("CurrIDScroll"));
    currIdScroll_->setRange(0, 99);
    currIdScroll_->setPageStep(10);
    currIdScroll_->setAccessibleName(QStringLiteral("Unit ID in use"));
    label22_ = new QLabel(QStringLiteral("0"), central);
    label22_->setObjectName(QStringLiteral("Label22"));
    label22_->setMinimumWidth(24);
    connect(currIdScroll_, &QScrollBar::valueChanged, this, [this](int value) {
        label22_->setText(QString::number(value));
        link_.SetUnitId(std::uint8_t(value));
    });
    idRow->addWidget(idCaption);
    idRow->addWidget(currIdScroll_, 1);
    idRow->addWidget(label22_);
    side->addLayout(idRow);

    auto* commands = new QHBoxLayout;
    auto* stopBut = new QPushButton(central);
    stopBut->setObjectName(QStringLiteral("StopBut"));
    stopBut->setToolTip(QStringLiteral("Stop An Automated Move Or Tour"));
    stopBut->setAccessibleName(QStringLiteral("Stop"));
    stopBut->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    stopBut->setIconSize(QSize(24, 24));
    // The stop request travels once, in the next poll.
    connect(stopBut, &QPushButton::clicked, this, [this] { link_.SetJogControl(SetBit(link_.JogControl(), 1)); });
    auto* resetBut = new QPushButton(QStringLiteral("Fault Reset"), central);
    resetBut->setObjectName(QStringLiteral("ResetBut"));
    resetBut->setToolTip(QStringLiteral("Reset Latching Faults"));
    connect(resetBut, &QPushButton::clicked, this, [this] { link_.SetJogControl(SetBit(link_.JogControl(), 0)); });
    auto* analyzerBut = new QPushButton(QStringLiteral("Protocol Analyzer"), central);
    analyzerBut->setObjectName(QStringLiteral("Command1"));
    analyzerBut->setToolTip(QStringLiteral("Open The Protocol Analyzer Window"));
    auto* overrideBut = new QPushButton(QStringLiteral("SL Override"), central);
    overrideBut->setObjectName(QStringLiteral("Command2"));
    overrideBut->setToolTip(
        QStringLiteral("Override Soft Limit Stops-Usually Used From Jog To Establish New Soft Limits"));
    commands->addWidget(stopBut);
    commands->addWidget(resetBut);
    commands->addWidget(analyzerBut);
    commands->addWidget(overrideBut);
    side->addLayout(commands);

    auto* buttons = new QHBoxLayout;
    startBut_ = new QPushButton(QStringLiteral("Start"), central);
    startBut_->setObjectName(QStringLiteral("StartBut"));
    startBut_->setToolTip(
        QStringLiteral("Initialize Communication With The ZVN Unit-Make Sure Port and Baud Are Selected"));
    startBut_->setAccessibleName(QStringLiteral("Start"));
    startBut_->setIconSize(QSize(32, 32));
    connect(startBut_, &QPushButton::clicked, this, &MainWindow::startClicked);
    exitBut_ = new QPushButton(QStringLiteral("Exit"), central);
    exitBut_->setObjectName(QStringLiteral("ExitBut"));
    exitBut_->setToolTip(QStringLiteral("Terminate Communications And Exit The Program"));
    connect(exitBut_, &QPushButton::clicked, this, &MainWindow::ExitButClick);
    buttons->addWidget(startBut_);
    buttons->addWidget(exitBut_);
    side->addLayout(buttons);
    row->addLayout(side);
    setCentralWidget(central);
    statusBar();
    resize(1180, 760);

    connect(&link_, &Link::pictureChanged, this, &MainWindow::ShowLinkPicture);
    connect(&link_, &Link::receivingId, this, [this](int id) {
        label25_->setText(QStringLiteral("Currently Receiving ID Of %1").arg(id));
    });
    connect(&link_, &Link::exited, this, &QWidget::close);
}

QWidget* MainWindow::Page(int index) const { return tabs_->widget(index); }

void MainWindow::Load() {
    link_.SetJogControl(0);
    link_.SetAddressOverride(Link::kNoOverride);
    link_.SetUnitId(0);
    currIdScroll_->setValue(0);
    tabs_->setCurrentIndex(1);
    tabs_->setEnabled(false);

    settings_ = Repaired(LoadSettingsFile(settingsPath_));
    UncheckAllCOM();
    menuCOM_[std::size_t(settings_.PortNumber)]->setChecked(true);
    UncheckAllBPS();
    const int baud = BaudIndex(settings_.BaudRate);
    if (baud >= 0) menuBPS_[std::size_t(baud)]->setChecked(true);
    SetTitleSuffix(QStringLiteral(" Offline"));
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
    WriteSettingsFile(settingsPath_, settings_);
    SetTitleSuffix(QString());
}

void MainWindow::MenuBPSClick(int index) {
    UncheckAllBPS();
    menuBPS_[std::size_t(index)]->setChecked(true);
    settings_.BaudRate = kBaudRates[std::size_t(index)];
    WriteSettingsFile(settingsPath_, settings_);
    SetTitleSuffix(QString());
}

void MainWindow::SetTitleSuffix(const QString& suffix) {
    titleSuffix_ = suffix;
    UpdateTitle();
}

void MainWindow::UpdateTitle() { setWindowTitle(WindowTitle(settings_, titleSuffix_)); }

void MainWindow::ShowLinkPicture(LinkPicture picture) {
    switch (picture) {
    case LinkPicture::Good:
        startBut_->setIcon(LinkGoodIcon());
        startBut_->setAccessibleDescription(QStringLiteral("Link good"));
        break;
    case LinkPicture::Error:
        startBut_->setIcon(LinkErrorIcon());
        startBut_->setAccessibleDescription(QStringLiteral("Link error"));
        break;
    case LinkPicture::None:
        startBut_->setIcon(QIcon());
        startBut_->setAccessibleDescription(QString());
        break;
    }
}

void MainWindow::ExitButClick() {
    if (link_.IsOpen()) {
        link_.Exit();  // closes the window once the stop request is answered
        return;
    }
    close();
}

}  // namespace kvx
