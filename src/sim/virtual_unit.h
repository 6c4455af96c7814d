#pragma once
// One simulated unit on the line. Feed it the bytes the host sends, in any
// chunks; it parses them as a unit does, answers the frames addressed to it
// (or to 0, the broadcast address) and returns the reply bytes. A reply that
// comes later - a slow unit, the encoder alignment and the homing cycle -
// arrives through output(); those are the only timers it runs. Between
// requests it does nothing: the model catches up from the clock when the next
// request arrives.
//
//   sim::ManualClock clock;
//   sim::VirtualUnit unit({}, &clock);
//   auto reply = unit.Feed(kvx::EncodeRequest(1, poll));
//   clock.Advance(500);   // half a second later
//   reply = unit.Feed(kvx::EncodeRequest(1, poll));

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>

#include "sim/clock.h"
#include "sim/fault_injector.h"
#include "sim/unit_config.h"
#include "sim/unit_frame_parser.h"
#include "sim/unit_model.h"

namespace kvx::sim {

class VirtualUnit : public QObject {
    Q_OBJECT
public:
    // Replies waiting to go out late; beyond this the oldest is dropped, so a
    // flood of requests to a slow unit costs a bounded amount of memory.
    static constexpr std::size_t kMaxDelayedReplies = 4096;

    // Without a clock the unit keeps time itself.
    explicit VirtualUnit(const UnitConfig& config = {}, const Clock* clock = nullptr, QObject* parent = nullptr);
    ~VirtualUnit() override;

    Bytes Feed(std::span<const std::uint8_t> bytes);

    std::uint8_t Address() const { return model_.Address(); }
    // On a line of several units only one answers a broadcast, so the replies
    // do not collide; the others still act on it.
    void SetAnswersBroadcast(bool on) { answersBroadcast_ = on; }
    // Out of communication during an alignment procedure.
    bool Busy() const { return busy_; }
    int DroppedFrames() const { return parser_.DroppedFrames(); }
    // Late replies dropped because too many were waiting.
    long DroppedDelayedReplies() const { return droppedDelayed_; }
    std::size_t DelayedReplies() const { return delayed_.size(); }
    const FaultInjector& Faults() const { return faults_; }
    const UnitModel& Model() const { return model_; }

signals:
    void output(const QByteArray& bytes);

private:
    struct Delayed {
        qint64 due;
        QByteArray bytes;
        bool endsBusy;
        std::uint64_t order = 0;  // of arrival
    };
    void Schedule(Delayed d);
    void OnTimer();

    std::unique_ptr<SteadyClock> ownClock_;
    const Clock* clock_;
    UnitFrameParser parser_;
    UnitModel model_;
    FaultInjector faults_;
    bool answersBroadcast_ = true;
    bool busy_ = false;
    QElapsedTimer realTime_;
    QTimer timer_;
    std::deque<Delayed> delayed_;
    std::uint64_t scheduled_ = 0;
    long droppedDelayed_ = 0;
};

}  // namespace kvx::sim
