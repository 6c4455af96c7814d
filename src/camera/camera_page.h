#pragma once
// The "Camera Config" frame of the "Camera" page holds the port settings of
// the camera links and the cameras' power and auxiliary outputs, row by row per
// camera. Whichever of the two features is built first makes the frame at the
// top of its section, so the layout does not depend on the order.

#include <array>

class QGridLayout;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace kvx {

namespace camera_config {
// Columns of the frame's grid.
enum Column { kRowLabel = 0, kBaud, kFormat, kLevel, kTimeout, kTimeoutSpin, kPower, kAux1, kAux2, kColumns };
// Rows: the headings, camera 1, camera 2, the buttons, the one-camera note.
enum Row { kHeadings = 0, kCamera1, kCamera2, kButtons, kNote };
}  // namespace camera_config

struct CameraConfigFrame {
    QGroupBox* frame = nullptr;
    QGridLayout* grid = nullptr;
    // The row captions Label2(49) "1" and Label2(56) "2".
    std::array<QLabel*, 2> rowLabels{};
};

// The section's column layout, made on first use.
QVBoxLayout* SectionColumn(QWidget* section);
// The frame in `section`, made at the top of its column on first use.
CameraConfigFrame ConfigFrameIn(QWidget* section);

}  // namespace kvx
