#include "sim/virtual_unit.h"

#include <algorithm>

#include "sim/sim_log.h"

namespace kvx::sim {

namespace {
const Clock* PickClock(const Clock* given, std::unique_ptr<SteadyClock>& own) {
    if (given) return given;
    own = std::make_unique<SteadyClock>();
    return own.get();
}
}  // namespace

VirtualUnit::VirtualUnit(const UnitConfig& config, const Clock* clock, QObject* parent)
    : QObject(parent),
      clock_(PickClock(clock, ownClock_)),
      model_(config, clock_->NowMs()),
      faults_(config.faults) {
    realTime_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VirtualUnit::OnTimer);
}

VirtualUnit::~VirtualUnit() = default;

Bytes VirtualUnit::Feed(std::span<const std::uint8_t> bytes) {
    Bytes immediate;
    for (const UnitRequest& r : parser_.Feed(bytes)) {
        if (busy_) continue;
        const bool mine = r.address == model_.Address();
        if (!mine && r.address != 0) continue;
        const double now = clock_->NowMs();
        model_.AdvanceTo(now);
        const auto reply = model_.Handle(r.payload, now);
        if (!reply) {
            qCDebug(lcSim) << "unit" << model_.Address() << "ignores request" << Qt::hex << r.payload.front();
            continue;
        }
        if (!mine && !answersBroadcast_) continue;
        // The request takes effect; only its answer is replaced.
        const bool stray = faults_.Config().strayReplyFor == int(r.payload.front());
        // Built after the request took effect: a new unit ID answers from its new address.
        const auto frame = faults_.Frame(model_.Address(), r.address, stray ? model_.StatusReply() : reply->payload);
        const int delay = reply->delayMs + faults_.Config().replyDelayMs;
        if (delay == 0) {
            if (frame) immediate.insert(immediate.end(), frame->begin(), frame->end());
            continue;
        }
        if (reply->delayMs > 0) busy_ = true;
        QByteArray out;
        if (frame) out = QByteArray(reinterpret_cast<const char*>(frame->data()), static_cast<qsizetype>(frame->size()));
        Schedule({realTime_.elapsed() + delay, out, reply->delayMs > 0});
    }
    return immediate;
}

void VirtualUnit::Schedule(Delayed d) {
    if (delayed_.size() >= kMaxDelayedReplies) {
        const auto oldest = std::min_element(delayed_.begin(), delayed_.end(),
                                             [](const Delayed& a, const Delayed& b) { return a.order < b.order; });
        // A procedure's reply also ends its busy time (while busy nothing else is
        // queued, so it is never the oldest; should it be, the unit must not stay deaf).
        if (oldest->endsBusy) busy_ = false;
        delayed_.erase(oldest);
        ++droppedDelayed_;
    }
    d.order = scheduled_++;
    // Kept in order of time due, and in order of arrival among equals.
    auto at = std::upper_bound(delayed_.begin(), delayed_.end(), d.due,
                               [](qint64 due, const Delayed& x) { return due < x.due; });
    delayed_.insert(at, std::move(d));
    timer_.start(static_cast<int>(std::max<qint64>(0, delayed_.front().due - realTime_.elapsed())));
}

void VirtualUnit::OnTimer() {
    const qint64 now = realTime_.elapsed();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        Delayed d = std::move(delayed_.front());
        delayed_.pop_front();
        if (d.endsBusy) busy_ = false;
        if (!d.bytes.isEmpty()) emit output(d.bytes);
    }
    if (!delayed_.empty()) timer_.start(static_cast<int>(std::max<qint64>(0, delayed_.front().due - now)));
}

}  // namespace kvx::sim
