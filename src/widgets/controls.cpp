#include "widgets/controls.h"

#include <QFontDatabase>
#include <QPushButton>

namespace kvx {

QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!toolTip.isEmpty()) b->setToolTip(toolTip);
    return b;
}

QFont FixedPitchFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

QFont ListFont() {
    QFont f = FixedPitchFont();
    f.setFamilies({QStringLiteral("Courier New"), f.family()});
    f.setFixedPitch(true);
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace kvx
