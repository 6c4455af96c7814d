/*
 * Serves a local serial port through the base class and a network endpoint over TCP, with network_
 * choosing between them. A network open moves phase_ from Closed to Connecting, through
 * Negotiating when the endpoint is not raw, and then to Open. OpenAsync starts this and waits on
 * opened_, which the socket handlers, the timer or Close fire with the result. Received bytes go
 * into the base class's receive buffer, after telnet_ has taken out the negotiation where there is
 * one.
 */
#include "net/device_port.h"

#include "net/net_log.h"

#include <array>

namespace kvx {

using namespace telnet;

// One timer covers the whole open: it starts before Connect and is not restarted when negotiation
// begins, so both stages share kConnectTimeoutMs. The phase at expiry tells which stage the
// message blames.
DevicePort::DevicePort(TcpStreamMaker streams, QObject* parent) : QtSerialPort(parent), streams_(streams) {
    connectTimeout_.setSingleShot(true);
    connectTimeout_.setInterval(kConnectTimeoutMs);
    connect(&connectTimeout_, &QTimer::timeout, this, [this] {
        const QString seconds = QString::number(double(connectTimeout_.interval()) / 1000.0);
        Fail(OpenFailure::Unreachable,
             phase_ == Phase::Connecting
                 ? QStringLiteral("no connection to %1 within %2 s").arg(endpoint_.HostPort(), seconds)
                 : QStringLiteral("%1 gave no COM port (RFC 2217) answer within %2 s").arg(endpoint_.HostPort(), seconds));
    });
}

DevicePort::~DevicePort() { Close(); }

bool DevicePort::Open(const QString& device, qint32 baud) {
    Close();
    // A new number makes a loss report still queued by Fail go stale: one queued under opening 3
    // stays silent once this has become 4.
    ++opening_;
    network_ = IsNetworkDevice(device);
    if (!network_) return QtSerialPort::Open(device, baud);
    failure_ = OpenFailure::Other;
    error_ = QStringLiteral("%1 is a network endpoint and opens only in the background").arg(device);
    return false;
}

// A local port opens at once, without suspending. For a network endpoint the previous result is
// cleared first, as LastOpenFailure and ErrorString read these fields from here on. An endpoint
// that cannot be parsed, or a stream that cannot be made, returns false with phase_ still Closed.
QCoro::Task<bool> DevicePort::OpenAsync(const QString& device, qint32 baud) {
    Close();
    ++opening_;
    network_ = IsNetworkDevice(device);
    if (!network_) co_return QtSerialPort::Open(device, baud);
    failure_ = OpenFailure::None;
    error_.clear();
    remoteBaud_ = 0;
    baudAsked_ = false;
    telnet_.reset();
    const auto endpoint = ParseNetworkEndpoint(device, &error_);
    if (!endpoint) {
        failure_ = OpenFailure::NotFound;
        co_return false;
    }
    endpoint_ = *endpoint;
    baud_ = baud;
    // The stream is made on the first network open and reused by later ones. Its handlers capture
    // this object, so they must not be called after it is gone.
    if (!socket_) {
        TcpStream::Handlers handlers;
        handlers.connected = [this] { OnConnected(); };
        handlers.readyRead = [this] { OnReadyRead(); };
        handlers.failed = [this](TcpStream::Error e, const QString& text) { OnSocketError(e, text); };
        // What the connection holds before we take it; we take all of it on every notification.
        socket_ = streams_(std::move(handlers), qint64(ReceiveBuffer::kCapacity), &error_);
        if (!socket_) {
            failure_ = OpenFailure::Other;
            qCWarning(lcNet) << "open" << endpoint_.HostPort() << "failed:" << error_;
            co_return false;
        }
    }
    ClearReceived();
    // Phase and timer are set before Connect, because a handler may run inside that call:
    // OnConnected ignores anything but Connecting, and Fail has to find the timer running to stop
    // it.
    phase_ = Phase::Connecting;
    connectTimeout_.start();
    socket_->Connect(endpoint_.host, endpoint_.port);
    // The socket may have given up at once (a malformed address).
    const bool pending = phase_ == Phase::Connecting;
    // The result has then been fired before anyone waited for it, so it is read from the phase
    // instead.
    if (!pending) co_return phase_ == Phase::Open;
    const bool opened = co_await opened_.Wait();
    co_return opened;
}

bool DevicePort::IsOpen() const { return network_ ? phase_ == Phase::Open : QtSerialPort::IsOpen(); }

// On a network port, bytes written before the open is complete or after the connection is lost are
// dropped without an error. With telnet they go through telnet_, since that protocol reserves byte
// 255 for commands.
void DevicePort::Write(std::span<const std::uint8_t> bytes) {
    if (!network_) {
        QtSerialPort::Write(bytes);
        return;
    }
    if (phase_ != Phase::Open) return;
    if (telnet_) {
        telnet_->SendData(bytes);
        SendTelnet();
        return;
    }
    socket_->Write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

// The phase changes before Abort, so that a socket callback raised by it is ignored. Closing an
// open connection leaves the last error alone and emits nothing; closing during an open records a
// failure and releases the waiting OpenAsync with false.
void DevicePort::Close() {
    QtSerialPort::Close();
    if (phase_ == Phase::Closed) return;
    const bool opening = phase_ != Phase::Open;
    phase_ = Phase::Closed;
    connectTimeout_.stop();
    if (socket_) socket_->Abort();
    telnet_.reset();
    if (!opening) return;
    failure_ = OpenFailure::Other;
    error_ = QStringLiteral("the connection to %1 was given up before it was open").arg(endpoint_.HostPort());
    opened_.Fire(false);
}

OpenFailure DevicePort::LastOpenFailure() const { return network_ ? failure_ : QtSerialPort::LastOpenFailure(); }

QString DevicePort::ErrorString() const { return network_ ? error_ : QtSerialPort::ErrorString(); }

// A connection reported after the open was given up is ignored. A raw endpoint has nothing to
// negotiate and is open at once.
void DevicePort::OnConnected() {
    if (phase_ != Phase::Connecting) return;
    // Every frame goes out at once; and data unacknowledged for long means the
    // network is gone, which the kernel would otherwise take a quarter hour to say.
    socket_->TuneForLine(kUnackedLimitMs);
    if (endpoint_.kind == NetworkEndpoint::Kind::Raw) {
        FinishOpen();
        return;
    }
    phase_ = Phase::Negotiating;
    telnet_.emplace(std::initializer_list<std::uint8_t>{kBinary, kSuppressGoAhead, kComPort},
                    std::initializer_list<std::uint8_t>{kBinary, kSuppressGoAhead});
    // The COM port option is offered from this side only. Binary is asked for in both directions,
    // so that bytes cross unaltered both ways. The requests collect in telnet_ and leave together
    // in SendTelnet.
    telnet_->Ask(kWill, kComPort);
    telnet_->Ask(kWill, kBinary);
    telnet_->Ask(kDo, kBinary);
    telnet_->Ask(kWill, kSuppressGoAhead);
    telnet_->Ask(kDo, kSuppressGoAhead);
    SendTelnet();
}

// Data is read first. Feed also collects replies and subnegotiations along the way, and these are
// dealt with afterwards, even when the port is already open.
void DevicePort::OnReadyRead() {
    if (phase_ == Phase::Closed) return;
    ReceiveFrom([this](std::span<std::uint8_t> space) -> std::size_t {
        if (phase_ == Phase::Closed) return 0;
        if (!telnet_) {
            const qint64 n = socket_->Read(reinterpret_cast<char*>(space.data()), qint64(space.size()));
            return n > 0 ? std::size_t(n) : 0;
        }
        // Negotiation yields no data: read on until some comes or nothing is left.
        std::array<std::uint8_t, 1024> raw;
        std::size_t produced = 0;
        while (produced == 0 && telnet_) {
            // Reads no more than the space left, because the decoded bytes, never more than the
            // raw ones, are written straight into it. With 200 bytes free, at most 200 are read.
            const qint64 n = socket_->Read(reinterpret_cast<char*>(raw.data()),
                                          qint64(std::min(raw.size(), space.size())));
            if (n <= 0) break;
            produced = telnet_->Feed({raw.data(), std::size_t(n)}, space.data());
        }
        return produced;
    });
    if (!telnet_) return;
    SendTelnet();
    for (const auto& sub : telnet_->TakeSubnegotiations()) {
        if (sub.option == kComPort && !sub.body.empty()) OnComPort(sub.body);
        // OnComPort may have ended in Fail, which destroys telnet_, and everything below uses it.
        if (!telnet_) return;
    }
    if (phase_ != Phase::Negotiating) return;
    // A refusal ends the open now instead of leaving it to the timeout.
    if (telnet_->RefusedOurs(kComPort)) {
        Fail(OpenFailure::Unreachable,
             QStringLiteral("%1 does not take the COM port option (RFC 2217); if it serves the line as raw "
                            "TCP, map the port to tcp://%1")
                 .arg(endpoint_.HostPort()));
        return;
    }
    // The settings go out once, after the other side has accepted the option; this method runs
    // again for later data. The answer to the baud rate is the one that completes the open, in
    // OnComPort.
    if (telnet_->Ours(kComPort) && !baudAsked_) {
        // The remote port as the local one would be: the baud rate, 8N1, no flow control.
        baudAsked_ = true;
        // Named variables because the commands take spans, which need bytes with an address.
        const std::uint8_t eight = 8, none = kParityNone, one = kOneStopBit, noFlow = kNoFlowControl;
        telnet_->SendRaw(ComPortCommand(kSetBaudRate, BaudValue(std::uint32_t(baud_))));
        telnet_->SendRaw(ComPortCommand(kSetDataSize, {&eight, 1}));
        telnet_->SendRaw(ComPortCommand(kSetParity, {&none, 1}));
        telnet_->SendRaw(ComPortCommand(kSetStopSize, {&one, 1}));
        telnet_->SendRaw(ComPortCommand(kSetControl, {&noFlow, 1}));
        SendTelnet();
    }
}

// The body must not be empty, which the caller checks. A baud rate reply is its code and four
// bytes of rate, hence the 5. If 9600 was asked for, a report of 9600 opens the port and 19200
// fails it. Once the port is open, a report only updates remoteBaud_.
void DevicePort::OnComPort(std::span<const std::uint8_t> body) {
    if (body[0] != kSetBaudRate + kServerReply || body.size() < 5) return;
    remoteBaud_ = qint32(BaudFromValue(body.subspan(1)));
    if (phase_ != Phase::Negotiating) return;
    if (remoteBaud_ == baud_) {
        FinishOpen();
        return;
    }
    Fail(OpenFailure::BaudRate, QStringLiteral("the remote port at %1 does not take %2 baud (it reports %3)")
                                    .arg(endpoint_.HostPort())
                                    .arg(baud_)
                                    .arg(remoteBaud_));
}

// The output is cleared after writing, so that the next call does not send it again.
void DevicePort::SendTelnet() {
    if (!telnet_ || telnet_->Output().empty()) return;
    const auto& out = telnet_->Output();
    socket_->Write(reinterpret_cast<const char*>(out.data()), qint64(out.size()));
    telnet_->ClearOutput();
}

// Errors that arrive after Close or Fail are ignored, so the first reason stands. The kind passed
// to Fail matters only during an open; on an open port just the text is used.
void DevicePort::OnSocketError(TcpStream::Error error, const QString& text) {
    if (phase_ == Phase::Closed) return;
    const QString where = endpoint_.HostPort();
    QString reason;
    switch (error) {
    case TcpStream::Error::Closed:
        reason = QStringLiteral("%1 closed the connection").arg(where);
        break;
    case TcpStream::Error::Refused:
        reason = QStringLiteral("%1 refused the connection: nothing serves that port").arg(where);
        break;
    case TcpStream::Error::HostNotFound:
        reason = QStringLiteral("host %1 not found").arg(endpoint_.host);
        break;
    case TcpStream::Error::Other:
        reason = QStringLiteral("%1: %2").arg(where, text);
        break;
    }
    Fail(OpenFailure::Unreachable, reason);
}

void DevicePort::FinishOpen() {
    connectTimeout_.stop();
    // Set before opened_ fires, so that whoever it wakes finds IsOpen true.
    phase_ = Phase::Open;
    ClearReceived();  // whatever the line sent before we asked
    qCInfo(lcNet) << "connected to" << endpoint_.HostPort() << "at" << baud_;
    opened_.Fire(true);
}

// Everything is shut down before anyone is told. A failed open is reported through opened_ and
// LastOpenFailure, without the failed signal; a lost connection is reported by the signal and
// leaves failure_ as it was.
void DevicePort::Fail(OpenFailure failure, const QString& reason) {
    const bool wasOpen = phase_ == Phase::Open;
    phase_ = Phase::Closed;
    connectTimeout_.stop();
    if (socket_) socket_->Abort();
    telnet_.reset();
    error_ = reason;
    if (!wasOpen) {
        failure_ = failure;
        qCInfo(lcNet) << "open" << endpoint_.HostPort() << "failed:" << reason;
        opened_.Fire(false);
        return;
    }
    qCWarning(lcNet) << "connection lost:" << reason;
    // The owner hears of it once the current handler has returned; not at all
    // when the port has been opened again meanwhile.
    const int opening = opening_;
    // With this object as the context, Qt drops the queued call if the port is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, reason, opening] {
            if (opening == opening_ && phase_ == Phase::Closed) emit failed(reason);
        },
        Qt::QueuedConnection);
}

}  // namespace kvx
