// The pan/tilt gauge: change notification, band visibility by extent against base,
// hidden pointers, ignored indices, accessible text, and what it actually paints at
// device pixel ratios 1 and 2.
#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include "widgets/angular_gauge.h"
#include "widgets/gauge_painter.h"

using namespace kvx;

namespace {

constexpr QRgb kMarker = qRgb(0xFF, 0x00, 0xFF);  // appears nowhere else on the face

struct Blob {
    int count = 0;
    QPointF centre;  // as a fraction of the image size
};

Blob find(const QImage& image, QRgb rgb) {
    Blob blob;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF)) {
                ++blob.count;
                sx += x;
                sy += y;
            }
    if (blob.count)
        blob.centre = {sx / blob.count / image.width(), sy / blob.count / image.height()};
    return blob;
}

QImage renderAt(QWidget& widget, qreal dpr) {
    QImage image(widget.size() * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

}  // namespace

class TestAngularGauge : public QObject {
    Q_OBJECT
private slots:
    void pointerChangedOnlyOnRealChange() {
        AngularGauge gauge;
        QSignalSpy changed(&gauge, &AngularGauge::pointerChanged);
        gauge.setPointerValue(2, 45.0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 2);
        QCOMPARE(gauge.pointerValue(2), 45.0);

        gauge.setPointerValue(2, 45.0);
        gauge.setPointerSize(2, 0.0);
        QCOMPARE(changed.count(), 1);

        gauge.setPointerValue(2, std::nan(""));
        gauge.setPointerValue(2, std::nan(""));
        QCOMPARE(changed.count(), 2);

        // A handler may move another pointer from inside the notification (the soft-limit
        // consistency rule does); the value is in place when the signal arrives.
        connect(&gauge, &AngularGauge::pointerChanged, &gauge, [&gauge](int index) {
            if (index == 5 && gauge.pointerValue(6) < gauge.pointerValue(5))
                gauge.setPointerValue(6, gauge.pointerValue(5) + 5);
        });
        gauge.setPointerValue(5, 30.0);
        QCOMPARE(gauge.pointerValue(6), 35.0);
        QCOMPARE(changed.count(), 4);
        QCOMPARE(changed.at(3).at(0).toInt(), 6);
    }

    void defaults() {
        AngularGauge gauge;
        QCOMPARE(gauge.scaleMinimum(0), -180.0);
        QCOMPARE(gauge.scaleMaximum(0), 180.0);
        QCOMPARE(gauge.scaleMinimum(2), -95.0);
        QCOMPARE(gauge.scaleMaximum(2), 95.0);
        // Callers read a band's extent at start-up to show it again later.
        for (int band = 0; band < 8; ++band) {
            QVERIFY2(gauge.bandExtent(band) > gauge.bandBase(band), qPrintable(QString::number(band)));
            QVERIFY(gauge.bandVisible(band));
        }
    }

    void bandVisibilityFollowsExtent() {
        AngularGauge gauge;
        const double saved = gauge.bandExtent(6);
        gauge.setBandExtent(6, gauge.bandBase(6) - 0.01);
        QVERIFY(!gauge.bandVisible(6));
        QVERIFY(gauge.bandVisible(7));
        gauge.setBandExtent(6, gauge.bandBase(6));
        QVERIFY(!gauge.bandVisible(6));
        gauge.setBandExtent(6, saved);
        QVERIFY(gauge.bandVisible(6));
        gauge.setBandBase(6, saved + 1);
        QVERIFY(!gauge.bandVisible(6));
    }

    void indicesOutOfRangeAreIgnored() {
        AngularGauge gauge;
        QSignalSpy changed(&gauge, &AngularGauge::pointerChanged);
        for (int bad : {-1, 8, 1000}) {
            gauge.setPointerValue(bad, 10);
            gauge.setPointerSize(bad, 0);
            gauge.setBandRange(bad, 1, 2);
            gauge.setBandExtent(bad, 50);
            QCOMPARE(gauge.pointerValue(bad), 0.0);
            QCOMPARE(gauge.bandExtent(bad), 0.0);
            QVERIFY(!gauge.bandVisible(bad));
        }
        for (int bad : {-1, 4}) {
            gauge.setScaleMinimum(bad, -10);
            gauge.setSecondRange(bad, 1, 2);
            QCOMPARE(gauge.scaleMinimum(bad), 0.0);
            QCOMPARE(gauge.secondRangeEnd(bad), 0.0);
        }
        QCOMPARE(changed.count(), 0);
        QCOMPARE(gauge.scaleMinimum(0), -180.0);
        QCOMPARE(gauge.pointerValue(7), 0.0);
    }

    void accessibleText() {
        AngularGauge gauge;
        gauge.setPointerValue(0, 12);
        gauge.setPointerValue(4, -5);
        gauge.setPointerValue(3, 99);  // a destination, not the position read out
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&gauge);
        QVERIFY(access);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Pan and tilt gauge"));
        QCOMPARE(access->text(QAccessible::Description), QStringLiteral("Pan 12, Tilt -5"));
    }

    // The scale numbers stay at least 8 pixels high down to the smallest gauge.
    void labelsReadableAtAnySize_data() {
        QTest::addColumn<double>("side");
        QTest::newRow("smallest") << double(AngularGauge().minimumSizeHint().width());
        QTest::newRow("default") << double(AngularGauge().sizeHint().width());
        QTest::newRow("large") << 480.0;
    }
    void labelsReadableAtAnySize() {
        QFETCH(double, side);
        QVERIFY(gaugeLabelPixels(side, false) >= 8);
        QVERIFY(gaugeLabelPixels(side, true) >= 8);
        QVERIFY(gaugeLabelPixels(480, false) > gaugeLabelPixels(240, false));
    }

    // A pointer standing on a numbered angle leaves the number in view: the only
    // light pixels it changes are those of the tick marks at the rim.
    void pointersLeaveTheNumbersInView_data() {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<double>("value");
        QTest::addColumn<qreal>("dpr");
        for (qreal dpr : {qreal(1), qreal(2)}) {
            QTest::addRow("pan 0, ratio %g", dpr) << 0 << 0.0 << dpr;
            QTest::addRow("pan 90, ratio %g", dpr) << 0 << 90.0 << dpr;
            QTest::addRow("tilt 0, ratio %g", dpr) << 4 << 0.0 << dpr;
            QTest::addRow("tilt 45, ratio %g", dpr) << 4 << 45.0 << dpr;
        }
    }
    void pointersLeaveTheNumbersInView() {
        QFETCH(int, pointer);
        QFETCH(double, value);
        QFETCH(qreal, dpr);
        AngularGauge gauge;
        gauge.resize(200, 200);
        for (int i = 0; i < 8; ++i) gauge.setPointerSize(i, 0);
        const QImage without = renderAt(gauge, dpr);
        gauge.setPointerSize(pointer, 1);
        gauge.setPointerValue(pointer, value);
        const QImage with = renderAt(gauge, dpr);
        QVERIFY(with != without);
        const double unit = 200 * dpr / 212.0;  // pixels per dial unit (the bezel radius is 106)
        const double rim = pointer < 4 ? 90.0 : 48.0;  // where that scale's ticks begin
        int changedLight = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                const QColor before = without.pixelColor(x, y);
                if (before.lightness() < 170 || with.pixel(x, y) == without.pixel(x, y)) continue;
                if (std::hypot(x + 0.5 - with.width() / 2.0, y + 0.5 - with.height() / 2.0) / unit < rim) ++changedLight;
            }
        QCOMPARE(changedLight, 0);
    }

    void render_data() {
        QTest::addColumn<qreal>("dpr");
        QTest::newRow("ratio 1") << qreal(1);
        QTest::newRow("ratio 2") << qreal(2);
    }
    void render() {
        QFETCH(qreal, dpr);
        AngularGauge gauge;
        gauge.resize(240, 240);

        // Pan travel band from 60 to 120 degrees: on the right, about half way down.
        gauge.setBandColor(6, QColor(kMarker));
        gauge.setBandRange(6, 60, 120);
        Blob band = find(renderAt(gauge, dpr), kMarker);
        QVERIFY2(band.count > 40 * dpr * dpr, qPrintable(QString::number(band.count)));
        QVERIFY(band.centre.x() > 0.75);
        QVERIFY(qAbs(band.centre.y() - 0.5) < 0.1);

        const double extent = gauge.bandExtent(6);
        gauge.setBandExtent(6, gauge.bandBase(6) - 0.01);
        QCOMPARE(find(renderAt(gauge, dpr), kMarker).count, 0);
        gauge.setBandExtent(6, extent);
        QCOMPARE(find(renderAt(gauge, dpr), kMarker).count, band.count);

        // The same band on the tilt scale (-95..95 on an arc to the right) sits above
        // the centre when it covers 30..90 degrees of tilt.
        gauge.setBandColor(6, Qt::black);
        gauge.setBandColor(7, QColor(kMarker));
        gauge.setBandRange(7, 30, 90);
        band = find(renderAt(gauge, dpr), kMarker);
        QVERIFY(band.count > 20 * dpr * dpr);
        QVERIFY(band.centre.x() > 0.5);
        QVERIFY(band.centre.y() < 0.4);
        gauge.setBandExtent(7, gauge.bandBase(7) - 0.01);

        // A destination pointer far beyond the scale is drawn at its end (pan maximum
        // at the bottom); size 0 hides it.
        gauge.setPointerColor(3, QColor(kMarker));
        gauge.setPointerValue(3, 5000);
        const Blob pointer = find(renderAt(gauge, dpr), kMarker);
        QVERIFY(pointer.count > 10 * dpr * dpr);
        QVERIFY(pointer.centre.y() > 0.6);
        QVERIFY(qAbs(pointer.centre.x() - 0.5) < 0.1);
        gauge.setPointerSize(3, 0);
        QCOMPARE(find(renderAt(gauge, dpr), kMarker).count, 0);

        // Degenerate settings draw without trouble.
        gauge.setScaleMinimum(0, 10);
        gauge.setScaleMaximum(0, 10);
        gauge.setScaleMaximum(2, std::numeric_limits<double>::infinity());
        gauge.setPointerValue(0, std::nan(""));
        gauge.setBandExtent(0, 1e12);
        QVERIFY(!renderAt(gauge, dpr).isNull());
    }
};

QTEST_MAIN(TestAngularGauge)
#include "test_angular_gauge.moc"
