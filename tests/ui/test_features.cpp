// The composition root as the program builds it: every start-up step has its
// handler, and every control name is one control.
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
    // Every step of the start-up table has a feature's handler.
    void unregisteredStartupSteps() {
        QTemporaryDir dir;
        FakeSerialPort port;
        DeviceMap devices;
        RecordingMessages messages;
        MainWindow window(port, devices, messages, dir.filePath("KVX400.BIN"));
        QCOMPARE(window.features().Startup().Unregistered(), QStringList{});
    }

    // A control's name finds that control: no two features build the same name.
    void everyNameIsOneControl() {
        QTemporaryDir dir;
        FakeSerialPort port;
        DeviceMap devices;
        RecordingMessages messages;
        MainWindow window(port, devices, messages, dir.filePath("KVX400.BIN"));
        QHash<QString, int> count;
        for (const QObject* o : window.findChildren<QObject*>()) {
            const QString name = o->objectName();
            if (!name.isEmpty() && !name.startsWith("qt_")) ++count[name];
        }
        QStringList twice;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > 1) twice << it.key();
        QCOMPARE(twice, QStringList{});
    }
};

QTEST_MAIN(TestFeatures)
#include "test_features.moc"
