/*
 * Builds the analyzer window and moves data into it at two speeds. Arriving lines go straight into
 * state_ without touching a widget, while a timer that runs only when the window is visible copies
 * changed lines, new history rows and the frame count to the screen. Showing the window does one
 * full catch-up first. The filter boxes and the pause box act on model_, whose filter also decides
 * what a save writes. Everything reads the caller's FrameHistory by reference.
 */
#include "analyzer/data_watch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBuffer>
#include <QTimer>
#include <QVBoxLayout>

#include "analyzer/analyzer_log.h"
#include "analyzer/history_list.h"
#include "codec/command_code.h"
#include "widgets/controls.h"
#include "widgets/regular_file.h"
#include "widgets/secondary_window.h"
#include "widgets/spin_button.h"

namespace kvx {

namespace {

// The families are tried in order; the condensed stretch asks for a narrow face even where the
// last, general one is used.
QFont NarrowFont() {
    QFont f;
    f.setFamilies({QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
                   QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    f.setStretch(QFont::Condensed);
    return f;
}

QLineEdit* LineBox(const QString& name, const QString& text, const QString& accessibleName, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);  // the next line would overwrite an edit anyway
    box->setFont(NarrowFont());
    box->setAccessibleName(accessibleName);
    box->setMinimumWidth(420);
    return box;
}

QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

// The history is held by reference and also handed to model_, so it must outlive the window.
DataWatch::DataWatch(const FrameHistory& history, QWidget* parent)
    : QWidget(parent, Qt::Window), history_(history), model_(history) {
    setObjectName(QStringLiteral("DataWatch"));
    setWindowTitle(QStringLiteral("Protocol Analyzer"));
    MakeSecondaryWindow(*this);

    auto* grid = new QGridLayout;
    // The boxes start with the state's initial texts, which are version 0 and so agree with the
    // zeros in shown_. ShowState therefore leaves them alone until a first line arrives.
    txData_ = LineBox(QStringLiteral("TXData"), state_.TXData.Text(), QStringLiteral("Last frame sent"), this);
    rxData_ = LineBox(QStringLiteral("RXData"), state_.RXData.Text(), QStringLiteral("Last reply received"), this);
    capTxData_ = LineBox(QStringLiteral("CapTXData"), state_.CapTXData.Text(), QStringLiteral("Captured frame sent"), this);
    capRxData_ = LineBox(QStringLiteral("CapRXData"), state_.CapRXData.Text(), QStringLiteral("Captured reply"), this);
    grid->addWidget(Caption(QStringLiteral("Label1"), QStringLiteral("TX"), this), 0, 0);
    grid->addWidget(txData_, 0, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("Label2"), QStringLiteral("RX"), this), 1, 0);
    grid->addWidget(rxData_, 1, 1, 1, 3);

    spinButton1_ = new SpinButton(this);
    spinButton1_->setObjectName(QStringLiteral("SpinButton1"));
    spinButton1_->setToolTip(QStringLiteral("Select A Command Number To Capture For Review"));
    spinButton1_->setAccessibleName(QStringLiteral("Capture command number"));
    label5_ = Caption(QStringLiteral("Label5"), state_.Label5, this);
    // Room for two wide letters keeps the caption beside it from shifting as codes such as "31"
    // and "9F" alternate.
    label5_->setMinimumWidth(label5_->fontMetrics().horizontalAdvance(QStringLiteral("WW")));
    auto* label6 = Caption(QStringLiteral("Label6"), QStringLiteral("< Capture Command Number"), this);
    grid->addWidget(spinButton1_, 2, 1, Qt::AlignLeft);
    auto* codeRow = new QHBoxLayout;
    codeRow->addWidget(label5_);
    codeRow->addWidget(label6);
    codeRow->addStretch(1);
    grid->addLayout(codeRow, 2, 2, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Label4"), QStringLiteral("TX"), this), 3, 0);
    grid->addWidget(capTxData_, 3, 1, 1, 3);
    grid->addWidget(Caption(QStringLiteral("Label3"), QStringLiteral("RX"), this), 4, 0);
    grid->addWidget(capRxData_, 4, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    connect(spinButton1_, &SpinButton::spinUp, this, [this] { SpinButton1Up(); });
    connect(spinButton1_, &SpinButton::spinDown, this, [this] { SpinButton1Down(); });

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    // The stretch gives the history all spare height, while the line boxes keep theirs.
    column->addWidget(BuildHistory(), 1);

    // The timer is only set up here; showEvent starts it and hideEvent stops it, so a hidden
    // window does no periodic work.
    refresh_ = new QTimer(this);
    refresh_->setInterval(kRefreshMs);
    connect(refresh_, &QTimer::timeout, this, &DataWatch::RefreshHistory);
    resize(900, 600);
}

// Called once from the constructor. It fills in the member pointers that ApplyFilter and
// RefreshHistory use without a null check, so it must run before either can.
QWidget* DataWatch::BuildHistory() {
    auto* group = new QGroupBox(QStringLiteral("History"), this);
    group->setObjectName(QStringLiteral("HistoryGroup"));
    auto* controls = new QHBoxLayout;

    codeFilter_ = new QComboBox(group);
    codeFilter_->setObjectName(QStringLiteral("HistoryCode"));
    codeFilter_->setToolTip(QStringLiteral("Show only frames with this command code"));
    codeFilter_->setAccessibleName(QStringLiteral("Code filter"));
    // The item data carries the choice: -1 stands for no restriction and cannot clash with a code,
    // which lies between 0 and 255. ApplyFilter reads it back.
    codeFilter_->addItem(QStringLiteral("All codes"), -1);
    // Upper case is applied before the name goes in, so only the digits change: 0x9b becomes "9B
    // %2" and then "9B" with the name in its own spelling. The name is passed with its length, so
    // it need not end in a zero byte.
    for (const auto& info : CommandCatalogue())
        codeFilter_->addItem(QStringLiteral("%1 %2")
                                 .arg(+info.code, 2, 16, QLatin1Char('0'))
                                 .toUpper()
                                 .arg(QString::fromLatin1(info.name.data(), qsizetype(info.name.size()))),
                             int(+info.code));
    directionFilter_ = new QComboBox(group);
    directionFilter_->setObjectName(QStringLiteral("HistoryDirection"));
    directionFilter_->setToolTip(QStringLiteral("Show frames sent, received or both"));
    directionFilter_->setAccessibleName(QStringLiteral("Direction filter"));
    directionFilter_->addItem(QStringLiteral("TX and RX"), -1);
    directionFilter_->addItem(QStringLiteral("TX"), int(FrameDirection::Tx));
    directionFilter_->addItem(QStringLiteral("RX"), int(FrameDirection::Rx));
    pause_ = new QCheckBox(QStringLiteral("Pause"), group);
    pause_->setObjectName(QStringLiteral("HistoryPause"));
    pause_->setToolTip(QStringLiteral("Hold the list still; frames are still recorded"));
    save_ = Button(group, "HistorySave", QStringLiteral("Save..."),
                   QStringLiteral("Save the listed frames to a text or CSV file"));
    count_ = new QLabel(group);
    count_->setObjectName(QStringLiteral("HistoryCount"));
    controls->addWidget(codeFilter_);
    controls->addWidget(directionFilter_);
    controls->addWidget(pause_);
    controls->addStretch(1);
    controls->addWidget(count_);
    controls->addWidget(save_);

    // One fixed-pitch line per frame under a heading of the same widths. A
    // list of uniform rows keeps no per-row geometry, so following 100,000 rows
    // costs a repaint of the visible ones and nothing per row.
    const QFont fixed = FixedPitchFont();
    view_ = new HistoryList(model_, group);
    view_->setObjectName(QStringLiteral("HistoryView"));
    view_->setAccessibleName(QStringLiteral("Frame history"));
    view_->setToolTip(QStringLiteral("The last frames sent and received"));
    view_->setAccessibleDescription(view_->toolTip());
    view_->setFont(fixed);
    view_->SetHeading(HistoryModel::HeaderLine());
    // The chosen row in full, to copy from (and for screen readers).
    frame_ = new QLineEdit(group);
    frame_->setObjectName(QStringLiteral("HistoryFrame"));
    frame_->setReadOnly(true);
    frame_->setFont(fixed);
    frame_->setAccessibleName(QStringLiteral("Chosen frame"));
    frame_->setPlaceholderText(QStringLiteral("Click a frame to see it here"));
    // A row without a record clears the box. The text is a copy, so it stays readable after the
    // frame itself has been dropped from the history.
    connect(view_, &HistoryList::currentChanged, this, [this](int row) {
        const auto r = model_.Row(row);
        frame_->setText(r ? HistoryModel::LineText(*r).trimmed() : QString());
    });

    // Connected only after both boxes are filled: adding the first item already changes the
    // current index, and ApplyFilter would then run with directionFilter_ still null.
    connect(codeFilter_, &QComboBox::currentIndexChanged, this, &DataWatch::ApplyFilter);
    connect(directionFilter_, &QComboBox::currentIndexChanged, this, &DataWatch::ApplyFilter);
    // The refresh makes the change show at once instead of at the next tick, up to 200 ms later.
    connect(pause_, &QCheckBox::toggled, this, [this](bool paused) {
        model_.SetPaused(paused);
        RefreshHistory();
    });
    connect(save_, &QPushButton::clicked, this, &DataWatch::OpenSaveDialog);

    auto* layout = new QVBoxLayout(group);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);
    layout->addWidget(frame_);
    return group;
}

// The boxes catch up on the next refresh tick: one repaint of the window for
// all that changed, however many lines came in between.
void DataWatch::SetTXData(std::span<const std::uint8_t> entries) { state_.OnTxLine(entries); }

// The result of the capture test is not needed here, as the state has already stored the captured
// line.
void DataWatch::SetRXData(std::span<const std::uint8_t> entries) { state_.OnRxLine(entries); }

// The label is set directly so that the spin button responds without waiting for a tick. The
// captured boxes keep showing lines of the earlier code until one with the new code comes.
void DataWatch::SpinButton1Up() {
    state_.SpinUp();
    label5_->setText(state_.Label5);
}

void DataWatch::SpinButton1Down() {
    state_.SpinDown();
    label5_->setText(state_.Label5);
}

void DataWatch::ShowState() {
    // Only what changed is formatted and set, so an idle line costs no repaint.
    const auto show = [](QLineEdit* box, const AnalyzerLine& line, std::uint64_t& shown) {
        // Comparing counters avoids formatting a line just to find that it is the same.
        if (shown == line.Version()) return;
        shown = line.Version();
        const QString text = line.Text();
        // A repeated frame raises the version but gives equal text. Skipping setText then keeps
        // the operator's selection and cursor, which it would reset.
        if (box->text() != text) box->setText(text);
    };
    show(txData_, state_.TXData, shown_[0]);
    show(rxData_, state_.RXData, shown_[1]);
    show(capTxData_, state_.CapTXData, shown_[2]);
    show(capRxData_, state_.CapRXData, shown_[3]);
    if (label5_->text() != state_.Label5) label5_->setText(state_.Label5);
}

// While the window was hidden no tick ran, so lines, list and count are all brought up to date
// here before the timer takes over.
void DataWatch::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ShowState();
    model_.Rebuild();
    count_->setText(QStringLiteral("%1 frames").arg(history_.Size()));
    refresh_->start();
}

void DataWatch::hideEvent(QHideEvent* event) {
    refresh_->stop();
    QWidget::hideEvent(event);
}

// The filter is made anew from both boxes each time, so changing one keeps the choice in the
// other. With "All codes" and "TX" only the direction is set and the code stays open.
void DataWatch::ApplyFilter() {
    HistoryFilter filter;
    const int code = codeFilter_->currentData().toInt();
    if (code >= 0) filter.code = std::uint8_t(code);
    const int direction = directionFilter_->currentData().toInt();
    if (direction >= 0) filter.direction = FrameDirection(direction);
    model_.SetFilter(filter);
}

void DataWatch::RefreshHistory() {
    ShowState();
    model_.Refresh();  // the list follows the newest rows while it is at its end
    // This counts all frames held, not the rows that pass the filter.
    const QString count = QStringLiteral("%1 frames").arg(history_.Size());
    if (count_->text() != count) count_->setText(count);
}

// The extension decides in any letter case, so "log.CSV" gives CSV and "log" gives text.
bool DataWatch::SaveHistory(const QString& path) {
    const HistoryFormat format =
        path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? HistoryFormat::Csv : HistoryFormat::Text;
    // The history goes to a new file beside the name, which then takes the
    // name's place; a pipe or device under the name is refused, not replaced.
    QBuffer text;
    // The whole output is built in memory first, so a formatting failure leaves the disk
    // untouched.
    text.open(QIODevice::WriteOnly | QIODevice::Text);
    QString why;
    const bool ok = WriteHistory(history_, model_.Filter(), format, text) && SaveRegularFile(path, text.data(), &why);
    if (!ok) {
        // SaveRegularFile is the one that receives why, and it does not run when formatting fails,
        // so the reason is still empty in that case.
        if (why.isEmpty()) why = QStringLiteral("the history could not be formatted");
        qCWarning(lcAnalyzer).noquote() << "history not saved to" << path << "-" << why;
        emit historySaveFailed(path, why);
    }
    return ok;
}

void DataWatch::OpenSaveDialog() {
    // Opened, not exec'd: the poll and the list go on while the operator chooses.
    auto* dialog = new QFileDialog(this, QStringLiteral("Save History"), QString(),
                                   QStringLiteral("Text files (*.txt);;CSV files (*.csv)"));
    dialog->setObjectName(QStringLiteral("HistorySaveDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Each click makes a new dialog that deletes itself when closed, so no pointer to it is kept.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A name typed without an extension gets the one of the chosen filter, and SaveHistory picks
    // the format from it: "log" under the CSV filter becomes "log.csv" and is written as CSV.
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
        dialog->setDefaultSuffix(filter.contains(QStringLiteral("csv")) ? QStringLiteral("csv") : QStringLiteral("txt"));
    });
    // filterSelected reports only a change of filter, so the suffix for the initial one is set by
    // hand.
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { SaveHistory(path); });
    dialog->open();
}

}  // namespace kvx
