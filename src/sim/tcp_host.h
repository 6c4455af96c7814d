#pragma once
// Serves one line of virtual units over TCP, as a serial device server would:
// raw (the bytes of the line and nothing else) or Telnet with the COM port
// option, where the client sets the baud rate (kept in Baud()) and gets each
// setting confirmed. One client at a time: a new connection takes the line
// from the one before, as a program that lost its connection comes back
// before the old one is noticed dead.
//
//   TcpHost host(TcpHost::Mode::Raw);
//   host.AddUnit(config);
//   host.Listen("127.0.0.1", 0, &error);   // 0: any free port
//   kvx400 --device COM1=<host.Endpoint()>

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <optional>

#include "codec/telnet.h"
#include "sim/sim_options.h"
#include "sim/unit_line.h"

namespace kvx::sim {

class TcpHost : public QObject {
    Q_OBJECT
public:
    enum class Mode { Raw, Rfc2217 };
    // What the host holds for a client that does not read; the rest is lost.
    static constexpr qint64 kMaxPendingWrite = 64 * 1024;

    explicit TcpHost(Mode mode, QObject* parent = nullptr);
    ~TcpHost() override;

    VirtualUnit* AddUnit(const UnitConfig& config, const Clock* clock = nullptr) { return line_.AddUnit(config, clock); }
    const std::vector<std::unique_ptr<VirtualUnit>>& Units() const { return line_.Units(); }

    // Listens on address:port; false with the reason.
    bool Listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 Port() const { return server_.serverPort(); }
    // What kvx400 opens: tcp://ADDRESS:PORT or rfc2217://ADDRESS:PORT.
    QString Endpoint() const;
    // The baud rate the client set through the COM port option; 0 before.
    qint32 Baud() const { return baud_; }
    int Connections() const { return connections_; }
    // Ends the current client's connection, as a device server going away would.
    void DropClient();

private:
    void OnNewConnection();
    void OnReadable();
    void OnComPort(const telnet::TelnetSession::Subnegotiation& sub);
    void Send(std::span<const std::uint8_t> bytes);
    void Flush();

    Mode mode_;
    QTcpServer server_;
    QPointer<QTcpSocket> client_;
    std::optional<telnet::TelnetSession> telnet_;
    UnitLine line_;
    qint32 baud_ = 0;
    int connections_ = 0;
};

// The host kvx400-sim --listen runs: one unit per address of the options, listening.
std::unique_ptr<TcpHost> StartTcpSimulation(const SimOptions& options, QString* error);

}  // namespace kvx::sim
