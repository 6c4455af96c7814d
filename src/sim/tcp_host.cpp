/*
 * Carries one TCP client's bytes to a line of virtual units and the units' answers back.
 * OnReadable feeds received bytes to line_, and line_ answers through the callback that leads to
 * Send. In Rfc2217 mode both directions also pass through telnet_, whose output reaches the socket
 * only when Flush is called. The units and baud_ outlast a client, while the telnet session is
 * built anew for each connection.
 */
#include "sim/tcp_host.h"

#include <array>

#include "sim/sim_log.h"

namespace kvx::sim {

using namespace telnet;

// line_ is declared after client_ and telnet_, so it is destroyed before them and what Send uses
// outlives the callback held here.
TcpHost::TcpHost(Mode mode, QObject* parent)
    : QObject(parent), mode_(mode), line_([this](std::span<const std::uint8_t> bytes) { Send(bytes); }) {
    connect(&server_, &QTcpServer::newConnection, this, &TcpHost::OnNewConnection);
}

// The socket is a child of this object and would otherwise be deleted by the QObject base, after
// the members are gone; aborting here ends the connection while they still exist.
TcpHost::~TcpHost() {
    if (client_) client_->abort();
}

bool TcpHost::Listen(const QHostAddress& address, quint16 port, QString* error) {
    if (server_.listen(address, port)) return true;
    if (error) *error = QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(server_.errorString());
    return false;
}

QString TcpHost::Endpoint() const {
    QHostAddress address = server_.serverAddress();
    // A wildcard address is good for listening but not as a destination, so the loopback address
    // of the same family stands in for it.
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4) address = QHostAddress::LocalHost;
    if (address == QHostAddress::AnyIPv6) address = QHostAddress::LocalHostIPv6;
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                                            : address.toString();
    return QStringLiteral("%1://%2:%3")
        .arg(mode_ == Mode::Raw ? QStringLiteral("tcp") : QStringLiteral("rfc2217"), host)
        .arg(server_.serverPort());
}

void TcpHost::DropClient() {
    if (client_) client_->abort();
}

void TcpHost::OnNewConnection() {
    // One signal may stand for several waiting connections; each is counted and the last one keeps
    // the line.
    while (QTcpSocket* next = server_.nextPendingConnection()) {
        if (client_) {
            qCDebug(lcSim) << "a new client takes the line";
            client_->abort();
            client_->deleteLater();
        }
        ++connections_;
        client_ = next;
        // The socket arrives as a child of server_; from here this object owns it.
        next->setParent(this);
        next->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (mode_ == Mode::Rfc2217) {
            telnet_.emplace(std::initializer_list<std::uint8_t>{kBinary, kSuppressGoAhead},
                            std::initializer_list<std::uint8_t>{kBinary, kSuppressGoAhead, kComPort});
        }
        connect(next, &QTcpSocket::readyRead, this, &TcpHost::OnReadable);
        connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
    }
}

void TcpHost::OnReadable() {
    if (!client_) return;
    std::array<std::uint8_t, 4096> raw;
    std::array<std::uint8_t, 4096> data;
    for (;;) {
        const qint64 n = client_->read(reinterpret_cast<char*>(raw.data()), qint64(raw.size()));
        if (n <= 0) break;
        const std::span<const std::uint8_t> got(raw.data(), std::size_t(n));
        if (!telnet_) {
            line_.Feed(got);
        } else {
            // Removing telnet commands and doubled 0xFF bytes only shortens the input, so data
            // needs no more room than raw. Negotiation output and COM port confirmations are
            // flushed before the units see the data, so they precede any answer to it.
            const std::size_t count = telnet_->Feed(got, data.data());
            Flush();
            for (const auto& sub : telnet_->TakeSubnegotiations())
                if (sub.option == kComPort) OnComPort(sub);
            line_.Feed({data.data(), count});
        }
        // Feeding the line can call back into Send, so the pointer is tested again before the next
        // read.
        if (!client_) return;
    }
}

// Every setting is taken and confirmed with its value; a baud rate of 0 asks
// for the one in force.
void TcpHost::OnComPort(const TelnetSession::Subnegotiation& sub) {
    // Client commands lie below kServerReply and are answered with that offset added, so in RFC
    // 2217 command 1 is confirmed as 101.
    if (sub.body.empty() || sub.body[0] >= kServerReply) return;
    const std::uint8_t command = sub.body[0];
    std::vector<std::uint8_t> value(sub.body.begin() + 1, sub.body.end());
    if (command == kSetBaudRate && value.size() == 4) {
        const auto asked = qint32(BaudFromValue(value));
        if (asked != 0) baud_ = asked;
        // The reply is built from baud_, not from the request: after 9600 was set, a request of 0
        // is answered with 9600.
        const auto now = BaudValue(std::uint32_t(baud_));
        value.assign(now.begin(), now.end());
    }
    telnet_->SendRaw(ComPortCommand(std::uint8_t(command + kServerReply), value));
    Flush();
}

void TcpHost::Send(std::span<const std::uint8_t> bytes) {
    if (!client_ || client_->state() != QAbstractSocket::ConnectedState) return;
    // The backlog is tested before writing and a chunk is dropped whole, so a telnet escape is
    // never cut in half; the backlog can pass the limit by one chunk.
    if (client_->bytesToWrite() > kMaxPendingWrite) return;
    if (telnet_) {
        telnet_->SendData(bytes);
        Flush();
        return;
    }
    client_->write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

void TcpHost::Flush() {
    if (!telnet_ || telnet_->Output().empty()) return;
    if (client_) client_->write(reinterpret_cast<const char*>(telnet_->Output().data()), qint64(telnet_->Output().size()));
    telnet_->ClearOutput();
}

std::unique_ptr<TcpHost> StartTcpSimulation(const SimOptions& options, QString* error) {
    auto host = std::make_unique<TcpHost>(options.listen.rfc2217 ? TcpHost::Mode::Rfc2217 : TcpHost::Mode::Raw);
    for (const UnitConfig& c : options.UnitConfigs()) host->AddUnit(c);
    const QString& a = options.listen.address;
    // Only these two words are translated; other text must be a numeric address, as no name lookup
    // takes place.
    const QHostAddress address = a == QLatin1String("localhost") ? QHostAddress(QHostAddress::LocalHost)
                                 : a == QLatin1String("*")       ? QHostAddress(QHostAddress::Any)
                                                                 : QHostAddress(a);
    if (!host->Listen(address, options.listen.port, error)) return nullptr;
    return host;
}

}  // namespace kvx::sim
