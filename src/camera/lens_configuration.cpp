/*
 * Edits the lens flags and minimum speeds of two cameras in one local copy, config_. Check boxes
 * and spin buttons change that copy without sending; the Set button sends it, while the Get button
 * and the start-up step ask the unit for its values. A reply comes in through the route, replaces
 * config_ and is then copied into the widgets. During the copy to the check boxes
 * shared_.SettingsLive is false, so their handlers do not take the change for an edit.
 */
#include "camera/lens_configuration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "camera/camera_log.h"
#include "camera/camera_page.h"
#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"
#include "widgets/spin_button.h"

namespace kvx {

namespace {

// Bit k of the flag byte and its caption, top to bottom.
constexpr std::pair<int, const char*> kLensBits[] = {{6, "Zoom En"},   {5, "Zoom Rev"},  {4, "Zoom Inv"},
                                                     {3, "Focus En"},  {2, "Focus Rev"}, {1, "Focus Inv"}};

QLabel* SpeedLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(QStringLiteral("0"), parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A speed is one byte, at most 255, so room for four digits keeps the columns from shifting as
    // the value changes.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    return l;
}

}  // namespace

LensConfiguration::LensConfiguration(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    // The widgets have to exist before the route and the start-up step are registered, because the
    // reply handler uses their pointers without a null check.
    Build(ctx.sections.Get(Section::Lens));
    route_ = link_.Route({CommandCode::CmdLensConfig},
                         [this](std::span<const std::uint8_t> reply) { DecodeLensConfigReply(reply); });
    ctx.startup.Register("GetLensBut", [this] { return GetLensButClick(); });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &LensConfiguration::ApplyOneCameraLayout);
}

void LensConfiguration::Build(QWidget* section) {
    auto* frame = new QGroupBox(QStringLiteral("Lens Configuration"), section);
    frame->setObjectName(QStringLiteral("LensFrame"));
    auto* g = new QGridLayout(frame);
    // Six check boxes a column: close together, so the page fits a small screen.
    g->setVerticalSpacing(0);

    const char* const headingNames[] = {"Label2(47)", "Label2(48)"};
    for (int i = 0; i < 2; ++i) {
        const auto at = std::size_t(i);
        const QString n = QString::number(i + 1);
        columnHeading_[at] = new QLabel(n, frame);
        columnHeading_[at]->setObjectName(QString::fromLatin1(headingNames[i]));
        g->addWidget(columnHeading_[at], 0, i, Qt::AlignCenter);
        int row = 1;
        for (const auto& [bit, caption] : kLensBits) {
            auto* box = new QCheckBox(QString::fromLatin1(caption), frame);
            // The camera is counted from 1 in the object name and the bit is the flag's own
            // number: "Lens2Check(6)" is "Zoom En" of the second camera.
            box->setObjectName(QStringLiteral("Lens%1Check(%2)").arg(i + 1).arg(bit));
            box->setAccessibleName(QStringLiteral("Cam %1 %2").arg(i + 1).arg(QString::fromLatin1(caption)));
            box->setToolTip(i == 0 ? QStringLiteral("Click To Set Or Clear Then Press Set")
                                   : QStringLiteral("Click To Set Or Clear For Cam 2 Then Press Set"));
            // Stored under the bit number, not the grid row, so that DecodeLensConfigReply can use
            // one index for both the box and the flag.
            lensCheck_[at][std::size_t(bit)] = box;
            g->addWidget(box, row++, i);
            // The camera and bit are copied into the handler, which runs long after the loop
            // variables are gone.
            connect(box, &QCheckBox::toggled, this,
                    [this, i, b = bit](bool checked) { LensCheckToggled(i, b, checked); });
        }
    }

    // The minimum speeds: a heading per drive, a value and spin button per camera.
    auto* zoomHeading = new QLabel(QStringLiteral("Zoom Min"), frame);
    zoomHeading->setObjectName(QStringLiteral("Label24(0)"));
    auto* focusHeading = new QLabel(QStringLiteral("Focus Min"), frame);
    focusHeading->setObjectName(QStringLiteral("Label24(1)"));
    g->setColumnMinimumWidth(2, 24);
    g->addWidget(zoomHeading, 0, 3, 1, 2, Qt::AlignCenter);
    g->addWidget(focusHeading, 0, 5, 1, 2, Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        const auto at = std::size_t(i);
        const QString n = QString::number(i + 1);
        zoomMinLabel_[at] = SpeedLabel(QStringLiteral("ZoomMinLabel(%1)").arg(i), frame);
        focusMinLabel_[at] = SpeedLabel(QStringLiteral("FocusMinLabel(%1)").arg(i), frame);
        zoomMinSpin_[at] = new SpinButton(frame);
        zoomMinSpin_[at]->setObjectName(QStringLiteral("ZoomMinSpin(%1)").arg(i));
        zoomMinSpin_[at]->setToolTip("Click to Increase or Decrease Cam " + n + " Zoom Minimum Speed Then Press Set");
        zoomMinSpin_[at]->setAccessibleName("Cam " + n + " zoom minimum speed");
        focusMinSpin_[at] = new SpinButton(frame);
        focusMinSpin_[at]->setObjectName(QStringLiteral("FocusMinSpin(%1)").arg(i));
        focusMinSpin_[at]->setToolTip("Click to Increase or Decrease Cam " + n +
                                      " Focus Minimum Speed Then Press Set");
        focusMinSpin_[at]->setAccessibleName("Cam " + n + " focus minimum speed");
        for (SpinButton* s : {zoomMinSpin_[at], focusMinSpin_[at]}) s->setIndex(i);
        // Each camera takes two grid rows, 1 and 2 for the first, 3 and 4 for the second. That
        // leaves rows 5 and 6 for the two buttons, level with the last check boxes.
        const int row = 1 + 2 * i;
        speedCaption_[at] = new QLabel(n, frame);
        g->addWidget(speedCaption_[at], row, 2, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(zoomMinLabel_[at], row, 3, 2, 1);
        g->addWidget(zoomMinSpin_[at], row, 4, 2, 1);
        g->addWidget(focusMinLabel_[at], row, 5, 2, 1);
        g->addWidget(focusMinSpin_[at], row, 6, 2, 1);
        // The camera comes from the signal's argument c, not from i. Spin uses it unchecked as an
        // index into arrays of two, so it has to be 0 or 1.
        connect(zoomMinSpin_[at], &SpinButton::spinUp, this,
                [this](int c) { Spin(config_.ZoomMinSpeed, zoomMinLabel_, c, true); });
        connect(zoomMinSpin_[at], &SpinButton::spinDown, this,
                [this](int c) { Spin(config_.ZoomMinSpeed, zoomMinLabel_, c, false); });
        connect(focusMinSpin_[at], &SpinButton::spinUp, this,
                [this](int c) { Spin(config_.FocusMinSpeed, focusMinLabel_, c, true); });
        connect(focusMinSpin_[at], &SpinButton::spinDown, this,
                [this](int c) { Spin(config_.FocusMinSpeed, focusMinLabel_, c, false); });
    }

    auto* set = Button(frame, "SetLensBut", QStringLiteral("Set Lens Config"),
                       QStringLiteral("Set The CUrrent Lens Configuration"));
    auto* get = Button(frame, "GetLensBut", QStringLiteral("Get Lens Config"),
                       QStringLiteral("Get The CUrrent Lens Configuration"));
    g->addWidget(set, 5, 3, 1, 4);
    g->addWidget(get, 6, 3, 1, 4);
    // The empty last column takes up spare width, which keeps the controls together on the left.
    g->setColumnStretch(7, 1);
    connect(set, &QPushButton::clicked, this, [this] { link_.SendCommand(LensConfigSet(config_)); });
    // A QCoro task starts at once and runs on when its returned object is dropped, so the click
    // handler need not wait for it.
    connect(get, &QPushButton::clicked, this, [this] { GetLensButClick(); });

    SectionColumn(section)->addWidget(frame);
}

// Finishes when the request does and discards its result. The values reach config_ through the
// route, in DecodeLensConfigReply.
QCoro::Task<> LensConfiguration::GetLensButClick() { co_await link_.Request(LensConfigQuery(config_)); }

// Records one box in the camera's flag byte. While SettingsLive is false the box still changes but
// config_ does not, and the next decoded reply brings the two together again.
void LensConfiguration::LensCheckToggled(int camera, int bit, bool checked) {
    if (!shared_.SettingsLive) return;
    std::uint8_t& flags = camera == 0 ? config_.LensConfig1 : config_.LensConfig2;
    // With flags at 0x08 (Focus En), checking Zoom En, bit 6, gives 0x48.
    flags = AssignBit(flags, std::uint8_t(bit), checked);
}

// Serves both drives and both directions. The caller has to pass speeds and labels of the same
// drive, since the label is written from the speed at the same index. The step and its limits are
// up to SpinSpeed.
void LensConfiguration::Spin(std::array<std::uint8_t, 2>& speeds, std::array<QLabel*, 2>& labels, int camera,
                             bool up) {
    auto& speed = speeds[std::size_t(camera)];
    speed = SpinSpeed(speed, up);
    labels[std::size_t(camera)]->setText(QString::number(speed));
}

// A reply that does not decode is logged and leaves config_ and the widgets as they were.
void LensConfiguration::DecodeLensConfigReply(std::span<const std::uint8_t> reply) {
    const auto decoded = DecodeLensConfig(reply);
    if (!decoded) return WarnIgnoredReply(lcCamera, reply);
    config_ = *decoded;
    // setChecked emits toggled for a box that changes, and the handler runs before setChecked
    // returns, so the flag has to stay false until the last box is set. It ends up true whatever
    // it was before, which means a decoded reply also makes the controls live.
    shared_.SettingsLive = false;
    for (std::uint8_t k = 1; k <= 6; ++k) {
        lensCheck_[0][k]->setChecked(BitIsSet(config_.LensConfig1, k));
        lensCheck_[1][k]->setChecked(BitIsSet(config_.LensConfig2, k));
    }
    shared_.SettingsLive = true;
    ShowSpeeds();
}

// Refreshes the four labels after config_ was replaced as a whole; Spin writes just the one it
// changed.
void LensConfiguration::ShowSpeeds() {
    for (std::size_t i = 0; i < 2; ++i) {
        zoomMinLabel_[i]->setText(QString::number(config_.ZoomMinSpeed[i]));
        focusMinLabel_[i]->setText(QString::number(config_.FocusMinSpeed[i]));
    }
}

// The second camera's widgets are hidden, not deleted. DecodeLensConfigReply and ShowSpeeds go on
// writing to them, and config_ still carries that camera's values when it is sent.
void LensConfiguration::ApplyOneCameraLayout() {
    for (std::size_t k = 1; k <= 6; ++k) lensCheck_[1][k]->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{zoomMinLabel_[1], focusMinLabel_[1], zoomMinSpin_[1],
                                                      focusMinSpin_[1], columnHeading_[1], speedCaption_[1]})
        w->hide();
}

}  // namespace kvx
