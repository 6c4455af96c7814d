/*
 * Turns command-line text into SimOptions, and those into one configuration per unit.
 * AddSimOptions() declares the options and ReadSimOptions() reads them back by name, with one
 * small reader for each kind of value. A reader leaves its target untouched and returns true when
 * its option is absent, and returns false with a message when the value is bad, so defaults live
 * in the structures and not in the parser. ParseSimCommandLine() wraps both for the stand-alone
 * program, adding help, version and --listen, and UnitConfigs() is called once the options are
 * settled.
 */
#include "sim/sim_options.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

#include <arpa/inet.h>

namespace kvx::sim {

namespace {
// Decimal only. Text that is no number, or too large for a long, clears ok and gives an empty
// result, just like a number outside min..max; both bounds are allowed.
std::optional<long> ParseInteger(const QString& text, long min, long max) {
    bool ok = false;
    const long v = text.toLong(&ok);
    if (!ok || v < min || v > max) return std::nullopt;
    return v;
}

// All three texts go into a single arg() call, which fills the places in one pass. Chained calls
// would treat a typed value such as %2 as another place to fill.
QString RangeError(const QString& option, const QString& value, const QString& expected) {
    return QStringLiteral("Invalid value '%1' for --%2: expected %3.").arg(value, option, expected);
}

// Reads one integer option; true when absent or good.
bool ReadInteger(const QCommandLineParser& p, const QString& name, long min, long max, long* out, QString* error) {
    // An absent option leaves *out as the caller loaded it, and that value is not held against min
    // and max. A default outside the range a user may type therefore survives.
    if (!p.isSet(name)) return true;
    const QString text = p.value(name);
    const auto v = ParseInteger(text, min, max);
    if (!v) {
        *error = RangeError(name, text, QStringLiteral("an integer from %1 to %2").arg(min).arg(max));
        return false;
    }
    *out = *v;
    return true;
}

// Reads a speed in degrees per second: 0 is refused and 1000 is the highest accepted.
bool ReadSpeed(const QCommandLineParser& p, const QString& name, double* out, QString* error) {
    if (!p.isSet(name)) return true;
    bool ok = false;
    const QString text = p.value(name);
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0.0) || v > 1000.0) {
        *error = RangeError(name, text, QStringLiteral("degrees per second above 0 and up to 1000"));
        return false;
    }
    *out = v;
    return true;
}

bool ReadStartPosition(const QCommandLineParser& p, double* pan, double* tilt, QString* error) {
    const QString name = QStringLiteral("start-position");
    if (!p.isSet(name)) return true;
    const QString text = p.value(name);
    const QStringList parts = text.split(QLatin1Char(','));
    bool okPan = false, okTilt = false;
    // Unless there are exactly two parts both flags stay false, so "45" is refused by the test
    // below, while "45,-10" gives pan 45 and tilt -10. Spaces around the comma do no harm.
    const double a = parts.size() == 2 ? parts[0].trimmed().toDouble(&okPan) : 0.0;
    const double b = parts.size() == 2 ? parts[1].trimmed().toDouble(&okTilt) : 0.0;
    if (!okPan || !okTilt || a < -180.0 || a > 180.0 || b < -90.0 || b > 90.0) {
        *error = RangeError(name, text, QStringLiteral("pan,tilt in degrees, pan -180..180 and tilt -90..90"));
        return false;
    }
    *pan = a;
    *tilt = b;
    return true;
}

// The largest angle the 24-bit wire form carries.
constexpr double kMaxDegrees = 83886.07;

// Reads one angle with both bounds included. The range test is negated so that it refuses "nan" as
// well.
bool ReadDegrees(const QCommandLineParser& p, const QString& name, double min, double max, double* out,
                 QString* error) {
    if (!p.isSet(name)) return true;
    bool ok = false;
    const QString text = p.value(name);
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= min && v <= max)) {
        *error = RangeError(name, text, QStringLiteral("degrees from %1 to %2").arg(min).arg(max));
        return false;
    }
    *out = v;
    return true;
}

// N comma-separated angles, each in degrees and within the wire's range; with
// each pair (low, high) of `ordered` naming a value that must be below another.
template <std::size_t N>
bool ReadAngles(const QCommandLineParser& p, const QString& name, const QString& expected,
                const std::array<std::pair<int, int>, N / 2>& ordered, std::optional<std::array<double, N>>* out,
                QString* error) {
    // The optional stays as it was when the option is absent, which lets UnitConfigs() tell "not
    // given" from any typed angles.
    if (!p.isSet(name)) return true;
    const QString text = p.value(name);
    const QStringList parts = text.split(QLatin1Char(','));
    std::array<double, N> v{};
    // A wrong number of parts stops the loop before it starts, so no part is read past the end of
    // the list.
    bool good = parts.size() == qsizetype(N);
    for (std::size_t i = 0; good && i < N; ++i) {
        bool ok = false;
        v[i] = parts[qsizetype(i)].trimmed().toDouble(&ok);
        // The limit comes from the largest signed 24-bit number, 8388607, taken as hundredths of a
        // degree.
        good = ok && v[i] >= -kMaxDegrees && v[i] <= kMaxDegrees;
    }
    // The test is strict, so two equal limits are refused. The indexes in the pairs must be below
    // N; v starts zeroed, so reading it is defined even after the loop has stopped early.
    for (const auto& [low, high] : ordered) good = good && v[std::size_t(low)] < v[std::size_t(high)];
    if (!good) {
        *error = RangeError(name, text, expected);
        return false;
    }
    *out = v;
    return true;
}

// Gathers addresses from --unit-address and --units into one list, in that order, whatever their
// order on the command line. The target is replaced only when the whole list is good, and keeps
// its default when neither option is given.
bool ReadAddresses(const QCommandLineParser& p, std::vector<std::uint8_t>* out, QString* error) {
    QStringList texts;
    // Both options may be repeated and add up, hence values(); the other readers use value(),
    // which gives the last one typed.
    for (const QString& v : p.values(QStringLiteral("unit-address"))) texts << v;
    for (const QString& list : p.values(QStringLiteral("units"))) texts << list.split(QLatin1Char(','));
    if (texts.isEmpty()) return true;
    std::vector<std::uint8_t> addresses;
    for (const QString& t : texts) {
        // Trimming allows "1, 2". An empty entry, as in "1,,2", is no number and makes the whole
        // list bad.
        const auto v = ParseInteger(t.trimmed(), 1, 99);
        const QString option = p.isSet(QStringLiteral("units")) ? QStringLiteral("units") : QStringLiteral("unit-address");
        if (!v) {
            *error = RangeError(option, t, QStringLiteral("unit addresses from 1 to 99"));
            return false;
        }
        // The range 1..99 checked above makes the narrowing to one byte lossless.
        const auto a = static_cast<std::uint8_t>(*v);
        // Two units at one address would answer together and garble each other.
        if (std::find(addresses.begin(), addresses.end(), a) != addresses.end()) {
            *error = QStringLiteral("Invalid value for --%1: unit address %2 is given twice.").arg(option).arg(a);
            return false;
        }
        addresses.push_back(a);
    }
    *out = addresses;
    return true;
}
// An IPv4 or IPv6 address (with its scope, fe80::1%eth0), as the TCP host
// listens on; no name to look up.
bool IsIpAddress(const QString& text) {
    // inet_pton() does not know scopes, so the text is cut at the percent sign first: fe80::1%eth0
    // is tested as fe80::1.
    const QByteArray ip = text.section(QLatin1Char('%'), 0, 0).toLatin1();
    unsigned char buffer[16];
    // Without a colon it can only be IPv4, which has no scope, so a percent sign is refused there.
    if (!text.contains(QLatin1Char(':'))) return !text.contains(QLatin1Char('%')) && ::inet_pton(AF_INET, ip.constData(), buffer) == 1;
    return ::inet_pton(AF_INET6, ip.constData(), buffer) == 1;
}
bool ReadListen(const QCommandLineParser& p, SimListen* out, QString* error) {
    const QString name = QStringLiteral("listen");
    if (!p.isSet(name)) return true;
    const QString text = p.value(name);
    QString rest = text;
    SimListen listen;
    listen.enabled = true;
    if (rest.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive)) {
        listen.rfc2217 = true;
        rest = rest.mid(10);
    } else if (rest.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        rest = rest.mid(6);
    }
    // The last colon is the one before the port, because an IPv6 address has colons of its own:
    // [::1]:4001 splits into [::1] and 4001, and the brackets are then taken off.
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    QString host = colon < 0 ? QString() : rest.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
    // No colon means no port, which is an error like a bad number. Port 0 is valid and leaves the
    // choice to the system.
    const auto port = colon < 0 ? std::nullopt : ParseInteger(rest.mid(colon + 1), 0, 65535);
    // An empty address, as in ":4001", matches none of these and is refused; listening everywhere
    // has to be asked for with *.
    const bool hostGood = host == QLatin1String("localhost") || host == QLatin1String("*") || IsIpAddress(host);
    if (!port || !hostGood) {
        *error = RangeError(name, text,
                            QStringLiteral("[tcp://|rfc2217://]ADDRESS:PORT with ADDRESS an IP address, localhost "
                                           "or *, and PORT from 0 (any free port) to 65535"));
        return false;
    }
    listen.address = host;
    listen.port = quint16(*port);
    *out = listen;
    return true;
}
}  // namespace

// Builds one configuration per address, in list order; the units differ in address only. The order
// matters to the host, where the first unit added is the one that answers broadcasts.
std::vector<UnitConfig> SimOptions::UnitConfigs() const {
    std::vector<UnitConfig> out;
    for (std::uint8_t a : addresses) {
        UnitConfig c;
        c.address = a;
        c.cameraConfig = cameraConfig;
        c.panUnlimited = panUnlimited;
        c.demoContent = demoContent;
        c.fullTour = fullTour;
        c.alignDelayMs = alignDelayMs;
        c.homingIndex = homingIndex;
        c.clearDelayMs = clearDelayMs;
        c.motion.panSpeed = panSpeed;
        c.motion.tiltSpeed = tiltSpeed;
        c.motion.startPan = startPan;
        c.motion.startTilt = startTilt;
        c.motion.arrivalError = arrivalError;
        // Limits and ends that were not given keep the defaults of MotionConfig. The arrays are in
        // the order typed: CW, CCW, Up, Down here, and the low end before the high end below.
        if (softLimits) c.motion.softLimits = *softLimits;
        if (panHardEnds) {
            c.motion.panHardCcw = (*panHardEnds)[0];
            c.motion.panHardCw = (*panHardEnds)[1];
        }
        if (tiltHardEnds) {
            c.motion.tiltHardDown = (*tiltHardEnds)[0];
            c.motion.tiltHardUp = (*tiltHardEnds)[1];
        }
        c.faults = faults;
        out.push_back(c);
    }
    return out;
}

// Declares names and help texts only. The names must match those in ReadSimOptions() letter for
// letter, and the defaults quoted in the texts have no effect: a changed default needs its text
// changed by hand.
void AddSimOptions(QCommandLineParser& p) {
    p.addOptions({
        {QStringLiteral("unit-address"), QStringLiteral("A unit at this address, 1..99 (repeat for several; default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("units"), QStringLiteral("Units at these addresses, comma separated."), QStringLiteral("LIST")},
        {QStringLiteral("camera-config"),
         QStringLiteral("Controller model reported: 0 two cameras, 1 one camera, 2 or 3 unknown (default 0)."),
         QStringLiteral("0..3")},
        {QStringLiteral("pan-unlimited"), QStringLiteral("Pan has no soft or hard limits.")},
        {QStringLiteral("pan-speed"), QStringLiteral("Full pan speed in degrees per second (default 30)."),
         QStringLiteral("DEG_S")},
        {QStringLiteral("tilt-speed"), QStringLiteral("Full tilt speed in degrees per second (default 15)."),
         QStringLiteral("DEG_S")},
        {QStringLiteral("align-delay"),
         QStringLiteral("Milliseconds the encoder alignment and the homing cycle take (default 3000)."),
         QStringLiteral("MS")},
        {QStringLiteral("start-position"),
         QStringLiteral("Where the unit stands at power-up, pan and tilt in degrees (default 0,0)."),
         QStringLiteral("PAN,TILT")},
        {QStringLiteral("homing-index"),
         QStringLiteral("Index points the homing cycle finds: 3 both (default), 1 pan only, 2 tilt only, 0 none."),
         QStringLiteral("0..3")},
        {QStringLiteral("clear-delay"),
         QStringLiteral("Milliseconds clearing the preset table takes (default 3000)."), QStringLiteral("MS")},
        {QStringLiteral("no-demo-content"), QStringLiteral("Start with no presets and no tours.")},
        {QStringLiteral("arrival-error"),
         QStringLiteral("Automatic moves end DEG degrees short of their destination (default 0)."),
         QStringLiteral("DEG")},
        {QStringLiteral("soft-limits"),
         QStringLiteral("Soft limits in degrees, CW above CCW and Up above Down (default 170,-170,80,-80)."),
         QStringLiteral("CW,CCW,UP,DOWN")},
        {QStringLiteral("pan-hard-ends"), QStringLiteral("Pan mechanical ends in degrees (default -180,180)."),
         QStringLiteral("CCW,CW")},
        {QStringLiteral("tilt-hard-ends"), QStringLiteral("Tilt mechanical ends in degrees (default -90,90)."),
         QStringLiteral("DOWN,UP")},
        {QStringLiteral("full-tour"), QStringLiteral("Tour N (1..3) starts with as many entries as a tour holds."),
         QStringLiteral("N")},
        {QStringLiteral("silent"), QStringLiteral("Fault: never answer.")},
        {QStringLiteral("silent-after"), QStringLiteral("Fault: answer N requests, then none."), QStringLiteral("N")},
        {QStringLiteral("drop-every"), QStringLiteral("Fault: lose every Nth reply."), QStringLiteral("N")},
        {QStringLiteral("corrupt-lrc"), QStringLiteral("Fault: every reply carries a wrong LRC.")},
        {QStringLiteral("corrupt-lrc-every"), QStringLiteral("Fault: every Nth reply carries a wrong LRC."),
         QStringLiteral("N")},
        {QStringLiteral("junk-before-ack"), QStringLiteral("Fault: N bytes of line noise before every reply."),
         QStringLiteral("N")},
        {QStringLiteral("stray-reply-for"),
         QStringLiteral("Fault: answer every request of code HEX (e.g. 56) with a status reply instead of its own."),
         QStringLiteral("HEX")},
        {QStringLiteral("reply-delay"), QStringLiteral("Fault: answer every request MS milliseconds late."),
         QStringLiteral("MS")},
        {QStringLiteral("direction-fault-after"),
         QStringLiteral("Fault: an axis driven for MS milliseconds reports a direction fault and stops "
                        "(until a fault reset)."),
         QStringLiteral("MS")},
        {QStringLiteral("timeout-fault-after"),
         QStringLiteral("Fault: an axis driven for MS milliseconds reports a time-out and stops (until a fault reset)."),
         QStringLiteral("MS")},
        {QStringLiteral("corrupt-tour"), QStringLiteral("Fault: tour N (1..3) reports a count of 255, a corrupt tour."),
         QStringLiteral("N")},
        {QStringLiteral("fault-share"),
         QStringLiteral("Fault: give this percentage of the replies, drawn at random, one fault each of the "
                        "kinds of --fault-kinds."),
         QStringLiteral("PERCENT")},
        {QStringLiteral("fault-seed"), QStringLiteral("Seed of the random faults (default 1): the same seed, the "
                                                      "same faults."),
         QStringLiteral("N")},
        {QStringLiteral("fault-kinds"),
         QStringLiteral("Kinds of random fault, comma separated: drop (lost), corrupt (a byte changed), cut (ends "
                        "before its ETX), junk (noise in front), code (another reply code). Default all."),
         QStringLiteral("LIST")},
    });
}

// Reads the declared options over the values already in *o. It works on a copy that is written
// back at the very end, so a bad option leaves the caller's options as they were.
bool ReadSimOptions(const QCommandLineParser& p, SimOptions* o, QString* error) {
    SimOptions r = *o;
    long v = 0;
    if (!ReadAddresses(p, &r.addresses, error)) return false;
    // The pattern for integers below: v is loaded with the present value, perhaps replaced by
    // ReadInteger(), and stored back in the field's own type. Without the load, an absent option
    // would store the value of the one before it.
    v = r.cameraConfig;
    if (!ReadInteger(p, QStringLiteral("camera-config"), 0, 3, &v, error)) return false;
    r.cameraConfig = static_cast<std::uint8_t>(v);
    // The switch can only turn this on; an option already set by the caller stays set.
    r.panUnlimited = r.panUnlimited || p.isSet(QStringLiteral("pan-unlimited"));
    if (!ReadSpeed(p, QStringLiteral("pan-speed"), &r.panSpeed, error)) return false;
    if (!ReadSpeed(p, QStringLiteral("tilt-speed"), &r.tiltSpeed, error)) return false;
    v = r.alignDelayMs;
    if (!ReadInteger(p, QStringLiteral("align-delay"), 0, 60000, &v, error)) return false;
    r.alignDelayMs = static_cast<int>(v);
    if (!ReadStartPosition(p, &r.startPan, &r.startTilt, error)) return false;
    v = r.homingIndex;
    if (!ReadInteger(p, QStringLiteral("homing-index"), 0, 3, &v, error)) return false;
    r.homingIndex = static_cast<std::uint8_t>(v);
    v = r.clearDelayMs;
    if (!ReadInteger(p, QStringLiteral("clear-delay"), 0, 60000, &v, error)) return false;
    r.clearDelayMs = static_cast<int>(v);
    if (p.isSet(QStringLiteral("no-demo-content"))) r.demoContent = false;
    if (!ReadDegrees(p, QStringLiteral("arrival-error"), 0.0, 360.0, &r.arrivalError, error)) return false;
    // The pairs name positions in the list, low before high: CCW (1) below CW (0), Down (3) below
    // Up (2). The default 170,-170,80,-80 passes, as -170 < 170 and -80 < 80.
    if (!ReadAngles<4>(p, QStringLiteral("soft-limits"),
                       QStringLiteral("four angles CW,CCW,UP,DOWN with CW above CCW and UP above DOWN"),
                       {{{1, 0}, {3, 2}}}, &r.softLimits, error))
        return false;
    if (!ReadAngles<2>(p, QStringLiteral("pan-hard-ends"), QStringLiteral("two angles CCW,CW with CCW below CW"),
                       {{{0, 1}}}, &r.panHardEnds, error))
        return false;
    if (!ReadAngles<2>(p, QStringLiteral("tilt-hard-ends"), QStringLiteral("two angles DOWN,UP with DOWN below UP"),
                       {{{0, 1}}}, &r.tiltHardEnds, error))
        return false;
    // Tours are numbered from 1 for the user and from 0 inside: typing 2 stores 1. With the option
    // absent, the added and subtracted 1 cancel out.
    v = r.fullTour + 1;
    if (!ReadInteger(p, QStringLiteral("full-tour"), 1, 3, &v, error)) return false;
    r.fullTour = static_cast<int>(v) - 1;
    if (p.isSet(QStringLiteral("silent"))) r.faults.silent = true;
    v = r.faults.silentAfter;
    if (!ReadInteger(p, QStringLiteral("silent-after"), 1, 100000000, &v, error)) return false;
    r.faults.silentAfter = static_cast<long>(v);
    v = r.faults.dropEvery;
    if (!ReadInteger(p, QStringLiteral("drop-every"), 1, 1000000, &v, error)) return false;
    r.faults.dropEvery = static_cast<int>(v);
    // The plain switch is the same as "every 1st reply". It comes before corrupt-lrc-every, so
    // when both are given the typed number wins.
    if (p.isSet(QStringLiteral("corrupt-lrc"))) r.faults.corruptLrcEvery = 1;
    v = r.faults.corruptLrcEvery;
    if (!ReadInteger(p, QStringLiteral("corrupt-lrc-every"), 1, 1000000, &v, error)) return false;
    r.faults.corruptLrcEvery = static_cast<int>(v);
    v = r.faults.junkBeforeAck;
    if (!ReadInteger(p, QStringLiteral("junk-before-ack"), 0, 1000, &v, error)) return false;
    r.faults.junkBeforeAck = static_cast<int>(v);
    v = r.faults.replyDelayMs;
    if (!ReadInteger(p, QStringLiteral("reply-delay"), 0, 60000, &v, error)) return false;
    r.faults.replyDelayMs = static_cast<int>(v);
    v = r.faults.directionFaultAfterMs;
    if (!ReadInteger(p, QStringLiteral("direction-fault-after"), 1, 3600000, &v, error)) return false;
    r.faults.directionFaultAfterMs = static_cast<int>(v);
    v = r.faults.timeoutFaultAfterMs;
    if (!ReadInteger(p, QStringLiteral("timeout-fault-after"), 1, 3600000, &v, error)) return false;
    r.faults.timeoutFaultAfterMs = static_cast<int>(v);
    if (p.isSet(QStringLiteral("stray-reply-for"))) {
        bool ok = false;
        const QString text = p.value(QStringLiteral("stray-reply-for"));
        const uint code = text.toUInt(&ok, 16);
        // The text is read as hexadecimal, so 56 means 0x56. At most two characters are allowed,
        // which also refuses the form 0x56 that toUInt() would take in base 16.
        if (!ok || code > 0xFF || text.size() > 2) {
            *error = RangeError(QStringLiteral("stray-reply-for"), text, QStringLiteral("a reply code in hexadecimal, 00..FF"));
            return false;
        }
        r.faults.strayReplyFor = static_cast<int>(code);
    }
    // Shifted by one like full-tour, so typing 3 stores 2.
    v = r.faults.corruptTour + 1;
    if (!ReadInteger(p, QStringLiteral("corrupt-tour"), 1, 3, &v, error)) return false;
    r.faults.corruptTour = static_cast<int>(v) - 1;
    if (p.isSet(QStringLiteral("fault-share"))) {
        bool ok = false;
        const QString text = p.value(QStringLiteral("fault-share"));
        const double share = text.toDouble(&ok);
        // "nan" fails the negated test. The percentage is then stored as a fraction: 25 becomes
        // 0.25.
        if (!ok || !(share >= 0.0) || share > 100.0) {
            *error = RangeError(QStringLiteral("fault-share"), text, QStringLiteral("a percentage from 0 to 100"));
            return false;
        }
        r.faults.randomShare = share / 100.0;
    }
    v = r.faults.randomSeed;
    // The upper bound is 2^32 - 1, the largest seed the 32-bit field holds, so the cast below
    // loses nothing. It relies on a long wider than 32 bits.
    if (!ReadInteger(p, QStringLiteral("fault-seed"), 0, 4294967295L, &v, error)) return false;
    r.faults.randomSeed = static_cast<std::uint32_t>(v);
    if (p.isSet(QStringLiteral("fault-kinds"))) {
        const QString text = p.value(QStringLiteral("fault-kinds"));
        // Parsing writes straight into the copy; whatever a bad list leaves there is discarded
        // with it on return.
        if (!ParseRandomFaultKinds(text.toStdString(), &r.faults.randomKinds)) {
            *error = RangeError(QStringLiteral("fault-kinds"), text,
                                QStringLiteral("a comma-separated list of drop, corrupt, cut, junk, code"));
            return false;
        }
    }
    *o = r;
    return true;
}

// Decides what the program does next and leaves printing and exiting to the caller. The message
// carries the error, help or version text and is not set for Run. The options are fit for use only
// after Run: a bad --listen is found when the others have already been stored.
SimCommandLine ParseSimCommandLine(const QStringList& arguments, SimOptions* options, QString* message) {
    QCommandLineParser p;
    // As kvx400 reads its options: one dash or two for a long one.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.setApplicationDescription(
        QStringLiteral("A simulated pan/tilt unit on a pseudo-terminal. Prints the device path on its first "
                       "line and serves until stopped."));
    const QCommandLineOption help = p.addHelpOption();
    const QCommandLineOption version = p.addVersionOption();
    // Declared here and not in AddSimOptions(), so a parser prepared with that function alone does
    // not know --listen.
    p.addOption({QStringLiteral("listen"),
                 QStringLiteral("Serve the line on TCP instead of a pseudo-terminal: raw, or with rfc2217:// the "
                                "Telnet COM port option. Prints the endpoint to give kvx400 --device COMn=."),
                 QStringLiteral("[tcp://|rfc2217://]ADDRESS:PORT")});
    AddSimOptions(p);
    // parse() only reports, whereas process() would print and end the program by itself on an
    // error, help or version.
    if (!p.parse(arguments)) {
        *message = p.errorText();
        return SimCommandLine::Error;
    }
    // Positional arguments have no meaning here.
    if (!p.positionalArguments().isEmpty()) {
        *message = QStringLiteral("Unexpected argument '%1'.").arg(p.positionalArguments().first());
        return SimCommandLine::Error;
    }
    // Help and version are answered before any value is read, so they work even next to a bad
    // value; an unknown option or a stray argument still comes first. addHelpOption() also
    // declares help-all, which has to be tested by name.
    if (p.isSet(help) || p.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program, not the path it was started by.
        QString text = p.helpText();
        // Replaces everything in front of " [options]", which is the usage label and the path the
        // program was started by.
        text.replace(0, text.indexOf(QStringLiteral(" [options]")), QStringLiteral("Usage: kvx400-sim"));
        *message = text + QStringLiteral(
                                      "\nExamples:\n"
                                      "  kvx400-sim                          one unit at address 1\n"
                                      "  kvx400-sim --units 1,2,3            three units on one line\n"
                                      "  kvx400-sim --camera-config 1 --drop-every 5\n"
                                      "                                      a one-camera controller losing every fifth reply\n"
                                      "  kvx400-sim --start-position 45,-10  standing at pan 45, tilt -10\n"
                                      "  kvx400-sim --listen 127.0.0.1:4001  on raw TCP, as a device server\n"
                                      "Then, with the path it prints: kvx400 --device COM1=/dev/pts/N\n"
                                      "(or COM1=tcp://127.0.0.1:4001 for --listen)\n");
        return SimCommandLine::Help;
    }
    if (p.isSet(version)) {
        *message = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
        return SimCommandLine::Version;
    }
    // The || stops at the first failure, so the message is about the first bad option found, in
    // reading order and not in the order typed.
    if (!ReadSimOptions(p, options, message) || !ReadListen(p, &options->listen, message)) return SimCommandLine::Error;
    return SimCommandLine::Run;
}

}  // namespace kvx::sim
