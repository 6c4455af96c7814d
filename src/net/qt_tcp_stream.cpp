/*
 * Carries one TCP connection over a QTcpSocket and turns the socket's signals into the three
 * handlers the caller passed in. Reads, writes and aborts go straight to the socket, so state and
 * buffering live there. One loss can reach `failed` twice, first from errorOccurred and then from
 * disconnected, so the receiver must bear a repeat.
 */
#include "net/qt_tcp_stream.h"

#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace kvx {

namespace {

class QtTcpStream final : public TcpStream {
public:
    QtTcpStream(Handlers handlers, qint64 readBufferSize) : handlers_(std::move(handlers)) {
        QObject::connect(&socket_, &QTcpSocket::connected, &socket_, [this] { handlers_.connected(); });
        QObject::connect(&socket_, &QTcpSocket::readyRead, &socket_, [this] { handlers_.readyRead(); });
        QObject::connect(&socket_, &QTcpSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError e) {
            switch (e) {
            case QAbstractSocket::RemoteHostClosedError: handlers_.failed(Error::Closed, socket_.errorString()); break;
            case QAbstractSocket::ConnectionRefusedError: handlers_.failed(Error::Refused, socket_.errorString()); break;
            case QAbstractSocket::HostNotFoundError: handlers_.failed(Error::HostNotFound, socket_.errorString()); break;
            default: handlers_.failed(Error::Other, socket_.errorString()); break;
            }
        });
        // Also emitted when Abort() ends an established connection, so `failed` can run inside
        // Abort().
        QObject::connect(&socket_, &QTcpSocket::disconnected, &socket_,
                         [this] { handlers_.failed(Error::Closed, socket_.errorString()); });
        // What the socket holds before the port takes it.
        socket_.setReadBufferSize(readBufferSize);
    }

    void Connect(const QString& host, quint16 port) override { socket_.connectToHost(host, port); }

    // Call this once connected: before that the socket has no usable descriptor for the options to
    // act on.
    void TuneForLine(int unackedLimitMs) override {
        socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket_.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef TCP_USER_TIMEOUT
        const auto unacked = static_cast<unsigned int>(unackedLimitMs);
        ::setsockopt(int(socket_.socketDescriptor()), IPPROTO_TCP, TCP_USER_TIMEOUT, &unacked, sizeof unacked);
#else
        (void)unackedLimitMs;
#endif
    }

    qint64 Read(char* data, qint64 max) override { return socket_.read(data, max); }
    void Write(const char* data, qint64 size) override { socket_.write(data, size); }
    void Abort() override { socket_.abort(); }

private:
    // Declared before the socket and so destroyed after it: a signal sent while the socket is torn
    // down still finds its handlers.
    Handlers handlers_;
    QTcpSocket socket_;
};

}  // namespace

// Never returns null, so the error argument stays untouched.
std::unique_ptr<TcpStream> MakeQtTcpStream(TcpStream::Handlers handlers, qint64 readBufferSize, QString*) {
    return std::make_unique<QtTcpStream>(std::move(handlers), readBufferSize);
}

}  // namespace kvx
