// The "Move Mon" page driven by position and destination reports, its buttons
// clicked by name.
#include <QtTest>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QStyle>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

#include "movemon/move_monitor.h"

using namespace kvx;

namespace {

struct Fixture {
    QWidget section;
    MoveMonitor monitor{&section};

    template <class T> T* Find(const char* name) const { return section.findChild<T*>(QString::fromLatin1(name)); }
    QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
    QListWidget* List() const { return Find<QListWidget>("MoveList"); }
    void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < List()->count(); ++i) out << List()->item(i)->text();
        return out;
    }
};

}  // namespace

class TestMoveMonitor : public QObject {
    Q_OBJECT
private slots:
    void controls() {
        Fixture f;
        QCOMPARE(f.Find<QPushButton>("MoveMonBut")->text(), QStringLiteral("Start Monitor"));
        QCOMPARE(f.Find<QPushButton>("MoveClearBut")->text(), QStringLiteral("Restart"));
        QCOMPARE(f.Find<QPushButton>("MoveClearBut")->toolTip(), QStringLiteral("Clears The Movement Monitor List"));
        // The font asked for, not the face the machine resolves it to: the
        // system's fixed font, requested as fixed-pitch, on the list and on the
        // captions over its columns alike.
        const QFont list = f.List()->font();
        QCOMPARE(list.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        QVERIFY(list.fixedPitch());
        QCOMPARE(list.styleHint(), QFont::Monospace);
        for (const char* caption : {"Max Deviation", "Avg Deviation", "Pan", "Tilt"}) {
            bool found = false;
            for (auto* l : f.section.findChildren<QLabel*>()) found = found || l->text() == QLatin1String(caption);
            QVERIFY2(found, caption);
        }
    }

    // Each caption is one label, right-aligned and ending where its field of the
    // list's lines ends (characters 8, 17, 26, 36, 45 and 54), in the list's font,
    // no wider than its field, so that neighbours do not run together.
    void captionsStandOverTheirColumns() {
        Fixture f;
        f.section.resize(700, 500);
        f.section.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.section));
        f.Click("MoveMonBut");
        f.monitor.OnDestinationDecoded(1.0f, 2.0f);
        QVERIFY(f.List()->count() > 0);
        const QFontMetrics metrics(f.List()->font());
        // Where the item's text starts: its left edge in the section.
        const QRect item = f.List()->visualItemRect(f.List()->item(0));
        const int textLeft = f.List()->viewport()->mapTo(&f.section, item.topLeft()).x() +
                             f.List()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, f.List()) + 1;
        const struct {
            const char* caption;
            int end;  // one past the field's last character
        } columns[] = {{"Pan Des", 8},   {"Pan Ang", 17},  {"Pan Diff", 26},
                       {"Tilt Des", 36}, {"Tilt Ang", 45}, {"Tilt Diff", 54}};
        for (const auto& c : columns) {
            const QList<QLabel*> found = f.section.findChildren<QLabel*>();
            const auto it = std::find_if(found.begin(), found.end(),
                                         [&](const QLabel* l) { return l->text().simplified() == QLatin1String(c.caption); });
            QVERIFY2(it != found.end(), c.caption);
            const QLabel* label = *it;
            QCOMPARE(label->font(), f.List()->font());
            QVERIFY2(label->alignment() & Qt::AlignRight, c.caption);
            QCOMPARE(label->accessibleName(), QString::fromLatin1(c.caption));
            QVERIFY2(label->width() <= metrics.horizontalAdvance(QString(8, u'0')) + 1, c.caption);
            const int right = label->mapTo(&f.section, QPoint(label->width(), 0)).x();
            const int fieldEnd = textLeft + metrics.horizontalAdvance(QString(c.end, u'0'));
            QVERIFY2(std::abs(right - fieldEnd) <= 1,
                     qPrintable(QStringLiteral("%1 ends at %2, its field at %3").arg(c.caption).arg(right).arg(fieldEnd)));
            // Above the list, whole.
            QVERIFY2(label->mapTo(&f.section, QPoint(0, label->height())).y() <= f.List()->geometry().top(), c.caption);
            // Whole: every line within the caption's width, all of them within its height.
            const QStringList lines = label->text().split(u'\n');
            for (const QString& line : lines) QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), c.caption);
            QVERIFY2(int(lines.size()) * metrics.lineSpacing() <= label->height(), c.caption);
        }
    }

    void onlyDestinationsWhileOnAddLines() {
        Fixture f;
        f.monitor.OnDestinationDecoded(20.0f, 1.0f);  // off: stored, not logged
        for (int i = 0; i < 5; ++i) f.monitor.OnPositionDecoded(19.0f + float(i) * 0.2f, 1.0f);
        QCOMPARE(f.List()->count(), 0);
        f.Click("MoveMonBut");
        QCOMPARE(f.Find<QPushButton>("MoveMonBut")->text(), QStringLiteral("Stop Monitor"));
        f.monitor.OnPositionDecoded(19.9f, 1.0f);
        QCOMPARE(f.List()->count(), 0);

        // The first record shows the previous destination twice.
        f.monitor.OnDestinationDecoded(10.0f, 5.0f);
        QCOMPARE(f.Lines(), QStringList{MoveLine(20.0f, 20.0f, 1.0f, 1.0f)});
        QCOMPARE(f.Label("MoveCountLabel"), QStringLiteral("1 Moves"));
        QCOMPARE(f.Label("Label6"), QStringLiteral("0.00"));

        f.monitor.OnPositionDecoded(9.95f, 5.02f);
        f.monitor.OnDestinationDecoded(30.0f, 0.0f);
        QCOMPARE(f.List()->count(), 2);
        QCOMPARE(f.Lines()[1], QStringLiteral("   10.00     9.95     0.05      5.00     5.02    -0.02"));
        QCOMPARE(f.List()->currentRow(), 1);
        QCOMPARE(f.Label("MoveCountLabel"), QStringLiteral("2 Moves"));
        QCOMPARE(f.Label("Label6"), QStringLiteral("0.05"));
        QCOMPARE(f.Label("Label1(22)"), QStringLiteral("0.02"));
        QCOMPARE(f.Label("Label1(24)"), QStringLiteral("0.025"));
        QCOMPARE(f.Label("Label1(25)"), QStringLiteral("0.010"));

        f.Click("MoveMonBut");
        QCOMPARE(f.Find<QPushButton>("MoveMonBut")->text(), QStringLiteral("Start Monitor"));
        f.monitor.OnDestinationDecoded(40.0f, 0.0f);
        QCOMPARE(f.List()->count(), 2);
    }

    // Stop and start reset the maxima only; Restart clears the list and the
    // statistics but keeps the count label and the monitor running.
    void restartAndClear() {
        Fixture f;
        f.Click("MoveMonBut");
        f.monitor.OnDestinationDecoded(10.0f, 5.0f);
        f.monitor.OnPositionDecoded(9.95f, 5.02f);
        f.monitor.OnDestinationDecoded(30.0f, 0.0f);
        f.Click("MoveMonBut");
        f.Click("MoveMonBut");
        QCOMPARE(f.Label("Label6"), QStringLiteral("0.05"));  // labels wait for the next record
        f.monitor.OnPositionDecoded(29.99f, 0.0f);
        f.monitor.OnDestinationDecoded(0.0f, 0.0f);
        QCOMPARE(f.List()->count(), 3);
        QCOMPARE(f.Label("Label6"), QStringLiteral("0.01"));
        QCOMPARE(f.Label("Label1(24)"), QStringLiteral("0.020"));

        f.Click("MoveClearBut");
        QCOMPARE(f.List()->count(), 0);
        QCOMPARE(f.Label("MoveCountLabel"), QStringLiteral("3 Moves"));
        QCOMPARE(f.Label("Label6"), QStringLiteral("0.00"));
        QCOMPARE(f.Label("Label1(22)"), QStringLiteral("0.00"));
        QCOMPARE(f.Label("Label1(24)"), QStringLiteral("0.000"));
        QCOMPARE(f.Label("Label1(25)"), QStringLiteral("0.000"));
        QCOMPARE(f.Find<QPushButton>("MoveMonBut")->text(), QStringLiteral("Stop Monitor"));
        f.monitor.OnPositionDecoded(0.5f, 0.0f);
        f.monitor.OnDestinationDecoded(5.0f, 5.0f);
        QCOMPARE(f.Lines(), QStringList{MoveLine(0.0f, 0.0f, 0.0f, 0.0f)});
        QCOMPARE(f.Label("MoveCountLabel"), QStringLiteral("1 Moves"));
    }
};

QTEST_MAIN(TestMoveMonitor)
#include "test_move_monitor.moc"
