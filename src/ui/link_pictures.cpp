/*
 * Draws the two link pictures and words the link's state. Both icons share one QIconEngine, whose
 * flag picks the drawing; each drawing uses fixed coordinates on a 32 by 32 grid that paint()
 * scales to the requested rectangle. The state text is worked out separately, from the reason for
 * a loss, the waiting flag and the picture.
 */
#include "ui/link_pictures.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace kvx {

namespace {

// Drawn as vectors at whatever size and pixel ratio the button asks for.
class DrawnIcon final : public QIconEngine {
public:
    explicit DrawnIcon(bool good) : good_(good) {}
    // Maps the 32-unit grid onto rect: at 64 by 48 the factors are 2 and 1.5, so a rectangle that
    // isn't square stretches the picture. save() and restore() keep the transform, opacity and
    // pens from leaking into the caller's painter.
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->translate(rect.topLeft());
        p->scale(rect.width() / 32.0, rect.height() / 32.0);
        if (mode == QIcon::Disabled) p->setOpacity(0.45);
        good_ ? PaintHandshake(p) : PaintBroken(p);
        p->restore();
    }
    // QIcon calls this when it needs its own copy of the engine; the flag is the only state to
    // carry over.
    QIconEngine* clone() const override { return new DrawnIcon(good_); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new QPixmap has undefined content, so it is cleared before the drawing, which leaves
        // much of the area untouched.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

private:
    static void PaintHandshake(QPainter* p) {
        p->setPen(QPen(QColor(0x1B, 0x5E, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Two sleeves meeting in the middle.
        p->setBrush(QColor(0x42, 0x85, 0xF4));
        p->drawRoundedRect(QRectF(1, 11, 8, 10), 1.5, 1.5);
        p->drawRoundedRect(QRectF(23, 11, 8, 10), 1.5, 1.5);
        // Clasped hands.
        p->setBrush(QColor(0xF2, 0xC0, 0x94));
        // The outline runs from x 9 to 23, exactly between the inner edges of the sleeves.
        QPainterPath hands;
        hands.moveTo(9, 12);
        hands.cubicTo(13, 9, 18, 9, 23, 12);
        hands.lineTo(23, 20);
        hands.cubicTo(19, 24, 13, 24, 9, 20);
        hands.closeSubpath();
        p->drawPath(hands);
        // Fingers.
        for (int i = 0; i < 3; ++i) p->drawLine(QPointF(13 + 3 * i, 13), QPointF(15 + 3 * i, 19));
        // A green tick: all is well.
        p->setPen(QPen(QColor(0x2E, 0x7D, 0x32), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // A polyline is stroked but not filled, so the brush still set for the hands does not show
        // here.
        p->drawPolyline(QPolygonF({QPointF(11, 4), QPointF(15, 7.5), QPointF(21, 1.5)}));
    }
    static void PaintBroken(QPainter* p) {
        // Two plug halves pulled apart, with a red cross in the gap.
        p->setPen(QPen(QColor(0x42, 0x42, 0x42), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(QColor(0x90, 0x90, 0x90));
        // The halves end at x 11 and begin again at 21, leaving a gap of 10 units for the cross.
        p->drawRect(QRectF(3, 12, 8, 8));
        p->drawRect(QRectF(21, 12, 8, 8));
        p->drawLine(QPointF(0, 16), QPointF(3, 16));
        p->drawLine(QPointF(29, 16), QPointF(32, 16));
        p->drawLine(QPointF(11, 14), QPointF(13, 14));
        p->drawLine(QPointF(11, 18), QPointF(13, 18));
        p->setPen(QPen(QColor(0xD3, 0x2F, 0x2F), 2.6, Qt::SolidLine, Qt::RoundCap));
        p->drawLine(QPointF(13.5, 10.5), QPointF(19.5, 21.5));
        p->drawLine(QPointF(19.5, 10.5), QPointF(13.5, 21.5));
    }
    bool good_;
};

}  // namespace

// QIcon takes ownership of the engine passed to it.
QIcon LinkGoodIcon() { return QIcon(new DrawnIcon(true)); }
QIcon LinkErrorIcon() { return QIcon(new DrawnIcon(false)); }

// A loss reason outranks the picture: with a reason given, even LinkPicture::Good yields "Link
// lost". Without one, waitingForDevice has no effect.
QString LinkStateText(const QString& lostReason, bool waitingForDevice, LinkPicture picture) {
    if (!lostReason.isEmpty() && waitingForDevice)
        return QStringLiteral("Link lost: %1. Waiting for the device to start again.").arg(lostReason);
    if (!lostReason.isEmpty()) return QStringLiteral("Link lost: %1. Press Start to reconnect.").arg(lostReason);
    if (picture == LinkPicture::Good) return QStringLiteral("Link good.");
    if (picture == LinkPicture::Error) return QStringLiteral("Link error.");
    return {};
}

}  // namespace kvx
