#pragma once
// The shell's sections: for every page of the tabs, and for the column beside
// them, the empty places the features build into, each in a fixed position.

#include <array>
#include <vector>

#include "status/feature_context.h"

namespace kvx {

class ShellSections final : public PageSections {
public:
    // Fills every page (the content of each tab, in page order), `panel`, the
    // column beside the tabs, and `commands`, the strip under the column that
    // never scrolls (the controls that stop or reset the unit); none has a
    // layout yet.
    ShellSections(const std::vector<QWidget*>& pages, QWidget* panel, QWidget* commands);
    QWidget* Get(Section section) const override { return widgets_[std::size_t(section)]; }

private:
    QWidget* Make(Section section, QWidget* parent);
    std::array<QWidget*, kSectionCount> widgets_{};
};

}  // namespace kvx
