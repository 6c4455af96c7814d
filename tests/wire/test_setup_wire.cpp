// The setup requests and reply decoders as bytes: every request form, the
// decoders' masks and limits, short replies, the firmware date and the factory
// password rule.
#include <QtTest>

#include "fleet/factory_password.h"
#include "wire/setup_wire.h"
#include "support/hex.h"

using namespace kvx;
using namespace kvx::setup;
using kvx::test::Hex;
using kvx::test::ToHex;

// Checks the setup requests and reply decoders, then the firmware date and text and the factory
// password. Request rows compare whole payloads. Rows of the decoder table go through
// DecodeAsText, which picks a decoder by the first byte and turns its result into text, so a new
// reply code needs a case there before a row can test it. The password setting comes from an
// environment variable, which outlives the slot that changes it, so that slot puts the old value
// back when it ends.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

namespace {
// Every decoder, as text, so one table covers them all; "-" when it ignores the reply.
QString DecodeAsText(const std::vector<std::uint8_t>& reply) {
    const Reply r(reply);
    auto pair = [](const std::optional<AxisPair>& p) {
        return p ? QStringLiteral("%1 %2").arg(p->pan).arg(p->tilt) : QStringLiteral("-");
    };
    // An empty reply has no first byte to read, so it is treated as code 0 and ends in the default
    // case. The "?" there means no decoder was chosen, which is different from "-", where one was
    // chosen and refused the reply.
    switch (reply.empty() ? 0 : reply[0]) {
    case 0xA1:
    case 0xA2: {
        const auto s = DecodeStepRates(r);
        return s ? QStringLiteral("%1 %2").arg(s->min).arg(s->max) : QStringLiteral("-");
    }
    case 0x92: {
        const auto p = DecodeRates(r);
        if (!p) return QStringLiteral("-");
        return QStringLiteral("%1 %2 %3 / %4 %5 %6")
            .arg(p->safe.pan).arg(p->ramp.pan).arg(p->decel.pan)
            .arg(p->safe.tilt).arg(p->ramp.tilt).arg(p->decel.tilt);
    }
    case 0x86: return pair(DecodeRamps(r));
    case 0x98:
    case 0x99: return pair(DecodeMaxSpeeds(r));
    case 0x9C: {
        const auto a = DecodeAutoMax(r);
        if (!a) return QStringLiteral("-");
        return QStringLiteral("%1 %2 %3").arg(a->set == SpeedSet::Initial ? "initial" : "current")
            .arg(a->speeds.pan).arg(a->speeds.tilt);
    }
    // Two steps are tested together: the raw byte is decoded, then CommTimeoutShown turns it into
    // the value to display, so the row's text is not the raw byte.
    case 0x96: {
        const auto v = DecodeByte1(r);
        return v ? QString::number(CommTimeoutShown(*v)) : QStringLiteral("-");
    }
    case 0x97: {
        const auto v = DecodeByte1(r);
        return v ? QString::number(HeaterMode(*v)) : QStringLiteral("-");
    }
    case 0x9F: {
        const auto v = DecodeByte1(r);
        return v ? QString::number(*v) : QStringLiteral("-");
    }
    case 0x95: {
        const auto v = DecodeNormalReverse(r);
        // Printed as two upper-case hex digits, padded with a zero, so the bits can be read off
        // the expected text.
        return v ? QStringLiteral("%1").arg(*v, 2, 16, QLatin1Char('0')).toUpper() : QStringLiteral("-");
    }
    case 0xA5: return pair(DecodeEncoder(r));
    case 0x90:
    case 0x91:
    case 0x9D: return pair(DecodeReadings(r));
    case 0x9E: {
        const auto h = DecodeHoming(r);
        if (!h) return QStringLiteral("-");
        return IndexText(h->panFound, h->index.pan) + " / " + IndexText(h->tiltFound, h->index.tilt);
    }
    default: return QStringLiteral("?");
    }
}
}  // namespace

class TestSetupWire : public QObject {
    Q_OBJECT
private slots:
    void requests_data() {
        QTest::addColumn<std::vector<std::uint8_t>>("request");
        QTest::addColumn<QByteArray>("bytes");
        // The 00 after the code marks a set and hex 80 a query. Values follow in two bytes, low
        // byte first: 300 is hex 012C, so 2C 01, and 600 is hex 0258, so 58 02.
        QTest::newRow("pan step rates 300/600") << StepRatesRequest(0xA1, {300, 600}) << QByteArray("A1 00 2C 01 58 02");
        QTest::newRow("tilt step rates 15/30000") << StepRatesRequest(0xA2, {15, 30000})
                                                  << QByteArray("A2 00 0F 00 30 75");
        QTest::newRow("step rates query") << StepRatesQuery(0xA2) << QByteArray("A2 80 00 00 00 00");
        // The braces group by rate, pan then tilt, but the bytes group by axis: 127, 255, 63 and a
        // spare 00 for pan, then 5, 1, 2 and a spare for tilt. The first byte reaches only 7F
        // here, which keeps it apart from the 80 of the query.
        QTest::newRow("rates") << RatesRequest({{127, 5}, {255, 1}, {63, 2}})
                               << QByteArray("92 7F FF 3F 00 05 01 02 00");
        QTest::newRow("rates query") << RatesQuery() << QByteArray("92 80 00 00 00 00 00 00 00");
        QTest::newRow("auto max set current") << AutoMaxRequest(SpeedSet::Current, {200, 100})
                                              << QByteArray("9C 00 C8 64");
        // Bit 40 of the second byte selects the initial set and bit 80 makes it a query, so C0
        // asks for the initial set.
        QTest::newRow("auto max set initial") << AutoMaxRequest(SpeedSet::Initial, {1, 255})
                                              << QByteArray("9C 40 01 FF");
        QTest::newRow("auto max get current") << AutoMaxQuery(SpeedSet::Current) << QByteArray("9C 80 00 00");
        QTest::newRow("auto max get initial") << AutoMaxQuery(SpeedSet::Initial) << QByteArray("9C C0 00 00");
        QTest::newRow("encoder 300/500") << EncoderRequest({300, 500}) << QByteArray("A5 00 2C 01 F4 01");
        QTest::newRow("encoder 10000/0") << EncoderRequest({10000, 0}) << QByteArray("A5 00 10 27 00 00");
        QTest::newRow("encoder query") << EncoderQuery() << QByteArray("A5 80 00 00 00 00");
    }
    void requests() {
        QFETCH(std::vector<std::uint8_t>, request);
        QFETCH(QByteArray, bytes);
        QCOMPARE(ToHex(request), bytes);
    }

    void decoders_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("decoded");
        auto row = [](const char* name, const char* reply, const char* decoded) {
            QTest::newRow(name) << QByteArray(reply) << QString::fromLatin1(decoded);
        };
        // Unlike the request, the reply has no flag byte: the first value starts right after the
        // code.
        row("step rates", "A1 2C 01 58 02", "300 600");
        // These words are unsigned, so FF FF is 65535. The same bytes in an encoder reply further
        // down are signed and give -1.
        row("step rates read unsigned", "A2 FF FF 00 80", "65535 32768");
        row("step rates short", "A1 2C 01 58", "-");
        row("rates", "92 14 32 1E 00 14 32 1E 00", "20 50 30 / 20 50 30");
        row("rates: decel 64 reads 1", "92 05 05 40 00 05 05 40 00", "5 5 1 / 5 5 1");
        row("rates: decel 63 kept", "92 05 05 3F 00 05 05 3F 00", "5 5 63 / 5 5 63");
        row("rates: start/stop AND 7F", "92 85 05 05 00 FF 05 05 00", "5 5 5 / 127 5 5");
        // The final spare byte may be absent, so eight bytes are enough; with seven the last tilt
        // value is missing and the reply is refused.
        row("rates without its last spare byte", "92 01 02 03 00 04 05 06", "1 2 3 / 4 5 6");
        row("rates short", "92 01 02 03 00 04 05", "-");
        // 80 AND 7F leaves 0, which is raised to 1, and C1 AND 7F leaves hex 41, or 65. The order
        // matters: testing for 0 before the mask would let the 80 through as 0.
        row("ramps AND 7F, 0 reads 1", "86 80 C1", "1 65");
        row("ramps short", "86 05", "-");
        row("max speeds, 0 reads 1", "98 00 C8", "1 200");
        row("max speeds 99", "99 10 20", "16 32");
        row("auto max 40: initial", "9C 40 10 20", "initial 16 32");
        row("auto max 00: current", "9C 00 10 20", "current 16 32");
        // Only bit 40 decides the set when reading. Bit 80 may be on or off, so 80 reads as
        // current and C0 as initial.
        row("auto max 80: current", "9C 80 10 20", "current 16 32");
        row("auto max C0: initial", "9C C0 01 02", "initial 1 2");
        row("auto max short", "9C 40 10", "-");
        row("time-out 200 shows 120", "96 C8", "120");
        row("time-out 0", "96 00", "0");
        row("time-out short", "96", "-");
        // 06 is binary 110 and its low two bits give 2; 03 has both bits on and gives 3.
        row("heater 06 is mode 2", "97 06", "2");
        row("heater 03 is the hidden mode", "97 03", "3");
        row("unit id", "9F 07", "7");
        // E1 AND 3F is 21: the two top bits are dropped.
        row("normal/reverse E1 keeps bits 0-5", "95 E1", "21");
        row("normal/reverse short", "95", "-");
        row("encoder", "A5 2C 01 F4 01", "300 500");
        row("encoder line count -1", "A5 FF FF 00 80", "-1 -32768");
        row("encoder short", "A5 2C 01 F4", "-");
        row("centre FF FF FF is -1", "90 FF FF FF 00 80 00", "-1 32768");
        row("set centre", "91 00 00 80 FF FF 7F", "-8388608 8388607");
        row("centre short", "90 FF FF FF 00 80", "-");
        row("alignment", "9D 10 00 00 F0 FF FF", "16 -16");
        // Bit 0 of the second byte says pan was found and bit 1 says tilt was. With 01 only pan's
        // 00 80 00 is shown, as 32768, and tilt's FF FF FF is not read out as -1. FC has six other
        // bits on and still means neither.
        row("homing 01: tilt not found", "9E 01 00 80 00 FF FF FF", "32768 / No Index");
        row("homing 02: pan not found", "9E 02 00 80 00 FF FF FF", "No Index / -1");
        row("homing 03", "9E 03 01 00 00 02 00 00", "1 / 2");
        row("homing FC: neither", "9E FC 01 00 00 02 00 00", "No Index / No Index");
        row("homing short", "9E 03 01 00 00 02 00", "-");
    }
    void decoders() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, decoded);
        QCOMPARE(DecodeAsText(Hex(reply.constData())), decoded);
    }

    void firmwareDate_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("date");
        QTest::newRow("15 January 2005") << 5 << 1 << 15 << QDate(2005, 1, 15);
        // Values out of range carry over into the next or previous month or year rather than
        // giving an invalid date. The year byte counts from 2000.
        QTest::newRow("month 13 is January of the next year") << 5 << 13 << 15 << QDate(2006, 1, 15);
        QTest::newRow("day 0 is the last of the month before") << 5 << 3 << 0 << QDate(2005, 2, 28);
        QTest::newRow("day 0 of January") << 5 << 1 << 0 << QDate(2004, 12, 31);
        QTest::newRow("month 0 is December before") << 5 << 0 << 10 << QDate(2004, 12, 10);
        QTest::newRow("31 February rolls into March") << 5 << 2 << 31 << QDate(2005, 3, 3);
        QTest::newRow("29 February of a leap year") << 24 << 2 << 29 << QDate(2024, 2, 29);
        // Year 255 is 2255. Month 255 is 254 months after January, 21 years and 2 months, which
        // gives March 2276. Day 255 is 254 days after 1 March, which is 10 November 2276.
        QTest::newRow("all bytes 255") << 255 << 255 << 255 << QDate(2276, 11, 10);
    }
    void firmwareDate() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, date);
        QCOMPARE(FirmwareDate(year, month, day), date);
    }

    void firmwareText_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("text");
        // The bytes after the code are major, minor, day, month, year, the reverse of the argument
        // order of FirmwareDate. 03 is padded to two digits, and 0F 01 05 is 15 January 2005.
        QTest::newRow("2.03, 15 January 2005") << QByteArray("9A 02 03 0F 01 05") << "Rev 2.03  1/15/05";
        // Hex 64 is 100, so two digits are a minimum width and not a limit. Month 0D is 13, which
        // moves the date on to January 2006.
        QTest::newRow("minor 100 keeps its digits") << QByteArray("9A 0C 64 01 0D 05") << "Rev 12.100  1/1/06";
        QTest::newRow("day 0") << QByteArray("9A 01 00 00 03 05") << "Rev 1.00  2/28/05";
        QTest::newRow("short") << QByteArray("9A 02 03 0F 01") << "-";
    }
    void firmwareText() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, text);
        const auto bytes = Hex(reply.constData());
        // The locale is fixed so that the month-first date text does not depend on the machine
        // running the test.
        const auto got = FirmwareText(bytes, QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(got.value_or(QStringLiteral("-")), text);
    }

    void password_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("matches");
        QTest::newRow("right") << "7281" << "7281" << true;
        QTest::newRow("wrong digit") << "7282" << "7281" << false;
        // The typed text is not trimmed, so a space at either end is enough to fail the match.
        QTest::newRow("surrounding spaces") << " 7281 " << "7281" << false;
        QTest::newRow("trailing space") << "7281 " << "7281" << false;
        QTest::newRow("prefix") << "728" << "7281" << false;
        QTest::newRow("longer") << "72817281" << "7281" << false;
        QTest::newRow("empty") << "" << "7281" << false;
        QTest::newRow("case ignored") << "Factory" << "fACTORY" << true;
        // Two empty strings are equal, yet they must not match; otherwise an empty password would
        // accept empty input.
        QTest::newRow("empty password never matches") << "" << "" << false;
    }
    void password() {
        QFETCH(QString, typed);
        QFETCH(QString, password);
        QFETCH(bool, matches);
        QCOMPARE(PasswordMatches(typed, password), matches);
    }

    void passwordSetting() {
        const QByteArray saved = qgetenv(kFactoryPasswordVariable);
        // An unset variable and an empty one both read as empty bytes, so this flag decides at the
        // end whether the old value is written back or the variable is removed again.
        const bool wasSet = qEnvironmentVariableIsSet(kFactoryPasswordVariable);
        qunsetenv(kFactoryPasswordVariable);
        QCOMPARE(FactoryPassword(), QString("7281"));
        // An empty value counts as unset and falls back to the built-in default. A non-empty one
        // is returned as it stands, with its case and inner space kept.
        qputenv(kFactoryPasswordVariable, "");
        QCOMPARE(FactoryPassword(), QString("7281"));
        qputenv(kFactoryPasswordVariable, "Open Sesame");
        QCOMPARE(FactoryPassword(), QString("Open Sesame"));
        if (wasSet) qputenv(kFactoryPasswordVariable, saved);
        else qunsetenv(kFactoryPasswordVariable);
    }
};

// Runs the slots under a QCoreApplication, with no GUI. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSetupWire)
#include "test_setup_wire.moc"
