/*
 * Builds the angle, ID/name and site name controls and sends the unit what the operator sets
 * there. The display settings have no copy outside the widgets: SendAngle and SendName read the
 * controls afresh and pack them into one byte. Replies to both display commands share one route,
 * are told apart by their first byte and are written back into the widgets with
 * shared_.SettingsLive off, so they are not sent out again. The two queries are also registered as
 * start-up steps.
 */
#include "camera/osd_settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "wire/camera_codec.h"
#include "camera/camera_log.h"
#include "camera/camera_page.h"
#include "codec/command_code.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/startup_registry.h"
#include "status/status_log.h"
#include "widgets/controls.h"

namespace kvx {

namespace {

// Returns the widget with its own type, so it can be created, named and stored in a member in one
// expression.
template <class W>
W* Named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A screen-line scroll bar with its "Line" caption and the line it is at. It
// reports a drag once, where it ends, so a drag sends one frame.
QScrollBar* LineScroll(const char* name, const char* captionName, const QString& accessibleName, QGroupBox* frame,
                       QGridLayout* g, int row) {
    auto* caption = Named(new QLabel(QStringLiteral("Line"), frame), captionName);
    auto* scroll = Named(new QScrollBar(Qt::Horizontal, frame), name);
    // Lines count from 0, so the last position is one less than the number of lines.
    scroll->setRange(0, kDisplayLines - 1);
    scroll->setPageStep(1);
    scroll->setTracking(false);
    scroll->setAccessibleName(accessibleName);
    scroll->setMinimumWidth(120);
    auto* shown = new QLabel(QStringLiteral("0"), frame);
    shown->setObjectName(QStringLiteral("%1Value").arg(QString::fromLatin1(name)));
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("00")));
    QObject::connect(scroll, &QScrollBar::valueChanged, shown, [shown](int v) { shown->setText(QString::number(v)); });
    // With tracking off, valueChanged stays silent until a drag ends. This second connection keeps
    // the number moving with the slider, while the first covers setValue, the arrows and the keys.
    QObject::connect(scroll, &QScrollBar::sliderMoved, shown, [shown](int v) { shown->setText(QString::number(v)); });
    caption->setBuddy(scroll);
    g->addWidget(caption, row, 0);
    g->addWidget(scroll, row, 1);
    g->addWidget(shown, row, 2);
    return scroll;
}

}  // namespace

OsdSettings::OsdSettings(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    QWidget* section = ctx.sections.Get(Section::OnScreenDisplay);
    auto* row = new QHBoxLayout;
    row->addWidget(BuildAngleFrame(section));
    row->addWidget(BuildNameFrame(section));
    row->addWidget(BuildSiteName(section));
    row->addStretch(1);
    SectionColumn(section)->addLayout(row);

    // Registered after the three frames are built, because the decoders write to their controls
    // without a null check.
    route_ = link_.Route({CommandCode::CmdAngleDisplay, CommandCode::CmdNameDisplay},
                         [this](std::span<const std::uint8_t> reply) {
                             // The first byte is read without a size check, so a routed reply has
                             // to hold at least its command code. The decoders themselves check
                             // for the second byte.
                             if (reply[0] == +CommandCode::CmdAngleDisplay) DecodeAngleDisplayReply(reply);
                             else DecodeNameDisplayReply(reply);
                         });
    ctx.startup.Register("CmdAngleDisplay", [this] { return QueryAngleDisplay(); });
    ctx.startup.Register("CmdNameDisplay", [this] { return QueryNameDisplay(); });
}

QGroupBox* OsdSettings::BuildAngleFrame(QWidget* parent) {
    auto* frame = Named(new QGroupBox(QStringLiteral("OSD Angle Display"), parent), "Frame1");
    auto* g = new QGridLayout(frame);
    angDisCheck_ = Named(new QCheckBox(QStringLiteral("Angle Display ON"), frame), "AngDisCheck");
    angSgnCheck_ = Named(new QCheckBox(QStringLiteral("Signed Display ON"), frame), "AngSgnCheck");
    g->addWidget(angDisCheck_, 0, 0, 1, 3);
    g->addWidget(angSgnCheck_, 1, 0, 1, 3);
    angLineScroll_ = LineScroll("AngLineScroll", "Label8(18)", QStringLiteral("Angle display line"), frame, g, 2);
    auto* store = Button(frame, "AngStorBut", QStringLiteral("Save As Initial"));
    store->setAccessibleName(QStringLiteral("Save As Initial angle display"));
    g->addWidget(store, 3, 0, 1, 3);
    // toggled also fires when a reply sets a box, not just on a click. The check in SendAngle
    // tells the two apart.
    for (QCheckBox* b : {angDisCheck_, angSgnCheck_}) connect(b, &QCheckBox::toggled, this, [this] { SendAngle(false); });
    connect(angLineScroll_, &QScrollBar::valueChanged, this, [this] { SendAngle(false); });
    // Storing sends the same byte as a change does, apart from the store flag, so the saved line
    // and boxes are those on screen at the click.
    connect(store, &QPushButton::clicked, this, [this] { SendAngle(true); });
    return frame;
}

QGroupBox* OsdSettings::BuildNameFrame(QWidget* parent) {
    auto* frame = Named(new QGroupBox(QStringLiteral("OSD ID/Name Display"), parent), "Frame2");
    auto* g = new QGridLayout(frame);
    numDisCheck_ = Named(new QCheckBox(QStringLiteral("ID/Name Display ON"), frame), "NumDisCheck");
    g->addWidget(numDisCheck_, 0, 0, 1, 3);
    numLineScroll_ = LineScroll("NumLineScroll", "Label8(19)", QStringLiteral("ID/name display line"), frame, g, 1);
    auto* store = Button(frame, "NameStoreBut", QStringLiteral("Save As Initial"));
    store->setAccessibleName(QStringLiteral("Save As Initial ID/name display"));
    g->addWidget(store, 2, 0, 1, 3);
    // Both controls lead to SendName, which reads them together: a change to the line also resends
    // the ON state, and the other way round.
    connect(numDisCheck_, &QCheckBox::toggled, this, [this] { SendName(false); });
    connect(numLineScroll_, &QScrollBar::valueChanged, this, [this] { SendName(false); });
    connect(store, &QPushButton::clicked, this, [this] { SendName(true); });
    return frame;
}

QWidget* OsdSettings::BuildSiteName(QWidget* parent) {
    auto* box = Named(new QWidget(parent), "SiteNameControls");
    auto* v = new QVBoxLayout(box);
    auto* caption = Named(new QLabel(QStringLiteral("Enter 12 Char Site Name"), box), "Label8(20)");
    nameText_ = Named(new QLineEdit(box), "NameText");
    caption->setBuddy(nameText_);
    nameText_->setAccessibleName(caption->text());
    auto* send = Button(box, "NameSaveBut", QStringLiteral("Send"));
    v->addWidget(caption);
    v->addWidget(nameText_);
    v->addWidget(send);
    v->addStretch(1);
    // The name is sent whether or not the settings have been read.
    connect(send, &QPushButton::clicked, this, [this] { link_.SendCommand(NameTextPayload(nameText_->text())); });
    return box;
}

// Neither query returns the setting to its caller. The reply is handled by the route, and awaiting
// the task tells just when the request is over.
QCoro::Task<> OsdSettings::QueryAngleDisplay() { co_await link_.Request(AngleDisplayQuery()); }
QCoro::Task<> OsdSettings::QueryNameDisplay() { co_await link_.Request(NameDisplayQuery()); }

// Packs line, on, signed and store into the one byte that follows the command code. While
// SettingsLive is false nothing goes out, and that holds for the save button as well.
void OsdSettings::SendAngle(bool store) {
    if (!shared_.SettingsLive) return;
    link_.SendCommand({+CommandCode::CmdAngleDisplay,
                       AngleDisplayByte(angLineScroll_->value(), angDisCheck_->isChecked(), angSgnCheck_->isChecked(),
                                        store)});
}

void OsdSettings::SendName(bool store) {
    if (!shared_.SettingsLive) return;
    link_.SendCommand(
        {+CommandCode::CmdNameDisplay, NameDisplayByte(numLineScroll_->value(), numDisCheck_->isChecked(), store)});
}

void OsdSettings::DecodeAngleDisplayReply(std::span<const std::uint8_t> reply) {
    // The setting is in the second byte. A shorter reply is logged and dropped before the controls
    // are touched.
    if (reply.size() < 2) return WarnIgnoredReply(lcCamera, reply);
    const DisplaySetting s = DecodeDisplayByte(reply[1]);
    // Without this, the first setter that changed something would send a byte made of its new
    // value and the old values of the controls still to be set.
    shared_.SettingsLive = false;
    angDisCheck_->setChecked(s.on);
    angSgnCheck_->setChecked(s.signedDisplay);
    // QScrollBar limits the value to its range, so a line past the end shows as the last one. The
    // number beside the bar follows through valueChanged, which does not look at SettingsLive.
    angLineScroll_->setValue(s.line);
    shared_.SettingsLive = true;
}

// Works as DecodeAngleDisplayReply does, but leaves signedDisplay unused because this frame has no
// box for it.
void OsdSettings::DecodeNameDisplayReply(std::span<const std::uint8_t> reply) {
    if (reply.size() < 2) return WarnIgnoredReply(lcCamera, reply);
    const DisplaySetting s = DecodeDisplayByte(reply[1]);
    shared_.SettingsLive = false;
    numDisCheck_->setChecked(s.on);
    numLineScroll_->setValue(s.line);
    shared_.SettingsLive = true;
}

}  // namespace kvx
