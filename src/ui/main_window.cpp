#include "ui/main_window.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include "ui/link_pictures.h"
#include "ui/unit_files.h"
#include "ui/ui_log.h"
#include "ui/help_menu.h"
#include "ui/key_bindings.h"
#include "ui/window_fit.h"
#include "widgets/controls.h"
#include "widgets/messages.h"
#include "widgets/row_table_accessible.h"

namespace kvx {

MainWindow::MainWindow(SerialPort& port, DeviceMap& devices, Messages& messages, QString settingsPath,
                       QWidget* parent)
    : QMainWindow(parent),
      devices_(devices),
      settingsPath_(QFileInfo(settingsPath).absoluteFilePath()),
      link_(port) {
    // The lists of every page read as lists whose items on a page in the
    // background do not say they are showing.
    InstallListViewAccessibility();
    setWindowIcon(ProgramIcon());
    BuildMenus();
    BuildWindow();
    features_ = std::make_unique<Features>(link_, messages, *sections_, this, tabs_, MakeConnectionView());
    AddUnitMenus(this, *features_->Files());
    AddHelpMenu(this, features_->Help());
    connect(startBut_, &QPushButton::clicked, &features_->Connection(), &ConnectionSequence::StartButClick);
    // A try of the reconnection keeps the loss on show until the unit is back.
    connect(&features_->Connection(), &ConnectionSequence::started, this, [this] {
        if (features_->Connection().Reconnecting()) return;
        lostReason_.clear();
        UpdateStartDescription();
    });
    connect(&features_->Connection(), &ConnectionSequence::online, this, [this] {
        lostReason_.clear();
        UpdateStartDescription();
    });
    // After the sequence has seen the port go (it ends quietly), the window shows why.
    connect(&link_, &Link::portFailed, this, &MainWindow::OnLinkLost);
    Reconnector& reconnect = features_->Reconnect();
    menuReconnect_->setChecked(reconnect.Enabled());
    connect(menuReconnect_, &QAction::toggled, &reconnect, &Reconnector::SetEnabled);
    connect(&reconnect, &Reconnector::changed, this, &MainWindow::UpdateStartDescription);
    Load();
    FitLayout();
    BindWindowKeys(this);
}

// Once the features have filled the column beside the tabs: it is as wide as
// its content needs, the Start button keeps one size, and the window fits the screen.
void MainWindow::FitLayout() {
    QWidget* panel = sideScroll_->widget();
    // Room for the scroll bar beside the content, which must never be cut at the side.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sideScroll_);
    // At its least width at every window size: the pages have the rest.
    sideScroll_->setFixedWidth(panel->minimumSizeHint().width() + bar + 2 * sideScroll_->frameWidth() + 6);
    FixButtonSize(startBut_, LinkGoodIcon());
    const QScreen* s = screen();
    resize(FittedSize(kDefaultSize, s ? s->availableGeometry().size() : kDefaultSize));
}

void MainWindow::SetGeometryStore(QSettings* store) {
    geometryStore_ = store;
    if (!store) return;
    RestoreWindowGeometry(this, *store);
    const QScreen* s = screen();
    if (s) resize(size().boundedTo(s->availableGeometry().size()));
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    startBut_->setFocus(Qt::OtherFocusReason);
    // The frame is known, and the column laid out, only once the window is mapped.
    QTimer::singleShot(0, this, [this] {
        KeepOnScreen(this);
        for (int i = 0; i < tabs_->count(); ++i) MakeKeyboardReachable(tabs_->widget(i));
        ApplyTabOrder();
    });
}

// Tab follows what the page and the column show now: a layout that hid or
// showed controls since (one camera, the factory page unlocked) is taken in.
bool MainWindow::focusNextPrevChild(bool next) {
    ApplyTabOrder();
    return QMainWindow::focusNextPrevChild(next);
}

void MainWindow::ApplyTabOrder() {
    // Controls put on a page since (the factory page's, once unlocked) take the keys too.
    if (QWidget* page = tabs_->currentWidget()) MakeKeyboardReachable(page);
    // The column, the commands under it, then Start and Exit.
    MakeKeyboardReachable(sideCommands_);
    std::vector<QWidget*> after = ReadingOrder(sideCommands_);
    after.insert(after.end(), {startBut_, exitBut_});
    ApplyReadingOrder(sideScroll_->widget(), after);
    ApplyPageOrder(tabs_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (geometryStore_) SaveWindowGeometry(this, *geometryStore_);
    QMainWindow::closeEvent(event);
}

MainWindow::~MainWindow() {
    // Hidden first, while the features still live: hiding deactivates the window,
    // and controls that act on that (the jog pads stop) reach into feature state.
    hide();
    // The composition root ends every wait before its features go.
    features_.reset();
}

ConnectionView MainWindow::MakeConnectionView() {
    ConnectionView view;
    view.window = this;
    view.StartBut = startBut_;
    view.SSTab1 = tabs_;
    view.setTitleSuffix = [this](const QString& suffix) { SetTitleSuffix(suffix); };
    view.settings = [this] { return settings_; };
    view.deviceFor = [this](int number) { return devices_.DeviceFor(number); };
    return view;
}

void MainWindow::BuildWindow() {
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);

    // Every page and the column beside the tabs scroll when the screen is short,
    // so each control stays within reach however small the window.
    tabs_ = new QTabWidget(central);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->setAccessibleName(QStringLiteral("Pages"));
    std::vector<QWidget*> pages;
    for (const char* caption : kPageCaptions) {
        const QString name = QStringLiteral("Page%1").arg(QString::fromLatin1(caption)).remove(QLatin1Char(' '));
        auto* page = new QWidget;
        page->setObjectName(name);
        auto* scroll = ScrollingPage(page, tabs_, QStringLiteral("the %1 page").arg(QString::fromLatin1(caption)));
        scroll->setObjectName(name + QStringLiteral("Scroll"));
        tabs_->addTab(scroll, QString::fromLatin1(caption));
        pages.push_back(page);
    }
    row->addWidget(tabs_, 1);

    auto* side = new QVBoxLayout;
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("SidePanel"));
    sideScroll_ = ScrollingPage(panel, central, QStringLiteral("the status column"));
    sideScroll_->setObjectName(QStringLiteral("SidePanelScroll"));
    sideScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->addWidget(sideScroll_, 1);
    // The controls that stop or reset the unit stay in view under the column.
    sideCommands_ = new QWidget(central);
    sideCommands_->setObjectName(QStringLiteral("SideCommands"));
    side->addWidget(sideCommands_);
    sections_ = std::make_unique<ShellSections>(pages, panel, sideCommands_);

    auto* buttons = new QHBoxLayout;
    startBut_ = Button(
        central, "StartBut", QStringLiteral("Start"),
        QStringLiteral("Initialize Communication With The ZVN Unit-Make Sure Port and Baud Are Selected"));
    startBut_->setAccessibleName(QStringLiteral("Start"));
    startBut_->setIconSize(QSize(32, 32));
    exitBut_ = Button(central, "ExitBut", QStringLiteral("Exit"),
                      QStringLiteral("Terminate Communications And Exit The Program"));
    connect(exitBut_, &QPushButton::clicked, this, &MainWindow::ExitButClick);
    buttons->addWidget(startBut_);
    buttons->addWidget(exitBut_);
    side->addLayout(buttons);
    row->addLayout(side);
    setCentralWidget(central);
    settingsStatus_ = new QLabel(statusBar());
    settingsStatus_->setObjectName(QStringLiteral("SettingsStatus"));
    settingsStatus_->setTextFormat(Qt::PlainText);
    settingsStatus_->hide();
    statusBar()->addPermanentWidget(settingsStatus_, 1);
    settingsStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    settingsStatus_->setMinimumWidth(1);

    connect(&link_, &Link::pictureChanged, this, &MainWindow::ShowLinkPicture);
    connect(&link_, &Link::exited, this, &QWidget::close);
}

void MainWindow::Load() {
    link_.SetJogControl(0);
    link_.SetAddressOverride(Link::kNoOverride);
    tabs_->setCurrentIndex(TabIndex(Page::MoveTo));
    tabs_->setEnabled(false);

    QString error;
    settings_ = Repaired(LoadSettingsFile(settingsPath_, &error));
    if (!error.isEmpty()) {
        settingsStatus_->setText(QStringLiteral("Settings file %1 could not be created: %2").arg(settingsPath_, error));
        qCWarning(lcUi).noquote() << settingsStatus_->text();
    }
    settingsStatus_->setVisible(!error.isEmpty());
    UncheckAllCOM();
    menuCOM_[std::size_t(settings_.PortNumber)]->setChecked(true);
    ShowPortDevices();
    UncheckAllBPS();
    const int baud = BaudIndex(settings_.BaudRate);
    if (baud >= 0) menuBPS_[std::size_t(baud)]->setChecked(true);
    SetTitleSuffix(QStringLiteral(" Offline"));
    UpdateStartDescription();
}

void MainWindow::SaveSettings() {
    QString error;
    if (WriteSettingsFile(settingsPath_, settings_, &error)) {
        settingsStatus_->setText(settingsNote_);
        settingsStatus_->setVisible(!settingsNote_.isEmpty());
        return;
    }
    // The choice still holds for this run; only the next run will not know it.
    settingsStatus_->setText(QStringLiteral("Settings not saved to %1: %2").arg(settingsPath_, error));
    settingsStatus_->show();
    qCWarning(lcUi).noquote() << settingsStatus_->text();
}

void MainWindow::NoteSettingsPlace(const QString& note) {
    settingsNote_ = note;
    if (note.isEmpty() || !settingsStatus_->isHidden()) return;
    settingsStatus_->setText(note);
    settingsStatus_->show();
}

void MainWindow::SetTitleSuffix(const QString& suffix) {
    titleSuffix_ = suffix;
    UpdateTitle();
}

void MainWindow::UpdateTitle() { setWindowTitle(WindowTitle(settings_, titleSuffix_)); }

void MainWindow::ShowLinkPicture(LinkPicture picture) {
    picture_ = picture;
    switch (picture) {
    case LinkPicture::Good: startBut_->setIcon(LinkGoodIcon()); break;
    case LinkPicture::Error: startBut_->setIcon(LinkErrorIcon()); break;
    case LinkPicture::None: startBut_->setIcon(QIcon()); break;
    }
    UpdateStartDescription();
}

// The description keeps the tooltip and adds the state of the link.
void MainWindow::UpdateStartDescription() {
    const QString state =
        LinkStateText(lostReason_, features_ && features_->Reconnect().Waiting(), picture_);
    const QString tip = startBut_->toolTip();
    startBut_->setAccessibleDescription(state.isEmpty() ? tip : tip + QStringLiteral(". ") + state);
}

// A device that failed while open: the port is closed, so commands would go
// nowhere; the window goes offline and says why.
void MainWindow::OnLinkLost(const QString& reason) {
    lostReason_ = reason;
    tabs_->setEnabled(false);
    unsetCursor();
    SetTitleSuffix(QStringLiteral(" Offline"));
    UpdateStartDescription();
}

void MainWindow::ExitButClick() {
    if (link_.IsOpen()) {
        // Anything still waiting is abandoned; the wait for the stop request's
        // answer is short, and said.
        statusBar()->showMessage(QStringLiteral("Exiting: telling the unit to stop (at most %1 s)...")
                                     .arg(QString::number(Link::ExitBoundMs() / 1000.0, 'f', 2)));
        if (QWidget* w = window()) w->setCursor(Qt::BusyCursor);
        link_.Exit();  // closes the window once the stop request is answered
        return;
    }
    close();
}

}  // namespace kvx
