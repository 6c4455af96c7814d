/*
 * Sends typed text or hexadecimal data to either of two cameras and fills the box from control
 * lists on disk. CamTypeBut puts a camera's combo box in file mode, a chosen file is loaded into
 * that camera's table, and from then on the same combo box offers the commands of the list. A
 * chosen command only sets the format and the TX box; SendCameraString() does the sending. The
 * hexadecimal choice is also kept in the shared state, which the radio buttons update.
 */
#include "camera/camera_pass_through.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "camera/camera_log.h"
#include "camera/camera_page.h"
#include "camera/pass_through.h"
#include "link/link.h"
#include "status/connection_sequence.h"
#include "status/feature_context.h"
#include "status/live_status.h"
#include "widgets/controls.h"
#include "widgets/messages.h"
#include "widgets/program_data.h"
#include "widgets/regular_file.h"

namespace kvx {

namespace {
// Indexed("TXBox", 1) gives "TXBox(1)": object names count from 0, unlike the captions.
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i); }
}  // namespace

CameraPassThrough::CameraPassThrough(FeatureContext& ctx, QObject* parent)
    : QObject(parent),
      link_(ctx.link),
      shared_(ctx.shared),
      messages_(ctx.messages),
      window_(ctx.window),
      folders_(DataFolders()) {
    QWidget* section = ctx.sections.Get(Section::CameraLinks);
    ConfigFrameIn(section);  // the settings frame stays on top whichever feature comes first
    auto* row = new QWidget(section);
    row->setObjectName(QStringLiteral("CameraPassThroughRow"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 2; ++i) h->addWidget(BuildCamera(i, row), 1);
    SectionColumn(section)->addWidget(row);
    connect(&ctx.connection, &ConnectionSequence::oneCameraLayout, this, &CameraPassThrough::ApplyOneCameraLayout);
}

// Builds one camera's controls, stores them in cams_[i] and connects them. The lambdas capture the
// index and look the camera up in cams_ when they run.
QGroupBox* CameraPassThrough::BuildCamera(int i, QWidget* parent) {
    Camera& c = cams_[std::size_t(i)];
    const QString n = QString::number(i + 1);
    c.group = new QGroupBox("Cam " + n + " Pass-Through", parent);
    auto* g = new QGridLayout(c.group);

    c.TXBox = new QLineEdit(QStringLiteral("Outgoing"), c.group);
    c.TXBox->setObjectName(Indexed("TXBox", i));
    c.TXBox->setToolTip(QStringLiteral("Enter TX Data Here, Double-click to Clear"));
    c.TXBox->setAccessibleName("Cam " + n + " outgoing data");
    // QLineEdit has no double-click signal, so eventFilter() watches for it.
    c.TXBox->installEventFilter(this);

    // Radio buttons exclude each other within one parent. A frame per camera keeps the choice for
    // camera 1 from switching off the one for camera 2.
    c.FormatFrame1 = new QFrame(c.group);
    c.FormatFrame1->setObjectName(Indexed("FormatFrame1", i));
    auto* formats = new QHBoxLayout(c.FormatFrame1);
    formats->setContentsMargins(0, 0, 0, 0);
    c.HexOp1 = new QRadioButton(QStringLiteral("Hex"), c.FormatFrame1);
    c.HexOp1->setObjectName(Indexed("HexOp1", i));
    c.HexOp1->setToolTip(
        QStringLiteral("Data In The TX Box Will Be Parsed and Sent As Two Character Per Byte Hex Data"));
    c.AscOp1 = new QRadioButton(QStringLiteral("ASCII"), c.FormatFrame1);
    c.AscOp1->setObjectName(Indexed("AscOp1", i));
    c.AscOp1->setToolTip(QStringLiteral("Data In The TX Box Will Be Parsed and Sent As ASCII (Text) Data"));
    // Both cameras' groups have the same captions; the names say whose they are.
    c.HexOp1->setAccessibleName("Cam " + n + " Hex");
    c.AscOp1->setAccessibleName("Cam " + n + " ASCII");
    formats->addWidget(c.HexOp1);
    formats->addWidget(c.AscOp1);

    c.CRCheck = new QCheckBox(QStringLiteral("CR"), c.group);
    c.CRCheck->setObjectName(Indexed("CRCheck", i));
    c.CRCheck->setToolTip(QStringLiteral("Append A Carriage Return To A Transmitted ASCII Command"));
    c.CRCheck->setAccessibleName("Cam " + n + " CR");

    c.SendBut = Button(c.group, Indexed("SendBut", i), "TX " + n, QStringLiteral("Parse And Send The TX String"));

    c.CamTypeBut = Button(c.group, Indexed("CamTypeBut", i), "Set Cam " + n + " CCL",
                          QStringLiteral("Load A Camera Control List File"));
    c.CamTypeCombo = new QComboBox(c.group);
    c.CamTypeCombo->setObjectName(Indexed("CamTypeCombo", i));
    c.CamTypeCombo->setToolTip(QStringLiteral("Select A Camera Control List File Or A Camera Command"));
    c.CamTypeCombo->setAccessibleName("Cam " + n + " control list");
    c.CamTypeCombo->setAccessibleDescription(c.CamTypeCombo->toolTip());
    c.CamTypeCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c.CamTypeCombo->setMinimumContentsLength(16);
    c.Label26 = new QLabel(c.group);
    c.Label26->setObjectName(Indexed("Label26", i));
    c.Label26->setTextFormat(Qt::PlainText);
    c.Label26->setWordWrap(true);

    g->addWidget(c.TXBox, 0, 0, 1, 3);
    g->addWidget(c.FormatFrame1, 1, 0);
    g->addWidget(c.CRCheck, 1, 1);
    g->addWidget(c.SendBut, 1, 2);
    g->addWidget(c.CamTypeBut, 2, 0);
    g->addWidget(c.CamTypeCombo, 2, 1, 1, 2);
    g->addWidget(c.Label26, 3, 0, 1, 3);
    g->setColumnStretch(1, 1);

    const auto at = std::size_t(i);
    // Switching formats toggles both buttons, one off and one on; only the one going on acts, so
    // the shared flag is written once per change.
    connect(c.HexOp1, &QRadioButton::toggled, this, [this, at](bool on) {
        if (!on) return;
        shared_.CameraHex[at] = true;
        cams_[at].CRCheck->setChecked(false);
    });
    connect(c.AscOp1, &QRadioButton::toggled, this, [this, at](bool on) {
        if (on) shared_.CameraHex[at] = false;
    });
    // A carriage return only goes with text.
    connect(c.CRCheck, &QCheckBox::toggled, this, [this, at](bool on) {
        // Unchecking the box here emits toggled again, this time with false, which does nothing,
        // so there is no loop.
        if (on && cams_[at].HexOp1->isChecked()) cams_[at].CRCheck->setChecked(false);
    });
    connect(c.SendBut, &QPushButton::clicked, this, [this, i] { SendCameraString(i); });
    connect(c.CamTypeBut, &QPushButton::clicked, this, [this, i] { CamTypeButClick(i); });
    // Activated comes only from the operator's choice, not from setCurrentIndex() or addItem(), so
    // refilling the combo box cannot load a file or pick a command.
    connect(c.CamTypeCombo, &QComboBox::activated, this, [this, i](int index) { CamTypeComboChoose(i, index); });

    // Must come after the connections: the toggled signal is what sets CameraHex to true at the
    // start, in step with the button.
    c.HexOp1->setChecked(true);
    return c.group;
}

// Clears the TX box that was double-clicked. Returning true ends the event there, so the line edit
// does not go on to select a word; other events pass through untouched.
bool CameraPassThrough::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (Camera& c : cams_) {
            if (watched != c.TXBox) continue;
            c.TXBox->clear();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Takes the camera index, 0 or 1. If the text cannot be turned into a command, the operator gets
// the warning, nothing is sent and the box keeps the text for correction. Otherwise the box is
// rewritten with the builder's version of the text before the payload goes out.
void CameraPassThrough::SendCameraString(int camera) {
    Camera& c = cams_[std::size_t(camera)];
    const CameraTransmit t =
        BuildCameraTransmit(c.TXBox->text(), c.HexOp1->isChecked(), c.CRCheck->isChecked(), camera);
    if (!t.ok) {
        messages_.Warning(window_, t.title, t.text);
        return;
    }
    c.TXBox->setText(t.boxText);
    link_.SendCommand(t.payload);
}

// Lists the control files of the folders and switches the combo box to file mode. Row n of the
// combo box must stand for files[n], so both are emptied together here and filled together after
// sorting. The command table is left alone, but file mode keeps it from being used until a file is
// loaded.
void CameraPassThrough::CamTypeButClick(int camera) {
    Camera& c = cams_[std::size_t(camera)];
    c.CclFileMode = true;
    c.CamTypeCombo->clear();
    c.files.clear();
    // Names come only from the folders' own listings, and the file opened is the
    // one listed, so a name can never lead outside them.
    QFileInfoList found;
    QStringList names;
    for (const QString& folder : folders_) {
        for (const QFileInfo& f :
             QDir(folder).entryInfoList({QStringLiteral("*.CCL")}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            if (names.contains(f.fileName())) continue;  // the user's own list of that name wins
            // A pipe or device under a list's name (or a link to one) is no list.
            if (LookAtFile(f.filePath()).kind != FileKind::Regular) continue;
            // The name is taken only after the check, so an entry skipped above does not hide a
            // regular file of the same name in a later folder.
            names << f.fileName();
            found << f;
        }
    }
    // The folders were read one after another, so the joined list needs its own sort. Being
    // stable, it keeps names that differ only in case, such as A.CCL and a.ccl, in folder order.
    std::stable_sort(found.begin(), found.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });
    for (const QFileInfo& f : found) {
        c.files << f.absoluteFilePath();
        c.CamTypeCombo->addItem(f.fileName());
    }
    // Adding the first item to an empty combo box selects it; -1 undoes that, so no file looks
    // chosen.
    c.CamTypeCombo->setCurrentIndex(-1);
    c.CamTypeCombo->setEnabled(!found.isEmpty());
    c.Label26->setText(found.isEmpty() ? QStringLiteral("No CCL Files Found") : QStringLiteral("Select CCL File"));
}

// The index means a file in file mode and a table row otherwise. An index outside the current list
// is ignored: with rows = 3, only 0 to 2 pick a command, even if an earlier, longer list left more
// in the table.
void CameraPassThrough::CamTypeComboChoose(int camera, int index) {
    Camera& c = cams_[std::size_t(camera)];
    if (c.CclFileMode) {
        if (index >= 0 && index < c.files.size()) LoadControlList(c, index);
        return;
    }
    if (index < 0 || std::size_t(index) >= c.rows) return;
    const CclEntry& e = c.table[std::size_t(index)];
    // Only exactly "H" means hexadecimal; other formats, an empty one included, are sent as text.
    // Choosing hexadecimal also clears CR through the toggled handler.
    if (e.Format == QStringLiteral("H")) c.HexOp1->setChecked(true);
    else c.AscOp1->setChecked(true);
    c.TXBox->setText(e.Command);
}

// Reads the file before changing anything, so on failure the combo box stays in file mode with its
// list intact. On success the commands replace the file names, and another file can be chosen only
// after CamTypeBut is pressed again. The index must be valid for files, which the caller checks.
void CameraPassThrough::LoadControlList(Camera& c, int index) {
    const QString path = c.files[index];
    const ControlListResult r = ReadControlList(path);
    if (!r.list) {
        // The file list stays, so another file can be chosen.
        QString why = ControlListProblemText(r.problem, path);
        if (!r.reason.isEmpty()) why += QStringLiteral(": ") + r.reason;
        qCWarning(lcCamera).noquote() << "control list not loaded:" << why;
        // The log gets the full path, the label just the file name.
        c.Label26->setText(ControlListProblemText(r.problem, QFileInfo(path).fileName()));
        c.CamTypeCombo->setCurrentIndex(-1);
        return;
    }
    c.CamTypeCombo->clear();
    c.files.clear();
    c.rows = r.list->entries.size();
    // The table has kCclRows places, so a list may bring no more entries than that. Combo rows and
    // table rows are filled in step, which lets CamTypeComboChoose() use the index directly.
    for (std::size_t row = 0; row < c.rows; ++row) {
        c.table[row] = r.list->entries[row];
        c.CamTypeCombo->addItem(c.table[row].Name);
    }
    c.CamTypeCombo->setCurrentIndex(-1);
    c.CamTypeCombo->setEnabled(c.rows > 0);
    c.Label26->setText(ControlListCaption(*r.list));
    // Switched last, when table, rows and combo box already agree on the new meaning of an index.
    c.CclFileMode = false;
}

// Hides camera 2's group along with its controls. A hidden widget takes no room in the layout, so
// camera 1's group gets the whole row.
void CameraPassThrough::ApplyOneCameraLayout() {
    const Camera& c = cams_[1];
    for (QWidget* w : std::initializer_list<QWidget*>{c.Label26, c.CamTypeBut, c.CamTypeCombo, c.FormatFrame1,
                                                      c.SendBut, c.CRCheck, c.TXBox, c.group})
        w->hide();
}

}  // namespace kvx
