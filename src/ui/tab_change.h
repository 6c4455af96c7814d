#pragma once
// The tab-change handler of SSTab1. Leaving the "Jog" page stops the pan/tilt pad;
// arriving on it enables the pad in pan-and-tilt mode; arriving on "Tours" hands
// the tour editor the preset lines to rebuild its own list from. Qt reports only
// the page now selected, so the page left is remembered here.
//
// For the tour editor: toursTabSelected(lines), connected directly, runs inside
// the handler; it clears ScriptPreList, appends the lines, selects line 0 and the
// "Append" mode.

#include <QObject>
#include <QStringList>

class QTabWidget;

namespace kvx {

struct FeatureContext;
class JogPads;
class PresetTable;

class TabChangeHandler : public QObject {
    Q_OBJECT
public:
    TabChangeHandler(FeatureContext& ctx, JogPads& jog, PresetTable& presets, QObject* parent = nullptr);

    // The page now selected; the page left is the one selected before it.
    void SSTab1Click(int selected);
    int PreviousTab() const { return previous_; }

signals:
    // Line i is preset i, built from the local tables for each line PresetList
    // holds (during a reload, only the presets read so far).
    void toursTabSelected(const QStringList& presetLines);

private:
    JogPads& jog_;
    PresetTable& presets_;
    int previous_ = -1;
};

}  // namespace kvx
