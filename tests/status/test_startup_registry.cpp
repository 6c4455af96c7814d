// The start-up table: registering by name, the mistakes that must fail loudly,
// and what an unregistered step sends.
#include <QCoroTask>
#include <QtTest>

#include <stdexcept>

#include "link/link.h"
#include "status/startup_registry.h"
#include "support/fake_serial_port.h"

using namespace kvx;
using kvx::test::FakeSerialPort;
using kvx::test::ToHex;

class TestStartupRegistry : public QObject {
    Q_OBJECT
private slots:
    void registeringMistakesThrow() {
        StartupRegistry r;
        auto nothing = []() -> QCoro::Task<> { co_return; };
        QVERIFY_THROWS_EXCEPTION(std::logic_error, r.Register("GetNothingBut", nothing));
        r.Register("GetCenBut", nothing);
        QVERIFY(r.IsRegistered("GetCenBut"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, r.Register("GetCenBut", nothing));
        QVERIFY(!r.Unregistered().contains("GetCenBut"));
    }

    // The table keeps the sequence's order: offsets, the four soft limits,
    // presets, the tour, the setup queries, then the camera and video queries.
    void tableOrder() {
        QStringList names;
        for (const auto& s : StartupRegistry::Table())
            names << QString::fromLatin1(s.name.data(), qsizetype(s.name.size()));
        QCOMPARE(names, (QStringList{"QueryOffsets", "QuerySoftLimit(0)", "QuerySoftLimit(1)", "QuerySoftLimit(2)",
                                     "QuerySoftLimit(3)", "ReloadPresets", "TourSel", "GetCenBut", "GetRateBut",
                                     "GetPStepBut", "GetTStepBut", "GetCMaxBut", "GetIMaxBut", "GetTOBut",
                                     "GetRevBut", "GetHeatBut", "RevBut", "GetEncBut", "GetLensBut", "GetCamBut",
                                     "GetCamTOBut", "CmdVideoConfig", "CmdAngleDisplay", "CmdNameDisplay"}));
        QCOMPARE(StartupRegistry().Unregistered(), names);
    }

    // An unregistered step sends its requests in the next slots; a registered one
    // runs its handler instead.
    void defaultsAndHandlers() {
        FakeSerialPort port;
        Link link(port);
        QVERIFY(link.Open("fake", 9600));
        StartupRegistry r;
        int ran = 0;
        r.Register("QuerySoftLimit(1)", [&ran]() -> QCoro::Task<> {
            ++ran;
            co_return;
        });
        const auto table = StartupRegistry::Table();
        auto runAll = [&]() -> QCoro::Task<> {
            for (std::size_t i = 1; i <= 3; ++i) co_await r.Run(i, link);
        };
        auto task = runAll();
        for (int tick = 0; tick < 4; ++tick) link.PollTick();
        QCOMPARE(ran, 1);
        QCOMPARE(port.writes.size(), std::size_t(2));
        QCOMPARE(ToHex(port.writes[0]), QByteArray("02 00 81 80 01 03"));
        QCOMPARE(ToHex(port.writes[1]), QByteArray("02 00 81 82 1B 83 03"));
        QCOMPARE(table[1].name, std::string_view("QuerySoftLimit(0)"));
    }
};

QTEST_GUILESS_MAIN(TestStartupRegistry)
#include "test_startup_registry.moc"
