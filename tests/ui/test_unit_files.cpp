// The unit's settings from the window, against a virtual unit over the pty:
// "Save Unit Settings..." writes the file, "Compare With Unit..." lists a
// setting changed since, differences first, and saves the list as text,
// "Restore To Unit..." asks, writes it back and shows that it took. "Find
// Units" lists exactly the units on the line, and picking one starts with it.
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include "fleet/factory_password.h"
#include "fleet/unit_settings.h"
#include "support/hand.h"
#include "support/window_rig.h"
#include "ui/main_window.h"
#include "ui/unit_files.h"
#include "wire/setup_wire.h"

using namespace kvx;
using namespace kvx::test;

namespace {

// Chooses `path` in the open file dialog of that name, as its button would.
bool ChooseFile(const WindowRig& rig, const char* dialogName, const QString& path) {
    QFileDialog* dialog = nullptr;
    QDeadlineTimer due(3000);
    // The dialog may not exist yet when the menu click returns, so this looks for it every 10 ms
    // with the event loop running, for up to 3 s. A dialog that never appears gives false, which
    // fails the caller's QVERIFY.
    while (!(dialog = rig.window->findChild<QFileDialog*>(QLatin1String(dialogName))) && !due.hasExpired())
        QTest::qWait(10);
    if (!dialog) return false;
    dialog->selectFile(path);
    // QFileDialog narrows accept() to protected, while QDialog has it public. The cast makes the
    // call compile, and being virtual it still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
    return true;
}

}  // namespace

// Each test builds its own WindowRig, so no unit state, file or message box carries over from one
// to the next. Long operations are followed through UnitFiles::finished. QSignalSpy::wait() counts
// only a signal that arrives during the wait, so each wait must come directly after the action it
// belongs to.
class TestUnitFiles : public QObject {
    Q_OBJECT
private slots:
    // The steps build on each other. The file saved first keeps the old values, the unit is then
    // changed twice, and both restores read that same file. The first runs with the factory page
    // locked, the second with it unlocked.
    void saveCompareRestore() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        UnitFiles* files = &rig.window->UnitSettingsFiles();
        QVERIFY(files);
        QSignalSpy finished(files, &UnitFiles::finished);
        const QString path = rig.dir.filePath(QStringLiteral("unit.json"));

        QVERIFY(rig.ClickMenu("MenuUnit", "MenuSaveUnitSettings"));
        QVERIFY(ChooseFile(rig, "UnitSettingsSaveDialog", path));
        QVERIFY(finished.wait(20000));
        QString error;
        const auto saved = fleet::LoadSettingsFile(path, &error);
        QVERIFY2(saved, qPrintable(error));
        QCOMPARE(saved->address, 1);
        // The expected value comes from the unit's own model, not a constant, so the test holds
        // whatever timeout the virtual unit starts with.
        QCOMPARE(saved->Int(QStringLiteral("setup.commTimeout")), int(rig.Unit().Model().Setup().CommTimeoutSeconds()));
        const int timeout = saved->Int(QStringLiteral("setup.commTimeout"));

        // Changed on the unit since.
        rig.window->link().SendCommand({0x96, std::uint8_t(timeout + 37)});
        // The command takes effect some time after it is sent. Without this wait the comparison
        // could read the old timeout and find no difference.
        QTRY_COMPARE_WITH_TIMEOUT(int(rig.Unit().Model().Setup().CommTimeoutSeconds()), timeout + 37, 3000);

        QVERIFY(rig.ClickMenu("MenuUnit", "MenuCompareWithUnit"));
        QVERIFY(ChooseFile(rig, "UnitSettingsOpenDialog", path));
        QVERIFY(finished.wait(20000));
        auto* table = rig.Find<QTableWidget>(QStringLiteral("ComparisonTable"));
        QVERIFY(table && table->isVisible());
        // Column 1 holds the file's value, column 2 the unit's and column 3 the verdict. With a
        // saved timeout of 10, row 0 would read 10, 47, "differs".
        QCOMPARE(table->item(0, 1)->text(), QString::number(timeout));
        QCOMPARE(table->item(0, 2)->text(), QString::number(timeout + 37));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("differs"));
        // An empty verdict in the second row shows that the one difference was sorted to the top.
        QCOMPARE(table->item(1, 3)->text(), QString());
        QCOMPARE(rig.Text(QStringLiteral("ComparisonSummary")), QStringLiteral("1 difference."));
        // A plain comparison must not offer to write anything.
        QVERIFY(!rig.Button(QStringLiteral("RestoreBut"))->isVisible());

        // The list as text.
        const QString text = rig.dir.filePath(QStringLiteral("comparison.txt"));
        QTest::mouseClick(rig.Button(QStringLiteral("SaveComparisonBut")), Qt::LeftButton);
        QVERIFY(ChooseFile(rig, "ComparisonSaveDialog", text));
        QFile out(text);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(out.readAll());
        QVERIFY2(written.startsWith(QStringLiteral("1 difference between unit.json and the unit\n")), qPrintable(written));
        QVERIFY(written.contains(QStringLiteral("* setup.commTimeout")));

        // A factory setting changed too: it waits for the factory page.
        const int panMin = rig.Unit().Model().Setup().MinStepRate(0);
        rig.window->link().SendCommand(setup::StepRatesRequest(0xA1, {panMin + 133, 7777}));
        QTRY_COMPARE_WITH_TIMEOUT(int(rig.Unit().Model().Setup().MinStepRate(0)), panMin + 133, 3000);

        // Restored after the operator says yes.
        rig.messages.answer = true;
        QVERIFY(rig.ClickMenu("MenuUnit", "MenuRestoreToUnit"));
        QVERIFY(ChooseFile(rig, "UnitSettingsOpenDialog", path));
        // This signal ends the comparison that comes before a restore. Nothing is written until
        // the button is clicked, and a second signal then ends the writing.
        QVERIFY(finished.wait(20000));
        auto* restore = rig.Button(QStringLiteral("RestoreBut"));
        QVERIFY(restore->isVisible() && restore->isEnabled());
        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QVERIFY(!rig.messages.boxes.isEmpty());
        QCOMPARE(rig.messages.boxes.last().title, QStringLiteral("Restore To Unit"));
        QCOMPARE(int(rig.Unit().Model().Setup().CommTimeoutSeconds()), timeout);
        // The timeout is the one setting that took. The two not written are the step rates sent
        // above, held back by the locked page.
        QVERIFY2(rig.Text(QStringLiteral("ComparisonSummary")).startsWith(QStringLiteral("1 frames written. 1 settings took, 0 did not, 0 unanswered, 2 not written")),
                 qPrintable(rig.Text(QStringLiteral("ComparisonSummary"))));
        // The step rate must still have its changed value, not the one in the file.
        QCOMPARE(int(rig.Unit().Model().Setup().MinStepRate(0)), panMin + 133);
        auto* results = rig.Find<QTableWidget>(QStringLiteral("ComparisonTable"));
        QCOMPARE(results->item(0, 0)->toolTip(), QStringLiteral("stepRates.panMin"));
        QVERIFY2(results->item(0, 3)->text().contains(QStringLiteral("the factory page is locked")),
                 qPrintable(results->item(0, 3)->text()));

        // Unlocked by hand, the same restore writes the step rates.
        auto* pass = rig.Find<QLineEdit>(QStringLiteral("PassText"));
        QVERIFY(rig.Show());
        QVERIFY(ClickPageOf(pass));
        QVERIFY(TypeKeys(pass, setup::FactoryPassword()));
        QVERIFY(rig.Click(QStringLiteral("PassEntBut")));
        // The hidden frame is the sign that the password was accepted. Checking it here keeps a
        // failed unlock from showing up later as a failed restore.
        QVERIFY(rig.Find(QStringLiteral("PassFrame"))->isHidden());
        QVERIFY(rig.ClickMenu("MenuUnit", "MenuRestoreToUnit"));
        QVERIFY(ChooseFile(rig, "UnitSettingsOpenDialog", path));
        QVERIFY(finished.wait(20000));
        QTest::mouseClick(restore, Qt::LeftButton);
        QVERIFY(finished.wait(30000));
        QCOMPARE(int(rig.Unit().Model().Setup().MinStepRate(0)), panMin);
        // The timeout already matches the file by now, so just the two step rates are left, and
        // one frame carries both.
        QVERIFY2(rig.Text(QStringLiteral("ComparisonSummary")).startsWith(QStringLiteral("1 frames written. 2 settings took, 0 did not")),
                 qPrintable(rig.Text(QStringLiteral("ComparisonSummary"))));
    }

    // Cancel during the reads: no file, not even a part of one.
    void cancelledSaveWritesNothing() {
        WindowRig rig;
        QVERIFY(rig.GoOnline());
        QSignalSpy finished(&rig.window->UnitSettingsFiles(), &UnitFiles::finished);
        const QString path = rig.dir.filePath(QStringLiteral("never.json"));
        QVERIFY(rig.ClickMenu("MenuUnit", "MenuSaveUnitSettings"));
        QVERIFY(ChooseFile(rig, "UnitSettingsSaveDialog", path));
        auto* cancel = rig.Button(QStringLiteral("ComparisonCancelBut"));
        QVERIFY(cancel && cancel->isEnabled());
        // Clicked straight after the dialog closes, with no event loop run in between, so the
        // reads are still under way.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(finished.wait(20000));
        QCOMPARE(rig.Text(QStringLiteral("ComparisonSummary")), QStringLiteral("Cancelled: nothing was written."));
        // The pattern also catches a partial or temporary file whose name begins like the
        // target's.
        QCOMPARE(QDir(rig.dir.path()).entryList({QStringLiteral("never*")}, QDir::Files), QStringList());
    }

    void offlineSaveSaysStartFirst() {
        WindowRig rig;
        QVERIFY(rig.ClickMenu("MenuUnit", "MenuSaveUnitSettings"));
        // There is no wait here: the message must be up by the time the menu click returns.
        QCOMPARE(rig.messages.boxes.size(), 1);
        QCOMPARE(rig.messages.boxes[0].text, QStringLiteral("Press Start to connect to the unit first."));
        QVERIFY(!rig.window->findChild<QFileDialog*>(QStringLiteral("UnitSettingsSaveDialog")));
    }

    void findUnitsOnAThreeUnitLine() {
        sim::SimOptions options;
        options.addresses = {4, 9, 17};
        WindowRig rig(options);
        UnitFiles* files = &rig.window->UnitSettingsFiles();
        QSignalSpy finished(files, &UnitFiles::finished);
        QVERIFY(rig.ClickMenu("MenuPort", "MenuFindUnits"));
        QVERIFY(finished.wait(40000));
        auto* list = rig.Find<QListWidget>(QStringLiteral("FoundUnitsList"));
        QVERIFY(list && list->isVisible());
        QStringList addresses;
        // Takes the first word of each row. Skipping empty sections ignores leading spaces, so a
        // row padded as "  4 ..." still gives "4".
        for (int i = 0; i < list->count(); ++i) addresses << list->item(i)->text().section(' ', 0, 0, QString::SectionSkipEmpty);
        QCOMPARE(addresses, (QStringList{"4", "9", "17"}));
        QVERIFY(list->item(1)->text().contains(QStringLiteral("KVX-400")));
        QCOMPARE(rig.Text(QStringLiteral("FindUnitsSummary")), QStringLiteral("3 units answered."));
        QVERIFY(!rig.window->link().IsOpen());  // opened for the search alone

        // Picking unit 9 talks to it: its ID, then Start.
        QSignalSpy online(&rig.window->Connection(), &ConnectionSequence::online);
        // visualItemRect() answers in viewport coordinates, so the clicks below go to the viewport
        // and not to the list itself.
        const QRect row = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(online.wait(10000));
        QCOMPARE(int(rig.window->link().UnitId()), 9);
        QCOMPARE(rig.State(QStringLiteral("CurrIDScroll")), QStringLiteral("9"));
    }
};

// QTEST_MAIN supplies main() with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestUnitFiles)
#include "test_unit_files.moc"
