#pragma once
// The controls of the "Tours" page, built into the page's section: the tour
// selection, the tour list and the preset list with their column headings, the
// insert modes, the dwell, the end-of-move camera choice and the buttons. Only
// construction lives here; the Tours feature gives them their behaviour.

#include <array>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace kvx {

struct TourPage {
    QGroupBox* TourSelFrame = nullptr;
    std::array<QRadioButton*, 3> TourSel{};
    QButtonGroup* tourSelGroup = nullptr;
    QListWidget* ScriptList = nullptr;
    QLabel* loadProgress = nullptr;  // "Loading Tour 2: 12 of 64" while a tour is read
    QListWidget* ScriptPreList = nullptr;
    std::array<QRadioButton*, 3> Option1{};  // Append, Insert, Replace
    QButtonGroup* modeGroup = nullptr;
    QScrollBar* WaitScroll = nullptr;
    QLabel* dwellCaption = nullptr;  // Label2(22)
    QGroupBox* VideoFrame = nullptr;
    std::array<QRadioButton*, 3> CamSel{};
    QCheckBox* VBlankCheck = nullptr;
    QPushButton* ClearScriptBut = nullptr;
    QPushButton* ExecScriptBut = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label23 = nullptr;
    QPushButton* TourHelpBut = nullptr;
    // The camera-2 and video column headings: Label2(50) "Cam", Label2(51)
    // "Blank", Label2(52) "Z2", Label2(53) "F2".
    std::array<QLabel*, 4> cameraHeadings{};
};

TourPage BuildTourPage(QWidget* section);

}  // namespace kvx
