#pragma once

#include <QPointer>
#include <QSerialPort>
#include <QTimer>

class QSocketNotifier;

#include "link/serial_port.h"

namespace kvx {

// Local serial devices. DevicePort (src/net) builds on it for network endpoints.
class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    bool Open(const QString& device, qint32 baud) override;
    bool IsOpen() const override;
    void Write(std::span<const std::uint8_t> bytes) override;
    void Close() override;
    OpenFailure LastOpenFailure() const override { return openFailure_; }
    QString ErrorString() const override { return errorString_; }

    // After a read that leaves bytes but no whole reply waiting (noise, or the first part
    // of a reply), the port rests this long before it reads again, so a line
    // that trickles bytes wakes the program once a rest rather than once a
    // chunk. A reply is read at most this much later than it came; 0 reads
    // every chunk at once.
    static constexpr int kDefaultRestMs = 8;
    void SetRestMs(int ms);
    int RestMs() const { return restMs_; }
    // Rests taken since the port was made.
    std::uint64_t Rests() const { return rests_; }

private:
    void OnReadyRead();
    void Take();
    void Rest();
    void EndRest();
    void OnError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    QTimer restTimer_;
    int restMs_ = kDefaultRestMs;
    bool resting_ = false;
    QPointer<QSocketNotifier> readNotifier_;  // QSerialPort's own, found at the first rest
    std::uint64_t rests_ = 0;
    OpenFailure openFailure_ = OpenFailure::None;
    QString errorString_;
};

}  // namespace kvx
