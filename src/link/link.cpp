#include "link/link.h"

#include <QCoroTask>

#include <cstdio>
#include <string>

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "link/link_log.h"

namespace kvx {

namespace {

QCoro::Task<> RunExit(Link& link) {
    link.SetJogControl(SetBit(link.JogControl(), 1));
    if (!link.ReplyErrorFlag() && link.Timer2().isActive()) {
        // The stop request must go out before we wait for its answer; a reply
        // already in flight to an earlier frame does not count.
        const bool sent = co_await link.FrameSent();
        if (sent) co_await link.ReplyWait();
    }
    link.Close();
    emit link.exited();
}
}  // namespace

Link::SendAwaitable::SendAwaitable(Link& link, std::vector<std::uint8_t> payload)
    : link_(link), valid_(link.IsOpen() && !payload.empty() && payload.size() <= kMaxPayload) {
    link_.sendSlotFlag_ = false;
    if (!valid_) return;
    if (link_.addressOverride_ != kNoOverride) {
        waiter_.address = std::exchange(link_.addressOverride_, kNoOverride);
        waiter_.overridden = true;
    } else {
        waiter_.address = link_.unitId_;
    }
    waiter_.payload = std::move(payload);
}

void Link::SendAwaitable::await_suspend(std::coroutine_handle<> h) {
    waiter_.handle = h;
    link_.pendingSends_.push_back(&waiter_);
}

Link::WaitAwaitable::WaitAwaitable(Link& link, WaitKind kind) : link_(link), kind_(kind) {
    if (kind_ == WaitKind::Reply) link_.replyFlag_ = false;
    if (kind_ == WaitKind::Slot) link_.sendSlotFlag_ = false;
    ready_ = !link_.IsOpen();
}

void Link::WaitAwaitable::await_suspend(std::coroutine_handle<> h) {
    waiter_.handle = h;
    switch (kind_) {
    case WaitKind::Reply: link_.replyWaiters_.push_back(&waiter_); break;
    case WaitKind::Slot: link_.slotWaiters_.push_back(&waiter_); break;
    case WaitKind::FrameSent: link_.frameWaiters_.push_back(&waiter_); break;
    }
}

Link::Link(SerialPort& port, QObject* parent) : QObject(parent), port_(port) {
    timer2_.setTimerType(Qt::PreciseTimer);
    timer2_.setInterval(kPollIntervalMs);
    timer4_.setTimerType(Qt::PreciseTimer);
    timer4_.setInterval(kReplyTimeoutMs);
    timer4_.setSingleShot(true);  // its own first tick disables it
    connect(&timer2_, &QTimer::timeout, this, &Link::PollTick);
    connect(&timer4_, &QTimer::timeout, this, &Link::ReplyTimeout);
    connect(&port_, &SerialPort::receiveNotification, this, &Link::ReceiveReply);
    connect(&port_, &SerialPort::failed, this, &Link::OnPortFailed);
}

Link::~Link() { Close(); }

bool Link::Open(const QString& device, qint32 baud) {
    Close();
    return port_.Open(device, baud);
}

void Link::StartPolling() {
    if (port_.IsOpen()) timer2_.start();
}

void Link::Close() {
    timer2_.stop();
    timer4_.stop();
    port_.Close();
    // Ending the waits lets every sequence run to its end and release what it holds.
    std::deque<SendWaiter*> sends;
    sends.swap(pendingSends_);
    for (auto* w : sends) {
        w->result = false;
        w->handle.resume();
    }
    EndWaits(replyWaiters_, false);
    EndWaits(slotWaiters_, false);
    EndWaits(frameWaiters_, false);
}

void Link::EndWaits(std::vector<Waiter*>& waiters, bool result) {
    std::vector<Waiter*> ending;
    ending.swap(waiters);
    for (auto* w : ending) {
        w->result = result;
        w->handle.resume();
    }
}

QCoro::Task<bool> Link::SendCommand(std::vector<std::uint8_t> payload) {
    auto hold = HoldBusy();
    const bool sent = co_await SendPacket(std::move(payload));
    co_return sent;
}

void Link::Exit() {
    if (exiting_) return;
    exiting_ = true;
    RunExit(*this);
}

Link::RouteToken Link::Route(std::initializer_list<std::uint8_t> codes, Decoder decoder) {
    for (auto code : codes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(code));
        if (!HasDispatchEntry(code))
            throw std::logic_error(std::string("reply code ") + hex + " has no dispatch entry");
        if (decoders_[code]) throw std::logic_error(std::string("reply code ") + hex + " is routed twice");
    }
    for (auto code : codes) decoders_[code] = decoder;
    return RouteToken(*this, std::vector<std::uint8_t>(codes));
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
        WriteFrame(granted->address, granted->payload, granted->overridden);
        granted->result = true;
    }
    EndWaits(slotWaiters_, true);
    if (granted) granted->handle.resume();
}

void Link::SendPoll(std::span<const std::uint8_t> payload) {
    if (!port_.IsOpen() || payload.empty() || payload.size() > kMaxPayload) return;
    WriteFrame(unitId_, payload);
}

void Link::WriteFrame(std::uint8_t address, std::span<const std::uint8_t> payload, bool overridden) {
    lastOverride_ = overridden ? address : kNoOverride;
    const std::size_t n = payload.size();
    std::copy(payload.begin(), payload.end(), txBuffer_.begin());
    txBuffer_[n] = Calc_LRC(address, payload);
    const auto wire = EncodeRequest(address, payload);
    port_.Write(wire);
    txData_ = QString::fromStdString(FormatTxLine(address, std::span(txBuffer_.data(), n + 1)));
    qCDebug(lcLinkFrames).noquote() << "TX" << txData_;
    emit txLine(txData_);
    if (!timer4_.isActive()) timer4_.start();
    jogControl_ = ClearBit(ClearBit(jogControl_, 1), 0);
    EndWaits(frameWaiters_, true);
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
    if (r.status == ReplyStatus::BadLrc && lastOverride_ != kNoOverride &&
        Check_LRC(lastOverride_, rxBuffer_, static_cast<int>(r.stored) - 2))
        r.status = ReplyStatus::Good;
    lastReplyStatus_ = r.status;
    if (r.hasRxLine) {
        if (r.address < 100) emit receivingId(r.address);
        rxCount_ = r.stored;
        rxData_ = QString::fromStdString(FormatRxLine(r.address, std::span(rxBuffer_.data(), r.stored)));
        qCDebug(lcLinkFrames).noquote() << "RX" << rxData_;
        emit rxLine(rxData_);
    }
    switch (r.status) {
    case ReplyStatus::Good:
        replyErrorFlag_ = false;
        ShowPicture(LinkPicture::Good);
        lastReplyCode_ = rxBuffer_[0];
        // The payload ends before the LRC and the ETX.
        Dispatch(std::span<const std::uint8_t>(rxBuffer_.data(), r.stored >= 2 ? r.stored - 2 : 0));
        emit replyHandled();
        break;
    case ReplyStatus::BadLrc:
    case ReplyStatus::TooShort:
    case ReplyStatus::Overlong:
        replyErrorFlag_ = true;
        ShowPicture(LinkPicture::Error);
        break;
    case ReplyStatus::NothingWaiting:
    case ReplyStatus::NoAck:
    case ReplyStatus::NothingAfterAck:
    case ReplyStatus::Incomplete:
        ShowPicture(LinkPicture::Error);
        break;
    }
    EndWaits(replyWaiters_, true);
    emit notified();
}

void Link::Dispatch(std::span<const std::uint8_t> reply) {
    if (reply.empty()) return;
    // A copy: the decoder may unroute itself (or close the port) while it runs.
    const Decoder decoder = decoders_[reply[0]];
    if (decoder) decoder(reply);
}

void Link::ReplyTimeout() {
    ShowPicture(LinkPicture::Error);
    replyErrorFlag_ = true;
    timer4_.stop();
    emit replyTimedOut();
    EndWaits(replyWaiters_, false);
}

void Link::OnPortFailed(const QString& reason) {
    qCWarning(lcLink) << "link closed:" << reason;
    Close();
    ShowPicture(LinkPicture::Error);
    emit portFailed(reason);
}

}  // namespace kvx
