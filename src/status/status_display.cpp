/*
 * Builds the status widgets into three sections handed in and keeps them current from replies on
 * the link. A routed status reply goes through DecodeStatusReply, which writes the shared status
 * and sets the number displays. On the link's replyHandled signal the gauge and the lamps are
 * redrawn from that shared status, so they also pick up values changed elsewhere, such as the
 * offsets. The widgets must exist before the route and the connections are made, because the
 * handlers use their pointers untested. A failed port only dims the number displays, and the next
 * reply that parses lights them again.
 */
#include "status/status_display.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "link/link.h"
#include "status/status_log.h"
#include "widgets/indicator_lamp.h"
#include "widgets/angular_gauge.h"
#include "widgets/led_display.h"

namespace kvx {

namespace {

// Band numbers on the one gauge that shows both axes. Each band spans the way from an axis's
// position to its destination.
constexpr int kPanTravelBand = 6;
constexpr int kTiltTravelBand = 7;

QLabel* Caption(const QString& text, QWidget* parent, Qt::Alignment align = Qt::AlignCenter) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

LedDisplay* Led(const char* name, const QString& accessibleName, QWidget* parent, const char* toolTip = nullptr) {
    auto* led = new LedDisplay(parent);
    led->setObjectName(QString::fromLatin1(name));
    led->setAccessibleName(accessibleName);
    if (toolTip) led->setToolTip(QString::fromLatin1(toolTip));
    led->setMinimumHeight(28);
    return led;
}

// Gives an empty section its layout.
QVBoxLayout* SectionLayout(QWidget* section) {
    // A QWidget takes only one layout. Given a second, Qt warns and keeps the first, so the
    // section must come in without one.
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

}  // namespace

// BuildPanel comes before the band extents are read because it creates the gauge they are read
// from.
StatusDisplay::StatusDisplay(Link& link, SharedState& shared, QWidget* panel, QWidget* lensPositions,
                             QWidget* cameraReceived, QObject* parent)
    : QObject(parent), link_(link), shared_(shared) {
    BuildPanel(panel);
    BuildJogLabels(lensPositions);
    BuildCameraText(cameraReceived);

    // The designed extents are what a travel band gets back when it is shown again.
    panBandExtent_ = float(panGauge_->bandExtent(kPanTravelBand));
    // Read once, before the first UpdateGauge: that method hides a band by shrinking its extent,
    // so a later reading could store the hidden value and the band would never show again.
    tiltBandExtent_ = float(panGauge_->bandExtent(kTiltTravelBand));

    // These commands share one decoder because their replies have the same status layout. Replies
    // to other commands skip it but still reach the gauge and lamps through replyHandled.
    route_ = link_.Route({CommandCode::CmdJogPoll, CommandCode::CmdGotoPreset, CommandCode::CmdMoveAbsolute,
                          CommandCode::CmdMoveDelta, CommandCode::CmdMoveCenter, CommandCode::CmdMoveHome,
                          CommandCode::CmdMoveAbsoluteZF},
                         [this](std::span<const std::uint8_t> reply) { DecodeStatusReply(reply); });
    connect(&link_, &Link::portFailed, this, [this] { SetLive(false); });
    // The gauge goes first because UpdateIndicators ends by emitting indicatorsUpdated: whoever
    // listens to it finds both the gauge and the lamps already redrawn.
    connect(&link_, &Link::replyHandled, this, [this] {
        UpdateGauge();
        UpdateIndicators();
    });
}

// Deletes no widget: they belong to the sections they were built into. The sections must therefore
// outlive this object's updates, which reach the widgets through plain pointers.
StatusDisplay::~StatusDisplay() = default;

// ---- building

void StatusDisplay::BuildPanel(QWidget* panel) {
    auto* box = new QWidget(panel);
    box->setObjectName(QStringLiteral("StatusDisplayPanel"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);

    auto* controllerRow = new QHBoxLayout;
    controllerRow->addWidget(Caption(QStringLiteral("Controller"), box, Qt::AlignLeft | Qt::AlignVCenter));
    // Built for configuration 0, the value shownConfig_ starts with. The two must agree, or
    // UpdateIndicators would take a wrong caption for a current one and leave it.
    controller_ = Caption(ControllerCaption(0), box, Qt::AlignLeft | Qt::AlignVCenter);
    controller_->setObjectName(QStringLiteral("Label1(16)"));
    controllerRow->addWidget(controller_, 1);
    v->addLayout(controllerRow);

    v->addWidget(BuildPositionGrid(box));
    panGauge_ = new AngularGauge(box);
    panGauge_->setObjectName(QStringLiteral("PanGauge"));
    // As wide as the column, but no taller than this: the column has more to show.
    panGauge_->setMaximumHeight(210);
    // The lens displays of the two cameras at the gauge's sides, where its
    // round face leaves room: the column is then short enough for a small screen.
    auto* gaugeRow = new QHBoxLayout;
    gaugeRow->addWidget(BuildLensColumn(box, 0));
    // Only the gauge has a stretch factor, so it takes the spare width while the lens columns stay
    // as narrow as their displays.
    gaugeRow->addWidget(panGauge_, 1);
    gaugeRow->addWidget(BuildLensColumn(box, 1));
    v->addLayout(gaugeRow);
    v->addWidget(BuildIndicatorGrid(box));
    SectionLayout(panel)->addWidget(box);
}

// Row 0 holds the headings and column 0 the axis names, which puts pan in row 1 and tilt in row 2,
// with position in column 1 and destination in column 2.
QWidget* StatusDisplay::BuildPositionGrid(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    // The axis captions at the left of their displays: two lines fewer than above them.
    g->addWidget(Caption(QStringLiteral("Position"), w), 0, 1);
    g->addWidget(Caption(QStringLiteral("Destination"), w), 0, 2);
    const std::array<QString, 2> axes = {QStringLiteral("Pan"), QStringLiteral("Tilt")};
    for (int i = 0; i < 2; ++i) {
        auto* caption = Caption(axes[std::size_t(i)], w, Qt::AlignLeft | Qt::AlignVCenter);
        caption->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        label2_[std::size_t(i)] = caption;
        g->addWidget(caption, 1 + i, 0);
    }
    panPosLed_ = Led("PanPosLED", QStringLiteral("Pan position"), w, "Indicates Current Pan Position");
    pDesLed_ = Led("PDesLed", QStringLiteral("Pan destination"), w, "Indicates Pan Destination");
    tiltPosLed_ = Led("TiltPosLED", QStringLiteral("Tilt position"), w, "Indicates Current Tilt Position");
    tDesLed_ = Led("TDesLed", QStringLiteral("Tilt destination"), w, "Indicates Tilt Destination");
    g->addWidget(panPosLed_, 1, 1);
    g->addWidget(pDesLed_, 1, 2);
    g->addWidget(tiltPosLed_, 2, 1);
    g->addWidget(tDesLed_, 2, 2);
    // Equal stretch for both display columns keeps position and destination the same width, with
    // the axis names taking only what they need.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    return w;
}

// Row 0 has the four direction lamps. Below it, column 0 names the axis, columns 1 and 2 hold its
// timeout and direction faults, and column 3 holds destination, executing and override in rows 1
// to 3. Row 4 is the colour legend across all four columns.
QWidget* StatusDisplay::BuildIndicatorGrid(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    using State = IndicatorLamp::State;
    // Creates a lamp and files it under its Indicator number. Grey is added only where the list
    // lacks it: a fault lamp goes from two states to three, while a limit lamp already has its own
    // grey and keeps four.
    auto makeLamp = [&](Indicator i, const QString& name, const QString& what, std::vector<State> states) {
        auto* l = new IndicatorLamp(w);
        l->setObjectName(QString::fromLatin1(IndicatorName(i)));
        l->setAccessibleName(name);
        // Every lamp is grey until the first status reply.
        if (std::none_of(states.begin(), states.end(), [](const State& st) { return st.color == FromBgr(lamp::Grey); }))
            states.push_back({FromBgr(lamp::Grey), false, QStringLiteral("no status from the unit yet")});
        l->setStates(what, std::move(states));
        // UpdateIndicators colours the lamps by this same index, so the Indicator order and the
        // order of the computed colours have to match.
        lamps_[std::size_t(i)] = l;
        return l;
    };
    // For a lamp without a caption of its own: the row and column headings of the fault block name
    // it. The others go through labelled.
    auto lampAt = [&](Indicator i, const QString& name, const QString& what, std::vector<State> states, int row,
                      int col) { g->addWidget(makeLamp(i, name, what, std::move(states)), row, col, Qt::AlignCenter); };
    auto caption = [&](const QString& text, int row, int col) { g->addWidget(Caption(text, w), row, col); };
    // A limit lamp: red and yellow for the limits, green while moving that way.
    auto limit = [](const char* moving) {
        return std::vector<State>{{FromBgr(lamp::Red), true, QStringLiteral("hard limit reached")},
                                  {FromBgr(lamp::Yellow), true, QStringLiteral("soft limit reached")},
                                  {FromBgr(lamp::Green), true, QString::fromLatin1(moving)},
                                  {FromBgr(lamp::Grey), false, QStringLiteral("no limit, not moving this way")}};
    };
    // A fault lamp: dark red is its normal, quiet state.
    auto fault = [](const QString& what) {
        // The same words serve both states: "pan timeout fault" gives that text for red and "no
        // pan timeout fault (normal)" for dark red.
        return std::vector<State>{{FromBgr(lamp::Red), true, what},
                                  {FromBgr(lamp::DarkRed), false, QStringLiteral("no ") + what + QStringLiteral(" (normal)")}};
    };

    // A lamp with its caption to its right, in one cell: a row of lamps takes one line.
    auto labelled = [&](Indicator i, const QString& text, const QString& name, const QString& what,
                        std::vector<State> states, int row, int col) {
        // The lamp and its caption share a nested layout, so they count as one grid cell. The
        // caption's stretch of 1 keeps the lamp at the left edge beside its text.
        auto* cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(makeLamp(i, name, what, std::move(states)));
        cell->addWidget(Caption(text, w, Qt::AlignLeft | Qt::AlignVCenter), 1);
        g->addLayout(cell, row, col);
    };

    // Limits and motion per direction.
    labelled(Indicator::CCWLed, QStringLiteral("CCW"), QStringLiteral("CCW limit indicator"),
             QStringLiteral("CCW limit and motion"), limit("moving counter-clockwise"), 0, 0);
    labelled(Indicator::CWLed, QStringLiteral("CW"), QStringLiteral("CW limit indicator"),
             QStringLiteral("CW limit and motion"), limit("moving clockwise"), 0, 1);
    labelled(Indicator::UpLed, QStringLiteral("Up"), QStringLiteral("Up limit indicator"),
             QStringLiteral("Up limit and motion"), limit("moving up"), 0, 2);
    labelled(Indicator::DownLed, QStringLiteral("Down"), QStringLiteral("Down limit indicator"),
             QStringLiteral("Down limit and motion"), limit("moving down"), 0, 3);

    // Faults per axis.
    caption(QStringLiteral("Timeout"), 1, 1);
    caption(QStringLiteral("Dir Fault"), 1, 2);
    g->addWidget(Caption(QStringLiteral("Pan"), w, Qt::AlignRight | Qt::AlignVCenter), 2, 0);
    g->addWidget(Caption(QStringLiteral("Tilt"), w, Qt::AlignRight | Qt::AlignVCenter), 3, 0);
    lampAt(Indicator::PTOLed, QStringLiteral("Pan timeout indicator"), QStringLiteral("Pan timeout"),
           fault(QStringLiteral("pan timeout fault")), 2, 1);
    lampAt(Indicator::PDELed, QStringLiteral("Pan direction fault indicator"), QStringLiteral("Pan direction fault"),
           fault(QStringLiteral("pan direction fault")), 2, 2);
    lampAt(Indicator::TTOLed, QStringLiteral("Tilt timeout indicator"), QStringLiteral("Tilt timeout"),
           fault(QStringLiteral("tilt timeout fault")), 3, 1);
    lampAt(Indicator::TDELed, QStringLiteral("Tilt direction fault indicator"), QStringLiteral("Tilt direction fault"),
           fault(QStringLiteral("tilt direction fault")), 3, 2);

    // Destination, executing and override beside the faults, each lamp before its caption.
    labelled(Indicator::DesLed, QStringLiteral("Destination"), QStringLiteral("Destination indicator"),
             QStringLiteral("Destination"),
             {{FromBgr(lamp::Yellow), true, QStringLiteral("the last reply reported the destination")},
              {FromBgr(lamp::Olive), false, QStringLiteral("the last reply reported the position")}},
             1, 3);
    labelled(Indicator::ExecLed, QStringLiteral("Executing"), QStringLiteral("Executing indicator"),
             QStringLiteral("Executing"),
             {{FromBgr(lamp::Green), true, QStringLiteral("a move is executing")},
              {FromBgr(lamp::DarkGreen), false, QStringLiteral("no move executing")}},
             2, 3);
    labelled(Indicator::SLOverLed, QStringLiteral("SL Override"), QStringLiteral("Soft limit override indicator"),
             QStringLiteral("Soft limit override"),
             {{FromBgr(lamp::Red), true, QStringLiteral("soft limits overridden")},
              {FromBgr(lamp::DarkRed), false, QStringLiteral("soft limits in force")}},
             3, 3);

    // The legend of the limit lamps' colours.
    auto* legend = new QHBoxLayout;
    const struct {
        std::uint32_t bgr;
        const char* text;
    } entries[] = {{lamp::Red, "Hard Limit"}, {lamp::Yellow, "Soft Limit"}, {lamp::Green, "Moving"}};
    for (const auto& e : entries) {
        // Legend lamps have a single state and are not filed in lamps_, so status updates never
        // recolour them.
        auto* l = new IndicatorLamp(w);
        const QString text = QString::fromLatin1(e.text);
        l->setAccessibleName(QStringLiteral("%1 legend").arg(text));
        l->setStates(QStringLiteral("Legend of the limit lamps"), {{FromBgr(e.bgr), true, text.toLower()}});
        l->setColor(FromBgr(e.bgr));
        legend->addWidget(l);
        legend->addWidget(Caption(text, w, Qt::AlignLeft | Qt::AlignVCenter));
    }
    legend->addStretch(1);
    g->addLayout(legend, 4, 0, 1, 4);

    // Each slot is used without a null test, here and in UpdateIndicators. A new Indicator
    // therefore needs its lamp built above, or this loop dereferences a null pointer.
    for (auto* l : lamps_) l->setColor(FromBgr(lamp::Grey));
    return w;
}

// One camera's zoom and focus displays, one above the other, beside the gauge.
QWidget* StatusDisplay::BuildLensColumn(QWidget* parent, int camera) {
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    auto* title = Caption(QStringLiteral("Cam %1").arg(camera + 1), w);
    // Only the second camera's title is kept, because ApplyOneCameraLayout has to hide it. The
    // first camera's title never changes after this.
    if (camera == 1) {
        cam2Caption_ = title;
        cam2Caption_->setObjectName(QStringLiteral("Label1(9)"));
    }
    v->addWidget(title);
    const char* names[] = {"Z1LED", "F1LED", "Z2LED", "F2LED"};
    // Not "Cam 1 zoom": that is the caption of the reading on the "Jog" page.
    const char* roles[] = {"Cam 1 zoom position", "Cam 1 focus position", "Cam 2 zoom position", "Cam 2 focus position"};
    // Camera 0 covers indexes 0 and 1, camera 1 covers 2 and 3. Even indexes are zoom and odd ones
    // focus, the order in which DecodeStatusReply reads the lens values.
    for (std::size_t i = std::size_t(2 * camera); i < std::size_t(2 * camera + 2); ++i) {
        auto* led = Led(names[i], QString::fromLatin1(roles[i]), w);
        led->setDecimals(0);  // a lens position is a byte, 0..255
        led->setRange(0, 255);
        led->setDigitCount(3);
        // Three digits as wide as they are drawn at the displays' height.
        led->setMinimumWidth(56);
        lensLeds_[i] = led;
        v->addWidget(led);
        auto* caption = Caption(i % 2 ? QStringLiteral("Focus") : QStringLiteral("Zoom"), w);
        // Shifts the second camera's indexes 2 and 3 to slots 0 and 1.
        if (i >= 2) ledCaptions2_[i - 2] = caption;
        v->addWidget(caption);
    }
    v->addStretch(1);
    return w;
}

void StatusDisplay::BuildJogLabels(QWidget* section) {
    auto* box = new QGroupBox(QStringLiteral("Lens positions"), section);
    box->setObjectName(QStringLiteral("LensPositionBox"));
    auto* g = new QGridLayout(box);
    const char* names[] = {"Zoom1Label", "Focus1Label", "Zoom2Label", "Focus2Label"};
    const char* roles[] = {"Cam 1 zoom", "Cam 1 focus", "Cam 2 zoom", "Cam 2 focus"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* caption = Caption(QString::fromLatin1(roles[i]), box, Qt::AlignRight | Qt::AlignVCenter);
        // No accessible name: assistive technology then reads the value as the label's text.
        auto* value = Caption(QStringLiteral("0"), box, Qt::AlignLeft | Qt::AlignVCenter);
        value->setObjectName(QString::fromLatin1(names[i]));
        // Room for three digits from the start, so the box does not change its width when a value
        // goes from 9 to 255.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("000")));
        caption->setBuddy(value);
        lensLabels_[i] = value;
        if (i >= 2) lensCaptions2_[i - 2] = caption;
        // Zoom is in row 0 and focus in row 1, with a pair of columns for each camera. Index 3,
        // the second camera's focus, has its caption in row 1, column 2 and its value in column 3.
        g->addWidget(caption, int(i % 2), int(i / 2) * 2);
        g->addWidget(value, int(i % 2), int(i / 2) * 2 + 1);
    }
    // As large as its four numbers, at the top of the room the page gives it.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    SectionLayout(section)->addWidget(box, 0, Qt::AlignLeft | Qt::AlignTop);
}

void StatusDisplay::BuildCameraText(QWidget* section) {
    auto* row = new QWidget(section);
    row->setObjectName(QStringLiteral("CameraReceivedRow"));
    // One above the other, beside the lens configuration.
    auto* h = new QVBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) {
        auto* box = new QGroupBox(QStringLiteral("Camera %1 received").arg(i + 1), row);
        auto* v = new QVBoxLayout(box);
        auto* label = new QLabel(QStringLiteral("Incoming"), box);
        label->setObjectName(QStringLiteral("RXLabel(%1)").arg(i));
        // Wrapping lets a long message grow downwards instead of widening the page.
        label->setWordWrap(true);
        // The text comes from the camera. Under QLabel's default automatic format, characters that
        // look like markup would be rendered as rich text instead of shown as received.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(label);
        rxLabels_[std::size_t(i)] = label;
        // The group box is kept besides its label, since hiding the label alone would leave an
        // empty titled frame.
        if (i == 1) rxGroup2_ = box;
        h->addWidget(box);
    }
    h->addStretch(1);
    SectionLayout(section)->addWidget(row);
}

// Only hides: the widgets live on and DecodeStatusReply keeps writing to them, so no update path
// needs to know the camera count. It may run before the window is shown, because Qt leaves an
// explicitly hidden child hidden when its parent appears. Nothing here shows them again.
void StatusDisplay::ApplyOneCameraLayout() {
    for (QWidget* w : std::initializer_list<QWidget*>{cam2Caption_, lensLeds_[2], lensLeds_[3], lensLabels_[2],
                                                      lensLabels_[3], lensCaptions2_[0], lensCaptions2_[1],
                                                      ledCaptions2_[0], ledCaptions2_[1], rxLabels_[1], rxGroup2_})
        w->hide();
}

// ---- live updates

void StatusDisplay::SetLive(bool live) {
    // Called for each parsed reply, so the usual case has to end here. live_ starts true to match
    // the displays, which Qt creates enabled.
    if (live_ == live) return;
    live_ = live;
    // Dimmed, the numbers read as the last ones known, not as the unit's now.
    for (LedDisplay* led : {panPosLed_, tiltPosLed_, pDesLed_, tDesLed_}) led->setEnabled(live);
    // The lens labels of the other section, the gauge and the lamps are not dimmed and simply keep
    // their last values.
    for (LedDisplay* led : lensLeds_) led->setEnabled(live);
}

// Takes one status reply into the shared status, then the displays, then the signals. Values are
// stored before the signal that reports them, so a slot may read either its arguments or the
// shared status. LimitFaultFlag is not updated here: it waits for UpdateIndicators.
void StatusDisplay::DecodeStatusReply(std::span<const std::uint8_t> payload) {
    QString problem;
    const auto reply = ParseStatusReply(payload, &problem);
    // Logged apart from the test below, so a reply that was parsed in spite of a problem still
    // leaves a trace.
    if (!problem.isEmpty()) qCWarning(lcStatus).noquote() << problem;
    if (!reply) return;  // too short to trust: the display keeps its last values
    // Comes after the length test, so a reply that could not be parsed does not light displays
    // whose numbers are still old.
    SetLive(true);

    LiveStatus& s = shared_.status;
    s.PanStatus = reply->PanStatus;
    s.CameraConfig = reply->CameraConfig();
    s.TiltStatus = reply->TiltStatus;
    s.MoveStatus = reply->MoveStatus;

    // A caption is made and set only when its value moved.
    for (std::size_t i = 0; i < 4; ++i) {
        // The stored values start at -1, which no lens byte can equal, so the first reply sets all
        // four labels even when a value is 0.
        if (shownLens_[i] == int(reply->lens[i])) continue;
        shownLens_[i] = int(reply->lens[i]);
        lensLabels_[i]->setText(QString::number(reply->lens[i]));
    }

    for (int i = 0; i < 2; ++i) {
        const auto& bytes = reply->cameraBytes[std::size_t(i)];
        // A reply without bytes for a camera leaves its last text standing. CameraHex is read at
        // each reply, so switching it affects the next text received, not the one already shown.
        if (!bytes.empty()) rxLabels_[std::size_t(i)]->setText(CameraText(bytes, shared_.CameraHex[std::size_t(i)]));
    }

    // The old bit must be read before it is overwritten, as the signal goes out only on a change.
    // A unit that keeps reporting the same bit causes no further signals.
    const bool wasUnlimited = s.PanUnlimited;
    s.PanUnlimited = reply->PanUnlimited();
    if (s.PanUnlimited != wasUnlimited) emit panUnlimitedChanged(s.PanUnlimited);

    const float pan = WireToDegrees(reply->pan);
    const float tilt = WireToDegrees(reply->tilt);
    // A reply carries one pan and tilt pair, which is either the position or the destination.
    // Storing it under the wrong one would move the wrong pointers and displays.
    if (!reply->IsDestination()) {
        s.CurrentPan = pan;
        s.CurrentTilt = tilt;
        panPosLed_->setValue(s.CurrentPan);
        tiltPosLed_->setValue(s.CurrentTilt);
        emit positionDecoded(s.CurrentPan, s.CurrentTilt);
        // Unlike the lens labels above, which follow both kinds of reply, these displays change
        // only with a position reply.
        for (std::size_t i = 0; i < 4; ++i) lensLeds_[i]->setValue(reply->lens[i]);
    } else {
        s.PanDestination = pan;
        s.TiltDestination = tilt;
        ShowDestination();
        emit destinationDecoded(s.PanDestination, s.TiltDestination);
    }

    // Runs after the pair is stored. With a position reply the destination becomes the position
    // just received; with a destination reply the pair just stored is replaced by the last known
    // position.
    if (s.ResyncDestinations) {
        s.PanDestination = s.CurrentPan;
        s.TiltDestination = s.CurrentTilt;
        // Cleared before the signal, so a slot that asks for another resync has its request kept
        // for the next reply.
        s.ResyncDestinations = false;
        ShowDestination();
        emit destinationsResynced(s.PanDestination, s.TiltDestination);
    }
}

void StatusDisplay::ShowDestination() {
    pDesLed_->setValue(shared_.status.PanDestination);
    tDesLed_->setValue(shared_.status.TiltDestination);
}

// Redraws the gauge wholly from the shared status and offsets, so a changed offset needs no call
// of its own. Scale 0 is pan and scale 2 is tilt. Pointers 0 and 4 are the pan and tilt positions,
// 3 and 7 their destinations.
void StatusDisplay::UpdateGauge() {
    const LiveStatus& s = shared_.status;
    AngularGauge& g = *panGauge_;
    // The wrap is judged against the scale as it stood before the offsets moved it.
    const double min0 = g.scaleMinimum(0);
    // After an offset change, the pan pointers are therefore placed once by the old scale ends,
    // and by the new ones from the next update on.
    const double max0 = g.scaleMaximum(0);

    const ScaleRange pan = PanScaleRange(shared_.PanOffset);
    g.setScaleMinimum(0, pan.minimum);
    g.setScaleMaximum(0, pan.maximum);
    g.setSecondRange(0, pan.secondStart, pan.secondEnd);
    const ScaleRange tilt = TiltScaleRange(shared_.TiltOffset);
    g.setScaleMinimum(2, tilt.minimum);
    g.setScaleMaximum(2, tilt.maximum);
    g.setSecondRange(2, tilt.secondStart, tilt.secondEnd);

    // Pan values are placed with the help of the scale ends because pan can wrap. Tilt has no wrap
    // and goes in rounded only.
    g.setPointerValue(0, PanPointerValue(s.CurrentPan, min0, max0));
    g.setPointerValue(4, FloorInt(s.CurrentTilt));
    g.setPointerValue(3, PanPointerValue(s.PanDestination, min0, max0));
    g.setPointerValue(7, FloorInt(s.TiltDestination));

    auto showBand = [&g](int band, const TravelBand& t, float extent) {
        g.setBandRange(band, t.start, t.end);
        // A hidden band gets an extent just below its base, for instance 39.99 for a base of 40,
        // which leaves no ring to draw. Showing it again needs the designed extent, because the
        // gauge no longer holds it.
        g.setBandExtent(band, t.shown ? double(extent) : g.bandBase(band) - 0.01);
    };
    showBand(kPanTravelBand, TravelBandFor(s.CurrentPan, s.PanDestination), panBandExtent_);
    showBand(kTiltTravelBand, TravelBandFor(s.CurrentTilt, s.TiltDestination), tiltBandExtent_);
}

// Works out every lamp from the three stored status values in one go, so lamps that depend on more
// than one of them cannot disagree.
void StatusDisplay::UpdateIndicators() {
    LiveStatus& s = shared_.status;
    const IndicatorColours c = ComputeIndicators(s.PanStatus, s.TiltStatus, s.MoveStatus);
    for (std::size_t i = 0; i < kIndicatorCount; ++i) lamps_[i]->setColor(FromBgr(c.bgr[i]));
    // Must be stored before indicatorsUpdated goes out, since its listeners rely on the flag
    // belonging to the colours now shown.
    s.LimitFaultFlag = c.LimitFaultFlag;
    if (shownConfig_ != int(s.CameraConfig)) {
        shownConfig_ = int(s.CameraConfig);
        controller_->setText(ControllerCaption(s.CameraConfig));
    }
    emit indicatorsUpdated();
}

}  // namespace kvx
