#pragma once
// The one line kvx400 prints, and exit status 1, when it has no window system
// to show its window on. It says which: no display given at all (DISPLAY and
// WAYLAND_DISPLAY unset), a display that cannot be opened (with Qt's reason),
// or a window system plugin that is missing.
//   if (const QString line = NoDisplayLine(platform); !line.isEmpty()) { fputs(line); return 1; }
//   WatchWindowSystemStart(platform);  QApplication app(argc, argv);  WindowSystemStarted();

#include <QString>
#include <QStringList>

namespace kvx {

inline constexpr int kNoDisplayExit = 1;

// Before the application object exists: the line when no display is set for
// the platform Qt will use (`platform`: -platform's value, else
// QT_QPA_PLATFORM, else the desktop's default; `display`: -display's value,
// which stands for DISPLAY); empty otherwise.
QString NoDisplayLine(const QString& platform, const QString& display = {});

// The line for a window system Qt could not start: `qtMessages` are what Qt
// said while it tried (qt.qpa warnings and its fatal message).
QString FailedDisplayLine(const QString& platform, const QStringList& qtMessages);

// Between these two calls Qt's window system messages are held back; should
// the platform fail to start, FailedDisplayLine() goes to standard error and
// the program exits with kNoDisplayExit instead of aborting.
void WatchWindowSystemStart(const QString& platform);
void WindowSystemStarted();

}  // namespace kvx
