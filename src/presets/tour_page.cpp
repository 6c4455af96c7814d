/*
 * Builds the widgets of the tour page and hands them back in a TourPage; it connects no signals,
 * so behaviour is left to the caller. Small builders each make one block, store its widgets in the
 * shared TourPage and return the block's outer widget, which BuildTourPage places. Both lists come
 * from List() and get their headings from HeadingRow(), which measures the finished list, so a
 * list must exist before its headings. Qt parents own the widgets throughout.
 */
#include "presets/tour_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

#include "widgets/controls.h"

namespace kvx {

namespace {

// The length of the sample line in BuildTourList, trailing space included.
constexpr int kTourLineChars = 32;
// Equals the column where the last field, F2, ends; a wider preset line needs this and the
// headings changed together.
constexpr int kPresetLineChars = 46;
// Rows both lists show at the least; where the page has room they show more,
// at the default window size every preset of the unit's table.
constexpr int kRowsInView = 12;

// Gives a control array element its object name: Indexed("TourSel", 2) is "TourSel(2)".
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

QRadioButton* Option(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

// Makes a list of fixed width: minimum and maximum are both set to the room that `chars`
// characters need. The font is set first because all the sizes below are measured with it.
QListWidget* List(QWidget* parent, const char* name, const QString& accessibleName, const QString& tip, int chars) {
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(ListFont());
    l->setToolTip(tip);
    // Item views do not describe themselves by their tooltip.
    l->setAccessibleName(accessibleName);
    l->setAccessibleDescription(tip);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    // The scroll bar's width is reserved even while none shows, so its appearance does not cover
    // the ends of the lines.
    const int frame = 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    const QFontMetrics metrics(l->font());
    // Zeros stand for any text here, which holds only while the list font is fixed-pitch.
    l->setMinimumWidth(metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))) + frame);
    // As wide as its lines, however wide the page.
    l->setMaximumWidth(l->minimumWidth());
    // With a font 15 pixels high this is 16 * 12 = 192 pixels plus the two frame edges.
    l->setMinimumHeight((metrics.height() + 1) * kRowsInView + 2 * l->frameWidth());
    return l;
}

// The span is half-open: from 0 to 5 covers columns 0 to 4, and a heading that starts at 5 follows
// without a gap.
struct Heading {
    QString name;  // objectName; empty for the headings nobody refers to
    QString text;
    int from;  // first character column it spans (0-based)
    int to;    // one past its last column
    Qt::Alignment align;
};

// A row of headings over a list's character columns. Each column's edges are
// measured on the text itself (a character's advance may be fractional, so the
// columns are not a whole number of pixels wide), from where the items' text
// starts: the list's frame and the item's margin.
QWidget* HeadingRow(QListWidget* list, QWidget* parent, std::initializer_list<Heading> headings,
                    std::vector<QLabel*>* made) {
    // The headings must come in column order. The labels are appended to `made` in that same
    // order, named or not, so with an empty vector a label's index is its place in the list of
    // headings.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    const int indent = list->frameWidth() + list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    layout->setContentsMargins(indent, 0, 0, 0);
    layout->setSpacing(0);
    const QFont font = list->font();
    const QFontMetrics metrics(font);
    // Pixel position of a column's left edge, rounded once from the whole run of text. At 7.4
    // pixels a character, columns 5 and 13 lie at 37 and 96, a width of 59; eight rounded
    // characters of 7 would give 56, and the error would grow along the row.
    auto x = [&metrics](int column) { return metrics.horizontalAdvance(QString(column, QLatin1Char('0'))); };
    int at = 0;  // where the previous heading ends
    for (const Heading& h : headings) {
        // Fills columns that no heading covers; for adjoining spans the two positions are equal
        // and nothing is added.
        if (x(h.from) > at) layout->addSpacing(x(h.from) - at);
        auto* label = new QLabel(h.text, row);
        if (!h.name.isEmpty()) label->setObjectName(h.name);
        label->setFont(font);
        label->setAlignment(h.align | Qt::AlignBottom);
        // Starting at the later of the two edges trims a heading that overlaps the one before it,
        // so its right edge still falls on its column.
        label->setFixedWidth(x(h.to) - std::max(at, x(h.from)));
        at = x(h.to);
        layout->addWidget(label);
        made->push_back(label);
    }
    layout->addStretch(1);
    return row;
}

// No tour is checked here, so until one is chosen the group's checkedId() is -1.
QGroupBox* BuildTourSelection(QWidget* parent, TourPage& p) {
    p.TourSelFrame = new QGroupBox(QStringLiteral("Select A Tour"), parent);
    p.TourSelFrame->setObjectName(QStringLiteral("TourSelFrame"));
    auto* layout = new QHBoxLayout(p.TourSelFrame);
    p.tourSelGroup = new QButtonGroup(p.TourSelFrame);
    for (int i = 0; i < 3; ++i) {
        p.TourSel[std::size_t(i)] =
            Option(p.TourSelFrame, Indexed("TourSel", i), QStringLiteral("Tour %1").arg(i + 1),
                   QStringLiteral("Select To Load And Work With Tour %1").arg(i + 1));
        // The id is the array index, one less than the number shown: id 2 is Tour 3.
        p.tourSelGroup->addButton(p.TourSel[std::size_t(i)], i);
        layout->addWidget(p.TourSel[std::size_t(i)]);
    }
    return p.TourSelFrame;
}

// Ids 0, 1 and 2 mean append, insert and replace. None is checked at first, so a reader of the
// group must handle -1 here too.
QWidget* BuildModes(QWidget* parent, TourPage& p) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    p.modeGroup = new QButtonGroup(box);
    const QString captions[] = {QStringLiteral("Append"), QStringLiteral("Insert"), QStringLiteral("Replace")};
    const QString tips[] = {
        QStringLiteral("Select, Set Dwell, Then Double-Click A Preset To Append It To The Tour"),
        QStringLiteral("Select, Click A Tour Entry, Set Dwell, Then Double-Click A Preset To Insert It Into The Tour"),
        QStringLiteral("Select, Click A Tour Entry, Set Dwell, Then Double-Click A Preset To Replace The Entry In The "
                       "Tour"),
    };
    for (int i = 0; i < 3; ++i) {
        p.Option1[std::size_t(i)] = Option(box, Indexed("Option1", i), captions[i], tips[i]);
        p.modeGroup->addButton(p.Option1[std::size_t(i)], i);
        layout->addWidget(p.Option1[std::size_t(i)]);
    }
    return box;
}

// The caption is fixed text that matches the starting value of 1. It does not follow the scroll
// bar by itself: whoever handles the bar's changes must rewrite it.
QWidget* BuildDwell(QWidget* parent, TourPage& p) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    p.dwellCaption = new QLabel(QStringLiteral("Dwell 1 Sec"), box);
    p.dwellCaption->setObjectName(QStringLiteral("Label2(22)"));
    p.WaitScroll = new QScrollBar(Qt::Horizontal, box);
    p.WaitScroll->setObjectName(QStringLiteral("WaitScroll"));
    // Zero is a valid dwell, and two digits are the most the tour line has to show.
    p.WaitScroll->setRange(0, 99);
    p.WaitScroll->setSingleStep(1);
    p.WaitScroll->setPageStep(10);
    p.WaitScroll->setValue(1);
    p.WaitScroll->setAccessibleName(QStringLiteral("Dwell"));
    p.dwellCaption->setBuddy(p.WaitScroll);
    layout->addWidget(p.dwellCaption);
    layout->addWidget(p.WaitScroll);
    return box;
}

QGroupBox* BuildVideo(QWidget* parent, TourPage& p) {
    p.VideoFrame = new QGroupBox(QStringLiteral("Auto Switch Video Source"), parent);
    p.VideoFrame->setObjectName(QStringLiteral("VideoFrame"));
    auto* layout = new QVBoxLayout(p.VideoFrame);
    // Not stored in the page: the frame owns the group, and the choice is read from the CamSel
    // buttons.
    auto* group = new QButtonGroup(p.VideoFrame);
    const QString captions[] = {QStringLiteral("Default Camera"), QStringLiteral("Camera 1"),
                                QStringLiteral("Camera 2")};
    const QString tips[] = {
        QStringLiteral("Keeps The Currently Selected Camera Online At The End Of The Tour Move"),
        QStringLiteral("Switches To Camera 1 At The End Of The Tour Move"),
        QStringLiteral("Switches To Camera 2 At The End Of The Tour Move"),
    };
    for (int i = 0; i < 3; ++i) {
        p.CamSel[std::size_t(i)] = Option(p.VideoFrame, Indexed("CamSel", i), captions[i], tips[i]);
        group->addButton(p.CamSel[std::size_t(i)], i);
        layout->addWidget(p.CamSel[std::size_t(i)]);
    }
    // One source is checked from the start, and the exclusive group then keeps exactly one
    // checked.
    p.CamSel[0]->setChecked(true);
    // Left out of the button group, so it toggles independently of the camera choice.
    p.VBlankCheck = new QCheckBox(QStringLiteral("Blank Between Moves"), p.VideoFrame);
    p.VBlankCheck->setObjectName(QStringLiteral("VBlankCheck"));
    p.VBlankCheck->setToolTip(QStringLiteral("Blanks The Video During The Tour Move"));
    layout->addWidget(p.VBlankCheck);
    return p.VideoFrame;
}

// The last heading runs to column 35, past the 32 characters of a line, because "Blank" needs five
// columns from 29 and would be cut at 32.
QWidget* BuildTourList(QWidget* parent, TourPage& p) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<QLabel*> labels;
    p.ScriptList = List(box, "ScriptList", QStringLiteral("Tour entries"),
                        QStringLiteral("Single-Click To Select For Insert/Replace, Double-Click To Delete The  Entry "
                                       "From The Tour"),
                        kTourLineChars);
    // Over " 3   Pre  5   10 Secs   1     Y ".
    layout->addWidget(HeadingRow(p.ScriptList, box,
                                 {{QStringLiteral("Label2(21)"), QStringLiteral("Step"), 0, 5, Qt::AlignLeft},
                                  {QStringLiteral("Label2(19)"), QStringLiteral("Preset"), 5, 13, Qt::AlignLeft},
                                  {QStringLiteral("Label2(20)"), QStringLiteral("Dwell"), 13, 22, Qt::AlignLeft},
                                  {QStringLiteral("Label2(50)"), QStringLiteral("Cam"), 22, 29, Qt::AlignLeft},
                                  {QStringLiteral("Label2(51)"), QStringLiteral("Blank"), 29, 35, Qt::AlignLeft}},
                                 &labels));
    // Picked by position: 3 is "Cam" and 4 is "Blank". Adding or reordering headings above means
    // changing these indices.
    p.cameraHeadings[0] = labels[3];
    p.cameraHeadings[1] = labels[4];
    layout->addWidget(p.ScriptList, 1);
    p.loadProgress = new QLabel(box);
    p.loadProgress->setObjectName(QStringLiteral("TourLoadProgress"));
    p.loadProgress->setAccessibleDescription(QStringLiteral("Tour loading progress"));
    layout->addWidget(p.loadProgress);
    return box;
}

// Fills the second half of cameraHeadings; BuildTourList fills the first.
QWidget* BuildPresetList(QWidget* parent, TourPage& p) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    std::vector<QLabel*> labels;
    p.ScriptPreList = List(box, "ScriptPreList", QStringLiteral("Presets for the tour"),
                           QStringLiteral("Select Append/Insert/Replace, Set Dwell, Then Double-Click To Add A Preset "
                                          "To The Tour"),
                           kPresetLineChars);
    // Right-aligned over the preset line's fields, which end at columns 4, 13,
    // 22, 28, 34, 40 and 46.
    const Qt::Alignment right = Qt::AlignRight;
    // "Preset" is the exception to the right alignment: its six letters do not fit the four
    // columns of its field, so it starts at column 0 and borrows two columns from the gap before
    // Pan.
    layout->addWidget(HeadingRow(p.ScriptPreList, box,
                                 {{{}, QStringLiteral("Preset"), 0, 6, Qt::AlignLeft},
                                  {{}, QStringLiteral("Pan"), 6, 13, right},
                                  {{}, QStringLiteral("Tilt"), 13, 22, right},
                                  {{}, QStringLiteral("Z1"), 22, 28, right},
                                  {{}, QStringLiteral("F1"), 28, 34, right},
                                  {QStringLiteral("Label2(52)"), QStringLiteral("Z2"), 34, 40, right},
                                  {QStringLiteral("Label2(53)"), QStringLiteral("F2"), 40, 46, right}},
                                 &labels));
    // Again by position: 5 is "Z2" and 6 is "F2".
    p.cameraHeadings[2] = labels[5];
    p.cameraHeadings[3] = labels[6];
    layout->addWidget(p.ScriptPreList, 1);
    return box;
}

// The captions name tour 1 although no tour is checked yet, so the code that handles the selection
// must keep both in step with it.
QWidget* BuildButtons(QWidget* parent, TourPage& p) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    p.ClearScriptBut =
        Button(row, "ClearScriptBut", QStringLiteral("Clear Tour 1"), QStringLiteral("Clear The Selected Tour"));
    p.ExecScriptBut = Button(row, "ExecScriptBut", QStringLiteral("Execute Tour 1"),
                             QStringLiteral("Execute The Selected Tour-Press Stop To Terminate"));
    p.Command3 = Button(row, "Command3", QStringLiteral("Tour Count"),
                        QStringLiteral("Retrieve Tour Count (255 Indicates A Corrupt Tour)"));
    p.Label23 = new QLabel(row);
    p.Label23->setObjectName(QStringLiteral("Label23"));
    p.Label23->setAccessibleDescription(QStringLiteral("Tour count"));  // it reads as the count
    // Room for four digits, more than the 255 in the tooltip above needs, so the empty label does
    // not grow when a count arrives.
    p.Label23->setMinimumWidth(QFontMetrics(p.Label23->font()).horizontalAdvance(QStringLiteral("0000")));
    p.TourHelpBut = Button(row, "TourHelpBut", QStringLiteral("Tour Help"),
                           QStringLiteral("Display The Tour \"Help\" Window"));
    layout->addWidget(p.ClearScriptBut);
    layout->addWidget(p.ExecScriptBut);
    layout->addWidget(p.Command3);
    layout->addWidget(p.Label23);
    layout->addStretch(1);
    layout->addWidget(p.TourHelpBut);
    return row;
}

}  // namespace

// The section must not have a layout yet, as one is installed on it here. The widgets live under
// the section, so the returned page is of use only as long as the section exists.
TourPage BuildTourPage(QWidget* section) {
    TourPage p;
    auto* column = new QVBoxLayout(section);
    // The choices in a row over the two lists, so the lists get the page's width.
    auto* top = new QHBoxLayout;
    // Aligned to the top so that the frame keeps its own height when the video frame makes the row
    // taller.
    top->addWidget(BuildTourSelection(section, p), 0, Qt::AlignTop);
    auto* entry = new QVBoxLayout;
    entry->addWidget(BuildModes(section, p));
    entry->addWidget(BuildDwell(section, p));
    entry->addStretch(1);
    top->addLayout(entry);
    top->addWidget(BuildVideo(section, p));
    top->addStretch(1);
    column->addLayout(top);
    auto* lists = new QHBoxLayout;
    lists->addWidget(BuildTourList(section, p));
    lists->addWidget(BuildPresetList(section, p));
    // The lists cannot grow wider than their lines, so this stretch takes up the spare width.
    lists->addStretch(1);
    // The only row with a stretch factor, so extra height goes to the lists and shows more
    // entries.
    column->addLayout(lists, 1);
    column->addWidget(BuildButtons(section, p));
    return p;
}

}  // namespace kvx
