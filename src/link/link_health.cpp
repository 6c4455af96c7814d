/*
 * Turns the signals of a Link into counts per second and adds them up on request. The handlers go
 * through Count, which picks the bucket of the current second. LastMinute reads the same buckets
 * without altering them, so it skips old ones instead of clearing them.
 */
#include "link/link_health.h"

#include "link/link.h"

namespace kvx {

LinkHealth::LinkHealth(Link& link, QObject* parent) : QObject(parent) {
    elapsed_.start();
    connect(&link, &Link::txFrame, this, [this] { Count(kSent); });
    // A good reply is handled before its notification ends; a notification that
    // ends without one was a reply that failed its checks.
    connect(&link, &Link::replyHandled, this, [this] {
        goodPending_ = true;
        lastGoodMs_ = Now();
        ++totalGood_;
        Count(kGood);
    });
    connect(&link, &Link::notified, this, [this] {
        if (!goodPending_) Count(kBad);
        goodPending_ = false;
    });
    connect(&link, &Link::replyTimedOut, this, [this] { Count(kTimeout); });
}

void LinkHealth::SetClock(std::function<qint64()> nowMs) { clock_ = std::move(nowMs); }

void LinkHealth::Count(Kind kind) {
    if (kind == kSent) ++totalSent_;
    const qint64 second = Now() / 1000;
    Bucket& b = buckets_[std::size_t(second % kWindowSeconds)];
    // The slot may still hold an earlier lap of the ring: second 125 uses slot 5, last filled
    // perhaps at 65, so it is emptied before counting.
    if (b.second != second) {
        b.second = second;
        b.counts = {};
    }
    ++b.counts[std::size_t(kind)];
}

LinkHealth::Figures LinkHealth::LastMinute() const {
    const qint64 second = Now() / 1000;
    std::array<int, kKinds> sum{};
    for (const Bucket& b : buckets_) {
        // At second 125, seconds 66 to 125 count and 65 does not. Buckets never used hold -1.
        if (b.second < 0 || b.second <= second - kWindowSeconds || b.second > second) continue;
        for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += b.counts[k];
    }
    return {sum[kSent], sum[kGood], sum[kBad], sum[kTimeout]};
}

qint64 LinkHealth::MsSinceGoodReply() const { return lastGoodMs_ < 0 ? -1 : Now() - lastGoodMs_; }

// The running totals are kept, so TotalGood and TotalSent do not go back.
void LinkHealth::Reset() {
    buckets_ = {};
    lastGoodMs_ = -1;
    goodPending_ = false;
}

}  // namespace kvx
