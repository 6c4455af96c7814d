#pragma once
// Pass-through to the cameras' serial lines on the "Camera" page: per camera a
// TX box (TXBox(i)) typed as hexadecimal or text (HexOp1(i), AscOp1(i)), an
// optional carriage return (CRCheck(i)), the send button (SendBut(i)), and the
// camera control lists (CamTypeBut(i) lists the "*.CCL" files, CamTypeCombo(i)
// loads one and then picks its commands, Label26(i) tells where it stands).
// The hexadecimal choice is shared: the live display shows what the camera
// sends back in the same form.

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

#include "camera/control_list.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvx {

struct FeatureContext;
struct SharedState;
class Link;
class Messages;

class CameraPassThrough : public QObject {
    Q_OBJECT
public:
    explicit CameraPassThrough(FeatureContext& ctx, QObject* parent = nullptr);

    // Where the control lists are looked for, first to last: the user's data
    // folder, the program's own, the system's (DataFolders()) unless set
    // otherwise. A name found in an earlier folder hides the same name later.
    void SetControlListFolders(const QStringList& folders) { folders_ = folders; }
    void SetControlListFolder(const QString& folder) { folders_ = QStringList{folder}; }

    void SendCameraString(int camera);
    void CamTypeButClick(int camera);
    // A choice in CamTypeCombo(camera): a file in file mode, else a command.
    void CamTypeComboChoose(int camera, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Camera {
        QGroupBox* group = nullptr;
        QLineEdit* TXBox = nullptr;
        QPushButton* SendBut = nullptr;
        QFrame* FormatFrame1 = nullptr;
        QRadioButton* HexOp1 = nullptr;
        QRadioButton* AscOp1 = nullptr;
        QCheckBox* CRCheck = nullptr;
        QPushButton* CamTypeBut = nullptr;
        QComboBox* CamTypeCombo = nullptr;
        QLabel* Label26 = nullptr;
        bool CclFileMode = false;
        QStringList files;  // paths of the listed control-list files, in list order
        // Rows of the last file; rows a shorter later file does not reach stay,
        // but only the rows that file filled can be chosen.
        std::array<CclEntry, kCclRows> table{};
        std::size_t rows = 0;
    };

    QGroupBox* BuildCamera(int camera, QWidget* parent);
    void LoadControlList(Camera& c, int index);
    void ApplyOneCameraLayout();

    Link& link_;
    SharedState& shared_;
    Messages& messages_;
    QWidget* window_;
    QStringList folders_;
    std::array<Camera, 2> cams_;
};

}  // namespace kvx
