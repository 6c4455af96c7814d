#include "ui/program_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

namespace kvx {

namespace {

class ProgramIconEngine final : public QIconEngine {
public:
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // Square, never larger than the largest PNG (as Qt's own pixmap icons).
        const int side = std::min({size.width(), size.height(), kProgramIconSizes.back()});
        return side > 0 ? QSize(side, side) : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : kProgramIconSizes) sizes << QSize(size, size);
        return sizes;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QSize fit = actualSize(size, mode, state);
        if (fit.isEmpty()) return {};
        // The smallest PNG that is at least as big, drawn down if it is bigger.
        const int* png = std::find_if(kProgramIconSizes.begin(), kProgramIconSizes.end(),
                                      [&](int s) { return s >= fit.width(); });
        // Read as PNG by Qt's own reader, without looking for the format:
        // otherwise the reader asks every image plugin first (the SVG one among
        // them), loading each.
        QImageReader reader(QStringLiteral(":/icons/%1/kvx400.png").arg(*png), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull()) return {};
        if (image.size() != fit) image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap picture = QPixmap::fromImage(std::move(image));
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance()))
            picture = QApplication::style()->generatedIconPixmap(mode, picture, nullptr);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        if (picture.isNull()) return;
        picture.setDevicePixelRatio(ratio);
        const QSize drawn = picture.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - drawn.width()) / 2,
                                                          (rect.height() - drawn.height()) / 2),
                                  drawn),
                            picture);
    }

    QString key() const override { return QStringLiteral("kvx400-program-icon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine; }
};

}  // namespace

QIcon ProgramIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace kvx
