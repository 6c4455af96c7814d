#pragma once
// The About box of the Help menu: the program's version, the Qt it was built
// with and runs on, and its licence (the full text when the data folder has it).

#include <QString>

class QMainWindow;
class QMessageBox;

namespace kvx {

QString AboutText();
// Opens the box (it does not block) and returns it; it deletes itself on close.
QMessageBox* ShowAbout(QMainWindow* window);

}  // namespace kvx
