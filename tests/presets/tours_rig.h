#pragma once
// ToursRig: the main window on a FakeSerialPort that is open but not polled
// (FakeLineRig), on the "Tours" page, on screen for the hand (support/hand.h).
// Each Tick() is one Timer2 tick and returns the payload it wrote; Reply() feeds
// one reply from the unit.
//   ToursRig r;
//   QVERIFY(ClickOption(r.Radio("TourSel", 1)));
//   QCOMPARE(r.NextCommand(), QByteArray("56 01"));
//   r.Reply("56 01 00");

#include <QListWidget>
#include <QtTest>

#include "presets/tours.h"
#include "support/fake_line_rig.h"
#include "support/hand.h"

namespace kvx::test {

struct ToursRig : FakeLineRig {
    ToursRig() {
        // Waits end by their replies here, not by a time-out of a slow machine.
        window.link().SetReplyTimeout(60000);
        exposed = Show() && ClickTab(window.Tabs(), 3);
        tours = window.features().Find<Tours>();
    }

    QListWidget* ScriptList() const { return Find<QListWidget>(QStringLiteral("ScriptList")); }
    QListWidget* ScriptPreList() const { return Find<QListWidget>(QStringLiteral("ScriptPreList")); }

    // Ticks until a frame other than a poll goes out (at most `limit` ticks).
    QByteArray NextCommand(int limit = 5) {
        for (int i = 0; i < limit; ++i) {
            const QByteArray f = Tick();
            if (!f.startsWith("31 ")) return f;
        }
        return "none";
    }
    QStringList Lines() const {
        QStringList out;
        for (int i = 0; i < ScriptList()->count(); ++i) out << ScriptList()->item(i)->text();
        return out;
    }
    // Tour `tour` read with `entries` (hex "A B" each) through its selection.
    void LoadTour(int tour, const QStringList& entries) {
        QVERIFY(ClickOption(Radio("TourSel", tour)));
        QCOMPARE(NextCommand(), QByteArray("56 0") + QByteArray::number(tour));
        const auto hex = [](qsizetype v) { return QByteArray::number(v, 16).rightJustified(2, '0').toUpper(); };
        Reply(("56 " + hex(tour) + ' ' + hex(entries.size())).constData());
        for (int n = 0; n < entries.size(); ++n) {
            const QByteArray request = "51 " + hex(tour) + ' ' + hex(n);
            QCOMPARE(Tick(), request);
            Reply((request + ' ' + entries[n].toLatin1()).constData());
        }
    }
    void OfferPresets(int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i) lines << QStringLiteral("%1   0.00    0.00").arg(i, 4);
        tours->EnterToursPage(lines);
    }

    Tours* tours = nullptr;
    bool exposed = false;
};

}  // namespace kvx::test
