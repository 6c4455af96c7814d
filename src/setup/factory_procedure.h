#pragma once
// The encoder alignment and the homing cycle keep the unit out of communication
// until it answers. After the operator has confirmed the checklist, the request
// goes out with the poll held off and the reply time-out lengthened to
// procedureTimeoutMs (normally kProcedureTimeoutMs) for the wait; when the wait ends the poll resumes and the
// time-out becomes `timeoutAfterMs`.

#include <QCoroTask>

#include <cstdint>

namespace kvx {

class Link;

inline constexpr int kProcedureTimeoutMs = 20000;

// True when the request went out and a reply came before the time-out (or the
// port closed). The reply may not be the procedure's own: the caller knows
// whether its decoder ran.
QCoro::Task<bool> RunProcedure(Link& link, std::uint8_t code, int procedureTimeoutMs, int timeoutAfterMs);

}  // namespace kvx
