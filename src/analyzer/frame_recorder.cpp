/*
 * Turns the link's three signals into history records, each stamped with clock_ when its slot
 * runs. The two frame slots take no arguments: they read the bytes, and for a reply its status,
 * back from the link, so these must still belong to that frame when the slot is called.
 */
#include "analyzer/frame_recorder.h"

#include <QDateTime>

#include "link/link.h"

namespace kvx {

FrameRecorder::FrameRecorder(Link& link, FrameHistory& history, QObject* parent)
    : QObject(parent), link_(link), history_(history), clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    connect(&link_, &Link::txFrame, this, &FrameRecorder::OnTxFrame);
    connect(&link_, &Link::rxFrame, this, &FrameRecorder::OnRxFrame);
    connect(&link_, &Link::replyTimedOut, this, &FrameRecorder::OnTimedOut);
}

void FrameRecorder::OnTxFrame() {
    history_.Add(clock_(), FrameDirection::Tx, FrameCheck::Sent, link_.TxEntries());
}

void FrameRecorder::OnRxFrame() {
    // Stays Incomplete for every status but the two named below.
    FrameCheck check = FrameCheck::Incomplete;
    switch (link_.LastReplyStatus()) {
    case ReplyStatus::Good: check = FrameCheck::Good; break;
    case ReplyStatus::BadLrc: check = FrameCheck::BadLrc; break;
    default: break;  // cut short, or too long to be a frame
    }
    history_.Add(clock_(), FrameDirection::Rx, check, link_.RxEntries());
}

void FrameRecorder::OnTimedOut() { history_.Add(clock_(), FrameDirection::Rx, FrameCheck::TimeOut, {}); }

}  // namespace kvx
