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

// The system's fixed font is asked for as fixed-pitch as well, so that where its
// family is a face the font database does not flag as fixed, the match still
// prefers one that is.
QFont FixedPitchFont() {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setFixedPitch(true);
    f.setStyleHint(QFont::Monospace, f.styleStrategy());
    return f;
}

QFont ListFont() {
    QFont f = FixedPitchFont();
    f.setFamilies({QStringLiteral("Courier New"), f.family()});
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace kvx
