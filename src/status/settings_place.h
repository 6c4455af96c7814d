#pragma once
// Where the settings file "KVX400.BIN" is kept. Its name and its six bytes
// never change; its folder is, in this order:
//   - a folder the command line chose (--settings-dir, or the user's
//     configuration folder with --user-settings, as the desktop entry starts
//     the program), created if need be;
//   - the working folder, when the file is there or can be created there;
//   - else the user's configuration folder (~/.config/kvx400): a program started
//     in a folder it cannot write to (/ from some desktops, a read-only share)
//     still keeps its port and baud, and the note says where.
//   const SettingsPlace place = PlaceSettingsFile({}, QDir::currentPath(), UserSettingsFolder());
//   MainWindow window(port, devices, messages, place.path);  window.NoteSettingsPlace(place.note);

#include <QString>

namespace kvx {

struct SettingsPlace {
    QString path;  // absolute
    QString note;  // for the status bar when the file is not where it is looked for first
};

// ~/.config/kvx400 ($XDG_CONFIG_HOME/kvx400), beside the window geometry.
QString UserSettingsFolder();

// `chosen` empty: the working folder rule above. Creates the file with its
// defaults where it places it new, so a caller's load finds it there.
SettingsPlace PlaceSettingsFile(const QString& chosen, const QString& working, const QString& fallback);

}  // namespace kvx
