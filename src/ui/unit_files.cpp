#include "ui/unit_files.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include "fleet/settings_reader.h"
#include "fleet/settings_restore.h"
#include "fleet/unit_finder.h"
#include "kvx_version.h"
#include "link/link.h"
#include "ui/ui_log.h"
#include "widgets/controls.h"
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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

UnitFiles::UnitFiles(Link& link, Messages& messages, UnitFilesView view, QObject* parent)
    : QObject(parent), link_(link), messages_(messages), view_(std::move(view)) {}

UnitFiles::~UnitFiles() {
    if (reading_) reading_->Cancel();
    if (finding_) finding_->Cancel();
    delete comparison_;
    delete finder_;
}

QWidget* UnitFiles::ComparisonWindow() const { return comparison_; }
QWidget* UnitFiles::FindUnitsWindow() const { return finder_; }

bool UnitFiles::NeedOnline(const QString& title) {
    if (busy_) return false;
    if (view_.online && view_.online()) return true;
    messages_.Warning(view_.window, title, QStringLiteral("Press Start to connect to the unit first."));
    return false;
}

void UnitFiles::End() {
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
        if (busy_) return;
        if (mode == Mode::Save) Save(path);
        else CompareOrRestore(path, mode == Mode::Restore);
    });
    dialog->open();
}

void UnitFiles::BuildComparison() {
    if (comparison_) return;
    auto* w = new QWidget(view_.window, Qt::Window);
    w->setObjectName(QStringLiteral("UnitComparison"));
    w->resize(760, 560);
    auto* column = new QVBoxLayout(w);
    heading_ = new QLabel(w);
    heading_->setObjectName(QStringLiteral("ComparisonHeading"));
    column->addWidget(heading_);
    auto* progressRow = new QHBoxLayout;
    progress_ = new QProgressBar(w);
    progress_->setObjectName(QStringLiteral("UnitSettingsProgress"));
    progress_->setAccessibleName(QStringLiteral("Reading the unit"));
    stepLabel_ = new QLabel(w);
    stepLabel_->setObjectName(QStringLiteral("UnitSettingsStep"));
    progressRow->addWidget(progress_, 1);
    progressRow->addWidget(stepLabel_);
    column->addLayout(progressRow);
    table_ = new QTableWidget(0, 4, w);
    table_->setObjectName(QStringLiteral("ComparisonTable"));
    table_->setAccessibleName(QStringLiteral("Settings of the file and the unit"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("File"), QStringLiteral("Unit"),
                                       QStringLiteral("")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    column->addWidget(table_, 1);
    summary_ = new QLabel(w);
    summary_->setObjectName(QStringLiteral("ComparisonSummary"));
    summary_->setWordWrap(true);
    column->addWidget(summary_);
    auto* options = new QHBoxLayout;
    allowMoves_ = new QCheckBox(QStringLiteral("Move the unit to set soft limits and preset lens positions"), w);
    allowMoves_->setObjectName(QStringLiteral("AllowMovesCheck"));
    allowMoves_->setToolTip(QStringLiteral("The unit takes these from where it stands: it moves to each, with the soft limits overridden"));
    writeId_ = new QCheckBox(QStringLiteral("Write the unit ID"), w);
    writeId_->setObjectName(QStringLiteral("WriteIdCheck"));
    writeId_->setToolTip(QStringLiteral("Written last: the unit answers at the file's ID afterwards"));
    options->addWidget(allowMoves_);
    options->addWidget(writeId_);
    options->addStretch(1);
    column->addLayout(options);
    auto* buttons = new QHBoxLayout;
    saveTextBut_ = Button(QStringLiteral("Save..."), "SaveComparisonBut", w);
    saveTextBut_->setToolTip(QStringLiteral("Save the list as text"));
    restoreBut_ = Button(QStringLiteral("Restore"), "RestoreBut", w);
    restoreBut_->setToolTip(QStringLiteral("Write the settings that differ to the unit"));
    cancelBut_ = Button(QStringLiteral("Cancel"), "ComparisonCancelBut", w);
    auto* close = Button(QStringLiteral("Close"), "ComparisonCloseBut", w);
    buttons->addWidget(saveTextBut_);
    buttons->addStretch(1);
    buttons->addWidget(restoreBut_);
    buttons->addWidget(cancelBut_);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(saveTextBut_, &QPushButton::clicked, this, &UnitFiles::SaveComparisonText);
    connect(restoreBut_, &QPushButton::clicked, this, [this] {
        if (!busy_) Restore();
    });
    connect(cancelBut_, &QPushButton::clicked, this, [this] {
        if (reading_) reading_->Cancel();
    });
    connect(close, &QPushButton::clicked, w, &QWidget::close);
    comparison_ = w;
}

QCoro::Task<std::optional<fleet::UnitSettings>> UnitFiles::ReadUnit(const QString& title) {
    fleet::SettingsReader reader(link_);
    reading_ = &reader;
    progress_->setValue(0);
    progress_->show();
    stepLabel_->show();
    cancelBut_->setEnabled(true);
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
    if (!comparison_) co_return std::nullopt;
    cancelBut_->setEnabled(false);
    stepLabel_->clear();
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
    restoreBut_->setEnabled(false);
    comparison_->show();
    comparison_->raise();
    unit_ = co_await ReadUnit(title);
    if (unit_ && comparison_) {
        const auto rows = fleet::Compare(*file_, *unit_);
        ShowRows(rows);
        comparisonText_ = fleet::ComparisonText(rows, fileName_);
        saveTextBut_->setEnabled(true);
        const int n = fleet::CountDifferences(rows);
        summary_->setText(n == 0 ? QStringLiteral("No differences.")
                                 : QStringLiteral("%1 %2.").arg(n).arg(n == 1 ? QStringLiteral("difference")
                                                                              : QStringLiteral("differences")));
        restoreBut_->setEnabled(restore && n > 0);
    }
    End();
}

void UnitFiles::ShowRows(const std::vector<fleet::Difference>& rows) {
    table_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("File"), QStringLiteral("Unit"),
                                       QStringLiteral("")});
    table_->setRowCount(int(rows.size()));
    QFont bold = table_->font();
    bold.setBold(true);
    for (int i = 0; i < int(rows.size()); ++i) {
        const auto& r = rows[std::size_t(i)];
        const QString cells[4] = {r.caption, r.fileText, r.unitText,
                                  r.differs ? QStringLiteral("differs") : QString()};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) item->setToolTip(r.key);
            if (r.differs) item->setFont(bold);
            table_->setItem(i, c, item);
        }
    }
}

QCoro::Task<> UnitFiles::Restore() {
    if (!file_ || !unit_ || !comparison_) co_return;
    fleet::RestoreOptions options;
    options.factoryUnlocked = view_.factoryUnlocked && view_.factoryUnlocked();
    options.allowMoves = allowMoves_->isChecked();
    options.writeIdentity = writeId_->isChecked();
    const fleet::RestorePlan plan = fleet::PlanRestore(*file_, *unit_, options);
    if (plan.writes.empty()) {
        summary_->setText(QStringLiteral("Nothing to write: %1 differing settings are left out (see the list).")
                              .arg(plan.leftOut.size()));
        co_return;
    }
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

void UnitFiles::ShowReport(const fleet::RestoreReport& report) {
    table_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("File"), QStringLiteral("Unit now"),
                                       QStringLiteral("Result")});
    // What needs the operator's eye first: what did not take or was not written.
    std::vector<const fleet::RestoreLine*> lines;
    for (const auto& l : report.lines) lines.push_back(&l);
    auto rank = [](fleet::Outcome o) {
        switch (o) {
        case fleet::Outcome::DidNotTake:
        case fleet::Outcome::NoAnswer:
            return 0;
        case fleet::Outcome::NotWritten:
            return 1;
        case fleet::Outcome::Took:
        case fleet::Outcome::Written:
            return 2;
        case fleet::Outcome::Unchanged:
            return 3;
        }
        return 3;
    };
    std::stable_sort(lines.begin(), lines.end(), [&](auto* a, auto* b) { return rank(a->outcome) < rank(b->outcome); });
    table_->setRowCount(int(lines.size()));
    QFont bold = table_->font();
    bold.setBold(true);
    QString text;
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto& l = *lines[std::size_t(i)];
        QString result = fleet::OutcomeText(l.outcome);
        if (!l.reason.isEmpty()) result += QStringLiteral(": ") + l.reason;
        const QString cells[4] = {l.caption, l.fileText, l.unitText, result};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) item->setToolTip(l.key);
            if (rank(l.outcome) < 2) item->setFont(bold);
            table_->setItem(i, c, item);
        }
    }
    comparisonText_ = report.Text();
    QString s = QStringLiteral("%1 frames written. %2 settings took, %3 did not, %4 unanswered, %5 not written.")
                    .arg(report.framesWritten)
                    .arg(report.Count(fleet::Outcome::Took))
                    .arg(report.Count(fleet::Outcome::DidNotTake))
                    .arg(report.Count(fleet::Outcome::NoAnswer))
                    .arg(report.Count(fleet::Outcome::NotWritten));
    if (!report.error.isEmpty()) s += QLatin1Char(' ') + report.error + QLatin1Char('.');
    summary_->setText(s);
}

void UnitFiles::SaveComparisonText() {
    auto* dialog = new QFileDialog(comparison_, QStringLiteral("Save Comparison"), QString(),
                                   QStringLiteral("Text (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("ComparisonSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QSaveFile out(path);
        const QByteArray bytes = comparisonText_.toUtf8();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            messages_.Warning(comparison_, QStringLiteral("Could Not Save The Comparison"),
                              QStringLiteral("%1 could not be written: %2").arg(path, out.errorString()));
    });
    dialog->open();
}

void UnitFiles::BuildFinder() {
    if (finder_) return;
    auto* w = new QWidget(view_.window, Qt::Window);
    w->setObjectName(QStringLiteral("FindUnits"));
    w->setWindowTitle(QStringLiteral("Find Units"));
    w->resize(420, 360);
    auto* column = new QVBoxLayout(w);
    auto* what = new QLabel(QStringLiteral("Every address 1..99 of the line, polled once:"), w);
    column->addWidget(what);
    findProgress_ = new QProgressBar(w);
    findProgress_->setObjectName(QStringLiteral("FindUnitsProgress"));
    findProgress_->setAccessibleName(QStringLiteral("Addresses polled"));
    column->addWidget(findProgress_);
    found_ = new QListWidget(w);
    found_->setObjectName(QStringLiteral("FoundUnitsList"));
    found_->setAccessibleName(QStringLiteral("Units that answered"));
    found_->setToolTip(QStringLiteral("Address, controller model and firmware; double-click one to talk to it"));
    found_->setAccessibleDescription(found_->toolTip());
    found_->setFont(FixedPitchFont());
    column->addWidget(found_, 1);
    findSummary_ = new QLabel(w);
    findSummary_->setObjectName(QStringLiteral("FindUnitsSummary"));
    column->addWidget(findSummary_);
    auto* buttons = new QHBoxLayout;
    useBut_ = Button(QStringLiteral("Use"), "UseUnitBut", w);
    useBut_->setToolTip(QStringLiteral("Talk to the chosen unit: sets the unit ID and starts"));
    findCancelBut_ = Button(QStringLiteral("Cancel"), "FindUnitsCancelBut", w);
    auto* again = Button(QStringLiteral("Find Again"), "FindAgainBut", w);
    buttons->addWidget(again);
    buttons->addStretch(1);
    buttons->addWidget(useBut_);
    buttons->addWidget(findCancelBut_);
    column->addLayout(buttons);
    connect(useBut_, &QPushButton::clicked, this, &UnitFiles::UseFound);
    connect(found_, &QListWidget::itemActivated, this, [this] { UseFound(); });
    connect(findCancelBut_, &QPushButton::clicked, this, [this] {
        if (finding_) finding_->Cancel();
        else if (finder_) finder_->close();
    });
    connect(again, &QPushButton::clicked, this, [this] {
        if (!busy_) Find();
    });
    finder_ = w;
}

void UnitFiles::FindUnits() {
    if (busy_) return;
    BuildFinder();
    finder_->show();
    finder_->raise();
    Find();
}

QCoro::Task<> UnitFiles::Find() {
    busy_ = true;
    found_->clear();
    useBut_->setEnabled(false);
    findCancelBut_->setText(QStringLiteral("Cancel"));
    findSummary_->setText(QStringLiteral("Looking..."));
    // Offline, the port Start would open is opened for the search alone.
    bool opened = false;
    if (!link_.IsOpen()) {
        const QString device = view_.device ? view_.device() : QString();
        const qint32 baud = view_.baud ? view_.baud() : 9600;
        const bool open = co_await link_.Port().OpenAsync(device, baud);
        if (!open) {
            if (findSummary_) findSummary_->setText(QStringLiteral("Could not open %1: %2").arg(device, link_.Port().ErrorString()));
            End();
            co_return;
        }
        opened = true;
        link_.StartPolling();
    }
    fleet::UnitFinder finder(link_);
    finding_ = &finder;
    QPointer<QProgressBar> bar = findProgress_;
    finder.SetProgress([bar](int done, int total) {
        if (!bar) return;
        bar->setMaximum(total);
        bar->setValue(done);
    });
    const auto units = co_await finder.Find();
    finding_ = nullptr;
    if (opened) link_.Close();
    if (finder_) {
        for (const auto& u : units) {
            auto* item = new QListWidgetItem(
                QStringLiteral("%1  %2  %3").arg(u.address, 2).arg(u.controller, -8).arg(u.firmware), found_);
            item->setData(Qt::UserRole, u.address);
        }
        if (!units.empty()) found_->setCurrentRow(0);
        useBut_->setEnabled(!units.empty());
        findCancelBut_->setText(QStringLiteral("Close"));
        findSummary_->setText(finder.Cancelled() ? QStringLiteral("Stopped: %1 found so far.").arg(units.size())
                              : units.empty()    ? QStringLiteral("No unit answered.")
                              : units.size() == 1 ? QStringLiteral("1 unit answered.")
                                                  : QStringLiteral("%1 units answered.").arg(units.size()));
    }
    End();
}

void UnitFiles::UseFound() {
    if (busy_ || !found_) return;
    const QListWidgetItem* item = found_->currentItem();
    if (!item) return;
    const int address = item->data(Qt::UserRole).toInt();
    finder_->close();
    if (view_.useUnit) view_.useUnit(address);
}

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
        QObject::connect(a, &QAction::triggered, &files, i.handler);
    }
}

}  // namespace kvx
