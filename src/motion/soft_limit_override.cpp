/*
 * Puts one button in the override section; a click flips a flag in the shared state and copies it
 * to bit 2 of the link's jog control byte.
 */
#include "motion/soft_limit_override.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "status/feature_context.h"
#include "status/live_status.h"

namespace kvx {

SoftLimitOverride::SoftLimitOverride(FeatureContext& ctx, QObject* parent)
    : QObject(parent), link_(ctx.link), shared_(ctx.shared) {
    QWidget* section = ctx.sections.Get(Section::PanelOverride);
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton(QStringLiteral("SL Override"), section);
    button->setObjectName(QStringLiteral("Command2"));
    button->setToolTip(
        QStringLiteral("Override Soft Limit Stops-Usually Used From Jog To Establish New Soft Limits"));
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, &SoftLimitOverride::Command2Click);
}

void SoftLimitOverride::Command2Click() {
    // The flag is flipped first because its new value chooses between setting and clearing. The
    // byte is then read back from the link, so its other bits go out unchanged.
    shared_.SoftLimitOverride = !shared_.SoftLimitOverride;
    const std::uint8_t control = link_.JogControl();
    link_.SetJogControl(shared_.SoftLimitOverride ? SetBit(control, 2) : ClearBit(control, 2));
}

}  // namespace kvx
