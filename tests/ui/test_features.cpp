// The composition root as the program builds it: which start-up steps still send
// only their default requests because no feature owns them yet.
#include <QTemporaryDir>
#include <QtTest>

#include "support/fake_serial_port.h"
#include "support/recording_messages.h"
#include "ui/main_window.h"

using namespace kvx;
using namespace kvx::test;

class TestFeatures : public QObject {
    Q_OBJECT
private slots:
    // Each feature that takes over a step takes its name off this list.
    void unregisteredStartupSteps() {
        QTemporaryDir dir;
        FakeSerialPort port;
        DeviceMap devices;
        RecordingMessages messages;
        MainWindow window(port, devices, messages, dir.filePath("KVX400.BIN"));
        QCOMPARE(window.features().Startup().Unregistered(),
                 (QStringList{"QueryOffsets", "QuerySoftLimit(0)", "QuerySoftLimit(1)", "QuerySoftLimit(2)",
                              "QuerySoftLimit(3)", "ReloadPresets", "TourSel"}));
    }
};

QTEST_MAIN(TestFeatures)
#include "test_features.moc"
