/*
 * Builds the destination entry, the hold boxes and the lens scroll bars, and turns each button
 * click into one command on the link. The widgets are the only store for what will be sent: a
 * click handler reads them at that moment, has a payload function build the bytes and passes these
 * to SendCommand. In the other direction, destinationsResynced overwrites the two destination
 * entries. The spinners fetch their bounds from the shared state through callbacks, so this class
 * keeps no copy of the soft limits.
 */
#include "motion/moves.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "link/link.h"
#include "wire/move_payloads.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "status/status_display.h"
#include "widgets/controls.h"
#include "widgets/digit_spinner.h"
#include "widgets/led_display.h"

namespace kvx {

namespace {

QLabel* GroupCaption(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // font() gives a copy to edit, so the bold version has to be set back on the label.
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// 99999 hundredths is the unit's hold code, so 999.99 cannot be asked for.
QString DestinationTip(const char* axis) {
    // The axis is used twice, as given at the start of the sentence and in lower case within it:
    // "Pan" ends in "hold the current pan position".
    return QStringLiteral("%1 destination or delta in degrees. An absolute move to 999.99 is not possible: "
                          "the unit reads that value as \"hold the current %2 position\".")
        .arg(QString::fromLatin1(axis), QString::fromLatin1(axis).toLower());
}

}  // namespace

Moves::Moves(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    QWidget* section = ctx.sections.Get(Section::Moves);
    auto* row = new QHBoxLayout(section);
    row->addWidget(BuildManualMovement(section), 0, Qt::AlignTop);
    row->addSpacing(24);
    row->addWidget(BuildZoomFocus(section), 0, Qt::AlignTop);
    row->addStretch(1);

    // A resync replaces both entries together, including a value typed but not yet sent.
    connect(&ctx.status, &StatusDisplay::destinationsResynced, this, [this](float pan, float tilt) {
        panDes_->setValue(double(pan));
        tiltDes_->setValue(double(tilt));
    });
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &Moves::ApplyOneCameraLayout);
}

// Makes the left-hand group: entries on top, hold boxes below, then the four move buttons. The box
// belongs to the parent and the caller only places it; the members set here are plain pointers
// into that tree.
QWidget* Moves::BuildManualMovement(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(GroupCaption("Label2(76)", QStringLiteral("Manual Movement"), box));

    auto* grid = new QGridLayout;
    panDes_ = new DigitSpinner(QStringLiteral("PanDesLED"), QStringLiteral("PanDesBut"), box);
    tiltDes_ = new DigitSpinner(QStringLiteral("TiltDesLED"), QStringLiteral("TiltDesBut"), box);
    panDes_->addClearButton(QStringLiteral("ClrLEDBut(0)"));
    tiltDes_->addClearButton(QStringLiteral("ClrLEDBut(1)"));
    // "Pan destination" is the unit's, beside the pages; this is the one to send.
    panDes_->setEntryName(QStringLiteral("Pan destination entry"));
    tiltDes_->setEntryName(QStringLiteral("Tilt destination entry"));
    panDes_->display()->setToolTip(DestinationTip("Pan"));
    tiltDes_->display()->setToolTip(DestinationTip("Tilt"));
    // The soft limits as they stand at each step; pan has none while unlimited.
    panDes_->setBoundsSource([this] {
        // Two empty values stand for no bound on either side. The flag is tested at each call, so
        // the limits return by themselves once the unit no longer reports pan unlimited.
        if (shared_.status.PanUnlimited) return DigitSpinner::Bounds{{}, {}, DigitSpinner::Precision::Single};
        return DigitSpinner::Bounds{double(shared_.SoftLimitCCW), double(shared_.SoftLimitCW),
                                    DigitSpinner::Precision::Single};
    });
    tiltDes_->setBoundsSource([this] {
        return DigitSpinner::Bounds{double(shared_.SoftLimitDown), double(shared_.SoftLimitUp),
                                    DigitSpinner::Precision::Single};
    });
    grid->setHorizontalSpacing(16);
    grid->addWidget(NamedLabel(QStringLiteral("Label4(0)"), QStringLiteral("Pan"), box), 0, 0);
    grid->addWidget(NamedLabel(QStringLiteral("Label4(1)"), QStringLiteral("Tilt"), box), 0, 1);
    grid->addWidget(panDes_, 1, 0);
    grid->addWidget(tiltDes_, 1, 1);
    column->addLayout(grid);

    auto* holds = new QHBoxLayout;
    holdPan_ = new QCheckBox(QStringLiteral("Hold Curr Pan"), box);
    holdPan_->setObjectName(QStringLiteral("HoldPanCheck"));
    holdPan_->setToolTip(QStringLiteral("Check to Hold the Current Pan Position for an Absolute Move To"));
    holdTilt_ = new QCheckBox(QStringLiteral("Hold Curr Tilt"), box);
    holdTilt_->setObjectName(QStringLiteral("HoldTiltCheck"));
    holdTilt_->setToolTip(QStringLiteral("Check to Hold the Current Tilt Position for an Absolute Move To"));
    holds->addWidget(holdPan_);
    holds->addWidget(holdTilt_);
    holds->addStretch(1);
    column->addLayout(holds);

    auto* buttons = new QGridLayout;
    auto* abso = Button(box, "AbsoBut", QStringLiteral("Move To Absolute Coord"),
                        QStringLiteral("Move Platform To The Coordinates Entered"));
    auto* delta = Button(box, "DeltaBut", QStringLiteral("Move To Delta Coord"),
                         QStringLiteral("Move Platform To The Current Position + The Entered Values"));
    auto* center = Button(box, "CenterBut", QStringLiteral("Move To Physical Center"),
                          QStringLiteral("Move Platform To The Front And Level (Centered) Position"));
    auto* home = Button(box, "HomeBut", QStringLiteral("Move To Home (Preset 31)"),
                        QStringLiteral("Move Platform To Home Position (Preset 31)"));
    // The four buttons share the two entries, but only the absolute and delta handlers read them;
    // centre and home carry no value from this page.
    connect(abso, &QPushButton::clicked, this, &Moves::AbsoButClick);
    connect(delta, &QPushButton::clicked, this, &Moves::DeltaButClick);
    connect(center, &QPushButton::clicked, this, &Moves::CenterButClick);
    connect(home, &QPushButton::clicked, this, &Moves::HomeButClick);
    buttons->addWidget(abso, 0, 0);
    buttons->addWidget(delta, 0, 1);
    buttons->addWidget(center, 1, 0);
    buttons->addWidget(home, 1, 1);
    column->addLayout(buttons);
    return box;
}

// Makes the right-hand group, one row for each lens axis. The row index is also the index in
// zfScroll_, zfLabel_ and zfCaption_, and thus the position in the array LensPositions returns: 0
// is Z1, 1 is F1, 2 is Z2, 3 is F2. Reordering the rows would send values to the wrong lens axis.
QWidget* Moves::BuildZoomFocus(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(GroupCaption("Label2(60)", QStringLiteral("Manual Zoom/Focus"), box));

    auto* grid = new QGridLayout;
    const char* const captionNames[4] = {"Label2(35)", "Label2(36)", "Label2(46)", "Label2(55)"};
    const char* const captions[4] = {"Z1", "F1", "Z2", "F2"};
    // The lens positions to move to ("Cam 1 zoom position" is the unit's, beside the pages).
    const char* const roles[4] = {"Cam 1 zoom destination", "Cam 1 focus destination", "Cam 2 zoom destination",
                                  "Cam 2 focus destination"};
    for (int i = 0; i < 4; ++i) {
        const auto k = std::size_t(i);
        zfCaption_[k] = NamedLabel(QString::fromLatin1(captionNames[i]), QString::fromLatin1(captions[i]), box);
        auto* scroll = new QScrollBar(Qt::Horizontal, box);
        scroll->setObjectName(QStringLiteral("ZFScroll(%1)").arg(i));
        // This is exactly the range of one unsigned byte, so the cast in LensPositions loses
        // nothing. A wider range would wrap there: 256 would be sent as 0.
        scroll->setRange(0, 255);
        scroll->setSingleStep(1);
        scroll->setPageStep(10);
        scroll->setMinimumWidth(160);
        scroll->setAccessibleName(QString::fromLatin1(roles[i]));
        // The text starts at "0" because a new scroll bar stands at 0 and gives no valueChanged
        // until it moves.
        auto* value = NamedLabel(QStringLiteral("ZFLabel(%1)").arg(i), QStringLiteral("0"), box);
        // Room for four digits, one more than 255 needs, keeps the column from shifting as the
        // number grows.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A scroll bar only shows its value; AbsoZFBut sends all four.
        connect(scroll, &QScrollBar::valueChanged, value, [value](int v) { value->setText(QString::number(v)); });
        zfScroll_[k] = scroll;
        zfLabel_[k] = value;
        grid->addWidget(zfCaption_[k], i, 0);
        grid->addWidget(scroll, i, 1);
        grid->addWidget(value, i, 2);
    }
    column->addLayout(grid);
    auto* absoZF = Button(box, "AbsoZFBut", QStringLiteral("Move To Absolute P/T/Z/F"),
                          QStringLiteral("Move Platform To The Coordinates Entered"));
    connect(absoZF, &QPushButton::clicked, this, &Moves::AbsoZFButClick);
    column->addWidget(absoZF, 0, Qt::AlignLeft);
    return box;
}

// Only a full check counts as a hold. The flag is read at the click, so ticking the box sends
// nothing by itself.
bool Moves::HoldPan() const { return holdPan_->checkState() == Qt::Checked; }

bool Moves::HoldTilt() const { return holdTilt_->checkState() == Qt::Checked; }

std::array<std::uint8_t, 4> Moves::LensPositions() const {
    std::array<std::uint8_t, 4> lens{};
    // Reads the scroll bars whether they are visible or not, so the array has four meaningful
    // entries in the one-camera layout too.
    for (std::size_t i = 0; i < 4; ++i) lens[i] = static_cast<std::uint8_t>(zfScroll_[i]->value());
    return lens;
}

void Moves::AbsoButClick() {
    // The entered value goes along even for an axis marked as held; MoveAbsolutePayload gets both
    // and settles what is sent.
    link_.SendCommand(MoveAbsolutePayload(panDes_->value(), tiltDes_->value(), HoldPan(), HoldTilt()));
}

void Moves::AbsoZFButClick() {
    // Differs from the plain absolute move only in the lens bytes: the same entries and hold boxes
    // apply. The lenses have no hold option here, so scroll bars left untouched at 0 ask for
    // position 0.
    link_.SendCommand(
        MoveAbsoluteZFPayload(panDes_->value(), tiltDes_->value(), HoldPan(), HoldTilt(), LensPositions()));
}

// The same entries now count as offsets: with pan at 20.00, an entry of 5.00 asks for 25.00. The
// hold boxes play no part, and an entry of 0 is the way to leave an axis where it is. The entries
// are not cleared, so another click sends the offset again.
void Moves::DeltaButClick() { link_.SendCommand(MoveDeltaPayload(panDes_->value(), tiltDes_->value())); }

void Moves::CenterButClick() { link_.SendCommand(MoveCenterPayload()); }

void Moves::HomeButClick() { link_.SendCommand(MoveHomePayload()); }

// AbsoZFBut still sends all four positions; the hidden ones stay as they were.
void Moves::ApplyOneCameraLayout() {
    // Rows 2 and 3 are Z2 and F2. Hiding does not change a scroll bar's value, and nothing in this
    // class shows the rows again.
    for (std::size_t i : {std::size_t(2), std::size_t(3)}) {
        zfScroll_[i]->hide();
        zfLabel_[i]->hide();
        zfCaption_[i]->hide();
    }
}

}  // namespace kvx
