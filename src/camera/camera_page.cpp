/*
 * Finds or makes the shared parts of a camera section: its column layout and the frame with the
 * two camera rows. Both functions look before they build, so they can be called in either order
 * and repeatedly, and give back the same objects.
 */
#include "camera/camera_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace kvx {

QVBoxLayout* SectionColumn(QWidget* section) {
    if (auto* existing = qobject_cast<QVBoxLayout*>(section->layout())) return existing;
    auto* v = new QVBoxLayout(section);
    v->setContentsMargins(0, 0, 0, 0);
    return v;
}

CameraConfigFrame ConfigFrameIn(QWidget* section) {
    const QString name = QStringLiteral("CamConfigFrame");
    // The object name is the key to reuse: if it changed after creation, the next call would make
    // a second frame.
    auto* frame = section->findChild<QGroupBox*>(name, Qt::FindDirectChildrenOnly);
    if (!frame) {
        frame = new QGroupBox(QStringLiteral("Camera Config"), section);
        frame->setObjectName(name);
        auto* grid = new QGridLayout(frame);
        const char* const names[] = {"Label2(49)", "Label2(56)"};
        for (int i = 0; i < 2; ++i) {
            auto* label = new QLabel(QString::number(i + 1), frame);
            label->setObjectName(QString::fromLatin1(names[i]));
            label->setAccessibleName(QStringLiteral("Camera %1").arg(i + 1));
            grid->addWidget(label, camera_config::kCamera1 + i, camera_config::kRowLabel);
        }
        // Column 9, past the last control, takes the spare width.
        grid->setColumnStretch(camera_config::kColumns, 1);
        // Position 0 puts the frame above rows added earlier.
        SectionColumn(section)->insertWidget(0, frame);
    }
    CameraConfigFrame f;
    f.frame = frame;
    f.grid = qobject_cast<QGridLayout*>(frame->layout());
    f.rowLabels = {frame->findChild<QLabel*>(QStringLiteral("Label2(49)")),
                   frame->findChild<QLabel*>(QStringLiteral("Label2(56)"))};
    return f;
}

}  // namespace kvx
