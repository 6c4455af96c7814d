/*
 * Builds the page's controls and turns decoded positions and destinations into log lines and
 * statistics. The slots keep the newest values in state_; while monitoring is on, a destination
 * reply first passes state_ and the list's length to the free MoveRecordStep, whose texts then go
 * to the list and labels. The list's length serves as the move counter, so the list and the sums
 * in state_ have to be cleared together. The widgets belong to the section they are built in; the
 * pointers kept here do not own them.
 */
#include "movemon/move_monitor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "status/feature_context.h"
#include "status/status_display.h"
#include "widgets/controls.h"

namespace kvx {

namespace {

// In the order of MoveLine's fields. Build pairs these names with its own table of gaps, so a
// change to the line's layout has to be made in both.
const char* const kColumns[] = {"Pan Des", "Pan Ang", "Pan Diff", "Tilt Des", "Tilt Ang", "Tilt Diff"};

// A value reads as the value; what it is, is its description.
QLabel* Value(const QString& name, const QString& text, const QString& what, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAccessibleDescription(what);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for nine characters, so that the columns hold still as a number grows from "0.00" to
    // something like "12345.678".
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
    return label;
}

}  // namespace

MoveMonitor::MoveMonitor(QWidget* section, QObject* parent) : QObject(parent) { Build(section); }

// Building comes first, through the other constructor, so the list and labels exist before a
// decoded reply can reach the slots.
MoveMonitor::MoveMonitor(FeatureContext& ctx, QObject* parent)
    : MoveMonitor(ctx.sections.Get(Section::MoveMonitor), parent) {
    connect(&ctx.status, &StatusDisplay::positionDecoded, this, &MoveMonitor::OnPositionDecoded);
    connect(&ctx.status, &StatusDisplay::destinationDecoded, this, &MoveMonitor::OnDestinationDecoded);
}

// The section must not have a layout yet, because the column installs itself as the section's
// layout.
void MoveMonitor::Build(QWidget* section) {
    const QFont fixed = FixedPitchFont();
    auto* column = new QVBoxLayout(section);

    moveList_ = new QListWidget(section);
    moveList_->setObjectName(QStringLiteral("MoveList"));
    moveList_->setFont(fixed);
    moveList_->setUniformItemSizes(true);  // keeps appending cheap with thousands of lines
    moveList_->setAccessibleName(QStringLiteral("Logged moves"));
    moveList_->setToolTip(QStringLiteral("One line per finished move: destination, position reached, difference"));
    moveList_->setAccessibleDescription(moveList_->toolTip());
    // 58 characters: the 54 of a move line and 4 to spare.
    moveList_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(kMoveLineLength + 4, u'0')));
    // As wide as its lines and a scroll bar beside them, however wide the page.
    moveList_->setMaximumWidth(moveList_->minimumWidth() +
                               moveList_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, moveList_));
    moveList_->setMinimumHeight(20 * QFontMetrics(fixed).lineSpacing());

    // One caption over each column, right-aligned over its 8-character field
    // as the numbers are, from where the list's items start their text.
    auto* captions = new QHBoxLayout;
    // The list's frame, then the inset Qt's item drawing gives to text: the style's focus margin
    // and one pixel.
    const int textMargin =
        moveList_->frameWidth() + moveList_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, moveList_) + 1;
    captions->setContentsMargins(textMargin, 0, 0, 0);
    captions->setSpacing(0);
    const QFontMetrics metrics(fixed);
    // Each caption is as wide as its field, on two lines ("Pan" over "Des"), so
    // that neighbours never run together ("Tilt Diff" is wider than its field);
    // the edges are measured from the line's start, so that rounding does not
    // add up along it.
    auto x = [&](int chars) { return metrics.horizontalAdvance(QString(chars, u'0')); };
    // Blank characters before each field, as MoveLine writes them. With 8-character fields the
    // columns start at 0, 9, 18, 28, 37 and 46, and the last one ends at 54, which is
    // kMoveLineLength.
    const int gaps[] = {0, 1, 1, 2, 1, 1};
    int chars = 0;  // where the previous field ends
    for (int i = 0; i < 6; ++i) {
        // For the first tilt column this is the distance from character 26 to character 28.
        if (gaps[i] > 0) captions->addSpacing(x(chars + gaps[i]) - x(chars));
        chars += gaps[i];
        const QString text = QString::fromLatin1(kColumns[i]);
        // Only the visible text is broken in two; the accessible name keeps the one-line form.
        auto* caption = new QLabel(QString(text).replace(u' ', u'\n'), section);
        caption->setAccessibleName(text);
        caption->setFont(fixed);
        caption->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        caption->setFixedWidth(x(chars + kMoveFieldWidth) - x(chars));
        captions->addWidget(caption, 0, Qt::AlignBottom);
        chars += kMoveFieldWidth;
    }
    // Takes up the width left over, so that the captions stay over their fields when the page is
    // wider than the list.
    captions->addStretch(1);
    column->addLayout(captions);
    column->addWidget(moveList_, 1);

    auto* bottom = new QHBoxLayout;
    auto* stats = new QGridLayout;
    stats->addWidget(new QLabel(QStringLiteral("Pan"), section), 0, 1, Qt::AlignRight);
    stats->addWidget(new QLabel(QStringLiteral("Tilt"), section), 0, 2, Qt::AlignRight);
    stats->addWidget(new QLabel(QStringLiteral("Max Deviation"), section), 1, 0);
    stats->addWidget(new QLabel(QStringLiteral("Avg Deviation"), section), 2, 0);
    // The start texts come from the same formatters as later updates, so they already read "0.00"
    // and "0.000".
    label6_ = Value(QStringLiteral("Label6"), MaxDeviationText(0), QStringLiteral("Maximum pan deviation"), section);
    label1_22_ =
        Value(QStringLiteral("Label1(22)"), MaxDeviationText(0), QStringLiteral("Maximum tilt deviation"), section);
    label1_24_ =
        Value(QStringLiteral("Label1(24)"), AverageDeviationText(0), QStringLiteral("Average pan deviation"), section);
    label1_25_ = Value(QStringLiteral("Label1(25)"), AverageDeviationText(0),
                       QStringLiteral("Average tilt deviation"), section);
    stats->addWidget(label6_, 1, 1);
    stats->addWidget(label1_22_, 1, 2);
    stats->addWidget(label1_24_, 2, 1);
    stats->addWidget(label1_25_, 2, 2);
    bottom->addLayout(stats);
    bottom->addStretch(1);

    moveCountLabel_ = new QLabel(QStringLiteral("0 Moves"), section);
    moveCountLabel_->setObjectName(QStringLiteral("MoveCountLabel"));
    moveCountLabel_->setAccessibleDescription(QStringLiteral("Moves logged"));
    moveMonBut_ = Button(section, "MoveMonBut", QStringLiteral("Start Monitor"));
    moveClearBut_ = Button(section, "MoveClearBut", QStringLiteral("Restart"),
                           QStringLiteral("Clears The Movement Monitor List"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(moveCountLabel_);
    buttons->addWidget(moveMonBut_);
    buttons->addWidget(moveClearBut_);
    bottom->addLayout(buttons);
    column->addLayout(bottom);

    connect(moveMonBut_, &QPushButton::clicked, this, &MoveMonitor::MoveMonButClick);
    connect(moveClearBut_, &QPushButton::clicked, this, &MoveMonitor::MoveClearButClick);
}

// Runs whether or not the monitor is on, so that a current position is at hand as soon as it is
// switched on.
void MoveMonitor::OnPositionDecoded(float pan, float tilt) {
    state_.LastPanPosition = pan;
    state_.LastTiltPosition = tilt;
}

// The record has to come before the assignments, as it needs the destination of the move now
// ending. With 10.00 stored and 20.00 arriving, the line shows 10.00, and 20.00 waits for the next
// reply. The destination is stored with the monitor off too, so the first line after switching on
// has one to show.
void MoveMonitor::OnDestinationDecoded(float pan, float tilt) {
    if (state_.MoveMonitorOn) MoveRecordStep();
    state_.LastPanDestination = pan;
    state_.LastTiltDestination = tilt;
}

// The list's length is read before the new line goes in, because the step adds one itself: with 2
// lines present the label becomes "3 Moves". The kvx:: is needed because this method hides the
// free function of the same name.
void MoveMonitor::MoveRecordStep() {
    const MoveRecordTexts t = kvx::MoveRecordStep(state_, moveList_->count());
    moveList_->addItem(t.line);
    // Selecting the new row also brings it into view.
    moveList_->setCurrentRow(moveList_->count() - 1);
    moveCountLabel_->setText(t.count);
    label6_->setText(t.maxPan);
    label1_24_->setText(t.avgPan);
    label1_22_->setText(t.maxTilt);
    label1_25_->setText(t.avgTilt);
}

// The text is taken from the state after the toggle, so the button names what the next click will
// do.
void MoveMonitor::MoveMonButClick() {
    ToggleMoveMonitor(state_);
    moveMonBut_->setText(state_.MoveMonitorOn ? QStringLiteral("Stop Monitor") : QStringLiteral("Start Monitor"));
}

// An empty list makes the next record count as the first. The sums have to return to zero with it,
// since the averages divide them by the number of lines. Monitoring goes on if it was on.
void MoveMonitor::MoveClearButClick() {
    moveList_->clear();
    ClearMoveMonitor(state_);
    label6_->setText(MaxDeviationText(0));
    label1_22_->setText(MaxDeviationText(0));
    label1_24_->setText(AverageDeviationText(0));
    label1_25_->setText(AverageDeviationText(0));
}

}  // namespace kvx
