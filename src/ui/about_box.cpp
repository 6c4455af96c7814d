/*
 * Builds the About text from build-time constants and the running Qt's version, and shows it in a
 * message box with the licence as expandable details.
 */
#include "ui/about_box.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>

#include "kvx_version.h"
#include "widgets/program_data.h"
#include "widgets/regular_file.h"

namespace kvx {

QString AboutText() {
    // QT_VERSION_STR is fixed at compile time, while qVersion() asks the loaded library, so the
    // two can differ.
    return QStringLiteral(
               "kvx400 %1\n"
               "Remote control and commissioning of a serial pan/tilt unit.\n\n"
               "Built with Qt %2, running on Qt %3.\n"
               "Licence: %4.")
        .arg(QStringLiteral(KVX_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()),
             QStringLiteral(KVX_LICENSE));
}

QMessageBox* ShowAbout(QMainWindow* window) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About kvx400"), AboutText(),
                                QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("AboutBox"));
    // Replaces the Information icon set by the constructor; window is dereferenced here, so it
    // must not be null.
    box->setIconPixmap(window->windowIcon().pixmap(64, 64));
    // The licence the program came with, never a file of that name a user added.
    const FileBytes licence = ReadRegularFile(QDir(ProgramDataDir()).filePath(QStringLiteral("LICENSE")), 1 << 20);
    // If the read fails, the box still opens, just without the details section.
    if (licence.ok()) box->setDetailedText(QString::fromUtf8(licence.bytes));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so the returned pointer is valid only until the user closes the box.
    box->open();
    return box;
}

}  // namespace kvx
