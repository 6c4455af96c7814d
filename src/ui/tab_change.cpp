/*
 * Translates each tab change into leaving and entering calls on the pad, or a signal carrying
 * preset lines.
 */
#include "ui/tab_change.h"

#include <QTabWidget>

#include "motion/jog_pads.h"
#include "presets/preset_table.h"
#include "status/feature_context.h"

namespace kvx {

TabChangeHandler::TabChangeHandler(FeatureContext& ctx, JogPads& jog, PresetTable& presets, QObject* parent)
    : QObject(parent), jog_(jog), presets_(presets), previous_(ctx.tabs->currentIndex()) {
    connect(ctx.tabs, &QTabWidget::currentChanged, this, &TabChangeHandler::SSTab1Click);
}

void TabChangeHandler::SSTab1Click(int selected) {
    const int left = previous_;
    // Updated before the calls below, so PreviousTab() already gives the new page while they run.
    previous_ = selected;
    if (left == TabIndex(Page::Jog)) jog_.LeaveJog();
    if (selected == TabIndex(Page::Jog)) {
        jog_.EnterJog();
        return;
    }
    if (selected == TabIndex(Page::Tours)) emit toursTabSelected(presets_.LinesFromTables());
}

}  // namespace kvx
