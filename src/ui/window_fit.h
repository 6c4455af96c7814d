#pragma once
// Keeping the main window usable on any screen: scrolling page contents, a size
// that never exceeds the available screen, a Start button whose size does not
// follow its caption, and the window geometry remembered between runs.

#include <QSize>
#include <QString>

class QIcon;
class QPushButton;
class QScrollArea;
class QSettings;
class QWidget;

namespace kvx {

// A frameless scroll area around `content` (which becomes its widget); its
// scroll bars are named after `what` for assistive technology.
QScrollArea* ScrollingPage(QWidget* content, QWidget* parent, const QString& what);

// The default size, shrunk to what the available screen holds.
QSize FittedSize(QSize wanted, QSize available);

// Shrinks and moves `window` so that its frame lies on its screen's available area.
void KeepOnScreen(QWidget* window);

// Fixes the button's size to the largest it takes with or without its caption
// and icon, so clearing the caption does not move its neighbours.
void FixButtonSize(QPushButton* button, const QIcon& icon);

// The geometry key in the user's settings (not the settings file of the ports).
inline constexpr char kGeometryKey[] = "window/geometry";
void RestoreWindowGeometry(QWidget* window, QSettings& store);
// Saved only while the store's file (and its lock file) can be neither a pipe
// nor a device: QSettings reads the file again before it writes it.
void SaveWindowGeometry(const QWidget* window, QSettings& store);
// The geometry file ~/.config/kvx400/kvx400.conf.
QString GeometryFilePath();
// Why QSettings must not open the geometry file at path (it opens the file,
// and its ".lock" beside it, itself, blocking): empty when nothing or a regular
// file stands under both names.
QString GeometryFileProblem(const QString& path);

}  // namespace kvx
