#include "ui/page_sections.h"

#include <QBoxLayout>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace kvx {

namespace {

using Row = std::vector<Section>;

// Page by page, top to bottom, the rows of sections (left to right).
const std::vector<std::vector<Row>>& PageRows() {
    static const std::vector<std::vector<Row>> rows = {
        {{Section::JogPads, Section::LensPositions}, {Section::SoftLimits}},  // Jog
        {{Section::Moves}, {Section::Offsets}},                              // Move To
        {{Section::PresetTable}},                                            // Presets
        {{Section::Tours}},                                                  // Tours
        {{Section::CameraLinks}, {Section::Lens}, {Section::CameraReceived}},  // Camera
        {{Section::Video}, {Section::OnScreenDisplay}},                      // Video
        {{Section::MotionParameters}, {Section::Identity, Section::SetupMechanics}},  // Setup
        {{Section::Factory}},                                                // Factory
        {{Section::MoveMonitor}},                                            // Move Mon
    };
    return rows;
}

const char* SectionName(Section s) {
    static const char* const names[kSectionCount] = {
        "JogPads",    "LensPositions",   "SoftLimits",       "Moves",           "Offsets",
        "PresetTable", "Tours",          "CameraLinks",      "CameraReceived",  "Lens",
        "Video",      "OnScreenDisplay", "MotionParameters", "Identity",        "SetupMechanics",
        "Factory",    "MoveMonitor",     "PanelStatus",      "PanelIdentity",   "PanelStop",
        "PanelFaultReset", "PanelAnalyzer", "PanelOverride",
    };
    return names[std::size_t(s)];
}

}  // namespace

ShellSections::ShellSections(const std::vector<QWidget*>& pages, QWidget* panel) {
    const auto& rows = PageRows();
    for (std::size_t p = 0; p < rows.size() && p < pages.size(); ++p) {
        QWidget* page = pages[p];
        auto* column = new QVBoxLayout(page);
        for (const Row& row : rows[p]) {
            auto* line = new QHBoxLayout;
            for (Section s : row) line->addWidget(Make(s, page), 1);
            column->addLayout(line);
        }
        column->addStretch(1);
    }

    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(Make(Section::PanelStatus, panel));
    side->addStretch(1);
    side->addWidget(Make(Section::PanelIdentity, panel));
    auto* commands = new QHBoxLayout;
    for (Section s : {Section::PanelStop, Section::PanelFaultReset, Section::PanelAnalyzer, Section::PanelOverride})
        commands->addWidget(Make(s, panel));
    side->addLayout(commands);
}

QWidget* ShellSections::Make(Section section, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("%1Section").arg(QString::fromLatin1(SectionName(section))));
    widgets_[std::size_t(section)] = w;
    return w;
}

}  // namespace kvx
