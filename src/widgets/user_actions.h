#pragma once
// Two gestures that Qt's own signals do not carry as a Part means them.
//
// OnOptionClick: an option button's click. Qt raises toggled() only when the
// selection changes, so a click on the option that is already selected would go
// unnoticed; the action runs once for every click by the user (mouse, Space, an
// arrow key moving through the group), the selected option clicked again
// included, and once for every change of the selection the program makes.
//   OnOptionClick(tourSel[i], [this, i] { LoadTour(i); });
//
// OnKeys: the keys that do what a control's double-click does. The action runs
// when one of `keys` is pressed without a modifier while `widget` has the focus
// (the keypad's Enter counts as Return), and the key goes no further.
//   OnKeys(presetList, {Qt::Key_Return}, [this] { PresetListDoubleClick(); });

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace kvx {

void OnOptionClick(QAbstractButton* option, std::function<void()> action);

void OnKeys(QWidget* widget, std::initializer_list<int> keys, std::function<void()> action);

}  // namespace kvx
