#pragma once
// PNG files read without loading Qt's image plugins.
//
// Asked to read a file whose name ends in .png, Qt's image reader first asks
// every image plugin it can find whether it reads the file, loading each one
// (the SVG plugin with its library among them) before it falls back to its own
// PNG reader. The style does that for its frames and icons, so a window that
// shows a group box carries them all. This plugin, built into the program,
// claims the "png" name: a file that starts as a PNG is read by Qt's own PNG
// reader directly; anything else named .png is left to Qt's usual search, so a
// misnamed file still reads as before.
//
// A program takes it in once, at file scope in its main.cpp:
//   #include <QtPlugin>
//   Q_IMPORT_PLUGIN(KvxPngReaderPlugin)

#include <QByteArray>

namespace kvx {

// True when the bytes start with the PNG signature.
bool HasPngSignature(const QByteArray& start);

}  // namespace kvx
