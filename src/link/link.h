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
// Every wait is a coroutine that ends with its event, with its deadline, or when
// the port closes: nothing spins and nothing waits forever. A wait for a reply
// is a matched request,
//   const Reply r = co_await link.Request(std::move(payload));
// which only a good reply with the expected code ends: a late answer to an
// earlier frame is dispatched as usual and the request goes on waiting, to its
// own deadline at most. Timer4 judges the line (the picture, the error flag);
// it never ends a request.
//
// GCC 12 destroys the awaited temporary too early when co_await stands directly
// in an if or while condition: bind the result first,
//   const bool sent = co_await link.SendPacket(...);  if (sent) ...
// (a test greps the tree for the broken form).

#include <QObject>
#include <QString>
#include <QDeadlineTimer>
#include <QTimer>

#include <QCoroTask>

#include <array>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "codec/frame_codec.h"
#include "codec/command_code.h"
#include "link/serial_port.h"
#include "link/trigger.h"

namespace kvx {

enum class LinkPicture { None, Good, Error };

// The reply codes a request waits for; by default the request's own code,
// which is how the unit answers every request.
class ReplyCodes {
public:
    ReplyCodes() = default;
    ReplyCodes(std::initializer_list<CommandCode> codes) {
        for (auto c : codes) Add(+c);
    }
    void Add(std::uint8_t code) { bits_[code / 64] |= std::uint64_t{1} << (code % 64); }
    bool Has(std::uint8_t code) const { return (bits_[code / 64] >> (code % 64)) & 1U; }
    bool Empty() const { return (bits_[0] | bits_[1] | bits_[2] | bits_[3]) == 0; }

private:
    std::array<std::uint64_t, 4> bits_{};
};

enum class ReplyEnd {
    Replied,   // a good reply with an expected code came
    Damaged,   // a reply that failed its checks came: likely this one, unreadable
    TimedOut,  // the deadline passed first (the frame may not have gone out)
    Closed,    // the port closed, the program is leaving, or nothing could be sent
};
struct Reply {
    ReplyEnd end = ReplyEnd::Closed;
    std::vector<std::uint8_t> payload;  // the reply's payload, code first, when Replied
    explicit operator bool() const { return end == ReplyEnd::Replied; }
    bool Closed() const { return end == ReplyEnd::Closed; }
};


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
    // The byte entries of the analyzer lines of the last frame sent and received
    // (a TX line has an ESC entry before every stuffed byte; an RX line has
    // none). Valid until the next frame in the same direction.
    std::span<const std::uint8_t> TxEntries() const { return txEntries_; }
    std::span<const std::uint8_t> RxEntries() const { return rxEntries_; }
    // The same lines as text, formatted when first asked for.
    const QString& TXData() const;
    const QString& RXData() const;
    // The picture on StartBut. A reply time-out or a failed reply shows the
    // error picture and a good reply the good one, except that the good one
    // waits while more than kMaxUnanswered of the last kHealthFrames frames got
    // no good reply (a lost reply followed by a good one within the time-out
    // ends in no time-out), and the error picture also shows once no good reply
    // has come for SilenceMs() while the port is open (a link that sends no
    // frames at all has no time-outs either).
    LinkPicture Picture() const { return picture_; }
    static constexpr int kHealthFrames = 20;
    static constexpr int kMaxUnanswered = kHealthFrames / 4;
    static constexpr int kSilenceMs = 1000;
    int SilenceMs() const { return silence_.interval(); }
    void SetSilenceMs(int ms) { silence_.setInterval(ms); }
    // Of the last kHealthFrames frames (fewer just after Start), those without a good reply.
    int UnansweredOfLastFrames() const { return unanswered_; }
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

    class RequestAwaitable;
    struct SendWaiter {
        std::coroutine_handle<> handle;
        bool result = false;
        std::uint8_t address = 0;
        bool overridden = false;  // sent to AddressOverride rather than UnitId
        std::vector<std::uint8_t> payload;
        // A matched request: written in its slot without resuming its coroutine,
        // which goes on waiting for the reply.
        RequestAwaitable* request = nullptr;
    };

    // co_await link.SendPacket({...}): true once the frame has been written in its
    // slot, false when the port is closed (or the payload is empty or too long).
    // The address is fixed when it is called: AddressOverride once, else UnitId.
    class SendAwaitable {
    public:
        SendAwaitable(Link& link, std::vector<std::uint8_t> payload);
        // Moved (GCC moves the operand of co_await) only before it is suspended on.
        SendAwaitable(SendAwaitable&&) = default;
        SendAwaitable& operator=(SendAwaitable&&) = delete;
        ~SendAwaitable();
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

    // ---- matched requests
    // The reply bound of a request when its caller names none, counted from the
    // frame: the reply time-out and some slack, so a reply that a loaded machine
    // reads a little late still ends its request (Timer4 judges the line at
    // 250 ms all the same). Before the frame is out, the wait is bounded by that
    // plus kSlotAllowanceMs, counted from the request.
    static constexpr int kRequestDeadlineMs = kReplyTimeoutMs + 150;
    static constexpr int kSlotAllowanceMs = 500;

    // co_await link.Request(payload): sends the frame in the next free slot and
    // waits for the first good reply carrying one of `codes` (the request's own
    // code when empty). Replies of other codes that come meanwhile (a late answer
    // to an earlier poll) are dispatched as always and do not end it. A reply
    // that fails its checks ends the oldest request on the wire as Damaged (its
    // code cannot be trusted, and it is most likely that request's answer). It
    // ends at its own deadline, armed when it is called, whether or not the
    // frame has gone out by then (deadlineMs after its frame, at most
    // deadlineMs + kSlotAllowanceMs after the call), or with a close.
    // The reply's decoder has run by the time the request resumes. Like a
    // command it holds BusyFlag until its frame is out; a caller that wants no
    // poll between the frame and its reply holds one around it.
    class RequestAwaitable {
    public:
        RequestAwaitable(Link& link, std::vector<std::uint8_t> payload, ReplyCodes codes, int deadlineMs);
        // A wait for a reply to a frame someone else sends (the next poll's).
        RequestAwaitable(Link& link, ReplyCodes codes, int deadlineMs);
        // Moved (GCC moves the operand of co_await) only before it is suspended on.
        RequestAwaitable(RequestAwaitable&&) = default;
        RequestAwaitable& operator=(RequestAwaitable&&) = delete;
        ~RequestAwaitable();
        bool await_ready() const noexcept { return !valid_; }
        void await_suspend(std::coroutine_handle<> h);
        Reply await_resume() noexcept { return std::move(reply_); }

    private:
        friend class Link;
        void End(ReplyEnd end);

        Link& link_;
        SendWaiter send_;
        ReplyCodes codes_;
        int deadlineMs_;
        QDeadlineTimer due_;  // set when the wait starts
        // BusyFlag from the request until its frame is out, as for a command.
        std::optional<BusyHold> slotHold_;
        Reply reply_;
        bool valid_;
        bool sent_ = false;
        std::uint64_t serial_ = 0;  // order of making, for ending a set of them safely
        bool waiting_ = false;
    };
    [[nodiscard]] RequestAwaitable Request(std::vector<std::uint8_t> payload, ReplyCodes codes = {},
                                           int deadlineMs = kRequestDeadlineMs) {
        return RequestAwaitable(*this, std::move(payload), codes, deadlineMs);
    }
    // co_await link.AwaitReply(codes, ms): the same wait without a frame of its
    // own, for the reply to a frame that the poll sends.
    [[nodiscard]] RequestAwaitable AwaitReply(ReplyCodes codes, int deadlineMs) {
        return RequestAwaitable(*this, codes, deadlineMs);
    }
    // Ends every request still waiting, as a close does, without closing: the
    // sequences behind them run to their end and release what they hold.
    void AbandonRequests();
    // The same for the requests waiting for a reply of `code` only.
    void AbandonRequests(std::uint8_t code);
    std::size_t WaitingRequests() const { return requests_.size(); }
    // Frames asked for that have not had their slot yet.
    std::size_t WaitingFrames() const { return pendingSends_.size(); }

    // Reply wait (Exit's): clears ReplyFlag, ends with the next receive
    // notification of any kind (true), or with the reply time-out or a close (false).
    [[nodiscard]] Trigger::Awaitable ReplyWait() {
        replyFlag_ = false;
        return replyTrigger_.Wait(!IsOpen());
    }
    // Slot wait: lets one tick pass without a poll (true), or a close (false).
    [[nodiscard]] Trigger::Awaitable SlotWait() {
        sendSlotFlag_ = false;
        return slotTrigger_.Wait(!IsOpen());
    }
    // The next frame written, whatever it is (true), or a close (false).
    [[nodiscard]] Trigger::Awaitable FrameSent() { return frameTrigger_.Wait(!IsOpen()); }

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
    [[nodiscard]] RouteToken Route(std::initializer_list<CommandCode> codes, Decoder decoder);
    bool IsRouted(std::uint8_t code) const { return bool(decoders_[code]); }

    // The receive notification: reads, checks and dispatches one reply.
    void ReceiveReply();

    // Leaving: every request is abandoned, then one more frame carries the stop
    // request (bit 1 of JogControl) and its reply is awaited when the link is
    // good, within two ticks and a reply time-out; then the port is closed.
    void Exit();
    bool Exiting() const { return exiting_; }
    // How long Exit takes at most: the stop request's tick (two, should a
    // sequence still hold the one to come) and one reply time-out.
    static constexpr int ExitBoundMs() { return 2 * kPollIntervalMs + kReplyTimeoutMs; }

signals:
    void pictureChanged(kvx::LinkPicture picture);
    // The address of a replying unit below 100.
    void receivingId(int address);
    // A frame was written / a reply got past its ACK and address: its entries
    // are TxEntries() / RxEntries().
    void txFrame();
    void rxFrame();
    // The same as analyzer text; formatted only while something listens.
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
    void MatchRequest(std::span<const std::uint8_t> reply);
    void EndOldestSentRequest(ReplyEnd end);
    void EndRequests(ReplyEnd end);
    void EndRequestsWhere(const std::function<bool(const RequestAwaitable&)>& which, ReplyEnd end);
    void EndPendingSends();
    void ArmRequestTimer();
    void EndOverdueRequests();

    SerialPort& port_;
    QTimer timer2_;
    QTimer timer4_;
    QTimer exitDeadline_;
    QTimer requestTimer_;  // due at the earliest deadline of the waiting requests
    QTimer silence_;       // restarted by every good reply while the port is open

    std::uint8_t unitId_ = 0;
    std::uint8_t addressOverride_ = kNoOverride;
    // The address of the last frame written to an override address, while its
    // reply may still come (the next kOverrideReplyWindow replies).
    static constexpr int kOverrideReplyWindow = 3;
    std::uint8_t lastOverride_ = kNoOverride;
    int overrideRepliesLeft_ = 0;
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
    std::vector<std::uint8_t> txEntries_;
    std::vector<std::uint8_t> rxEntries_;
    mutable QString txData_;
    mutable QString rxData_;
    mutable bool txDataStale_ = false;
    mutable bool rxDataStale_ = false;
    LinkPicture picture_ = LinkPicture::None;
    bool exiting_ = false;
    // Whether each of the last frames got a good reply, a ring.
    void RecordFrame(bool answered);
    void ForgetFrames();
    std::array<bool, kHealthFrames> answered_{};
    int recorded_ = 0;
    int ringAt_ = 0;
    int unanswered_ = 0;
    bool frameOut_ = false;       // a frame written whose reply is not yet judged
    bool frameAnswered_ = false;  // ... and a good reply came since it

    std::deque<SendWaiter*> pendingSends_;
    // Requests in the order they were made; the oldest sent one takes a matching reply.
    std::vector<RequestAwaitable*> requests_;
    std::uint64_t nextRequestSerial_ = 0;
    Trigger replyTrigger_;
    Trigger slotTrigger_;
    Trigger frameTrigger_;
    std::array<Decoder, 256> decoders_{};
    std::function<void()> pollSender_;
};

}  // namespace kvx
