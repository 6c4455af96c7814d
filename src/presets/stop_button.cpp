/*
 * Builds the stop button into its panel section and, on a click, puts the stop request into the
 * link's jog control, then tells the listeners.
 */
#include "presets/stop_button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

#include "codec/byte_utils.h"
#include "link/link.h"
#include "status/feature_context.h"
#include "widgets/controls.h"

namespace kvx {

StopButton::StopButton(FeatureContext& ctx, QObject* parent) : QObject(parent), link_(ctx.link) {
    QWidget* section = ctx.sections.Get(Section::PanelStop);
    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stopBut = Button(section, "StopBut", {}, QStringLiteral("Stop An Automated Move Or Tour"));
    stopBut->setAccessibleName(QStringLiteral("Stop"));
    stopBut->setIcon(stopBut->style()->standardIcon(QStyle::SP_MediaStop));
    stopBut->setIconSize(QSize(24, 24));
    layout->addWidget(stopBut);
    connect(stopBut, &QPushButton::clicked, this, [this] {
        // Built from the present value, not from zero, and set before the signal, so listeners run
        // with the request already in place.
        link_.SetJogControl(SetBit(link_.JogControl(), 1));
        emit stopPressed();
    });
}

}  // namespace kvx
