#pragma once
// How the link has fared over the last minute: frames sent, good replies, bad
// replies (checks failed) and reply time-outs, and how long ago the last good
// reply came. It only listens to the link's own signals and counts into a ring
// of one-second buckets, so an event costs a clock read and an increment and
// nothing is allocated while the link runs.
//   LinkHealth health(link);
//   const auto f = health.LastMinute();   // f.sent, f.good, f.bad, f.timeouts
//   health.MsSinceGoodReply();             // -1 before the first good reply

#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <cstdint>
#include <functional>

namespace kvx {

class Link;

class LinkHealth : public QObject {
    Q_OBJECT
public:
    static constexpr int kWindowSeconds = 60;

    struct Figures {
        int sent = 0;
        int good = 0;
        int bad = 0;
        int timeouts = 0;
        // Frames that got no reply at all (a lost reply does not always end in a
        // time-out: the next frame's reply stops the timer first).
        // `awaiting`: frames whose reply may still come (the last one, within
        // its reply time-out) are not counted.
        int Unanswered(int awaiting = 0) const {
            const int n = sent - good - bad - awaiting;
            return n > 0 ? n : 0;
        }
    };

    explicit LinkHealth(Link& link, QObject* parent = nullptr);

    // Milliseconds on a monotonic clock; tests hand in their own.
    void SetClock(std::function<qint64()> nowMs);

    Figures LastMinute() const;
    // Forgets everything counted so far: a new Start begins a new account.
    void Reset();
    // -1 when no good reply came yet.
    qint64 MsSinceGoodReply() const;
    // Counts since the program started, for "any good reply since ..." checks.
    std::uint64_t TotalGood() const { return totalGood_; }
    std::uint64_t TotalSent() const { return totalSent_; }

private:
    enum Kind { kSent, kGood, kBad, kTimeout, kKinds };
    struct Bucket {
        qint64 second = -1;
        std::array<int, kKinds> counts{};
    };
    void Count(Kind kind);
    qint64 Now() const { return clock_ ? clock_() : elapsed_.elapsed(); }

    QElapsedTimer elapsed_;
    std::function<qint64()> clock_;
    std::array<Bucket, kWindowSeconds> buckets_{};
    qint64 lastGoodMs_ = -1;
    bool goodPending_ = false;
    std::uint64_t totalGood_ = 0;
    std::uint64_t totalSent_ = 0;
};

}  // namespace kvx
