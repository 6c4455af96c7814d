/*
 * Lays out the pan/tilt pad, two low-speed boxes and four lens pads, which all share the one
 * JogState taken from the context. EnterJog and LeaveJog pass a page change to the free functions
 * that edit that state, then repaint the pan/tilt pad, while HaltAll goes to the pads themselves.
 * The section's widget tree is the pads' parent and may delete them first, so they are held
 * through QPointer. Two signals of the connection sequence hide the second camera's controls and
 * give the pan/tilt pad the keyboard.
 */
#include "motion/jog_pads.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "motion/jog_pad_widgets.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/jog_poll.h"

namespace kvx {

namespace {

// The poll reads a check box as its three-state value: 0 clear, 1 checked, 2 grey.
int CheckValue(int qtState) {
    // Qt numbers these 0 unchecked, 1 partly checked, 2 checked, so the upper two swap: an
    // incoming 2 is returned as 1, and an incoming 1 as 2.
    switch (Qt::CheckState(qtState)) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

JogPads::JogPads(FeatureContext& ctx, QObject* parent) : QObject(parent), jog_(ctx.jog) {
    QWidget* section = ctx.sections.Get(Section::JogPads);
    auto* row = new QHBoxLayout(section);

    auto* left = new QVBoxLayout;
    jogBox_ = new PanTiltPad(jog_, section);
    jogBox_->setObjectName(QStringLiteral("JogBox"));
    jogBox_->setToolTip(QStringLiteral("Left-Click And Drag To Jog Or Right-Click To Select An Axis Combination"));
    jogBox_->setAccessibleName(QStringLiteral("Pan and tilt jog pad"));
    left->addWidget(jogBox_, 0, Qt::AlignHCenter);

    label3_ = new QLabel(QString::fromLatin1(kJogDisabled), section);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setAlignment(Qt::AlignCenter);
    QFont bold = label3_->font();
    bold.setBold(true);
    label3_->setFont(bold);
    left->addWidget(label3_);
    connect(jogBox_, &PanTiltPad::captionChanged, label3_, &QLabel::setText);

    panSlo_ = new QCheckBox(QStringLiteral("Pan Low Speed Jog"), section);
    panSlo_->setObjectName(QStringLiteral("PanSloCheck"));
    tiltSlo_ = new QCheckBox(QStringLiteral("Tilt Low Speed Jog"), section);
    tiltSlo_->setObjectName(QStringLiteral("TiltSloCheck"));
    // stateChanged fires on a change only, so nothing is written to the jog state for a box until
    // it is first switched.
    connect(panSlo_, &QCheckBox::stateChanged, this, [this](int state) { jog_.PanSloCheck = CheckValue(state); });
    connect(tiltSlo_, &QCheckBox::stateChanged, this, [this](int state) { jog_.TiltSloCheck = CheckValue(state); });
    left->addWidget(panSlo_);
    left->addWidget(tiltSlo_);
    left->addStretch(1);
    row->addLayout(left);

    auto* lens = new QGridLayout;
    lens->setHorizontalSpacing(10);
    BuildLensPads(section, lens);
    row->addSpacing(16);
    row->addLayout(lens);
    row->addStretch(1);

    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &JogPads::ApplyOneCameraLayout);
    // Online, the window shows the "Jog" page: the keyboard jogs at once.
    connect(&ctx.connection, &ConnectionSequence::online, this, [this] {
        // isVisibleTo ignores whether the window itself is showing but is false when a page in
        // between is hidden, so the focus is not moved to a pad on an unselected page.
        if (jogBox_ && jogBox_->isVisibleTo(jogBox_->window())) jogBox_->setFocus(Qt::OtherFocusReason);
    });
}

JogPads::~JogPads() {
    // A pad being destroyed with its window would still stop its jog in the state.
    delete jogBox_.data();
    // A pad its parent has already deleted reads as null, and deleting null does nothing, so no
    // pad is deleted twice.
    for (const auto& pad : lensPads_) delete pad.data();
}

void JogPads::BuildLensPads(QWidget* parent, QGridLayout* grid) {
    const char* const names[4] = {"ZoomBox1", "FocusBox1", "ZoomBox2", "FocusBox2"};
    const char* const roles[4] = {"Cam 1 zoom jog", "Cam 1 focus jog", "Cam 2 zoom jog", "Cam 2 focus jog"};
    const LensPad pads[4] = {LensPad::Zoom1, LensPad::Focus1, LensPad::Zoom2, LensPad::Focus2};
    QLabel* cam2 = Caption(QStringLiteral("Cam 2"), parent);
    grid->addWidget(Caption(QStringLiteral("Cam 1"), parent), 0, 0, 1, 2);
    grid->addWidget(cam2, 0, 2, 1, 2);
    camera2Captions_[0] = cam2;
    for (int i = 0; i < 4; ++i) {
        QLabel* kind = Caption(i % 2 == 0 ? QStringLiteral("Zoom") : QStringLiteral("Focus"), parent);
        grid->addWidget(kind, 1, i);
        // Slot 0 holds the "Cam 2" heading, so column 2 (Zoom) goes to slot 1 and column 3 (Focus)
        // to slot 2.
        if (i >= 2) camera2Captions_[std::size_t(i - 1)] = kind;
        auto* pad = new LensPadWidget(jog_, pads[i], parent);
        pad->setObjectName(QString::fromLatin1(names[i]));
        pad->setToolTip(QStringLiteral("Left-Click And Drag Up And Down To Jog"));
        pad->setAccessibleName(QString::fromLatin1(roles[i]));
        grid->addWidget(pad, 2, i, Qt::AlignHCenter | Qt::AlignTop);
        lensPads_[std::size_t(i)] = pad;
    }
    // The empty row 3 takes the spare height and keeps the pads up under their captions.
    grid->setRowStretch(3, 1);
}

void JogPads::EnterJog() {
    // The kvx:: prefix is needed: inside this class the plain name finds the member, not the free
    // function. The text it returns replaces whatever captionChanged last put in the label.
    label3_->setText(QString::fromLatin1(kvx::EnterJog(jog_)));
    jogBox_->update();
}

void JogPads::LeaveJog() {
    kvx::LeaveJog(jog_);
    jogBox_->update();
}

// The second camera's pads and their captions; the pads keep working if shown.
void JogPads::ApplyOneCameraLayout() {
    // Slots 2 and 3 are Zoom2 and Focus2. Nothing in this class shows them again.
    lensPads_[2]->hide();
    lensPads_[3]->hide();
    for (QLabel* caption : camera2Captions_) caption->hide();
}

void JogPads::HaltAll() {
    // The pointers are tested because a halt may come after the window has destroyed its pads.
    if (jogBox_) jogBox_->Halt();
    for (const auto& pad : lensPads_)
        if (pad) pad->Halt();
}

}  // namespace kvx
