/*
 * Runs the routing, blanking, PAL, camera power and auxiliary output controls and sends a command
 * when the operator changes one. VideoModeByte_, CameraPowerByte_ and LegacyVideoByte_ hold the
 * last known state; their handlers change the bits concerned and send the full bytes, while the
 * auxiliary outputs and the one-camera controls are packed from their check boxes. Replies share
 * one route, replace the held bytes and are shown inside Quietly, which turns shared_.SettingsLive
 * off so that the handlers do not send them back. ApplyOneCameraLayout swaps the main frame for a
 * smaller set of controls.
 */
#include "camera/video_configuration.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "wire/camera_codec.h"
#include "camera/camera_log.h"
#include "camera/camera_page.h"
#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/status_log.h"
#include "status/startup_registry.h"
#include "widgets/controls.h"
#include "widgets/user_actions.h"

namespace kvx {

namespace {

// The sources of Vout 1 and Vout 2 for each routing code.
constexpr std::pair<const char*, const char*> kRouting[8] = {
    {"Vin 1", "Vin 1"}, {"Vin 1/OSD", "Vin 1"}, {"Vin 2", "Vin 1"}, {"Vin 2/OSD", "Vin 1"},
    {"Vin 2", "Vin 1"}, {"Vin 2", "Vin 1/OSD"}, {"Vin 2", "Vin 2"}, {"Vin 2", "Vin 2/OSD"},
};

template <class W>
W* Named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// Builds an object name with its index, such as "VidOption(3)".
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i); }

}  // namespace

VideoConfiguration::VideoConfiguration(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    QWidget* section = ctx.sections.Get(Section::Video);
    auto* row = new QHBoxLayout;
    row->addWidget(BuildVideoConfigFrame(section));
    auto* legacyColumn = new QVBoxLayout;
    legacyColumn->addWidget(BuildLegacyFrame(section));
    legacyColumn->addWidget(BuildOneCameraControls(section));
    legacyColumn->addStretch(1);
    row->addLayout(legacyColumn);
    row->addStretch(1);
    SectionColumn(section)->addLayout(row);
    // The power and auxiliary boxes belong to this class but sit in another section, in a frame
    // shared with the camera settings.
    BuildCameraPageChecks(ctx.sections.Get(Section::CameraLinks));

    // Registered once the controls in both sections exist, because a single reply can set boxes in
    // each of them.
    route_ = link_.Route({CommandCode::CmdLegacyVideo, CommandCode::CmdVideoConfig, CommandCode::CmdAuxOutputs},
                         [this](std::span<const std::uint8_t> reply) {
                             switch (static_cast<CommandCode>(reply[0])) {
                             case CommandCode::CmdVideoConfig:
                                 DecodeVideoConfigReply(reply);
                                 break;
                             case CommandCode::CmdLegacyVideo:
                                 DecodeLegacyVideoReply(reply);
                                 break;
                             // Just three codes are routed here, so what is left for the default
                             // is CmdAuxOutputs.
                             default:
                                 DecodeAuxReply(reply);
                                 break;
                             }
                         });
    // This one query fills in the legacy options and power boxes too, as DecodeVideoConfigReply
    // sets them along with the main frame.
    ctx.startup.Register("CmdVideoConfig", [this] { return QueryVideoConfig(); });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &VideoConfiguration::ApplyOneCameraLayout);
}

QGroupBox* VideoConfiguration::BuildVideoConfigFrame(QWidget* parent) {
    vidConfigFrame_ = Named(new QGroupBox(QStringLiteral("Video Config"), parent), QStringLiteral("VidConfigFrame"));
    auto* g = new QGridLayout(vidConfigFrame_);
    // Eight options and three check boxes a column: close together, so the page
    // fits a small screen.
    g->setVerticalSpacing(2);
    g->addWidget(Named(new QLabel(QStringLiteral("Vout 1"), vidConfigFrame_), Indexed("Label8", 0)), 0, 1);
    g->addWidget(Named(new QLabel(QStringLiteral("Vout 2"), vidConfigFrame_), Indexed("Label8", 1)), 0, 2);
    for (int code = 0; code < 8; ++code) {
        // Radio buttons with the same parent exclude each other. The legacy options have their own
        // frame as parent, so the two sets can each have one checked.
        auto* option = Named(new QRadioButton(vidConfigFrame_), Indexed("VidOption", code));
        const auto& [vout1, vout2] = kRouting[code];
        option->setAccessibleName(QStringLiteral("Routing %1: Vout 1 %2, Vout 2 %3")
                                      .arg(code)
                                      .arg(QString::fromLatin1(vout1), QString::fromLatin1(vout2)));
        vidOption_[std::size_t(code)] = option;
        g->addWidget(option, 1 + code, 0);
        // Label8(0) and Label8(1) are the column headings, so the cells start at 2 with two to a
        // row: code 3 has Label8(8) and Label8(9).
        g->addWidget(Named(new QLabel(QString::fromLatin1(vout1), vidConfigFrame_), Indexed("Label8", 2 + 2 * code)),
                     1 + code, 1);
        g->addWidget(Named(new QLabel(QString::fromLatin1(vout2), vidConfigFrame_), Indexed("Label8", 3 + 2 * code)),
                     1 + code, 2);
        // A click on the routing already shown sends it again.
        OnOptionClick(option, [this, code] {
            if (!shared_.SettingsLive) return;
            // Starts from the held byte because routing, PAL and blanking travel in the same mode
            // byte, and the command carries the whole of it.
            VideoModeByte_ = WithRouting(VideoModeByte_, code);
            SendVideoConfig();
        });
    }
    // The indexes run against the output numbers: box 0 blanks Vout 2 and box 1 blanks Vout 1.
    // They stand for bits 4 and 5 of the mode byte, as DecodeVideoConfigReply reads them.
    blankCheck_[0] = Named(new QCheckBox(QStringLiteral("Blank Vout 2"), vidConfigFrame_), Indexed("BlankCheck", 0));
    blankCheck_[1] = Named(new QCheckBox(QStringLiteral("Blank Vout 1"), vidConfigFrame_), Indexed("BlankCheck", 1));
    palCheck_ = Named(new QCheckBox(QStringLiteral("Check for PAL/Uncheck for NTSC"), vidConfigFrame_),
                      QStringLiteral("PALCheck"));
    auto* get = Button(vidConfigFrame_, "GetVidBut", QStringLiteral("Get Video Config"));
    auto* store = Button(vidConfigFrame_, "StoreInitBut", QStringLiteral("Store Video Mode As Initial"),
                         QStringLiteral("Store The Above Configuration As The Initial Power Up Configuration"));
    // Row 0 has the headings and rows 1 to 8 the routing codes, so the remaining controls start at
    // row 9.
    int row = 9;
    for (QWidget* w : std::initializer_list<QWidget*>{blankCheck_[0], blankCheck_[1], palCheck_, get, store})
        g->addWidget(w, row++, 0, 1, 3);

    // Either box sends the state of both, so one handler serves the two.
    for (QCheckBox* b : blankCheck_)
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!shared_.SettingsLive) return;
            VideoModeByte_ = WithBlanking(VideoModeByte_, blankCheck_[0]->isChecked(), blankCheck_[1]->isChecked());
            SendVideoConfig();
        });
    connect(palCheck_, &QCheckBox::toggled, this, [this](bool pal) {
        if (!shared_.SettingsLive) return;
        VideoModeByte_ = WithPal(VideoModeByte_, pal);
        SendVideoConfig();
    });
    connect(get, &QPushButton::clicked, this, [this] { QueryVideoConfig(); });
    // Sends the held bytes, not a fresh reading of the widgets, so what is stored is the state
    // last sent or received.
    connect(store, &QPushButton::clicked, this,
            [this] { link_.SendCommand(VideoConfigStore(VideoModeByte_, CameraPowerByte_)); });
    return vidConfigFrame_;
}

QGroupBox* VideoConfiguration::BuildLegacyFrame(QWidget* parent) {
    auto* frame = Named(new QGroupBox(QStringLiteral("Legacy Video Config"), parent),
                        QStringLiteral("LegVidConfigFrame"));
    auto* g = new QGridLayout(frame);
    g->addWidget(Named(new QLabel(QStringLiteral("1"), frame), Indexed("Label2", 61)), 0, 0, Qt::AlignCenter);
    g->addWidget(Named(new QLabel(QStringLiteral("2"), frame), Indexed("Label2", 64)), 0, 1, Qt::AlignLeft);
    // Option 0 has no caption because it shares row 1 with option 1, whose "Video Sel" serves both
    // cameras. It gets an accessible name below to make up for that.
    const char* const captions[] = {"", "Video Sel", "Blank Video", "Undefined"};
    for (int i = 0; i < 4; ++i) {
        auto* option = Named(new QRadioButton(QString::fromLatin1(captions[i]), frame), Indexed("LVidOption", i));
        lVidOption_[std::size_t(i)] = option;
        // The legacy byte is never queried: a click on the option already shown is
        // how the operator gives the unit the byte the page shows.
        OnOptionClick(option, [this, i] { LegacyOptionChosen(i); });
    }
    lVidOption_[0]->setAccessibleName(QStringLiteral("Camera 1 video select"));
    g->addWidget(lVidOption_[0], 1, 0, Qt::AlignCenter);
    g->addWidget(lVidOption_[1], 1, 1);
    g->addWidget(lVidOption_[2], 2, 0, 1, 2);
    g->addWidget(lVidOption_[3], 3, 0, 1, 2);
    for (int i = 0; i < 2; ++i) {
        // The first power box has no caption for the same reason: it stands to the left of the
        // second, and "Power On" is read for both.
        auto* power = Named(new QCheckBox(i == 1 ? QStringLiteral("Power On") : QString(), frame),
                            Indexed("LCamPwrCheck", i));
        lCamPwrCheck_[std::size_t(i)] = power;
        g->addWidget(power, 4, i, i == 0 ? Qt::AlignCenter : Qt::Alignment());
        connect(power, &QCheckBox::toggled, this, [this] {
            if (!shared_.SettingsLive) return;
            // Both power boxes are read again whichever one changed, and the held byte brings
            // along the chosen legacy option.
            LegacyVideoByte_ =
                WithLegacyPower(LegacyVideoByte_, lCamPwrCheck_[0]->isChecked(), lCamPwrCheck_[1]->isChecked());
            link_.SendCommand(LegacyVideoSet(LegacyVideoByte_));
        });
    }
    lCamPwrCheck_[0]->setAccessibleName(QStringLiteral("Camera 1 power on"));
    return frame;
}

QWidget* VideoConfiguration::BuildOneCameraControls(QWidget* parent) {
    auto* box = Named(new QWidget(parent), QStringLiteral("OneCameraVideoControls"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    osdOnCheck_ = Named(new QCheckBox(QStringLiteral("Check for OSD On"), box), QStringLiteral("OSDOnCheck"));
    palCheck2_ = Named(new QCheckBox(QStringLiteral("Check for PAL/Uncheck for NTSC"), box), QStringLiteral("PALCheck2"));
    getVidBut2_ = Button(box, "GetVidBut2", QStringLiteral("Get Video Config"));
    initVModeBut_ = Button(box, "InitVModeBut", QStringLiteral("Store Video Mode As Initial"),
                           QStringLiteral("Store The Above Configuration As The Initial Power Up Configuration"));
    // Hidden one by one at the start; ApplyOneCameraLayout shows these same four. An explicit
    // hide() is needed because Qt would otherwise show them together with their parent.
    for (QWidget* w : std::initializer_list<QWidget*>{osdOnCheck_, palCheck2_, getVidBut2_, initVModeBut_}) {
        v->addWidget(w);
        w->hide();
    }
    for (QCheckBox* b : {osdOnCheck_, palCheck2_}) connect(b, &QCheckBox::toggled, this, [this] { SendOneCamera(false); });
    connect(getVidBut2_, &QPushButton::clicked, this, [this] { QueryVideoConfig(); });
    connect(initVModeBut_, &QPushButton::clicked, this, [this] { SendOneCamera(true); });
    return box;
}

void VideoConfiguration::BuildCameraPageChecks(QWidget* section) {
    using namespace camera_config;
    const CameraConfigFrame f = ConfigFrameIn(section);
    // Kept so that ApplyOneCameraLayout can hide the second camera's row label along with its
    // boxes.
    camera2RowLabel_ = f.rowLabels[1];
    for (int i = 0; i < 2; ++i) {
        auto* power = Named(new QCheckBox(QStringLiteral("Power On"), f.frame), Indexed("CamPwrCheck", i));
        power->setAccessibleName(QStringLiteral("Cam %1 Power On").arg(i + 1));
        camPwrCheck_[std::size_t(i)] = power;
        // Relies on the second camera's row coming straight after kCamera1 in the shared grid. The
        // auxiliary boxes below do the same.
        f.grid->addWidget(power, kCamera1 + i, kPower);
        connect(power, &QCheckBox::toggled, this, [this] {
            if (!shared_.SettingsLive) return;
            // The power byte goes out through SendVideoConfig, since the unit takes power and mode
            // in one command.
            CameraPowerByte_ =
                WithCameraPower(CameraPowerByte_, camPwrCheck_[0]->isChecked(), camPwrCheck_[1]->isChecked());
            SendVideoConfig();
        });
    }
    // k / 2 is the camera and k % 2 the output, so k = 3 is Aux 2 of the second camera. The same k
    // is the bit that DecodeAuxReply reads for the box.
    for (int k = 0; k < 4; ++k) {
        auto* aux = Named(new QCheckBox(k % 2 ? QStringLiteral("Aux 2") : QStringLiteral("Aux 1"), f.frame),
                          Indexed("AuxCheck", k));
        aux->setAccessibleName(QStringLiteral("Cam %1 %2").arg(k / 2 + 1).arg(aux->text()));
        auxCheck_[std::size_t(k)] = aux;
        f.grid->addWidget(aux, kCamera1 + k / 2, k % 2 ? kAux2 : kAux1);
        // The byte is rebuilt from the four boxes every time.
        connect(aux, &QCheckBox::toggled, this, [this] {
            if (!shared_.SettingsLive) return;
            std::array<bool, 4> on{};
            for (std::size_t j = 0; j < 4; ++j) on[j] = auxCheck_[j]->isChecked();
            link_.SendCommand(AuxOutputsSet(AuxByte(on)));
        });
    }
}

// Awaiting this waits for the request; the bytes and controls are updated by
// DecodeVideoConfigReply. The buttons drop the returned task, which QCoro lets run to its end.
QCoro::Task<> VideoConfiguration::QueryVideoConfig() { co_await link_.Request(VideoConfigQuery()); }

// Mode and power go out together, so a change to one repeats the last known value of the other.
// Both bytes therefore have to be up to date before a call.
void VideoConfiguration::SendVideoConfig() { link_.SendCommand(VideoConfigSet(VideoModeByte_, CameraPowerByte_)); }

// Packs the two one-camera boxes by themselves. VideoModeByte_ is neither read nor changed here
// and takes on the new state with the next video reply.
void VideoConfiguration::SendOneCamera(bool store) {
    if (!shared_.SettingsLive) return;
    link_.SendCommand(OneCameraVideoConfig(osdOnCheck_->isChecked(), palCheck2_->isChecked(), store));
}

// Called for a click on an option, including the one already checked, so the byte may go out
// unchanged.
void VideoConfiguration::LegacyOptionChosen(int option) {
    if (!shared_.SettingsLive) return;
    LegacyVideoByte_ = WithLegacyOption(LegacyVideoByte_, option);
    link_.SendCommand(LegacyVideoSet(LegacyVideoByte_));
}

// Runs set with the handlers muted. It works because set changes the widgets directly and their
// signals are handled before it returns. The flag is put to true at the end, not back to its
// former value, so calls must not be nested: the inner one would turn the handlers on too early.
// It also makes the controls live after the first decoded reply.
template <class F>
void VideoConfiguration::Quietly(F&& set) {
    shared_.SettingsLive = false;
    set();
    shared_.SettingsLive = true;
}

void VideoConfiguration::DecodeVideoConfigReply(std::span<const std::uint8_t> reply) {
    const auto decoded = DecodeVideoConfig(reply);
    if (!decoded) return WarnIgnoredReply(lcCamera, reply);
    // Both bytes are replaced before the widgets are set, since the lambda reads them, and later
    // handlers build on them.
    VideoModeByte_ = decoded->mode;
    CameraPowerByte_ = decoded->power;
    Quietly([this] {
        const std::uint8_t m = VideoModeByte_;
        // The mask keeps the index within the eight options. As an example, mode 0x2D selects
        // routing 5 (Vin 2 and Vin 1/OSD), with PAL on through bit 3, "Blank Vout 2" off and
        // "Blank Vout 1" on.
        vidOption_[m & 7u]->setChecked(true);
        // The result is used directly as an index, so LegacyOptionForMode has to give 0 to 3.
        lVidOption_[std::size_t(LegacyOptionForMode(m))]->setChecked(true);
        // Bit 0 is also the lowest bit of the routing code: in kRouting the odd codes are the ones
        // with OSD on an output.
        osdOnCheck_->setChecked(BitIsSet(m, 0));
        palCheck_->setChecked(BitIsSet(m, 3));
        // The two PAL boxes show the same bit, one in the main frame and one among the one-camera
        // controls, so whichever layout is visible is up to date.
        palCheck2_->setChecked(BitIsSet(m, 3));
        blankCheck_[0]->setChecked(BitIsSet(m, 4));
        blankCheck_[1]->setChecked(BitIsSet(m, 5));
        for (std::size_t i = 0; i < 2; ++i) {
            // Power is in bits 2 and 3: 0x04 means the first camera alone is on, 0x0C both. The
            // legacy frame's boxes mirror the same bits.
            const bool on = BitIsSet(CameraPowerByte_, std::uint8_t(2 + i));
            camPwrCheck_[i]->setChecked(on);
            lCamPwrCheck_[i]->setChecked(on);
        }
    });
}

// Changes the legacy byte and the legacy frame, leaving the mode and power bytes alone. A reply
// that does not decode is logged and changes nothing.
void VideoConfiguration::DecodeLegacyVideoReply(std::span<const std::uint8_t> reply) {
    const auto decoded = DecodeLegacyVideo(reply);
    if (!decoded) return WarnIgnoredReply(lcCamera, reply);
    LegacyVideoByte_ = *decoded;
    Quietly([this] {
        lVidOption_[std::size_t(LegacyOptionForByte(LegacyVideoByte_))]->setChecked(true);
        // Power is in bits 2 and 3 here as well, as in the power byte of the video reply.
        lCamPwrCheck_[0]->setChecked(BitIsSet(LegacyVideoByte_, 2));
        lCamPwrCheck_[1]->setChecked(BitIsSet(LegacyVideoByte_, 3));
    });
}

void VideoConfiguration::DecodeAuxReply(std::span<const std::uint8_t> reply) {
    const auto aux = DecodeAux(reply);
    if (!aux) return WarnIgnoredReply(lcCamera, reply);
    Quietly([this, a = *aux] {
        // Box k shows bit k, so 0x05 checks boxes 0 and 2, which is Aux 1 of both cameras. The
        // byte is not kept, because the send handler packs the four boxes anew.
        for (std::uint8_t k = 0; k < 4; ++k) auxCheck_[k]->setChecked(BitIsSet(a, k));
    });
}

// Hidden widgets stay alive, so the reply decoders can go on setting them in this layout. The
// legacy frame is left as it is.
void VideoConfiguration::ApplyOneCameraLayout() {
    for (QWidget* w : std::initializer_list<QWidget*>{vidConfigFrame_, camPwrCheck_[1], auxCheck_[2], auxCheck_[3],
                                                      camera2RowLabel_})
        w->hide();
    // Disabling stops the operator's clicks, but setChecked still works, so the box goes on
    // showing the power state that replies bring.
    camPwrCheck_[0]->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{osdOnCheck_, palCheck2_, getVidBut2_, initVModeBut_})
        w->show();
}

}  // namespace kvx
