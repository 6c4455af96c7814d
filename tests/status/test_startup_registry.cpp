// The start-up table: registering by name, the mistakes that must fail loudly,
// and a table that must be complete.
#include <QCoroTask>
#include <QtTest>

#include <stdexcept>

#include "status/startup_registry.h"

using namespace kvx;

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

    // A registered step runs its handler; a table with a step nobody owns is
    // refused when the features are complete, naming the step.
    void handlersAndCompleteness() {
        StartupRegistry r;
        int ran = 0;
        for (const auto& step : StartupRegistry::Table()) {
            if (step.name == "GetEncBut") continue;
            r.Register(step.name, [&ran]() -> QCoro::Task<> {
                ++ran;
                co_return;
            });
        }
        for (std::size_t i = 0; i < StartupRegistry::Table().size(); ++i) r.Run(i);
        QCOMPARE(ran, int(StartupRegistry::Table().size()) - 1);
        try {
            r.RequireComplete();
            QFAIL("an incomplete table was accepted");
        } catch (const std::logic_error& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("start-up steps without a handler: GetEncBut"));
        }
        r.Register("GetEncBut", []() -> QCoro::Task<> { co_return; });
        r.RequireComplete();
    }
};

QTEST_GUILESS_MAIN(TestStartupRegistry)
#include "test_startup_registry.moc"
