#include "link/link.h"

#include <QCoroTask>
#include <QMetaMethod>

#include <algorithm>
#include <cstdio>
#include <string>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "link/analyzer_text.h"
#include "link/link_log.h"

namespace kvx {

namespace {

QCoro::Task<> RunExit(Link& link, QTimer& deadline) {
    link.SetJogControl(SetBit(link.JogControl(), 1));
    if (!link.ReplyErrorFlag() && link.Timer2().isActive()) {
        // Bounded whatever holds the poll off: at the deadline the port closes,
        // which ends both waits.
        deadline.start();
        // The stop request must go out before we wait for its answer; a reply
        // already in flight to an earlier frame does not count.
        const bool sent = co_await link.FrameSent();
        if (sent) co_await link.ReplyWait();
        deadline.stop();
    }
    link.Close();
    emit link.exited();
}
}  // namespace

namespace {
// Fixes the frame's address when the send is asked for: AddressOverride once, else UnitId.
void TakeAddress(std::uint8_t& override, std::uint8_t unitId, Link::SendWaiter& w) {
    if (override != Link::kNoOverride) {
        w.address = std::exchange(override, Link::kNoOverride);
        w.overridden = true;
    } else {
        w.address = unitId;
    }
}
}  // namespace

Link::SendAwaitable::SendAwaitable(Link& link, std::vector<std::uint8_t> payload)
    : link_(link),
      valid_(link.IsOpen() && !link.exiting_ && !payload.empty() && payload.size() <= kMaxPayload) {
    link_.sendSlotFlag_ = false;
    if (!valid_) return;
    TakeAddress(link_.addressOverride_, link_.unitId_, waiter_);
    waiter_.payload = std::move(payload);
}

Link::SendAwaitable::~SendAwaitable() {
    // A frame whose coroutine went away before its slot is not sent.
    std::erase(link_.pendingSends_, &waiter_);
}

void Link::SendAwaitable::await_suspend(std::coroutine_handle<> h) {
    waiter_.handle = h;
    link_.pendingSends_.push_back(&waiter_);
}

Link::RequestAwaitable::RequestAwaitable(Link& link, std::vector<std::uint8_t> payload, ReplyCodes codes,
                                         int deadlineMs)
    : link_(link),
      codes_(codes),
      deadlineMs_(deadlineMs),
      valid_(link.IsOpen() && !link.exiting_ && !payload.empty() && payload.size() <= kMaxPayload) {
    link_.sendSlotFlag_ = false;
    if (!valid_) return;
    if (codes_.Empty()) codes_.Add(payload.front());
    TakeAddress(link_.addressOverride_, link_.unitId_, send_);
    send_.payload = std::move(payload);
}

Link::RequestAwaitable::RequestAwaitable(Link& link, ReplyCodes codes, int deadlineMs)
    : link_(link), codes_(codes), deadlineMs_(deadlineMs), valid_(link.IsOpen() && !link.exiting_ && !codes.Empty()) {
    sent_ = true;  // nothing of its own to send: any matching reply from now on ends it
}

Link::RequestAwaitable::~RequestAwaitable() {
    std::erase(link_.pendingSends_, &send_);
    std::erase(link_.requests_, this);
}

void Link::RequestAwaitable::await_suspend(std::coroutine_handle<> h) {
    send_.handle = h;
    send_.request = this;
    serial_ = link_.nextRequestSerial_++;
    waiting_ = true;
    if (!sent_) {
        slotHold_.emplace(link_);
        link_.pendingSends_.push_back(&send_);
    }
    link_.requests_.push_back(this);
    due_ = QDeadlineTimer(sent_ ? deadlineMs_ : deadlineMs_ + kSlotAllowanceMs, Qt::PreciseTimer);
    link_.ArmRequestTimer();
}

void Link::RequestAwaitable::End(ReplyEnd end) {
    if (!waiting_) return;
    waiting_ = false;
    slotHold_.reset();
    std::erase(link_.pendingSends_, &send_);
    std::erase(link_.requests_, this);
    reply_.end = end;
    send_.handle.resume();
}

Link::Link(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
    timer2_.setTimerType(Qt::PreciseTimer);
    timer2_.setInterval(kPollIntervalMs);
    timer4_.setTimerType(Qt::PreciseTimer);
    timer4_.setInterval(kReplyTimeoutMs);
    timer4_.setSingleShot(true);  // its own first tick disables it
    connect(&timer2_, &QTimer::timeout, this, &Link::PollTick);
    connect(&timer4_, &QTimer::timeout, this, &Link::ReplyTimeout);
    requestTimer_.setSingleShot(true);
    requestTimer_.setTimerType(Qt::PreciseTimer);
    connect(&requestTimer_, &QTimer::timeout, this, &Link::EndOverdueRequests);
    exitDeadline_.setSingleShot(true);
    connect(&exitDeadline_, &QTimer::timeout, this, &Link::Close);
    silence_.setSingleShot(true);
    silence_.setInterval(kSilenceMs);
    connect(&silence_, &QTimer::timeout, this, [this] {
        if (!port_.IsOpen()) return;
        // A frame still within its reply time-out (a long one while the unit
        // clears or homes) is an awaited reply, not a silent link: its own
        // time-out shows the error picture if it comes to that.
        if (timer4_.isActive()) {
            silence_.start();
            return;
        }
        ShowPicture(LinkPicture::Error);
    });
    connect(&port_, &SerialPort::receiveNotification, this, &Link::ReceiveReply);
    connect(&port_, &SerialPort::failed, this, &Link::OnPortFailed);
}

Link::~Link() { Close(); }

bool Link::Open(const QString& device, qint32 baud) {
    Close();
    ForgetFrames();
    return port_.Open(device, baud);
}

void Link::StartPolling() {
    if (!port_.IsOpen()) return;
    timer2_.start();
    silence_.start();
}

void Link::ForgetFrames() {
    answered_ = {};
    recorded_ = ringAt_ = unanswered_ = 0;
    frameOut_ = frameAnswered_ = false;
}

void Link::RecordFrame(bool answered) {
    if (recorded_ == kHealthFrames) unanswered_ -= answered_[std::size_t(ringAt_)] ? 0 : 1;
    else ++recorded_;
    answered_[std::size_t(ringAt_)] = answered;
    unanswered_ += answered ? 0 : 1;
    ringAt_ = (ringAt_ + 1) % kHealthFrames;
    if (unanswered_ > kMaxUnanswered) ShowPicture(LinkPicture::Error);
}

void Link::Close() {
    timer2_.stop();
    timer4_.stop();
    silence_.stop();
    port_.Close();
    // Ending the waits lets every sequence run to its end and release what it holds.
    EndRequests(ReplyEnd::Closed);
    EndPendingSends();
    replyTrigger_.Fire(false);
    slotTrigger_.Fire(false);
    frameTrigger_.Fire(false);
}

void Link::EndPendingSends() {
    std::deque<SendWaiter*> sends;
    sends.swap(pendingSends_);
    for (auto* w : sends) {
        // A request's frame ends with its request, not here.
        if (w->request) continue;
        w->result = false;
        w->handle.resume();
    }
}

void Link::EndRequestsWhere(const std::function<bool(const RequestAwaitable&)>& which, ReplyEnd end) {
    // One at a time, looking again after each: a resumed sequence may end other
    // requests or make new ones, and a new one may sit where an ended one was
    // (the same co_await of a loop). Only requests made before this call end.
    const std::uint64_t last = nextRequestSerial_;
    for (;;) {
        const auto it = std::find_if(requests_.begin(), requests_.end(),
                                     [&](const RequestAwaitable* r) { return r->serial_ < last && which(*r); });
        if (it == requests_.end()) return;
        (*it)->End(end);
    }
}

void Link::EndRequests(ReplyEnd end) {
    EndRequestsWhere([](const RequestAwaitable&) { return true; }, end);
}

void Link::ArmRequestTimer() {
    if (requests_.empty()) {
        requestTimer_.stop();
        return;
    }
    qint64 earliest = requests_.front()->due_.remainingTime();
    for (auto* r : requests_) earliest = std::min(earliest, r->due_.remainingTime());
    requestTimer_.start(int(std::max<qint64>(earliest, 0)));
}

void Link::EndOverdueRequests() {
    EndRequestsWhere([](const RequestAwaitable& r) { return r.due_.hasExpired(); }, ReplyEnd::TimedOut);
    ArmRequestTimer();
}

void Link::AbandonRequests() { EndRequests(ReplyEnd::Closed); }

void Link::AbandonRequests(std::uint8_t code) {
    EndRequestsWhere([code](const RequestAwaitable& r) { return r.codes_.Has(code); }, ReplyEnd::Closed);
}

QCoro::Task<bool> Link::SendCommand(std::vector<std::uint8_t> payload) {
    auto hold = HoldBusy();
    const bool sent = co_await SendPacket(std::move(payload));
    co_return sent;
}

void Link::Exit() {
    if (exiting_) return;
    exiting_ = true;
    // A procedure or a sequence still waiting would hold the stop request off
    // until its own bound: it is abandoned, and no new frame is queued, so the
    // next tick carries the stop request.
    EndRequests(ReplyEnd::Closed);
    EndPendingSends();
    // The stop request's reply is expected as any reply is: a procedure's long
    // time-out does not hold the exit.
    SetReplyTimeout(kReplyTimeoutMs);
    exitDeadline_.setInterval(ExitBoundMs());
    RunExit(*this, exitDeadline_);
}

Link::RouteToken Link::Route(std::initializer_list<CommandCode> commands, Decoder decoder) {
    std::vector<std::uint8_t> codes;
    for (CommandCode command : commands) codes.push_back(+command);
    for (auto code : codes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(code));
        if (!HasDispatchEntry(code))
            throw std::logic_error(std::string("reply code ") + hex + " has no dispatch entry");
        if (decoders_[code]) throw std::logic_error(std::string("reply code ") + hex + " is routed twice");
    }
    for (auto code : codes) decoders_[code] = decoder;
    return RouteToken(*this, std::move(codes));
}

Link::RouteToken& Link::RouteToken::operator=(RouteToken&& other) noexcept {
    if (this != &other) {
        Reset();
        link_ = std::exchange(other.link_, nullptr);
        codes_ = std::move(other.codes_);
    }
    return *this;
}

void Link::RouteToken::Reset() {
    if (!link_) return;
    for (auto code : codes_) link_->decoders_[code] = nullptr;
    link_ = nullptr;
    codes_.clear();
}

void Link::PollTick() {
    if (!port_.IsOpen()) return;
    if (!BusyFlag() && pendingSends_.empty()) {
        if (pollSender_) pollSender_();
        return;
    }
    sendSlotFlag_ = true;
    SendWaiter* granted = nullptr;
    if (!pendingSends_.empty()) {
        granted = pendingSends_.front();
        pendingSends_.pop_front();
        granted->result = true;
        if (auto* r = granted->request) {
            r->sent_ = true;
            r->slotHold_.reset();
            // From now on the reply bound counts from the frame.
            r->due_ = QDeadlineTimer(r->deadlineMs_, Qt::PreciseTimer);
            ArmRequestTimer();
        }
        // A request goes on waiting for its reply. Nothing of the waiter is
        // touched once the frame is written: a listener to the frame may close
        // the link, which ends the request and frees it.
        const bool resume = granted->request == nullptr;
        WriteFrame(granted->address, granted->payload, granted->overridden);
        if (!resume) granted = nullptr;
    }
    slotTrigger_.Fire(true);
    if (granted) granted->handle.resume();
}

void Link::SendPoll(std::span<const std::uint8_t> payload) {
    if (!port_.IsOpen() || payload.empty() || payload.size() > kMaxPayload) return;
    WriteFrame(unitId_, payload);
}

void Link::WriteFrame(std::uint8_t address, std::span<const std::uint8_t> payload, bool overridden) {
    if (overridden) {
        lastOverride_ = address;
        overrideRepliesLeft_ = kOverrideReplyWindow;
    }
    // The frame before this one had its tick to be answered.
    if (frameOut_) RecordFrame(frameAnswered_);
    frameOut_ = true;
    frameAnswered_ = false;
    const std::size_t n = payload.size();
    std::copy(payload.begin(), payload.end(), txBuffer_.begin());
    txBuffer_[n] = Calc_LRC(address, payload);
    const auto wire = EncodeRequest(address, payload);
    port_.Write(wire);
    // The analyzer line's entries: STX, then an ESC entry before each stuffed
    // byte and the byte's own value, then ETX.
    txEntries_.clear();
    txEntries_.push_back(STX);
    const auto entry = [this](std::uint8_t b) {
        if (NeedsStuffing(b)) txEntries_.push_back(ESC);
        txEntries_.push_back(b);
    };
    entry(address);
    for (std::size_t i = 0; i <= n; ++i) entry(txBuffer_[i]);
    txEntries_.push_back(ETX);
    txDataStale_ = true;
    if (lcLinkFrames().isDebugEnabled()) qCDebug(lcLinkFrames).noquote() << "TX" << TXData();
    emit txFrame();
    if (isSignalConnected(QMetaMethod::fromSignal(&Link::txLine))) emit txLine(TXData());
    if (!timer4_.isActive()) timer4_.start();
    jogControl_ = ClearBit(ClearBit(jogControl_, 1), 0);
    frameTrigger_.Fire(true);
}

const QString& Link::TXData() const {
    if (std::exchange(txDataStale_, false)) txData_ = AnalyzerText(txEntries_, false);
    return txData_;
}

const QString& Link::RXData() const {
    if (std::exchange(rxDataStale_, false)) rxData_ = AnalyzerText(rxEntries_, true);
    return rxData_;
}

void Link::ShowPicture(LinkPicture picture) {
    if (picture_ == picture) return;
    picture_ = picture;
    emit pictureChanged(picture);
}

void Link::ReceiveReply() {
    replyFlag_ = true;
    // Decoded where the bytes lie in the port's buffer; the reply's bytes are
    // then let go, and what follows it waits for the next notification.
    const std::span<const std::uint8_t> waiting = port_.Waiting();
    if (!waiting.empty()) timer4_.stop();
    DecodedReply r = DecodeReply(waiting, unitId_, rxBuffer_);
    port_.Consume(r.consumed);
    // A unit answering a frame sent to another address (a broadcast) may seed
    // its LRC with that address instead of our UnitId.
    // Its reply may come behind replies to frames sent before it, so the other
    // seed is tried for the next few replies, not only the next one.
    if (r.status == ReplyStatus::BadLrc && lastOverride_ != kNoOverride &&
        Check_LRC(lastOverride_, rxBuffer_, static_cast<int>(r.stored) - 2)) {
        r.status = ReplyStatus::Good;
        lastOverride_ = kNoOverride;
    }
    if (r.hasRxLine && lastOverride_ != kNoOverride && --overrideRepliesLeft_ <= 0) lastOverride_ = kNoOverride;
    lastReplyStatus_ = r.status;
    if (r.hasRxLine) {
        if (r.address < 100) emit receivingId(r.address);
        rxCount_ = r.stored;
        rxEntries_.clear();
        rxEntries_.push_back(ACK);
        rxEntries_.push_back(r.address);
        rxEntries_.insert(rxEntries_.end(), rxBuffer_.begin(), rxBuffer_.begin() + std::ptrdiff_t(r.stored));
        rxDataStale_ = true;
        if (lcLinkFrames().isDebugEnabled()) qCDebug(lcLinkFrames).noquote() << "RX" << RXData();
        emit rxFrame();
        if (isSignalConnected(QMetaMethod::fromSignal(&Link::rxLine))) emit rxLine(RXData());
    }
    switch (r.status) {
    case ReplyStatus::Good:
        replyErrorFlag_ = false;
        frameAnswered_ = true;
        silence_.start();
        ShowPicture(unanswered_ > kMaxUnanswered ? LinkPicture::Error : LinkPicture::Good);
        lastReplyCode_ = rxBuffer_[0];
        // The payload ends before the LRC and the ETX.
        {
            const std::span<const std::uint8_t> payload(rxBuffer_.data(), r.stored >= 2 ? r.stored - 2 : 0);
            Dispatch(payload);
            emit replyHandled();
            MatchRequest(payload);
        }
        break;
    case ReplyStatus::BadLrc:
    case ReplyStatus::TooShort:
    case ReplyStatus::Overlong:
        replyErrorFlag_ = true;
        ShowPicture(LinkPicture::Error);
        EndOldestSentRequest(ReplyEnd::Damaged);
        break;
    case ReplyStatus::NothingWaiting:
    case ReplyStatus::NoAck:
    case ReplyStatus::NothingAfterAck:
    case ReplyStatus::Incomplete:
        ShowPicture(LinkPicture::Error);
        break;
    }
    replyTrigger_.Fire(true);
    emit notified();
}

void Link::Dispatch(std::span<const std::uint8_t> reply) {
    if (reply.empty()) return;
    // A copy: the decoder may unroute itself (or close the port) while it runs.
    const Decoder decoder = decoders_[reply[0]];
    if (decoder) decoder(reply);
}

void Link::MatchRequest(std::span<const std::uint8_t> reply) {
    if (reply.empty()) return;
    // The oldest request already on the wire that expects this code; a request
    // still waiting for its slot cannot have been answered.
    for (auto* r : requests_) {
        if (!r->sent_ || !r->codes_.Has(reply[0])) continue;
        // A copy: the buffer is the link's, and the next reply overwrites it.
        r->reply_.payload.assign(reply.begin(), reply.end());
        r->End(ReplyEnd::Replied);
        return;
    }
}

void Link::EndOldestSentRequest(ReplyEnd end) {
    for (auto* r : requests_) {
        if (!r->sent_) continue;
        r->End(end);
        return;
    }
}

void Link::ReplyTimeout() {
    ShowPicture(LinkPicture::Error);
    replyErrorFlag_ = true;
    timer4_.stop();
    emit replyTimedOut();
    replyTrigger_.Fire(false);
}

void Link::OnPortFailed(const QString& reason) {
    qCWarning(lcLink) << "link closed:" << reason;
    Close();
    ShowPicture(LinkPicture::Error);
    emit portFailed(reason);
}

}  // namespace kvx
