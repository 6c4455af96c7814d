// The comparison window of UnitFiles: the file's value and the unit's, setting
// by setting, then what a restore did; and the list saved as text.
#include "ui/unit_files.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "fleet/settings_reader.h"
#include "fleet/settings_restore.h"
#include "widgets/controls.h"
#include "widgets/messages.h"

namespace kvx {

// Builds the comparison window once, fills its table and saves the result as text. The same
// four-column table serves two views: ShowRows lists the file's values beside the unit's, and
// ShowReport replaces them with the outcome of a restore, problems first. Each view sets its own
// headings and row count, so either can follow the other. ShowReport also stores the report's text
// in comparisonText_, which SaveComparisonText writes to the file the user picks. The widgets are
// members made here, so this must run before either view is filled.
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
    // The table alone has a stretch factor in this column, so it takes the spare height when the
    // window grows.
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
    saveTextBut_ = Button(w, "SaveComparisonBut", QStringLiteral("Save..."));
    saveTextBut_->setToolTip(QStringLiteral("Save the list as text"));
    restoreBut_ = Button(w, "RestoreBut", QStringLiteral("Restore"));
    restoreBut_->setToolTip(QStringLiteral("Write the settings that differ to the unit"));
    cancelBut_ = Button(w, "ComparisonCancelBut", QStringLiteral("Cancel"));
    auto* close = Button(w, "ComparisonCloseBut", QStringLiteral("Close"));
    buttons->addWidget(saveTextBut_);
    buttons->addStretch(1);
    buttons->addWidget(restoreBut_);
    buttons->addWidget(cancelBut_);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(saveTextBut_, &QPushButton::clicked, this, &UnitFiles::SaveComparisonText);
    connect(restoreBut_, &QPushButton::clicked, this, [this] {
        // A click while busy_ is set is dropped, so a restore cannot start in the middle of other
        // work.
        if (!busy_) Restore();
    });
    connect(cancelBut_, &QPushButton::clicked, this, [this] {
        // reading_ is set only while there is something to cancel; without it the click does
        // nothing.
        if (reading_) reading_->Cancel();
    });
    // Closing hides the window and deletes nothing, so the table and labels can still be filled
    // and shown again.
    connect(close, &QPushButton::clicked, w, &QWidget::close);
    // Set last, once every member widget exists; the test at the top relies on it to mean a
    // complete window.
    comparison_ = w;
}

// Shows one table row for each difference record, in the order given. Rows that are equal are
// listed too, with an empty last cell and the normal font, so the user sees the whole comparison.
void UnitFiles::ShowRows(const std::vector<fleet::Difference>& rows) {
    // The headings are set again because ShowReport may have changed the last two.
    table_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("File"), QStringLiteral("Unit"),
                                       QStringLiteral("")});
    // Setting the count drops surplus rows from an earlier, longer list; the cells that remain are
    // replaced below.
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
            // The table takes ownership of the item and deletes the one that stood in this cell.
            table_->setItem(i, c, item);
        }
    }
}

// Replaces the comparison with the result of a restore: sorted rows, the text to save and a
// summary line. The report itself is not changed.
void UnitFiles::ShowReport(const fleet::RestoreReport& report) {
    table_->setHorizontalHeaderLabels({QStringLiteral("Setting"), QStringLiteral("File"), QStringLiteral("Unit now"),
                                       QStringLiteral("Result")});
    // What needs the operator's eye first: what did not take or was not written.
    std::vector<const fleet::RestoreLine*> lines;
    // Pointers are sorted instead of the lines; they point into the report, which outlives this
    // call.
    for (const auto& l : report.lines) lines.push_back(&l);
    // The lower the rank, the higher the row. Ranks 0 and 1 are the ones that need attention and
    // are also drawn bold below.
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
        // Reached only for a value outside the cases above, which then sorts with the unchanged
        // settings.
        return 3;
    };
    // A stable sort keeps the report's order within a rank: Unchanged A, NoAnswer B, Took C,
    // NotWritten D, NoAnswer E becomes B, E, D, C, A.
    std::stable_sort(lines.begin(), lines.end(), [&](auto* a, auto* b) { return rank(a->outcome) < rank(b->outcome); });
    table_->setRowCount(int(lines.size()));
    QFont bold = table_->font();
    bold.setBold(true);
    QString text;
    for (int i = 0; i < int(lines.size()); ++i) {
        const auto& l = *lines[std::size_t(i)];
        QString result = fleet::OutcomeText(l.outcome);
        // The reason follows the outcome after a colon; without a reason the outcome stands alone.
        if (!l.reason.isEmpty()) result += QStringLiteral(": ") + l.reason;
        const QString cells[4] = {l.caption, l.fileText, l.unitText, result};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 0) item->setToolTip(l.key);
            if (rank(l.outcome) < 2) item->setFont(bold);
            table_->setItem(i, c, item);
        }
    }
    // Taken from the report and not from the cells, so a later save does not depend on what the
    // table shows.
    comparisonText_ = report.Text();
    // Written and Unchanged have no figure here, so the counts need not add up to the number of
    // rows: six that took, one unanswered and three unchanged make ten rows but a sum of seven.
    QString s = QStringLiteral("%1 frames written. %2 settings took, %3 did not, %4 unanswered, %5 not written.")
                    .arg(report.framesWritten)
                    .arg(report.Count(fleet::Outcome::Took))
                    .arg(report.Count(fleet::Outcome::DidNotTake))
                    .arg(report.Count(fleet::Outcome::NoAnswer))
                    .arg(report.Count(fleet::Outcome::NotWritten));
    if (!report.error.isEmpty()) s += QLatin1Char(' ') + report.error + QLatin1Char('.');
    summary_->setText(s);
}

// Opens the file dialog and returns at once; the writing happens in the handler when a file is
// chosen. The text is read at that moment, so it is the latest one stored.
void UnitFiles::SaveComparisonText() {
    auto* dialog = new QFileDialog(comparison_, QStringLiteral("Save Comparison"), QString(),
                                   QStringLiteral("Text (*.txt);;All files (*)"));
    dialog->setObjectName(QStringLiteral("ComparisonSaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // The dialog has no owner waiting for it to finish, so it deletes itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        QSaveFile out(path);
        const QByteArray bytes = comparisonText_.toUtf8();
        // QSaveFile writes to a temporary file and replaces the target only in commit. The chain
        // stops at the first failure, a short write included, and an existing file then keeps its
        // old contents.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            messages_.Warning(comparison_, QStringLiteral("Could Not Save The Comparison"),
                              QStringLiteral("%1 could not be written: %2").arg(path, out.errorString()));
    });
    dialog->open();
}

}  // namespace kvx
