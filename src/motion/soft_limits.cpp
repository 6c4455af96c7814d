/*
 * Builds the four set buttons with their value labels and keeps the labels, the shared limits and
 * the pan gauge in step with the unit. A set click only sends a request; the display changes when
 * a soft-limit reply is routed to DecodeSoftLimitReply. Queries registered for start-up, and
 * ReadAfterOffsetsChange, ask for the values one index at a time. One index order, CW, CCW, Up,
 * Down, runs through the tables, the widgets, the requests and the replies, so it must change
 * everywhere or nowhere.
 */
#include "motion/soft_limits.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "codec/angle_text.h"
#include "motion/motion_log.h"
#include "wire/soft_limit_wire.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_display.h"
#include "status/status_log.h"
#include "widgets/angular_gauge.h"
#include "widgets/controls.h"

namespace kvx {

namespace {

const char* const kSetCaptions[kSoftLimitCount] = {"Set CW Soft Limit", "Set CCW Soft Limit", "Set Up Soft Limit",
                                                   "Set Down Soft Limit"};
const char* const kSetTips[kSoftLimitCount] = {
    "Jog To Desired CW Soft Limit Location And Press To Set", "Jog To Desired CCW Soft Limit Location And Press To Set",
    "Jog To Desired Up Soft Limit Location And Press To Set", "Jog To Desired Down Soft Limit Location And Press To Set"};
const char* const kLimitRoles[kSoftLimitCount] = {"CW soft limit", "CCW soft limit", "Up soft limit",
                                                  "Down soft limit"};
const char* const kQueryNames[kSoftLimitCount] = {"QuerySoftLimit(0)", "QuerySoftLimit(1)", "QuerySoftLimit(2)",
                                                  "QuerySoftLimit(3)"};

// Collects the shared limits in index order, so that a reply's index can pick the one to replace.
SoftLimitValues Values(const SharedState& s) { return {s.SoftLimitCW, s.SoftLimitCCW, s.SoftLimitUp, s.SoftLimitDown}; }

}  // namespace

SoftLimits::SoftLimits(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared), gauge_(ctx.status.PanGauge()) {
    BuildLimits(ctx.sections.Get(Section::SoftLimits));
    BuildOverride(ctx.sections.Get(Section::PanelOverride));
    // Taken before the route is set up, since a reply may later set this size to 0; it is the only
    // record of the size to go back to.
    panPointerSize_ = gauge_->pointerSize(2);

    route_ = link_.Route({CommandCode::CmdSoftLimit},
                         [this](std::span<const std::uint8_t> reply) { DecodeSoftLimitReply(reply); });
    // The index is captured by value, so each registered query keeps its own number after the loop
    // ends.
    for (int i = 0; i < kSoftLimitCount; ++i)
        ctx.startup.Register(kQueryNames[i], [this, i]() -> QCoro::Task<> { co_await QuerySoftLimit(i); });
    // Without pan limits there is nothing to set on pan.
    connect(&ctx.status, &StatusDisplay::panUnlimitedChanged, this, [this](bool unlimited) {
        // Buttons 0 and 1 are CW and CCW. Up and Down stay usable, as tilt keeps its limits.
        setSLBut_[0]->setEnabled(!unlimited);
        setSLBut_[1]->setEnabled(!unlimited);
    });
    connect(gauge_, &AngularGauge::pointerChanged, this, &SoftLimits::KeepPointersConsistent);
}

SoftLimits::~SoftLimits() = default;

void SoftLimits::BuildLimits(QWidget* outer) {
    auto* frame = new QFrame(outer);
    frame->setObjectName(QStringLiteral("SoftLimitsFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* outerLayout = new QHBoxLayout(outer);
    outerLayout->addWidget(frame);
    outerLayout->addStretch(1);
    QWidget* section = frame;
    auto* v = new QVBoxLayout(section);
    auto* title = new QLabel(QStringLiteral("Set Soft Limits"), section);
    title->setObjectName(QStringLiteral("Label2(25)"));
    auto* hint = new QLabel(QStringLiteral("Use SL Override As Required"), section);
    hint->setObjectName(QStringLiteral("Label2(26)"));
    auto* heading = new QHBoxLayout;
    heading->addWidget(title);
    heading->addSpacing(24);
    heading->addStretch(1);
    heading->addWidget(hint);
    v->addLayout(heading);

    auto* grid = new QGridLayout;
    for (int i = 0; i < kSoftLimitCount; ++i) {
        auto* button = Button(section, QStringLiteral("SetSLBut(%1)").arg(i), kSetCaptions[i], kSetTips[i]);
        auto* value = new QLabel(QStringLiteral("0.00"), section);
        value->setObjectName(QStringLiteral("Label13(%1)").arg(i));
        // The name stays the text, so assistive technology reads the value; the role goes in the description.
        value->setAccessibleDescription(QString::fromLatin1(kLimitRoles[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The sample is -8388608 hundredths, the lowest signed 24-bit number, so the column keeps
        // its width as the values grow.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("-83886.08")));
        // Two columns of button and value: CW, CCW above Up, Down.
        grid->addWidget(button, i % 2, (i / 2) * 3);
        // For index 3 (Down) this gives row 1, with the button in column 3 and the value in column
        // 4. Column 2 is left empty and serves as the gap between the pairs.
        grid->addWidget(value, i % 2, (i / 2) * 3 + 1);
        setSLBut_[std::size_t(i)] = button;
        label13_[std::size_t(i)] = value;
        connect(button, &QPushButton::clicked, this, [this, i] { SetSLButClick(i); });
    }
    grid->setColumnMinimumWidth(2, 16);
    v->addLayout(grid);
}

void SoftLimits::BuildOverride(QWidget* section) {
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = Button(
        section, "Command2", QStringLiteral("SL Override"),
        QStringLiteral("Override Soft Limit Stops-Usually Used From Jog To Establish New Soft Limits"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &SoftLimits::Command2Click);
}

// The outcome of the request is not used here; labels and limits are written only by
// DecodeSoftLimitReply.
QCoro::Task<> SoftLimits::QuerySoftLimit(int index) { co_await link_.Request(QuerySoftLimitRequest(index)); }

QCoro::Task<> SoftLimits::ReadAfterOffsetsChange() {
    // Each query is awaited before the next is made, so the four requests never overlap.
    for (int i = 0; i < kSoftLimitCount; ++i) co_await QuerySoftLimit(i);
}

void SoftLimits::SetSLButClick(int index) {
    // The unit takes its present position; its reply shows what it took.
    link_.SendCommand(SetSoftLimitRequest(index));
}

void SoftLimits::Command2Click() {
    // The shared flag holds the state and the bit follows it. Starting from the link's present
    // byte keeps the rest of the control byte.
    shared_.SoftLimitOverride = !shared_.SoftLimitOverride;
    link_.SetJogControl(AssignBit(link_.JogControl(), 2, shared_.SoftLimitOverride));
}

// A reply brings a single limit, but the gauge is worked out from all four, so the other three
// come from the shared state. An unusable reply is turned away before anything is changed.
void SoftLimits::DecodeSoftLimitReply(std::span<const std::uint8_t> payload) {
    const auto reply = ParseSoftLimitReply(payload);
    if (!reply) return WarnIgnoredReply(lcMotion, payload);  // too short, or an index the unit does not have
    SoftLimitValues limits = Values(shared_);
    limits[reply->index] = WireToDegrees(reply->value);
    // The label is made from the raw hundredths, not from the converted degrees, so no rounding of
    // a float can show: 1250 reads 12.50.
    label13_[std::size_t(reply->index)]->setText(QString::fromStdString(FormatHundredths(reply->value)));

    AngularGauge& g = *gauge_;
    const GaugeScales scales{g.scaleMinimum(0), g.scaleMaximum(0), g.scaleMinimum(2), g.scaleMaximum(2)};
    const bool unlimited = shared_.status.PanUnlimited;
    const SoftLimitGauge shown = GaugeForSoftLimits(limits, unlimited, scales);
    // The destination spinners of the move page take their bounds from these fields, so a new
    // limit applies there from the next time they ask.
    shared_.SoftLimitCW = limits.CW;
    shared_.SoftLimitCCW = limits.CCW;
    shared_.SoftLimitUp = limits.Up;
    shared_.SoftLimitDown = limits.Down;

    // Shown again once pan has limits again (continuous rotation switched off).
    label13_[0]->setVisible(!unlimited);
    label13_[1]->setVisible(!unlimited);
    for (std::size_t i = 0; i < shown.pointers.size(); ++i)
        g.setPointerValue(SoftLimitGauge::kPointers[i], shown.pointers[i]);
    // Size 0 makes the pan pointers vanish while their values stay set. Both get the size saved
    // from pointer 2 when they are shown again.
    const double panSize = shown.panPointersShown ? panPointerSize_ : 0.0;
    g.setPointerSize(1, panSize);
    g.setPointerSize(2, panSize);
    for (std::size_t band = 0; band < shown.bands.size(); ++band)
        g.setBandRange(int(band), shown.bands[band].start, shown.bands[band].end);
}

// Runs when the gauge reports a moved pointer. All eight values go to ConsistentPointers, but only
// pointers 2 and 6 are written back. Should those writes raise pointerChanged again, the early
// return on false is what ends the chain.
void SoftLimits::KeepPointersConsistent() {
    std::array<double, 8> p{};
    for (int i = 0; i < 8; ++i) p[std::size_t(i)] = gauge_->pointerValue(i);
    if (!ConsistentPointers(p)) return;
    // Only the drawing changes; the limits and the unit are left as they are.
    gauge_->setPointerValue(2, p[2]);
    gauge_->setPointerValue(6, p[6]);
}

}  // namespace kvx
