#pragma once
// The operations the link needs of a serial port. QtSerialPort serves them with
// QSerialPort; tests use FakeSerialPort (tests/support).
//
// Everything that arrives goes into one ReceiveBuffer of fixed size, where the
// link's reply decoder reads it in place (Waiting(), Consume()). Adapters hand
// arrivals to ReceiveFrom() or Receive(), which raise the receive notification
// while an ETX waits; a line that never sends one costs a fixed amount of
// memory and one look at each byte, and what overflows is counted in
// DroppedBytes().

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <span>

#include "codec/frame_codec.h"
#include "link/receive_buffer.h"

namespace kvx {

enum class OpenFailure {
    None,
    NotFound,
    PermissionDenied,
    Busy,      // another program (or another window of this one) has the device
    BaudRate,  // the device does not take the baud rate asked for
    Unreachable,  // a network endpoint that did not answer, refused or went away
    Other,
};

class SerialPort : public QObject, public ByteSource {
    Q_OBJECT
public:
    using QObject::QObject;

    // Configures 8 data bits, no parity, one stop bit, no flow control, and opens.
    virtual bool Open(const QString& device, qint32 baud) = 0;
    // The same without blocking the window: co_await port.OpenAsync(device, baud).
    // A device that opens at once has its answer before the first suspension;
    // one that must connect first ends the task when it is open (true), when it
    // fails or its own connect deadline passes (false, with LastOpenFailure()
    // and ErrorString() saying why), or when Close() is called meanwhile (false).
    virtual QCoro::Task<bool> OpenAsync(const QString& device, qint32 baud);
    virtual bool IsOpen() const = 0;
    // Queues bytes for sending; the outcome shows only through failed().
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
    virtual void Close() = 0;
    // Why the last Open() failed.
    virtual OpenFailure LastOpenFailure() const = 0;
    virtual QString ErrorString() const = 0;

    // ---- received bytes, in place
    std::span<const std::uint8_t> Waiting() const { return rx_.Waiting(); }
    void Consume(std::size_t count) { rx_.Consume(count); }
    // Bytes dropped because no ETX came before the buffer filled (link health).
    std::uint64_t DroppedBytes() const { return rx_.Dropped(); }
    // The same bytes as a ByteSource.
    std::size_t BytesWaiting() const final { return rx_.Size(); }
    std::uint8_t ReadByte() final;
    void DiscardInput() final { rx_.Consume(rx_.Size()); }

signals:
    // Raised when an ETX (0x03) is waiting, again after each handler run while one
    // still is, so a second reply behind the first is not left unread.
    void receiveNotification();
    // The device failed while open (unplugged, I/O error). The port is already closed.
    void failed(const QString& reason);

protected:
    // Moves arrivals into the buffer: read(space) copies up to space.size() bytes
    // into space and returns how many, 0 once nothing more has arrived. Raises
    // the notification as ETXs come in. Called again from inside a notification
    // handler it only fills; the outer call notifies.
    template <class Read>
    void ReceiveFrom(Read&& read) {
        const bool outer = !receiving_;
        receiving_ = true;
        for (;;) {
            const std::size_t got = read(rx_.Space());
            if (got == 0) break;
            rx_.Commit(got);
            if (outer) NotifyWhileEtx();
        }
        if (outer) receiving_ = false;
    }
    // Arrivals already in memory (fakes, harnesses), in as many fills as they need.
    void Receive(std::span<const std::uint8_t> bytes);
    void ClearReceived() { rx_.Clear(); }
    // An ETX waits: a reply is there to be read.
    bool EtxWaiting() const { return rx_.HasEtx(); }

private:
    void NotifyWhileEtx();

    ReceiveBuffer rx_;
    bool receiving_ = false;
};

}  // namespace kvx
