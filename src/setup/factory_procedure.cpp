/*
 * Runs one send and wait in a straight line: a failed send skips ReplyWait and returns false, but
 * still releases the hold and sets the closing time-out.
 */
#include "setup/factory_procedure.h"

#include "link/link.h"

namespace kvx {

QCoro::Task<bool> RunProcedure(Link& link, std::uint8_t code, int procedureTimeoutMs, int timeoutAfterMs) {
    link.SetReplyTimeout(procedureTimeoutMs);
    auto hold = link.HoldBusy();
    std::vector<std::uint8_t> request{code};
    const bool sent = co_await link.SendPacket(std::move(request));
    bool replied = false;
    if (sent) replied = co_await link.ReplyWait();
    hold.Release();
    link.SetReplyTimeout(timeoutAfterMs);
    co_return replied;
}

}  // namespace kvx
