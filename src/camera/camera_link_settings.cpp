/*
 * Lets the operator read, step and set the serial settings and response time-outs of two cameras.
 * Clicks and spins change only the values held in ports_ and CamTimeout_; the Set buttons send
 * those, and the Get buttons or start-up steps ask the device for its own. Replies come back
 * through the route made in the constructor and overwrite both the held values and the labels.
 * Camera numbers inside the code run from 0, while captions show 1 and 2.
 */
#include "camera/camera_link_settings.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "camera/camera_log.h"
#include "camera/camera_page.h"
#include "codec/command_code.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/spin_button.h"
#include "widgets/program_data.h"

namespace kvx {

namespace {

// A label the operator clicks to step its value: a flat button, so it can be
// reached and pressed from the keyboard and by assistive technology too.
QToolButton* ClickLabel(const QString& name, const QString& toolTip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("0"));
    b->setAutoRaise(true);
    b->setMinimumWidth(48);
    if (!toolTip.isEmpty()) b->setToolTip(toolTip);
    return b;
}

// "Cam 1 baud rate" for BaudLabel1, and so on.
QString Role(const QToolButton* label) {
    // Works from the object name, which must be set before the first Show(). The last character is
    // the camera's number, so FormLabel2 gives "Cam 2 character format"; a name starting with
    // neither Baud nor Form counts as a level.
    const QString name = label->objectName();
    const QString camera = QStringLiteral("Cam ") + name.right(1);
    if (name.startsWith(QLatin1String("Baud"))) return camera + QStringLiteral(" baud rate");
    if (name.startsWith(QLatin1String("Form"))) return camera + QStringLiteral(" character format");
    return camera + QStringLiteral(" level");
}

// Assistive technology reads a button by its name: the name carries the value.
void Show(QToolButton* label, const QString& value) {
    label->setText(value);
    label->setAccessibleName(Role(label) + QLatin1Char(' ') + value);
}

}  // namespace

CameraLinkSettings::CameraLinkSettings(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link) {
    Build(ctx.sections.Get(Section::CameraLinks));
    // One handler serves both commands: the first byte of the reply is the command code and picks
    // the decoder.
    route_ = link_.Route({CommandCode::CmdCameraComm, CommandCode::CmdCameraTimeout},
                         [this](std::span<const std::uint8_t> reply) {
                             if (reply[0] == +CommandCode::CmdCameraComm) DecodeCameraCommReply(reply);
                             else DecodeCameraTimeoutReply(reply);
                         });
    // The start-up steps hand back the task instead of dropping it, so the step can be awaited
    // until its request is done.
    ctx.startup.Register("GetCamBut", [this] { return GetCamButClick(); });
    ctx.startup.Register("GetCamTOBut", [this] { return GetCamTOButClick(); });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &CameraLinkSettings::ApplyOneCameraLayout);
}

void CameraLinkSettings::Build(QWidget* section) {
    using namespace camera_config;
    // The frame may already exist with other controls in it, so widgets go only into the columns
    // and rows named in camera_config.
    const CameraConfigFrame f = ConfigFrameIn(section);
    QGridLayout* g = f.grid;
    const std::pair<Column, const char*> headings[] = {
        {kBaud, "Baud"}, {kFormat, "Format"}, {kLevel, "Level"}, {kTimeout, "Cam TO"}};
    for (const auto& [column, text] : headings)
        g->addWidget(new QLabel(QString::fromLatin1(text), f.frame), kHeadings, column, Qt::AlignCenter);

    for (int i = 0; i < 2; ++i) {
        // Two numberings meet here: at i = 0 the labels are BaudLabel1, FormLabel1 and
        // LevelLabel1, but the time-out widgets are CamTOLabel(0) and CamTOSpin(0).
        const auto at = std::size_t(i);
        const QString n = QString::number(i + 1);
        baudLabel_[at] = ClickLabel("BaudLabel" + n, "Click to Change Cam " + n + " Baud Rate Then Press Set Button",
                                    f.frame);
        formLabel_[at] = ClickLabel("FormLabel" + n, QString(), f.frame);
        levelLabel_[at] = ClickLabel("LevelLabel" + n, "Click to Change Cam " + n + " Level Then Press Set Button",
                                     f.frame);
        // No port setting is known until the first reply: the labels show "0".
        for (QToolButton* label : {baudLabel_[at], formLabel_[at], levelLabel_[at]})
            Show(label, QStringLiteral("0"));
        camTOLabel_[at] = new QLabel(QStringLiteral("0"), f.frame);
        camTOLabel_[at]->setObjectName(QStringLiteral("CamTOLabel(%1)").arg(i));
        // Room for four digits and the unit is kept from the start, so the column does not shift
        // as the time-out grows from "0" to a longer text.
        camTOLabel_[at]->setMinimumWidth(camTOLabel_[at]->fontMetrics().horizontalAdvance(QStringLiteral("0000ms")));
        camTOLabel_[at]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        camTOSpin_[at] = new SpinButton(f.frame);
        camTOSpin_[at]->setObjectName(QStringLiteral("CamTOSpin(%1)").arg(i));
        camTOSpin_[at]->setIndex(i);
        camTOSpin_[at]->setAccessibleName("Cam " + n + " response time-out");

        const int row = kCamera1 + i;
        g->addWidget(baudLabel_[at], row, kBaud);
        g->addWidget(formLabel_[at], row, kFormat);
        g->addWidget(levelLabel_[at], row, kLevel);
        g->addWidget(camTOLabel_[at], row, kTimeout);
        g->addWidget(camTOSpin_[at], row, kTimeoutSpin);

        // A click steps the held port only; nothing is sent until SetCamBut. The step returns a
        // whole CamPort, so the name index and the settings byte are replaced together.
        connect(baudLabel_[at], &QToolButton::clicked, this, [this, at] {
            ports_[at] = NextBaud(ports_[at]);
            ShowPort(int(at));
        });
        connect(formLabel_[at], &QToolButton::clicked, this, [this, at] {
            ports_[at] = NextFormat(ports_[at]);
            ShowPort(int(at));
        });
        // The level is shown directly because ShowPort() covers only baud rate and format.
        connect(levelLabel_[at], &QToolButton::clicked, this, [this, at] {
            ports_[at] = ToggleLevel(ports_[at]);
            Show(levelLabel_[at], LevelName(ports_[at].comm));
        });
        // Both spin buttons share one handler; the index that comes with the signal tells it which
        // camera to change.
        connect(camTOSpin_[at], &SpinButton::spinUp, this, [this](int index) { SpinTimeout(index, true); });
        connect(camTOSpin_[at], &SpinButton::spinDown, this, [this](int index) { SpinTimeout(index, false); });
    }

    auto* buttons = new QHBoxLayout;
    auto* getCam = Button(f.frame, "GetCamBut", "Get Baud/Format/Level", "Get Camera Serial Comm Settings");
    auto* setCam = Button(f.frame, "SetCamBut", "Set Baud/Format/Level");
    auto* getTO = Button(f.frame, "GetCamTOBut", "Get Cam TO",
                         "Get Camera Timeout in mS for Assumed Completed Camera Response");
    auto* setTO = Button(f.frame, "SetCamTOBut", "Set Cam TO");
    auto* help = Button(f.frame, "SerHelpBut", "Camera Help", "Display The Camera Control \"Help\" Window");
    for (QPushButton* b : {getCam, setCam, getTO, setTO}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(help);
    // The span reaches one column past the last used one: kColumns is 9, so ten columns, 0 to 9,
    // are covered, including the stretching column that ConfigFrameIn() sets up.
    g->addLayout(buttons, kButtons, kRowLabel, 1, kColumns + 1);

    label9_ = new QLabel(QStringLiteral("RS-422 Camera Interface Not Functional With RS-232 Host"), f.frame);
    label9_->setObjectName(QStringLiteral("Label9"));
    label9_->hide();
    g->addWidget(label9_, kNote, kRowLabel, 1, kColumns + 1);

    // A QCoro task starts running when it is called, so the query goes out although the click
    // drops the task.
    connect(getCam, &QPushButton::clicked, this, [this] { GetCamButClick(); });
    // Both ports go out in one command, camera 1 first. Changing one camera therefore also sends
    // the value held for the other, which is the one from the last reply plus any clicks since.
    connect(setCam, &QPushButton::clicked, this,
            [this] { link_.SendCommand(CameraCommSet(ports_[0].comm, ports_[1].comm)); });
    connect(getTO, &QPushButton::clicked, this, [this] { GetCamTOButClick(); });
    // As with the port settings, both time-outs are sent together, as step counts and not as the
    // text on the labels.
    connect(setTO, &QPushButton::clicked, this,
            [this] { link_.SendCommand(CameraTimeoutSet(CamTimeout_[0], CamTimeout_[1])); });
    connect(help, &QPushButton::clicked, this, [this] {
        // Only the path and title are passed on here; showing the file is up to whatever is
        // connected to the signal.
        const QString path = ProgramDataFile(QString::fromLatin1(kHelpFile));
        emit helpRequested(path, QString::fromLatin1(kHelpTitle));
    });
}

QCoro::Task<> CameraLinkSettings::GetCamButClick() { co_await link_.Request(CameraCommQuery()); }
QCoro::Task<> CameraLinkSettings::GetCamTOButClick() { co_await link_.Request(CameraTimeoutQuery()); }

// Shows baud rate and format but not the level, so a caller that may have changed the level must
// show that too. The indexes in the CamPort pick the names without a range check and must fit the
// name tables.
void CameraLinkSettings::ShowPort(int camera) {
    const auto at = std::size_t(camera);
    Show(baudLabel_[at], CamBaudNames()[ports_[at].baudIndex]);
    Show(formLabel_[at], CamFormatNames()[ports_[at].formatIndex]);
}

// The reference makes the new step count land in CamTimeout_, where SetCamTOBut reads it; the
// label text is then worked out from the same count.
void CameraLinkSettings::SpinTimeout(int camera, bool up) {
    auto& steps = CamTimeout_[std::size_t(camera)];
    steps = SpinCamTimeout(steps, up);
    camTOLabel_[std::size_t(camera)]->setText(SpinCamTimeoutText(steps));
}

// Needs the command code and one byte per camera: reply[1] fills ports_[0] and reply[2] fills
// ports_[1]. A reply under three bytes is logged and changes nothing, and bytes past the third are
// ignored. Clicks not yet sent with SetCamBut are lost, since the device's values replace them.
void CameraLinkSettings::DecodeCameraCommReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 3) return WarnIgnoredReply(lcCamera, reply);
    for (std::size_t i = 0; i < 2; ++i) {
        ports_[i] = DecodeCamComm(reply[1 + i]);
        ShowPort(int(i));
        Show(levelLabel_[i], LevelName(ports_[i].comm));
    }
}

// Same layout and length rule as the port settings reply. The decoder gives the step count and its
// text together, so the label and the value the next spin starts from agree.
void CameraLinkSettings::DecodeCameraTimeoutReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 3) return WarnIgnoredReply(lcCamera, reply);
    for (std::size_t i = 0; i < 2; ++i) {
        const CamTimeoutShown shown = DecodeCamTimeout(reply[1 + i]);
        CamTimeout_[i] = shown.steps;
        camTOLabel_[i]->setText(shown.text);
    }
}

// Hides camera 2's controls and shows the note; nothing here brings them back. The held values of
// camera 2 stay, and the Set buttons still send them along with camera 1's.
void CameraLinkSettings::ApplyOneCameraLayout() {
    for (QWidget* w : std::initializer_list<QWidget*>{baudLabel_[1], formLabel_[1], levelLabel_[1], camTOSpin_[1],
                                                      camTOLabel_[1]})
        w->hide();
    label9_->show();
}

}  // namespace kvx
