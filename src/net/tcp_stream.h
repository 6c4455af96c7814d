#pragma once
// TcpStream: the TCP connection under a network endpoint, as the port uses it
// (connect, read what came, write, give up). The port holds only this
// interface, so a program that opens local devices only never loads Qt Network
// or what that library brings (Kerberos, the proxy resolver): the connection
// comes from the network module (kvx400-network, loaded on the first network
// endpoint; LoadedTcpStream) or, in a program that links it, straight from
// MakeQtTcpStream (net/qt_tcp_stream.h).
//
// The handlers run from the event loop; `failed` may also run inside Connect()
// (an address that cannot be used).

#include <QString>

#include <functional>
#include <memory>

namespace kvx {

class TcpStream {
public:
    enum class Error { Closed, Refused, HostNotFound, Other };
    struct Handlers {
        std::function<void()> connected;
        std::function<void()> readyRead;
        std::function<void(Error error, const QString& text)> failed;  // text: the socket's own words
    };

    virtual ~TcpStream() = default;
    virtual void Connect(const QString& host, quint16 port) = 0;
    // Every frame goes out at once; data unacknowledged for longer than
    // `unackedLimitMs` ends the connection (the kernel would take a quarter hour).
    virtual void TuneForLine(int unackedLimitMs) = 0;
    virtual qint64 Read(char* data, qint64 max) = 0;
    virtual void Write(const char* data, qint64 size) = 0;
    virtual void Abort() = 0;
};

// Makes a connection that holds at most `readBufferSize` bytes unread; null,
// with `error` set, when none can be made.
using TcpStreamMaker = std::unique_ptr<TcpStream> (*)(TcpStream::Handlers handlers, qint64 readBufferSize,
                                                      QString* error);

// From the network module, loaded on first use from its place relative to the
// program (the same in the build tree and installed).
std::unique_ptr<TcpStream> LoadedTcpStream(TcpStream::Handlers handlers, qint64 readBufferSize, QString* error);

// The module's entry point, by name.
inline constexpr char kTcpStreamEntry[] = "kvx_make_tcp_stream";
using TcpStreamEntry = TcpStream* (*)(TcpStream::Handlers* handlers, qint64 readBufferSize);

}  // namespace kvx
