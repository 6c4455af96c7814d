#pragma once
// The link transceiver: one frame per 100 ms tick of Timer2, one reply expected
// for each within the reply time-out (Timer4, 250 ms).
//
//   Timer2:    tick            tick            tick            tick
//   idle:      poll ---reply   poll ---reply   poll            poll
//   command:        SendPacket(a), SendPacket(b)
//              ............... a (no poll) --- b (no poll) --- poll
//   silent:    poll            poll            poll ..Timer4 fires 250 ms after
//                                                   the first unanswered frame
//
// A command waits for the next tick and goes out instead of that tick's poll.
// Waiting commands keep their own payload and take the ticks in the order they
// asked, one per tick. While BusyFlag is held (a sequence reading several
// replies in order) every tick goes to the sequence or passes without a poll.
// Every wait is a coroutine that ends with its event, with the reply time-out,
// or when the port closes: nothing spins and nothing waits forever.
//
// GCC 12 destroys the awaited temporary too early when co_await stands directly
// in an if or while condition: bind the result first,
//   const bool sent = co_await link.SendPacket(...);  if (sent) ...
// (a test greps the tree for the broken form).

#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <array>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "codec/frame_codec.h"
#include "link/serial_port.h"

namespace kvx {

enum class LinkPicture { None, Good, Error };

class Link : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 100;
    static constexpr int kReplyTimeoutMs = 250;
    static constexpr std::uint8_t kNoOverride = 255;

    explicit Link(SerialPort& port, QObject* parent = nullptr);
    ~Link() override;

    // ---- state
    std::uint8_t UnitId() const { return unitId_; }
    void SetUnitId(std::uint8_t id) { unitId_ = id; }
    std::uint8_t AddressOverride() const { return addressOverride_; }
    void SetAddressOverride(std::uint8_t address) { addressOverride_ = address; }
    bool BusyFlag() const { return busyHolds_ > 0; }
    bool SendSlotFlag() const { return sendSlotFlag_; }
    bool ReplyFlag() const { return replyFlag_; }
    bool ReplyErrorFlag() const { return replyErrorFlag_; }
    std::uint8_t LastReplyCode() const { return lastReplyCode_; }
    std::uint8_t JogControl() const { return jogControl_; }
    void SetJogControl(std::uint8_t value) { jogControl_ = value; }
    // The frame last written: payload and its LRC.
    const FrameBuffer& TxBuffer() const { return txBuffer_; }
    // The last reply read: payload, LRC and ETX; RxCount() bytes of it are valid.
    const FrameBuffer& RxBuffer() const { return rxBuffer_; }
    std::size_t RxCount() const { return rxCount_; }
    // How the link judged the reply it read last (known before rxLine is emitted).
    ReplyStatus LastReplyStatus() const { return lastReplyStatus_; }
    // Analyzer lines of the last frame sent and received.
    const QString& TXData() const { return txData_; }
    const QString& RXData() const { return rxData_; }
    LinkPicture Picture() const { return picture_; }
    // Received bytes dropped because no ETX came before the port's buffer filled.
    std::uint64_t DroppedBytes() const { return port_.DroppedBytes(); }
    QTimer& Timer2() { return timer2_; }
    SerialPort& Port() { return port_; }
    // Start shows the error picture until the first good reply.
    void ShowErrorPicture() { ShowPicture(LinkPicture::Error); }
    QTimer& Timer4() { return timer4_; }
    // The reply time-out; long operations lengthen it, and it stays as last set.
    void SetReplyTimeout(int ms) { timer4_.setInterval(ms); }

    // ---- port
    bool Open(const QString& device, qint32 baud);
    bool IsOpen() const { return port_.IsOpen(); }
    // Stops the timers, closes the port and ends every wait (their results say false).
    void Close();
    void StartPolling();

    // ---- sending
    // While any hold lives, BusyFlag is set and no poll is sent. A counter rather
    // than a flag, so a command that runs inside a sequence cannot end the
    // sequence's suspension of polls when it finishes.
    class BusyHold {
    public:
        explicit BusyHold(Link& link) : link_(&link) { ++link_->busyHolds_; }
        BusyHold(BusyHold&& other) noexcept : link_(std::exchange(other.link_, nullptr)) {}
        BusyHold(const BusyHold&) = delete;
        BusyHold& operator=(const BusyHold&) = delete;
        BusyHold& operator=(BusyHold&&) = delete;
        ~BusyHold() { Release(); }
        void Release() {
            if (link_) --std::exchange(link_, nullptr)->busyHolds_;
        }

    private:
        Link* link_;
    };
    [[nodiscard]] BusyHold HoldBusy() { return BusyHold(*this); }

    struct Waiter {
        std::coroutine_handle<> handle;
        bool result = false;
    };
    struct SendWaiter : Waiter {
        std::uint8_t address = 0;
        bool overridden = false;  // sent to AddressOverride rather than UnitId
        std::vector<std::uint8_t> payload;
    };

    // co_await link.SendPacket({...}): true once the frame has been written in its
    // slot, false when the port is closed (or the payload is empty or too long).
    // The address is fixed when it is called: AddressOverride once, else UnitId.
    class SendAwaitable {
    public:
        SendAwaitable(Link& link, std::vector<std::uint8_t> payload);
        bool await_ready() const noexcept { return !valid_; }
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume() const noexcept { return valid_ && waiter_.result; }

    private:
        Link& link_;
        SendWaiter waiter_;
        bool valid_;
    };
    [[nodiscard]] SendAwaitable SendPacket(std::vector<std::uint8_t> payload) {
        return SendAwaitable(*this, std::move(payload));
    }

    enum class WaitKind { Reply, Slot, FrameSent };
    // Reply wait: clears ReplyFlag, ends with the next receive notification of any
    // kind (true), or with the reply time-out or a close (false).
    // Slot wait: lets one tick pass without a poll (true), or a close (false).
    class WaitAwaitable {
    public:
        WaitAwaitable(Link& link, WaitKind kind);
        bool await_ready() const noexcept { return ready_; }
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume() const noexcept { return waiter_.result; }

    private:
        Link& link_;
        WaitKind kind_;
        Waiter waiter_;
        bool ready_;
    };
    [[nodiscard]] WaitAwaitable ReplyWait() { return WaitAwaitable(*this, WaitKind::Reply); }
    [[nodiscard]] WaitAwaitable SlotWait() { return WaitAwaitable(*this, WaitKind::Slot); }
    [[nodiscard]] WaitAwaitable FrameSent() { return WaitAwaitable(*this, WaitKind::FrameSent); }

    // The command pattern: hold BusyFlag, send in the next slot, release. The reply
    // is decoded when it arrives; nothing waits for it. Callers that want to go on
    // only once the frame is out co_await the task; others just call it.
    QCoro::Task<bool> SendCommand(std::vector<std::uint8_t> payload);

    // The tick's own frame (the poll): to UnitId, written at once.
    void SendPoll(std::span<const std::uint8_t> payload);
    void SetPollSender(std::function<void()> sender) { pollSender_ = std::move(sender); }

    // A decoder gets the reply's payload: the code byte first, without LRC and ETX.
    using Decoder = std::function<void(std::span<const std::uint8_t> reply)>;
    // Unroutes its codes when destroyed, so a decoder can never outlive its owner.
    class RouteToken {
    public:
        RouteToken() = default;
        RouteToken(Link& link, std::vector<std::uint8_t> codes) : link_(&link), codes_(std::move(codes)) {}
        RouteToken(RouteToken&& other) noexcept
            : link_(std::exchange(other.link_, nullptr)), codes_(std::move(other.codes_)) {}
        RouteToken& operator=(RouteToken&& other) noexcept;
        RouteToken(const RouteToken&) = delete;
        RouteToken& operator=(const RouteToken&) = delete;
        ~RouteToken() { Reset(); }
        void Reset();

    private:
        Link* link_ = nullptr;
        std::vector<std::uint8_t> codes_;
    };
    // Routes reply codes to a decoder. A code without a dispatch entry in the
    // catalogue, or one that is already routed, is a programming error: throws
    // std::logic_error and routes nothing.
    [[nodiscard]] RouteToken Route(std::initializer_list<std::uint8_t> codes, Decoder decoder);
    bool IsRouted(std::uint8_t code) const { return bool(decoders_[code]); }

    // The receive notification: reads, checks and dispatches one reply.
    void ReceiveReply();

    // Leaving: one more frame carrying the stop request (bit 1 of JogControl) and
    // its reply when the link is good, then the port is closed.
    void Exit();
    bool Exiting() const { return exiting_; }

signals:
    void pictureChanged(kvx::LinkPicture picture);
    // The address of a replying unit below 100.
    void receivingId(int address);
    void txLine(const QString& line);
    void rxLine(const QString& line);
    // After every good reply, whatever its code.
    void replyHandled();
    // At the end of every receive notification, good or bad.
    void notified();
    void replyTimedOut();
    void portFailed(const QString& reason);
    void exited();

public:
    // The Timer2 tick: the poll when nothing waits, else the slot for the first
    // waiting command (or a tick passed without a poll while BusyFlag is held).
    void PollTick();
    // The Timer4 tick: the reply did not come in time.
    void ReplyTimeout();

private:
    void OnPortFailed(const QString& reason);
    void WriteFrame(std::uint8_t address, std::span<const std::uint8_t> payload, bool overridden = false);
    void ShowPicture(LinkPicture picture);
    void Dispatch(std::span<const std::uint8_t> reply);
    void EndWaits(std::vector<Waiter*>& waiters, bool result);

    SerialPort& port_;
    QTimer timer2_;
    QTimer timer4_;

    std::uint8_t unitId_ = 0;
    std::uint8_t addressOverride_ = kNoOverride;
    // The address of the last frame written when it went to an override address.
    std::uint8_t lastOverride_ = kNoOverride;
    int busyHolds_ = 0;
    bool sendSlotFlag_ = false;
    bool replyFlag_ = false;
    bool replyErrorFlag_ = false;
    std::uint8_t lastReplyCode_ = 0;
    std::uint8_t jogControl_ = 0;
    FrameBuffer txBuffer_{};
    FrameBuffer rxBuffer_{};
    std::size_t rxCount_ = 0;
    ReplyStatus lastReplyStatus_ = ReplyStatus::NothingWaiting;
    QString txData_;
    QString rxData_;
    LinkPicture picture_ = LinkPicture::None;
    bool exiting_ = false;

    std::deque<SendWaiter*> pendingSends_;
    std::vector<Waiter*> replyWaiters_;
    std::vector<Waiter*> slotWaiters_;
    std::vector<Waiter*> frameWaiters_;
    std::array<Decoder, 256> decoders_{};
    std::function<void()> pollSender_;
};

}  // namespace kvx
