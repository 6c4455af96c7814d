// The virtual unit's motion, tour and drive-fault options: arrival error, soft
// limits, mechanical ends, a full or corrupt tour and the drive faults from the
// command line into every unit's configuration, and the messages naming a
// malformed value.
#include <QtTest>

#include "sim/sim_options.h"

using namespace kvx::sim;

// Feeds command lines to the parser in-process and reads the result back from the configurations
// that SimOptions builds for its units. Good values are checked field by field, together with the
// defaults that hold when an option is absent. Bad values must make the parser return Error and
// leave a message containing the option's name.
class TestSimOptions : public QObject {
    Q_OBJECT
private slots:
    void motionOptions() {
        SimOptions o;
        QString message;
        QCOMPARE(ParseSimCommandLine({"kvx400-sim", "--units", "1,2", "--arrival-error", "0.25", "--soft-limits",
                                      "90.5,-45,30,-20.25", "--pan-hard-ends", "-100,100", "--tilt-hard-ends", "-30,40"},
                                     &o, &message),
                 SimCommandLine::Run);
        const auto configs = o.UnitConfigs();
        QCOMPARE(configs.size(), std::size_t(2));
        // Both units are checked, since the motion options apply to the whole line and not just to
        // its first unit.
        for (const UnitConfig& c : configs) {
            QCOMPARE(c.motion.arrivalError, 0.25);
            // The order is CW, CCW, Up, Down. The arrays are compared exactly, which works because
            // values such as 90.5 and -20.25 have an exact binary form.
            QCOMPARE(c.motion.softLimits, (std::array<double, 4>{90.5, -45.0, 30.0, -20.25}));
            QCOMPARE(c.motion.panHardCcw, -100.0);
            QCOMPARE(c.motion.panHardCw, 100.0);
            QCOMPARE(c.motion.tiltHardDown, -30.0);
            QCOMPARE(c.motion.tiltHardUp, 40.0);
        }
        // Not given: the unit's own defaults.
        SimOptions d;
        QCOMPARE(ParseSimCommandLine({"kvx400-sim"}, &d, &message), SimCommandLine::Run);
        const MotionConfig defaults;
        // Compared with a fresh MotionConfig instead of fixed numbers, so the default limits can
        // change without breaking this test.
        QCOMPARE(d.UnitConfigs().front().motion.softLimits, defaults.softLimits);
        QCOMPARE(d.UnitConfigs().front().motion.arrivalError, 0.0);
    }

    // Tours on the command line are numbered as the window shows them, 1..3.
    void tourAndDriveFaultOptions() {
        SimOptions o;
        QString message;
        QCOMPARE(ParseSimCommandLine({"kvx400-sim", "--full-tour", "3", "--corrupt-tour", "1",
                                      "--direction-fault-after", "400", "--timeout-fault-after", "900", "--stray-reply-for", "56"},
                                     &o, &message),
                 SimCommandLine::Run);
        const UnitConfig c = o.UnitConfigs().front();
        // The configuration counts tours from 0, so tour 3 on the command line becomes 2 and tour
        // 1 becomes 0.
        QCOMPARE(c.fullTour, 2);
        QCOMPARE(c.faults.corruptTour, 0);
        QCOMPARE(c.faults.directionFaultAfterMs, 400);
        QCOMPARE(c.faults.timeoutFaultAfterMs, 900);
        // The code is read as hexadecimal although it has no prefix: "56" means 0x56, which is 86
        // in decimal.
        QCOMPARE(c.faults.strayReplyFor, 0x56);
        const UnitConfig plain = SimOptions{}.UnitConfigs().front();
        // With no tour chosen the index is -1, because 0 already means the first tour. The stray
        // reply code uses -1 as well, a value no byte can have, while the two fault times use 0
        // for off.
        QCOMPARE(plain.fullTour, -1);
        QCOMPARE(plain.faults.corruptTour, -1);
        QCOMPARE(plain.faults.directionFaultAfterMs, 0);
        QCOMPARE(plain.faults.timeoutFaultAfterMs, 0);
        QCOMPARE(plain.faults.strayReplyFor, -1);
    }

    // The rows cover values that are no numbers, lists of the wrong length, pairs in the wrong
    // order and numbers out of range. The second column is the option name the message must
    // contain.
    void badMotionOptions_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        QTest::newRow("negative error") << QStringList{"--arrival-error", "-1"} << "arrival-error";
        QTest::newRow("error not a number") << QStringList{"--arrival-error", "x"} << "arrival-error";
        QTest::newRow("three soft limits") << QStringList{"--soft-limits", "10,-10,5"} << "soft-limits";
        QTest::newRow("CW below CCW") << QStringList{"--soft-limits", "-10,10,5,-5"} << "soft-limits";
        QTest::newRow("Up below Down") << QStringList{"--soft-limits", "10,-10,-5,5"} << "soft-limits";
        // In hundredths of a degree 90000 becomes 9,000,000, more than the 8,388,607 that a signed
        // 24-bit field can hold.
        QTest::newRow("beyond the wire") << QStringList{"--soft-limits", "90000,-10,5,-5"} << "soft-limits";
        QTest::newRow("pan ends reversed") << QStringList{"--pan-hard-ends", "180,-180"} << "pan-hard-ends";
        QTest::newRow("tilt ends not numbers") << QStringList{"--tilt-hard-ends", "a,b"} << "tilt-hard-ends";
        QTest::newRow("tour 4 corrupt") << QStringList{"--corrupt-tour", "4"} << "corrupt-tour";
        QTest::newRow("tour 0 full") << QStringList{"--full-tour", "0"} << "full-tour";
        // Zero is refused because the configuration uses it for a fault that is switched off.
        QTest::newRow("fault after 0 ms") << QStringList{"--direction-fault-after", "0"} << "direction-fault-after";
        QTest::newRow("stray code not hex") << QStringList{"--stray-reply-for", "5G"} << "stray-reply-for";
        // Read as hexadecimal, 156 is 342 and does not fit in one byte; the row above fails
        // earlier, on a character that is no hex digit.
        QTest::newRow("stray code too wide") << QStringList{"--stray-reply-for", "156"} << "stray-reply-for";
        QTest::newRow("fault after x") << QStringList{"--timeout-fault-after", "x"} << "timeout-fault-after";
    }
    void badMotionOptions() {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        SimOptions o;
        QString message;
        // The rows leave out the program name, which the parser expects in front as in argv.
        args.prepend("kvx400-sim");
        QCOMPARE(ParseSimCommandLine(args, &o, &message), SimCommandLine::Error);
        QVERIFY2(message.contains(named), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestSimOptions)
#include "test_sim_options.moc"
