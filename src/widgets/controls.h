#pragma once
// Small builders every page shares: a named push button, and the fixed-pitch
// fonts of the lists of lines and of their headings.

#include <QFont>
#include <QString>

class QPushButton;
class QWidget;

namespace kvx {

// A push button with its objectName (the control's name, "SetSLBut(2)"), its
// caption and, when one is given, its tooltip.
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip = {});

// The system's fixed-pitch font at its own size, asked for as fixed-pitch (the
// frame history, the move monitor), so fixed-width columns line up under their
// headings.
QFont FixedPitchFont();
// The preset and tour lists: "Courier New" 8.25 pt where it is installed, else
// the system's fixed-pitch font at that size.
QFont ListFont();

}  // namespace kvx
