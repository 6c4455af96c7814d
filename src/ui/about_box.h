#pragma once
// The Help menu and its About box: the program's version, the Qt it was built
// with and runs on, and its licence (the full text when the data folder has it).

#include <QString>

class QMainWindow;
class QMessageBox;

namespace kvx {

QString AboutText();
// Adds "Help" with "About" to the window's menu bar.
void AddHelpMenu(QMainWindow* window);
// Opens the box (it does not block) and returns it; it deletes itself on close.
QMessageBox* ShowAbout(QMainWindow* window);

}  // namespace kvx
