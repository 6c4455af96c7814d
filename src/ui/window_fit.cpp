/*
 * Fits windows and their parts to the screen and carries the window geometry between runs through
 * QSettings. The functions keep no state of their own: each works on the widget or store it is
 * given. Saving first checks the store's file through GeometryFileProblem.
 */
#include "ui/window_fit.h"

#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <algorithm>

#include "ui/ui_log.h"
#include "widgets/regular_file.h"

namespace kvx {

QScrollArea* ScrollingPage(QWidget* content, QWidget* parent, const QString& what) {
    auto* scroll = new QScrollArea(parent);
    scroll->verticalScrollBar()->setAccessibleName(QStringLiteral("Scroll %1 up and down").arg(what));
    scroll->horizontalScrollBar()->setAccessibleName(QStringLiteral("Scroll %1 sideways").arg(what));
    // The area scrolls to the control that takes the focus; it is no Tab stop itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content grows with the area, and scroll bars appear only when the area is smaller than
    // the content's minimum size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// Each side is limited separately: 900x700 wanted with 800x1000 available gives 800x700. An empty
// or invalid available size sets no limit.
QSize FittedSize(QSize wanted, QSize available) {
    if (!available.isValid() || available.isEmpty()) return wanted;
    return wanted.boundedTo(available);
}

void KeepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // resize() sets the size without the frame, so the frame's share is taken off first: with
    // 16x39 of decoration, an 800x600 screen leaves 784x561.
    const QSize decoration = frame.size() - window->geometry().size();
    const QSize size = window->size().boundedTo(avail.size() - decoration);
    if (size != window->size()) window->resize(size);
    // Read again because the window's minimum size may have kept it larger than asked.
    const QRect now = window->frameGeometry();
    QPoint at = now.topLeft();
    // right() is the last pixel inside, hence the + 1. The inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires; a window that is still too wide
    // stands at the left edge.
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - now.width())));
    at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - now.height())));
    if (at != now.topLeft()) window->move(at);
}

// Measures the caption with the present icon, the caption with the given icon, and the given icon
// alone, then puts the button back as it was before fixing the size.
void FixButtonSize(QPushButton* button, const QIcon& icon) {
    const QString text = button->text();
    const QIcon was = button->icon();
    QSize size = button->sizeHint();
    button->setIcon(icon);
    size = size.expandedTo(button->sizeHint());
    button->setText(QString());
    size = size.expandedTo(button->sizeHint());
    button->setText(text);
    button->setIcon(was);
    button->setFixedSize(size);
}

void RestoreWindowGeometry(QWidget* window, QSettings& store) {
    const QByteArray saved = store.value(QLatin1String(kGeometryKey)).toByteArray();
    // On a first run nothing is stored and the window keeps the geometry it has.
    if (!saved.isEmpty()) window->restoreGeometry(saved);
}

void SaveWindowGeometry(const QWidget* window, QSettings& store) {
    if (const QString problem = GeometryFileProblem(store.fileName()); !problem.isEmpty()) {
        qCWarning(lcUi).noquote() << "window geometry not saved:" << problem;
        return;
    }
    store.setValue(QLatin1String(kGeometryKey), window->saveGeometry());
}

QString GeometryFilePath() {
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/kvx400/kvx400.conf"));
}

QString GeometryFileProblem(const QString& path) {
    // The first name that fails ends the check, so the message names that file.
    for (const QString& name : {path, path + QStringLiteral(".lock")}) {
        const FileLook look = LookAtFile(name);
        if (look.kind == FileKind::Other) return QStringLiteral("%1 is %2").arg(name, look.why);
    }
    return {};
}

}  // namespace kvx
