/*
 * Builds the bar for the address in use and the Fault Reset button in two panel sections and ties
 * both to the link. Moving the bar changes the link's unit ID, while receivingId changes just the
 * caption, so the address in use and the one last heard from can differ on screen.
 */
#include "setup/unit_identity_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "status/feature_context.h"

namespace kvx {

UnitIdentityPanel::UnitIdentityPanel(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link) {
    // The bar and label must exist before the connection and the start value below use them.
    BuildIdentity(ctx.sections.Get(Section::PanelIdentity));
    BuildFaultReset(ctx.sections.Get(Section::PanelFaultReset));
    connect(&link_, &Link::receivingId, this, [this](int id) {
        label25_->setText(QStringLiteral("Currently Receiving ID Of %1").arg(id));
    });
    // Window load: the address in use is 0.
    currIdScroll_->setValue(0);
    // Set directly because setValue(0) on a bar already at 0 signals nothing.
    link_.SetUnitId(0);
}

void UnitIdentityPanel::BuildIdentity(QWidget* section) {
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    label25_ = new QLabel(QStringLiteral("Received Identity"), section);
    label25_->setObjectName(QStringLiteral("Label25"));
    v->addWidget(label25_);

    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("ID"), section);
    caption->setObjectName(QStringLiteral("Label2(37)"));
    currIdScroll_ = new QScrollBar(Qt::Horizontal, section);
    currIdScroll_->setObjectName(QStringLiteral("CurrIDScroll"));
    // Keeps the value within a byte for the cast in the handler below.
    currIdScroll_->setRange(0, 99);
    currIdScroll_->setPageStep(10);
    currIdScroll_->setAccessibleName(QStringLiteral("Unit ID in use"));
    label22_ = new QLabel(QStringLiteral("0"), section);
    label22_->setObjectName(QStringLiteral("Label22"));
    label22_->setMinimumWidth(24);
    // One handler updates both, so the number shown and the link's address stay in step.
    connect(currIdScroll_, &QScrollBar::valueChanged, this, [this](int value) {
        label22_->setText(QString::number(value));
        link_.SetUnitId(std::uint8_t(value));
    });
    row->addWidget(caption);
    row->addWidget(currIdScroll_, 1);
    row->addWidget(label22_);
    v->addLayout(row);
}

void UnitIdentityPanel::BuildFaultReset(QWidget* section) {
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    // The click starts from the link's current jog control value, so a jog in progress is not
    // replaced.
    auto* resetBut = new QPushButton(QStringLiteral("Fault Reset"), section);
    resetBut->setObjectName(QStringLiteral("ResetBut"));
    resetBut->setToolTip(QStringLiteral("Reset Latching Faults"));
    layout->addWidget(resetBut);
    // The fault-reset request travels once, in the next poll.
    connect(resetBut, &QPushButton::clicked, this, [this] { link_.SetJogControl(SetBit(link_.JogControl(), 0)); });
}

}  // namespace kvx
