#include "ui/page_sections.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace kvx {

namespace {

using Row = std::vector<Section>;
struct PageLayout {
    Page page;
    std::vector<Row> rows;  // top to bottom, each left to right
    // The last row takes the height the page has to spare (its lists grow);
    // otherwise the rows keep their height at the top of the page.
    bool lastRowFills = false;
};

// Page by page, the rows of sections.
const std::vector<PageLayout>& PageLayouts() {
    static const std::vector<PageLayout> layouts = {
        {Page::Jog, {{Section::JogPads, Section::LensPositions}, {Section::SoftLimits}}},
        {Page::MoveTo, {{Section::Moves}, {Section::Offsets}}},
        {Page::Presets, {{Section::PresetTable}}, true},
        {Page::Tours, {{Section::Tours}}, true},
        {Page::Camera, {{Section::CameraLinks}, {Section::Lens, Section::CameraReceived}}},
        {Page::Video, {{Section::Video}, {Section::OnScreenDisplay}}},
        {Page::Setup, {{Section::MotionParameters}, {Section::Identity, Section::SetupMechanics}}},
        {Page::Factory, {{Section::Factory}}},
        {Page::MoveMon, {{Section::MoveMonitor}}, true},
    };
    return layouts;
}

}  // namespace

ShellSections::ShellSections(const std::vector<QWidget*>& pages, QWidget* panel, QWidget* commands) {
    for (const PageLayout& layout : PageLayouts()) {
        const auto p = static_cast<std::size_t>(layout.page);
        if (p >= pages.size()) continue;
        QWidget* page = pages[p];
        auto* column = new QVBoxLayout(page);
        for (const Row& row : layout.rows) {
            auto* line = new QHBoxLayout;
            for (Section s : row) line->addWidget(Make(s, page), 1);
            const bool fills = layout.lastRowFills && &row == &layout.rows.back();
            column->addLayout(line, fills ? 1 : 0);
        }
        if (!layout.lastRowFills) column->addStretch(1);
    }

    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(Make(Section::PanelStatus, panel));
    side->addStretch(1);
    side->addWidget(Make(Section::PanelIdentity, panel));

    // Two by two, so the column stays narrow and the pages keep the width.
    auto* grid = new QGridLayout(commands);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Make(Section::PanelStop, commands), 0, 0);
    grid->addWidget(Make(Section::PanelFaultReset, commands), 0, 1);
    grid->addWidget(Make(Section::PanelAnalyzer, commands), 1, 0);
    grid->addWidget(Make(Section::PanelOverride, commands), 1, 1);
}

QWidget* ShellSections::Make(Section section, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("%1Section").arg(QString::fromLatin1(SectionName(section))));
    widgets_[std::size_t(section)] = w;
    return w;
}

}  // namespace kvx
