#pragma once
// Writes a settings file back to a unit: only the settings that differ from
// what the unit reports now, with the frames the pages send, in an order that
// keeps their meaning, then reads everything back and says setting by setting
// what took.
//
// Order: the factory mechanics first (motor and resolver directions, encoder
// counts, step rates: they decide what every angle means), then the offsets,
// then what is measured against them (the preset angles), the tours (which
// name presets), the setup values, the camera, lens, video and display
// settings; then, where the unit may move, the soft limits and the presets'
// lens positions, which the unit takes from where it stands (so with the lens
// drives and speeds already as restored); and the unit ID last, since it
// changes the address everything else goes to.
//
// What is left out, and said so: readings (firmware, resolver centre, the
// controller), the factory settings while the factory page is locked, soft
// limits and preset lens positions unless the unit may move there, the unit ID
// unless asked. A write the unit does not answer ends the restore there: the
// report says which frames were answered, which one went unanswered and what
// was never sent.

#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <vector>

#include "fleet/settings_reader.h"
#include "fleet/unit_settings.h"
#include "link/link.h"

namespace kvx::fleet {

struct RestoreOptions {
    bool factoryUnlocked = false;  // write the "Factory" page's settings
    bool allowMoves = false;       // move the unit to set soft limits and preset lens positions
    bool writeIdentity = false;    // write the unit ID (last)
    // How long one move may take to arrive before the restore gives it up.
    int moveDeadlineMs = 60000;
};

enum class Outcome {
    Unchanged,      // already as in the file: nothing sent
    Took,           // written, and read back as in the file
    DidNotTake,     // written, but the unit reports something else
    Written,        // answered, not read back (the read-back did not finish)
    NoAnswer,       // its frame went out and the unit stopped answering
    NotWritten,     // left out: `reason` says why
};
QString OutcomeText(Outcome outcome);

struct RestoreLine {
    QString key;
    QString caption;
    QString fileText;
    QString unitText;  // after the restore, as read back ("-" when not read)
    Outcome outcome = Outcome::Unchanged;
    QString reason;
};

struct RestoreReport {
    std::vector<RestoreLine> lines;  // in the order of the comparison
    bool completed = false;          // every planned write answered and the read-back done
    QString error;                   // why it ended early
    int framesWritten = 0;
    int newAddress = -1;             // the unit ID written, when it was
    int Count(Outcome outcome) const;
    // One line per setting: outcome, key, file value, unit value, reason.
    QString Text() const;
};

// The writes a restore sends, in order: each frame with the settings it carries.
struct PlannedWrite {
    std::vector<std::uint8_t> payload;
    std::vector<QString> keys;
    // A move that must arrive before payload is sent (soft limits, lens positions).
    std::vector<std::uint8_t> moveFirst;
    QString step;
};
// Why each left-out setting that differs is left out (keyed by setting).
struct RestorePlan {
    std::vector<PlannedWrite> writes;
    std::vector<std::pair<QString, QString>> leftOut;
};
RestorePlan PlanRestore(const UnitSettings& file, const UnitSettings& unit, const RestoreOptions& options);

class SettingsRestorer {
public:
    using Progress = std::function<void(int done, int total, const QString& step)>;
    explicit SettingsRestorer(Link& link) : link_(link) {}
    void SetProgress(Progress progress) { progress_ = std::move(progress); }

    // `unit` is what the unit reported just before (the comparison shown to
    // the operator); the restore writes what differs from it.
    QCoro::Task<RestoreReport> Restore(const UnitSettings& file, const UnitSettings& unit, RestoreOptions options);

private:
    QCoro::Task<bool> MoveAndWait(std::vector<std::uint8_t> move, int deadlineMs);

    Link& link_;
    Progress progress_;
};

}  // namespace kvx::fleet
