#pragma once
// The unit's settings as a file, from the window: "Save Unit Settings...",
// "Compare With Unit..." and "Restore To Unit..." (the "Unit" menu), and "Find
// Units" (the "Port" menu). Each reads the unit with matched requests while a
// progress bar shows how far it is, and can be cancelled; a cancelled save
// writes nothing. The comparison window lists the file's value and the unit's,
// setting by setting, differences first, and saves the list as text; for a
// restore it asks before it writes and then shows what took.

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

#include "fleet/unit_settings.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QWidget;

namespace kvx {

class Link;
class Messages;

namespace fleet {
class SettingsReader;
class UnitFinder;
struct RestoreReport;
}  // namespace fleet

struct UnitFilesView {
    QMainWindow* window = nullptr;
    // Online: the start-up reads are done and the link is open.
    std::function<bool()> online;
    // The factory page has been unlocked.
    std::function<bool()> factoryUnlocked;
    // The port and baud Start opens, for Find Units while offline.
    std::function<QString()> device;
    std::function<qint32()> baud;
    // Picking a found unit: the unit ID to talk to, then Start.
    std::function<void(int address)> useUnit;
};

class UnitFiles : public QObject {
    Q_OBJECT
public:
    UnitFiles(Link& link, Messages& messages, UnitFilesView view, QObject* parent = nullptr);
    ~UnitFiles() override;

    // The menu items' handlers (also for the tests' menu clicks).
    void SaveUnitSettings();
    void CompareWithUnit();
    void RestoreToUnit();
    void FindUnits();

    QWidget* ComparisonWindow() const;
    QWidget* FindUnitsWindow() const;
    bool Busy() const { return busy_; }

signals:
    // A save, comparison, restore or search has ended (tests wait for it).
    void finished();

private:
    enum class Mode { Save, Compare, Restore };
    void AskFile(Mode mode);
    QCoro::Task<> Save(QString path);
    QCoro::Task<> CompareOrRestore(QString path, bool restore);
    QCoro::Task<> Restore();
    QCoro::Task<> Find();
    QCoro::Task<std::optional<fleet::UnitSettings>> ReadUnit(const QString& title);
    void BuildComparison();
    void ShowRows(const std::vector<fleet::Difference>& rows);
    void ShowReport(const fleet::RestoreReport& report);
    void SaveComparisonText();
    void BuildFinder();
    void UseFound();
    bool NeedOnline(const QString& title);
    void End();

    Link& link_;
    Messages& messages_;
    UnitFilesView view_;
    bool busy_ = false;
    bool factoryAtRestore_ = false;

    QPointer<QWidget> comparison_;
    QLabel* heading_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* stepLabel_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* summary_ = nullptr;
    QCheckBox* allowMoves_ = nullptr;
    QCheckBox* writeId_ = nullptr;
    QPushButton* restoreBut_ = nullptr;
    QPushButton* saveTextBut_ = nullptr;
    QPushButton* cancelBut_ = nullptr;
    QString comparisonText_;
    std::optional<fleet::UnitSettings> file_;
    std::optional<fleet::UnitSettings> unit_;
    QString fileName_;
    fleet::SettingsReader* reading_ = nullptr;

    QPointer<QWidget> finder_;
    QProgressBar* findProgress_ = nullptr;
    QListWidget* found_ = nullptr;
    QLabel* findSummary_ = nullptr;
    QPushButton* useBut_ = nullptr;
    QPushButton* findCancelBut_ = nullptr;
    fleet::UnitFinder* finding_ = nullptr;
};

// Adds the "Unit" menu before "Help" and "Find Units" to the "Port" menu.
void AddUnitMenus(QMainWindow* window, UnitFiles& files);

}  // namespace kvx
