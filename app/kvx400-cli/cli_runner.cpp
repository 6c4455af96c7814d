/*
 * Carries one parsed command from start to exit status as a coroutine. RunCommand first settles
 * what needs no line: the device list, the settings file and the factory password. Then a Session
 * opens the port and the link over it, and a switch sends the command's requests, awaits the
 * answers and prints them. Results go to out and messages to err, so the JSON can be piped. Status
 * replies pass through StatusJson for both output forms, PrintStatus reading its text from the
 * same object.
 */
#include "app/kvx400-cli/cli_runner.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "codec/command_code.h"
#include "fleet/factory_password.h"
#include "fleet/settings_reader.h"
#include "fleet/settings_restore.h"
#include "fleet/unit_finder.h"
#include "fleet/unit_settings.h"
#include "kvx_version.h"
#include "link/link.h"
#include "link/serial_devices.h"
#include "net/device_port.h"
#include "net/qt_tcp_stream.h"
#include "wire/move_payloads.h"
#include "wire/preset_line.h"
#include "wire/status_decode.h"

namespace kvx::cli {

namespace {

using Bytes = std::vector<std::uint8_t>;

QString LampName(std::uint32_t bgr) {
    switch (bgr) {
    case lamp::Red:
        return QStringLiteral("red");
    case lamp::Yellow:
        return QStringLiteral("yellow");
    case lamp::Green:
        return QStringLiteral("green");
    case lamp::Grey:
        return QStringLiteral("grey");
    case lamp::DarkRed:
        return QStringLiteral("dark red");
    case lamp::Olive:
        return QStringLiteral("olive");
    case lamp::DarkGreen:
        return QStringLiteral("dark green");
    default:
        // A colour without a name is printed as six hex digits of the number as it stands, with no
        // reordering of its bytes: 0x00ff12 gives "#00ff12".
        return QStringLiteral("#%1").arg(bgr, 6, 16, QLatin1Char('0'));
    }
}

// Angles arrive as hundredths of a degree, so a pan of 1234 becomes 12.34. One reply holds one
// pair of angles, which goes under "position" or "destination"; the other key is present with
// null, so a script finds both keys each time.
QJsonObject StatusJson(const StatusReply& s, int address) {
    QJsonObject o;
    o[QStringLiteral("address")] = address;
    o[QStringLiteral("controller")] = ControllerCaption(s.CameraConfig());
    QJsonObject angles{{QStringLiteral("pan"), s.pan / 100.0}, {QStringLiteral("tilt"), s.tilt / 100.0}};
    // A poll's answer carries the position; the destination only when the unit marks it so.
    o[QStringLiteral("position")] = s.IsDestination() ? QJsonValue() : QJsonValue(angles);
    o[QStringLiteral("destination")] = s.IsDestination() ? QJsonValue(angles) : QJsonValue();
    o[QStringLiteral("lens")] = QJsonObject{{QStringLiteral("zoom1"), s.lens[0]},
                                            {QStringLiteral("focus1"), s.lens[1]},
                                            {QStringLiteral("zoom2"), s.lens[2]},
                                            {QStringLiteral("focus2"), s.lens[3]}};
    const IndicatorColours colours = ComputeIndicators(s.PanStatus, s.TiltStatus, s.MoveStatus);
    QJsonObject lamps;
    for (std::size_t i = 0; i < kIndicatorCount; ++i)
        lamps[QLatin1String(IndicatorName(Indicator(i)))] = LampName(colours.bgr[i]);
    o[QStringLiteral("indicators")] = lamps;
    o[QStringLiteral("limitFault")] = colours.LimitFaultFlag;
    // The low four bits count as moving when any of them is set; 0x40 is a separate flag. A
    // MoveStatus of 0x42 gives moving and executing, 0x40 executing alone.
    o[QStringLiteral("moving")] = (s.MoveStatus & 0x0F) != 0;
    o[QStringLiteral("executing")] = (s.MoveStatus & 0x40) != 0;
    // The raw bytes go out as numbers too, for a reader who needs bits not decoded above.
    o[QStringLiteral("statusBytes")] = QJsonArray{s.PanStatus, s.TiltStatus, s.MoveStatus};
    return o;
}

// Takes the JSON object rather than the reply, so a key renamed in StatusJson must be renamed here
// as well; a missing key would print as 0 or as nothing, without an error.
void PrintStatus(QTextStream& out, const QJsonObject& o) {
    out << "address " << o[QStringLiteral("address")].toInt() << "  controller "
        << o[QStringLiteral("controller")].toString() << '\n';
    for (const char* which : {"position", "destination"}) {
        const QJsonObject a = o[QLatin1String(which)].toObject();
        // The null left by StatusJson turns into an empty object, so just the pair that the reply
        // carried gets a line.
        if (a.isEmpty()) continue;
        out << which << "  pan " << QString::number(a[QStringLiteral("pan")].toDouble(), 'f', 2) << "  tilt "
            << QString::number(a[QStringLiteral("tilt")].toDouble(), 'f', 2) << '\n';
    }
    const QJsonObject lens = o[QStringLiteral("lens")].toObject();
    out << "lens  zoom1 " << lens[QStringLiteral("zoom1")].toInt() << "  focus1 " << lens[QStringLiteral("focus1")].toInt()
        << "  zoom2 " << lens[QStringLiteral("zoom2")].toInt() << "  focus2 " << lens[QStringLiteral("focus2")].toInt()
        << '\n';
    const QJsonObject lamps = o[QStringLiteral("indicators")].toObject();
    out << "indicators";
    // Goes by index rather than over the object, because QJsonObject keeps its keys sorted and
    // would lose the indicators' own order.
    for (std::size_t i = 0; i < kIndicatorCount; ++i) {
        const QString name = QLatin1String(IndicatorName(Indicator(i)));
        out << "  " << name << ' ' << lamps[name].toString();
    }
    out << '\n';
}

// The comparison as JSON: one object per setting.
QJsonArray DifferencesJson(const std::vector<fleet::Difference>& rows) {
    QJsonArray a;
    for (const auto& r : rows)
        a.append(QJsonObject{{QStringLiteral("key"), r.key},
                             {QStringLiteral("caption"), r.caption},
                             {QStringLiteral("file"), r.fileText},
                             {QStringLiteral("unit"), r.unitText},
                             {QStringLiteral("differs"), r.differs}});
    return a;
}

// The open line of one command, with the port and the link on it. Open must have returned true
// before link() or ReadAll is used. options_ refers to RunCommand's own copy, and the session can
// outlive that (see ReleaseLater), so the destructor must not read options_.
class Session {
public:
    Session(const CliOptions& o, QTextStream& err) : options_(o), err_(err), link_(port_) {}
    ~Session() { link_.Close(); }

    QCoro::Task<bool> Open() {
        const bool opened = co_await port_.OpenAsync(options_.device, options_.baud);
        if (!opened) {
            err_ << "kvx400-cli: could not open " << options_.device << ": " << port_.ErrorString() << '\n';
            co_return false;
        }
        // The parser has limited the address to 0..99, so it fits the byte. The address and the
        // empty poll sender are both in place before StartPolling.
        link_.SetUnitId(std::uint8_t(options_.address));
        // No poll of its own: every frame is a request of the command.
        link_.SetPollSender([] {});
        link_.StartPolling();
        co_return true;
    }
    Link& link() { return link_; }
    QTextStream& err() { return err_; }

    // Builds the message, newline included, and leaves the writing to the caller. Damage is tested
    // before a closed line; whatever is neither reads as "no answer".
    QString Silent(const Reply& r, const char* what) const {
        const QString why = r.end == ReplyEnd::Damaged ? QStringLiteral("the answer was damaged")
                            : r.Closed()               ? QStringLiteral("the line closed")
                                                       : QStringLiteral("no answer");
        // Device, request and reason are filled in by one arg() call, so a "%3" inside a device
        // path is not taken for a place to fill.
        return QStringLiteral("kvx400-cli: the unit at address %1 on %2 did not answer %3: %4\n")
            .arg(options_.address)
            .arg(options_.device, QLatin1String(what), why);
    }

    // Reads the settings over the link for backup, diff and restore. On failure the reason has
    // already been written to err, so callers only choose their exit status. The reader lives in
    // this coroutine's frame and so lasts through the wait.
    QCoro::Task<std::optional<fleet::UnitSettings>> ReadAll() {
        fleet::SettingsReader reader(link_);
        const fleet::ReadResult r = co_await reader.Read();
        if (!r.settings) {
            err_ << "kvx400-cli: reading the unit at address " << options_.address << " on " << options_.device
                 << ": " << r.error << '\n';
            co_return std::nullopt;
        }
        // A copy, so that the time, in UTC, and the program's version can be added before it is
        // saved.
        fleet::UnitSettings s = *r.settings;
        s.saved = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        s.program = QStringLiteral("kvx400-cli %1").arg(QLatin1String(KVX_VERSION));
        co_return s;
    }

private:
    const CliOptions& options_;
    QTextStream& err_;
    // Declared before link_, which is built on it: members are destroyed in reverse order, so the
    // link goes first.
    DevicePort port_{MakeQtTcpStream};  // the tool links Qt Network itself
    Link link_;
};

// Only the first character counts: "y" and "Yes" agree, while an empty line, " y" and the end of
// input all mean no.
bool AskOnTerminal(QTextStream& err, int count) {
    err << "Write " << count << " settings to the unit? [y/N] ";
    // The question has no newline and the stream buffers, so without the flush the program would
    // wait with nothing shown.
    err.flush();
    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin)) return false;
    return line[0] == 'y' || line[0] == 'Y';
}

}  // namespace

// The options are taken by value because the coroutine goes on after its caller's call has
// returned; its frame keeps this copy. The two streams are references and must outlive the task.
QCoro::Task<int> RunCommand(CliOptions o, QTextStream& out, QTextStream& err) {
    if (o.command == Command::ListDevices) {
        const auto devices = SystemSerialDevices();
        // An empty list is not a failure: the note goes to err and the status is still 0.
        if (devices.empty()) err << "kvx400-cli: no serial devices found\n";
        for (const auto& device : devices) out << device.ListLine() << '\n';
        co_return kExitDone;
    }
    // diff reports trouble as diff(1) does.
    const int trouble = o.command == Command::Diff ? kExitUsage : kExitUnit;

    // Loaded before the line is opened, so a bad file ends the command without a frame sent. It is
    // set for diff and restore, the two cases below that dereference it.
    std::optional<fleet::UnitSettings> file;
    if (o.command == Command::Diff || o.command == Command::Restore) {
        QString why;
        file = fleet::LoadSettingsFile(o.file, &why);
        if (!file) {
            err << "kvx400-cli: " << o.file << ": " << why << '\n';
            co_return o.command == Command::Diff ? kExitUsage : kExitUnit;
        }
    }
    // Also checked before the line is opened. With other commands the option is not looked at.
    if (o.command == Command::Restore && o.factoryPasswordGiven &&
        !setup::PasswordMatches(o.factoryPassword, setup::FactoryPassword())) {
        err << "kvx400-cli: --factory-password is not the factory password\n";
        co_return kExitUsage;
    }

    // The command may end inside the port's own receive notification (the
    // reply that completes it): the port goes away once that has returned.
    struct ReleaseLater {
        std::shared_ptr<Session> session;
        // Runs on each co_return below, whichever case ends the command. Moving the pointer into
        // the timer's function makes that the last owner, so the session is closed and destroyed
        // along with it instead of with this frame.
        ~ReleaseLater() { QTimer::singleShot(0, QCoreApplication::instance(), [s = std::move(session)] {}); }
    } owner{std::make_shared<Session>(o, err)};
    Session& session = *owner.session;
    const bool opened = co_await session.Open();
    if (!opened) co_return trouble;
    Link& link = session.link();

    switch (o.command) {
    case Command::ListDevices:
        break;
    case Command::Scan: {
        fleet::UnitFinder finder(link);
        finder.SetRange(o.first, o.last);
        // 0 means --reply-ms was not given, and the finder keeps its own time.
        if (o.replyMs > 0) finder.SetReplyMs(o.replyMs);
        const auto units = co_await finder.Find();
        if (o.json) {
            QJsonArray a;
            for (const auto& u : units)
                a.append(QJsonObject{{QStringLiteral("address"), u.address},
                                     {QStringLiteral("controller"), u.controller},
                                     {QStringLiteral("firmware"), u.firmware}});
            out << QJsonDocument(a).toJson(QJsonDocument::Indented);
        } else {
            for (const auto& u : units) out << fleet::FoundUnitLine(u) << '\n';
        }
        // Goes to err even with --json, so that out holds nothing but the array. A scan that finds
        // no unit still exits with 0.
        err << "kvx400-cli: " << units.size() << " units answered on " << o.device << '\n';
        co_return kExitDone;
    }
    case Command::Status: {
        // Eight bytes: the command code and seven zeros.
        Bytes poll{+CommandCode::CmdJogPoll, 0, 0, 0, 0, 0, 0, 0};
        const Reply r = co_await link.Request(std::move(poll));
        // s is empty when the request failed and also when the payload does not parse as a status;
        // the payload is read only after r has tested true.
        const auto s = r ? ParseStatusReply(r.payload) : std::nullopt;
        if (!s) {
            err << session.Silent(r, "a poll");
            co_return kExitUnit;
        }
        const QJsonObject o2 = StatusJson(*s, o.address);
        if (o.json) out << QJsonDocument(o2).toJson(QJsonDocument::Indented);
        else PrintStatus(out, o2);
        co_return kExitDone;
    }
    case Command::Goto:
    case Command::PresetRecall: {
        // Both requests are answered with a status, so they share the rest. What is printed is the
        // reply to the request itself: nothing polls on until the unit arrives, and "moving" may
        // well be true.
        Bytes move = o.command == Command::Goto ? MoveAbsolutePayload(o.pan, o.tilt, false, false)
                                                : GotoPresetRequest(o.preset);
        const Reply r = co_await link.Request(std::move(move));
        const auto s = r ? ParseStatusReply(r.payload) : std::nullopt;
        if (!s) {
            err << session.Silent(r, o.command == Command::Goto ? "the move" : "the preset recall");
            co_return kExitUnit;
        }
        const QJsonObject o2 = StatusJson(*s, o.address);
        if (o.json) out << QJsonDocument(o2).toJson(QJsonDocument::Indented);
        else PrintStatus(out, o2);
        co_return kExitDone;
    }
    case Command::PresetSave: {
        // The answer is the preset as the unit reports it, and number, angles and lens are printed
        // from that rather than from the command line.
        const Reply r = co_await link.Request(SaveCurrentPresetRequest(o.preset));
        const auto p = r ? ParsePresetReply(r.payload) : std::nullopt;
        if (!p) {
            err << session.Silent(r, "the preset save");
            co_return kExitUnit;
        }
        if (o.json) {
            out << QJsonDocument(QJsonObject{{QStringLiteral("preset"), p->number},
                                             {QStringLiteral("pan"), p->pan / 100.0},
                                             {QStringLiteral("tilt"), p->tilt / 100.0},
                                             {QStringLiteral("lens"), QJsonArray{p->lens[0], p->lens[1], p->lens[2], p->lens[3]}}})
                       .toJson(QJsonDocument::Indented);
        } else {
            out << PresetLine(*p, 0) << '\n';
        }
        co_return kExitDone;
    }
    case Command::Backup: {
        // The whole read comes before the file is touched, so a unit that fails halfway leaves an
        // existing backup as it was.
        const auto settings = co_await session.ReadAll();
        if (!settings) co_return kExitUnit;
        QString why;
        if (!fleet::SaveSettingsFile(*settings, o.file, &why)) {
            err << "kvx400-cli: could not write " << o.file << ": " << why << '\n';
            co_return kExitUnit;
        }
        err << "kvx400-cli: " << settings->Settings().size() << " settings of the unit at address "
            << settings->address << " saved to " << o.file << '\n';
        co_return kExitDone;
    }
    case Command::Diff: {
        const auto unit = co_await session.ReadAll();
        // 2 and not 1, because for diff 1 means that a difference was found.
        if (!unit) co_return kExitUsage;
        const auto rows = fleet::Compare(*file, *unit);
        if (o.json) out << QJsonDocument(DifferencesJson(rows)).toJson(QJsonDocument::Indented);
        else out << fleet::ComparisonText(rows, QFileInfo(o.file).fileName());
        co_return fleet::CountDifferences(rows) > 0 ? kExitUnit : kExitDone;
    }
    case Command::Restore: {
        const auto unit = co_await session.ReadAll();
        if (!unit) co_return kExitUnit;
        fleet::RestoreOptions options;
        // The flag is enough here: a password that did not match has already ended the command
        // above.
        options.factoryUnlocked = o.factoryPasswordGiven;
        options.allowMoves = o.allowMoves;
        options.writeIdentity = o.writeIdentity;
        const auto rows = fleet::Compare(*file, *unit);
        // The plan serves the question and the empty case. Restore further down gets the file, the
        // unit's settings and the options again, not this plan, so none of them may change in
        // between, or the number the user agreed to would no longer fit.
        const fleet::RestorePlan plan = fleet::PlanRestore(*file, *unit, options);
        out << fleet::ComparisonText(rows, QFileInfo(o.file).fileName());
        if (plan.writes.empty()) {
            err << "kvx400-cli: nothing to write\n";
            // No report is printed on this path, so the reasons for settings left out are given
            // here.
            for (const auto& [key, why] : plan.leftOut) err << "kvx400-cli: not restored: " << key << ": " << why << '\n';
            co_return kExitDone;
        }
        if (!o.yes) {
            // Without a terminal there is nobody to ask, and a script's input must not be taken
            // for the answer. The comparison has been written to out by then, but nothing to the
            // unit.
            if (!isatty(STDIN_FILENO)) {
                err << "kvx400-cli: restore writes to the unit: give --yes, or run it from a terminal to be asked\n";
                co_return kExitUsage;
            }
            // out and err are buffered separately; this puts the comparison on the screen before
            // the question about it.
            out.flush();
            if (!AskOnTerminal(err, int(plan.writes.size()))) {
                err << "kvx400-cli: nothing written\n";
                // A refusal is a choice, not a failure, hence status 0.
                co_return kExitDone;
            }
        }
        fleet::SettingsRestorer restorer(link);
        const fleet::RestoreReport report = co_await restorer.Restore(*file, *unit, options);
        out << report.Text();
        err << "kvx400-cli: " << report.framesWritten << " frames written; " << report.Count(fleet::Outcome::Took)
            << " settings took, " << report.Count(fleet::Outcome::DidNotTake) << " did not, "
            << report.Count(fleet::Outcome::NoAnswer) << " unanswered, " << report.Count(fleet::Outcome::NotWritten)
            << " not written\n";
        if (!report.error.isEmpty()) err << "kvx400-cli: " << report.error << '\n';
        // Settings left out by choice (no password, no moves, no --write-id) are
        // listed in the report; they do not make the restore a failure.
        const bool clean = report.completed && report.Count(fleet::Outcome::DidNotTake) == 0;
        co_return clean ? kExitDone : kExitUnit;
    }
    }
    // Reached only through the break of ListDevices, which has already returned at the top; the
    // other cases return by themselves.
    co_return kExitUsage;
}

}  // namespace kvx::cli
