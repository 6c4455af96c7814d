// "Find Units" of UnitFiles: every address of the line polled once, the units
// that answered listed, and one of them picked to talk to.
#include "ui/unit_files.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "fleet/unit_finder.h"
#include "link/link.h"
#include "widgets/controls.h"

namespace kvx {

// Runs the search for units in a window of its own and hands the chosen address to the view. The
// window is built once and reused, since closing it only hides it; FindUnits shows it and starts
// Find, and Find Again starts another search in the same window. Find is a coroutine that fills
// the list, stores each address with its row and selects the first row for UseFound. While busy_
// is set no new search or choice starts, and finding_ points to the running finder so that the
// cancel button can reach it.
void UnitFiles::BuildFinder() {
    if (finder_) return;
    auto* w = new QWidget(view_.window, Qt::Window);
    w->setObjectName(QStringLiteral("FindUnits"));
    w->setWindowTitle(QStringLiteral("Find Units"));
    w->resize(420, 360);
    auto* column = new QVBoxLayout(w);
    auto* what = new QLabel(QStringLiteral("Every address 1..99 of the line, polled once:"), w);
    column->addWidget(what);
    findProgress_ = new QProgressBar(w);
    findProgress_->setObjectName(QStringLiteral("FindUnitsProgress"));
    findProgress_->setAccessibleName(QStringLiteral("Addresses polled"));
    column->addWidget(findProgress_);
    found_ = new QListWidget(w);
    found_->setObjectName(QStringLiteral("FoundUnitsList"));
    found_->setAccessibleName(QStringLiteral("Units that answered"));
    found_->setToolTip(QStringLiteral("Address, controller model and firmware; double-click one to talk to it"));
    found_->setAccessibleDescription(found_->toolTip());
    found_->setFont(FixedPitchFont());
    column->addWidget(found_, 1);
    findSummary_ = new QLabel(w);
    findSummary_->setObjectName(QStringLiteral("FindUnitsSummary"));
    column->addWidget(findSummary_);
    auto* buttons = new QHBoxLayout;
    useBut_ = Button(w, "UseUnitBut", QStringLiteral("Use"));
    useBut_->setToolTip(QStringLiteral("Talk to the chosen unit: sets the unit ID and starts"));
    findCancelBut_ = Button(w, "FindUnitsCancelBut", QStringLiteral("Cancel"));
    auto* again = Button(w, "FindAgainBut", QStringLiteral("Find Again"));
    buttons->addWidget(again);
    buttons->addStretch(1);
    buttons->addWidget(useBut_);
    buttons->addWidget(findCancelBut_);
    column->addLayout(buttons);
    connect(useBut_, &QPushButton::clicked, this, &UnitFiles::UseFound);
    // Activating a row does not go through the Use button, so disabling that button is not enough
    // and UseFound tests busy_ itself.
    connect(found_, &QListWidget::itemActivated, this, [this] { UseFound(); });
    connect(findCancelBut_, &QPushButton::clicked, this, [this] {
        // With no finder running, for instance after a search has ended, the same button closes
        // the window.
        if (finding_) finding_->Cancel();
        else if (finder_) finder_->close();
    });
    connect(again, &QPushButton::clicked, this, [this] {
        if (!busy_) Find();
    });
    finder_ = w;
}

void UnitFiles::FindUnits() {
    if (busy_) return;
    BuildFinder();
    finder_->show();
    finder_->raise();
    Find();
}

QCoro::Task<> UnitFiles::Find() {
    // Set before the first co_await, so a click handled while the coroutine is suspended already
    // finds it true.
    busy_ = true;
    found_->clear();
    useBut_->setEnabled(false);
    findCancelBut_->setText(QStringLiteral("Cancel"));
    findSummary_->setText(QStringLiteral("Looking..."));
    // Offline, the port Start would open is opened for the search alone.
    bool opened = false;
    if (!link_.IsOpen()) {
        const QString device = view_.device ? view_.device() : QString();
        const qint32 baud = view_.baud ? view_.baud() : 9600;
        const bool open = co_await link_.Port().OpenAsync(device, baud);
        if (!open) {
            if (findSummary_) findSummary_->setText(QStringLiteral("Could not open %1: %2").arg(device, link_.Port().ErrorString()));
            End();
            co_return;
        }
        // Only a port opened here is closed after the search; a link that was already open stays
        // open.
        opened = true;
        link_.StartPolling();
    }
    fleet::UnitFinder finder(link_);
    finding_ = &finder;
    // The callback keeps its own guarded pointer and so does nothing once the bar is destroyed.
    QPointer<QProgressBar> bar = findProgress_;
    finder.SetProgress([bar](int done, int total) {
        if (!bar) return;
        // The maximum goes first because QProgressBar ignores a value above its current maximum.
        bar->setMaximum(total);
        bar->setValue(done);
    });
    const auto units = co_await finder.Find();
    // The finder is local to this coroutine, so the pointer must be cleared before it goes, or the
    // cancel button would call a destroyed object.
    finding_ = nullptr;
    if (opened) link_.Close();
    if (finder_) {
        for (const auto& u : units) {
            // Address and controller are padded to two and eight places, so the columns line up in
            // the fixed-pitch font: address 7 gets a leading space to stand under 12.
            auto* item = new QListWidgetItem(
                QStringLiteral("%1  %2  %3").arg(u.address, 2).arg(u.controller, -8).arg(u.firmware), found_);
            item->setData(Qt::UserRole, u.address);
        }
        if (!units.empty()) found_->setCurrentRow(0);
        useBut_->setEnabled(!units.empty());
        findCancelBut_->setText(QStringLiteral("Close"));
        // Cancellation is tested first, so a stopped search that found nothing says "Stopped: 0
        // found so far." and does not claim that no unit answered.
        findSummary_->setText(finder.Cancelled() ? QStringLiteral("Stopped: %1 found so far.").arg(units.size())
                              : units.empty()    ? QStringLiteral("No unit answered.")
                              : units.size() == 1 ? QStringLiteral("1 unit answered.")
                                                  : QStringLiteral("%1 units answered.").arg(units.size()));
    }
    End();
}

void UnitFiles::UseFound() {
    if (busy_ || !found_) return;
    const QListWidgetItem* item = found_->currentItem();
    if (!item) return;
    // Read from the row's data, so the layout of the visible text can change freely.
    const int address = item->data(Qt::UserRole).toInt();
    finder_->close();
    if (view_.useUnit) view_.useUnit(address);
}

}  // namespace kvx
