#pragma once
// The program's port: a local serial device through QtSerialPort, or a unit
// behind a serial device server (tcp://HOST:PORT, rfc2217://HOST:PORT; see
// link/network_endpoint.h) through a QTcpSocket. The link sees the same port
// either way. The connection comes from a TcpStreamMaker (net/tcp_stream.h):
// by default the network module, loaded only when a network endpoint is opened.
//
// A network endpoint opens only with OpenAsync(): connecting, and for RFC 2217
// setting the remote port to the baud rate and 8N1 without flow control, runs
// in the background and ends within the connect time-out. A connection that
// drops while open is a device that failed (failed(reason)), like an unplugged
// adapter. The kernel is told to give up on a connection whose data goes
// unacknowledged for kUnackedLimitMs, so a dead network shows as a lost link
// too, not only a peer that closes.
//
//   DevicePort port;                       // in place of QtSerialPort
//   DevicePort port(MakeQtTcpStream);      // a program that links Qt Network
//   const bool open = co_await port.OpenAsync("rfc2217://10.0.0.5:2000", 19200);

#include <QTimer>

#include <memory>
#include <optional>

#include "codec/telnet.h"
#include "link/network_endpoint.h"
#include "link/qt_serial_port.h"
#include "link/trigger.h"
#include "net/tcp_stream.h"

namespace kvx {

class DevicePort final : public QtSerialPort {
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kUnackedLimitMs = 10000;

    explicit DevicePort(TcpStreamMaker streams = LoadedTcpStream, QObject* parent = nullptr);
    ~DevicePort() override;

    // Local devices only: a network endpoint would block the window while it connects.
    bool Open(const QString& device, qint32 baud) override;
    QCoro::Task<bool> OpenAsync(const QString& device, qint32 baud) override;
    bool IsOpen() const override;
    void Write(std::span<const std::uint8_t> bytes) override;
    void Close() override;
    OpenFailure LastOpenFailure() const override;
    QString ErrorString() const override;

    void SetConnectTimeout(int ms) { connectTimeout_.setInterval(ms); }
    // The baud rate the remote port reported for RFC 2217; 0 otherwise.
    qint32 RemoteBaud() const { return remoteBaud_; }

private:
    enum class Phase { Closed, Connecting, Negotiating, Open };
    void OnConnected();
    void OnReadyRead();
    void OnSocketError(TcpStream::Error error, const QString& text);
    void OnComPort(std::span<const std::uint8_t> body);
    void SendTelnet();
    void FinishOpen();
    void Fail(OpenFailure failure, const QString& reason);

    TcpStreamMaker streams_;
    QTimer connectTimeout_;
    Trigger opened_;
    std::optional<telnet::TelnetSession> telnet_;
    bool network_ = false;  // the last open was of a network endpoint
    Phase phase_ = Phase::Closed;
    NetworkEndpoint endpoint_;
    qint32 baud_ = 0;
    qint32 remoteBaud_ = 0;
    bool baudAsked_ = false;
    int opening_ = 0;  // counts the opens, so a late loss report of an earlier one is dropped
    OpenFailure failure_ = OpenFailure::None;
    QString error_;
    // Made on the first network endpoint; last, so that it goes first.
    std::unique_ptr<TcpStream> socket_;
};

}  // namespace kvx
