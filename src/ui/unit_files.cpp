/*
 * Runs saving, comparing and restoring a unit's settings as coroutines that share one window and
 * one busy_ flag. A menu handler checks the connection, AskFile gets a path, and Save or
 * CompareOrRestore then awaits ReadUnit. A comparison leaves its two sides in file_ and unit_,
 * which Restore later plans and writes from. The window can disappear during any wait, so
 * comparison_ is tested after each one before its widgets are touched. Once busy_ is set, every
 * path ends in End().
 */
#include "ui/unit_files.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "fleet/settings_reader.h"
#include "fleet/settings_restore.h"
#include "fleet/unit_finder.h"
#include "kvx_version.h"
#include "link/link.h"
#include "ui/ui_log.h"
#include "widgets/messages.h"

namespace kvx {

namespace {

constexpr const char* kFileFilter = "Unit settings (*.json);;All files (*)";

QFileDialog* FileDialog(QWidget* parent, const QString& title, const QString& name, bool save) {
    auto* dialog = new QFileDialog(parent, title, QString(), QString::fromLatin1(kFileFilter));
    dialog->setObjectName(name);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) dialog->setDefaultSuffix(QStringLiteral("json"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog is opened without blocking, so no caller is left waiting to delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

}  // namespace

UnitFiles::UnitFiles(Link& link, Messages& messages, UnitFilesView view, QObject* parent)
    : QObject(parent), link_(link), messages_(messages), view_(std::move(view)) {}

UnitFiles::~UnitFiles() {
    // reading_ and finding_ are set only while an operation runs; it is told to stop before its
    // window is deleted.
    if (reading_) reading_->Cancel();
    if (finding_) finding_->Cancel();
    delete comparison_;
    delete finder_;
}

QWidget* UnitFiles::ComparisonWindow() const { return comparison_; }
QWidget* UnitFiles::FindUnitsWindow() const { return finder_; }

bool UnitFiles::NeedOnline(const QString& title) {
    // A second request during an operation is dropped without a message; only a missing connection
    // gets the warning. An unset online callback counts as offline.
    if (busy_) return false;
    if (view_.online && view_.online()) return true;
    messages_.Warning(view_.window, title, QStringLiteral("Press Start to connect to the unit first."));
    return false;
}

void UnitFiles::End() {
    // Cleared before the signal, so a slot connected directly to finished can start the next
    // operation.
    busy_ = false;
    emit finished();
}

void UnitFiles::SaveUnitSettings() {
    if (NeedOnline(QStringLiteral("Save Unit Settings"))) AskFile(Mode::Save);
}
void UnitFiles::CompareWithUnit() {
    if (NeedOnline(QStringLiteral("Compare With Unit"))) AskFile(Mode::Compare);
}
void UnitFiles::RestoreToUnit() {
    if (NeedOnline(QStringLiteral("Restore To Unit"))) AskFile(Mode::Restore);
}

void UnitFiles::AskFile(Mode mode) {
    const bool save = mode == Mode::Save;
    const QString title = save                   ? QStringLiteral("Save Unit Settings")
                          : mode == Mode::Compare ? QStringLiteral("Compare With Unit")
                                                  : QStringLiteral("Restore To Unit");
    auto* dialog = FileDialog(view_.window, title, save ? QStringLiteral("UnitSettingsSaveDialog")
                                                       : QStringLiteral("UnitSettingsOpenDialog"),
                              save);
    connect(dialog, &QFileDialog::fileSelected, this, [this, mode](const QString& path) {
        // Checked again because the dialog does not block: another operation may have begun since
        // NeedOnline passed.
        if (busy_) return;
        if (mode == Mode::Save) Save(path);
        else CompareOrRestore(path, mode == Mode::Restore);
    });
    dialog->open();
}

// Gives the settings, or nullopt when the read was cancelled, failed, or lost its window; the
// reason is already on screen in the first two cases. The title is held by reference across the
// wait, so the caller must keep it alive until the co_await completes.
QCoro::Task<std::optional<fleet::UnitSettings>> UnitFiles::ReadUnit(const QString& title) {
    fleet::SettingsReader reader(link_);
    // The reader lives in this coroutine's frame, so the pointer is valid only until Read returns
    // and is cleared straight after.
    reading_ = &reader;
    progress_->setValue(0);
    progress_->show();
    stepLabel_->show();
    cancelBut_->setEnabled(true);
    // Guarded pointers, since a progress report can arrive after the window and its widgets are
    // gone.
    QPointer<QProgressBar> bar = progress_;
    QPointer<QLabel> step = stepLabel_;
    reader.SetProgress([bar, step](int done, int total, const QString& what) {
        if (!bar) return;
        bar->setMaximum(total);
        bar->setValue(done);
        step->setText(QStringLiteral("Reading %1").arg(what));
    });
    const fleet::ReadResult r = co_await reader.Read();
    reading_ = nullptr;
    // The label and button members are plain pointers; with the window gone they must not be used.
    if (!comparison_) co_return std::nullopt;
    cancelBut_->setEnabled(false);
    stepLabel_->clear();
    // Tested before the missing settings, so that a cancel by the user brings up no warning box.
    if (r.cancelled) {
        summary_->setText(QStringLiteral("Cancelled: nothing was written."));
        co_return std::nullopt;
    }
    if (!r.settings) {
        summary_->setText(r.error);
        messages_.Warning(view_.window, title, QStringLiteral("The unit could not be read: %1.").arg(r.error));
        co_return std::nullopt;
    }
    fleet::UnitSettings s = *r.settings;
    s.saved = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    s.program = QStringLiteral("kvx400 %1").arg(QLatin1String(KVX_VERSION));
    co_return s;
}

// The path is taken by value because the coroutine goes on after the signal that delivered the
// string has returned.
QCoro::Task<> UnitFiles::Save(QString path) {
    busy_ = true;
    BuildComparison();
    const QString name = QFileInfo(path).fileName();
    comparison_->setWindowTitle(QStringLiteral("Save Unit Settings"));
    heading_->setText(QStringLiteral("Saving the unit's settings to %1").arg(name));
    table_->setRowCount(0);
    summary_->clear();
    allowMoves_->hide();
    writeId_->hide();
    restoreBut_->hide();
    saveTextBut_->hide();
    comparison_->show();
    comparison_->raise();
    const auto settings = co_await ReadUnit(QStringLiteral("Save Unit Settings"));
    if (settings && comparison_) {
        QString why;
        // Through a temporary name: a failed save leaves any earlier file whole.
        if (fleet::SaveSettingsFile(*settings, path, &why)) {
            summary_->setText(QStringLiteral("%1 settings of unit %2 saved to %3.")
                                  .arg(settings->Settings().size())
                                  .arg(settings->address)
                                  .arg(name));
            // Comparing the settings with themselves reuses the comparison table to list what was
            // saved.
            ShowRows(fleet::Compare(*settings, *settings));
        } else {
            summary_->setText(QStringLiteral("Could not write %1: %2").arg(name, why));
            messages_.Warning(view_.window, QStringLiteral("Could Not Save Unit Settings"),
                              QStringLiteral("%1 could not be written: %2").arg(path, why));
        }
    }
    End();
}

QCoro::Task<> UnitFiles::CompareOrRestore(QString path, bool restore) {
    const QString title = restore ? QStringLiteral("Restore To Unit") : QStringLiteral("Compare With Unit");
    QString why;
    auto file = fleet::LoadSettingsFile(path, &why);
    // Nothing has been touched yet: a file that does not load leaves the window, file_ and busy_
    // as they were, and finished is not emitted.
    if (!file) {
        messages_.Warning(view_.window, QStringLiteral("Could Not Read The File"),
                          QStringLiteral("%1 is not a unit settings file this program can read: %2").arg(path, why));
        co_return;
    }
    busy_ = true;
    file_ = std::move(file);
    fileName_ = QFileInfo(path).fileName();
    BuildComparison();
    comparison_->setWindowTitle(title);
    heading_->setText(QStringLiteral("%1 (unit %2, saved %3) against the unit")
                          .arg(fileName_)
                          .arg(file_->address)
                          .arg(file_->saved.isEmpty() ? QStringLiteral("-") : file_->saved));
    table_->setRowCount(0);
    summary_->clear();
    saveTextBut_->show();
    saveTextBut_->setEnabled(false);
    allowMoves_->setVisible(restore);
    writeId_->setVisible(restore);
    restoreBut_->setVisible(restore);
    // Off until the new reading is in, since unit_ may still hold the one from an earlier
    // comparison.
    restoreBut_->setEnabled(false);
    comparison_->show();
    comparison_->raise();
    // A failed or cancelled read leaves unit_ empty, which also makes Restore turn back.
    unit_ = co_await ReadUnit(title);
    if (unit_ && comparison_) {
        const auto rows = fleet::Compare(*file_, *unit_);
        ShowRows(rows);
        comparisonText_ = fleet::ComparisonText(rows, fileName_);
        saveTextBut_->setEnabled(true);
        // 0 gives "No differences.", 1 gives "1 difference." and 3 gives "3 differences."; only a
        // restore with at least one enables the button.
        const int n = fleet::CountDifferences(rows);
        summary_->setText(n == 0 ? QStringLiteral("No differences.")
                                 : QStringLiteral("%1 %2.").arg(n).arg(n == 1 ? QStringLiteral("difference")
                                                                              : QStringLiteral("differences")));
        restoreBut_->setEnabled(restore && n > 0);
    }
    End();
}

// Second half of a restore, working from the file and reading that CompareOrRestore left behind.
// The plan made here supplies the counts for the messages; the restorer gets the same file,
// reading and options.
QCoro::Task<> UnitFiles::Restore() {
    if (!file_ || !unit_ || !comparison_) co_return;
    fleet::RestoreOptions options;
    options.factoryUnlocked = view_.factoryUnlocked && view_.factoryUnlocked();
    options.allowMoves = allowMoves_->isChecked();
    options.writeIdentity = writeId_->isChecked();
    const fleet::RestorePlan plan = fleet::PlanRestore(*file_, *unit_, options);
    // Differences can exist and still all be left out under the chosen options. The button stays
    // enabled, so the user can change a check box and try again.
    if (plan.writes.empty()) {
        summary_->setText(QStringLiteral("Nothing to write: %1 differing settings are left out (see the list).")
                              .arg(plan.leftOut.size()));
        co_return;
    }
    // Set before the question, because the event loop keeps running while the answer is awaited.
    busy_ = true;
    const bool go = co_await messages_.Ask(
        comparison_, QStringLiteral("Restore To Unit"),
        QStringLiteral("Write %1 frames to the unit at address %2, then read it back?")
            .arg(plan.writes.size())
            .arg(link_.UnitId()));
    if (!go || !comparison_) {
        End();
        co_return;
    }
    // Once writing starts, unit_ describes the unit as it was before, so it is no basis for
    // another restore.
    restoreBut_->setEnabled(false);
    fleet::SettingsRestorer restorer(link_);
    QPointer<QProgressBar> bar = progress_;
    QPointer<QLabel> step = stepLabel_;
    restorer.SetProgress([bar, step](int done, int total, const QString& what) {
        if (!bar) return;
        bar->setMaximum(total);
        bar->setValue(done);
        step->setText(QStringLiteral("Writing %1").arg(what));
    });
    const fleet::RestoreReport report = co_await restorer.Restore(*file_, *unit_, options);
    if (comparison_) {
        stepLabel_->clear();
        ShowReport(report);
    }
    End();
}

// Find Units is added only if a menu with the object name "MenuPort" exists; the Unit menu is
// added regardless. It goes at the end of the menu bar as it is now, so call this before adding
// any menu that should follow it.
void AddUnitMenus(QMainWindow* window, UnitFiles& files) {
    if (auto* port = window->findChild<QMenu*>(QStringLiteral("MenuPort"))) {
        port->addSeparator();
        QAction* find = port->addAction(QStringLiteral("Find Units"));
        find->setObjectName(QStringLiteral("MenuFindUnits"));
        find->setStatusTip(QStringLiteral("Poll every address of the line once and list the units that answer"));
        QObject::connect(find, &QAction::triggered, &files, &UnitFiles::FindUnits);
    }
    QMenu* menu = window->menuBar()->addMenu(QStringLiteral("Unit"));
    menu->setObjectName(QStringLiteral("MenuUnit"));
    struct Item {
        const char* caption;
        const char* name;
        const char* tip;
        void (UnitFiles::*handler)();
    };
    const Item items[] = {
        {"Save Unit Settings...", "MenuSaveUnitSettings", "Read every setting of the unit into a file",
         &UnitFiles::SaveUnitSettings},
        {"Compare With Unit...", "MenuCompareWithUnit", "Compare a settings file with the unit, setting by setting",
         &UnitFiles::CompareWithUnit},
        {"Restore To Unit...", "MenuRestoreToUnit", "Write the settings of a file that differ to the unit",
         &UnitFiles::RestoreToUnit},
    };
    for (const auto& i : items) {
        QAction* a = menu->addAction(QString::fromLatin1(i.caption));
        a->setObjectName(QLatin1String(i.name));
        a->setStatusTip(QString::fromLatin1(i.tip));
        // The connection copies the handler pointer, so the local table may go out of scope; it
        // ends by itself when files is destroyed.
        QObject::connect(a, &QAction::triggered, &files, i.handler);
    }
}

}  // namespace kvx
