#pragma once
// Finds the units on a multi-drop line: every address of the range is polled
// once, with a short reply bound of its own, and the units that answer are
// asked for their firmware revision. Address 0 reaches every unit at once, so
// it is not polled.
//
//   UnitFinder finder(link);
//   finder.SetProgress([](int done, int total) { ... });
//   const std::vector<FoundUnit> units = co_await finder.Find();

#include <QString>

#include <QCoroTask>

#include <functional>
#include <vector>

#include "link/link.h"

namespace kvx::fleet {

struct FoundUnit {
    int address = 0;
    QString controller;  // "KVX-400", "KVX-100" or "Unknown"
    QString firmware;    // "3.10 2024-06-14", or empty when it did not say
};

// One line for a person or a script: "3\tKVX-400\t3.10 2024-06-14".
QString FoundUnitLine(const FoundUnit& unit);

class UnitFinder {
public:
    static constexpr int kFirstAddress = 1;
    static constexpr int kLastAddress = 99;
    // Long enough for a reply at 2400 baud right after its frame, short
    // enough that a silent address costs no more than its own poll slot.
    static constexpr int kDefaultReplyMs = 90;

    using Progress = std::function<void(int done, int total)>;
    explicit UnitFinder(Link& link) : link_(link) {}
    void SetProgress(Progress progress) { progress_ = std::move(progress); }
    void SetRange(int first, int last) { first_ = first; last_ = last; }
    void SetReplyMs(int ms) { replyMs_ = ms; }
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

    QCoro::Task<std::vector<FoundUnit>> Find();

private:
    Link& link_;
    Progress progress_;
    int first_ = kFirstAddress;
    int last_ = kLastAddress;
    int replyMs_ = kDefaultReplyMs;
    bool cancelled_ = false;
};

}  // namespace kvx::fleet
