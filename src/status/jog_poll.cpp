/*
 * Builds the status poll from the jog state and sends it, storing the refreshed control byte back
 * in the link so that its low bits carry over between polls.
 */
#include "status/jog_poll.h"

#include "codec/byte_utils.h"
#include "codec/command_code.h"
#include "link/link.h"

namespace kvx {

std::array<std::uint8_t, 8> BuildJogPoll(std::uint8_t& jogControl, const JogState& s) {
    std::uint8_t c = jogControl;
    // Only 1 counts as checked; grey (2) clears the bit. With everything on, 0x07 becomes 0xDF.
    c = AssignBit(c, 4, s.PanSloCheck == 1);
    c = AssignBit(c, 3, s.TiltSloCheck == 1);
    c = AssignBit(c, 7, s.PanJogRight);
    c = AssignBit(c, 6, s.TiltJogUp);
    c = ClearBit(c, 5);
    jogControl = c;
    return {+CommandCode::CmdJogPoll, c, s.JogBytes[0], s.JogBytes[1], s.JogBytes[2],
            s.JogBytes[3], s.JogBytes[4], s.JogBytes[5]};
}

JogPoll::JogPoll(Link& link, const JogState& state) : link_(link), state_(state) {
    link_.SetPollSender([this] { SendJogPoll(); });
}

void JogPoll::SendJogPoll() {
    std::uint8_t control = link_.JogControl();
    const auto payload = BuildJogPoll(control, state_);
    link_.SetJogControl(control);
    link_.SendPoll(payload);
}

}  // namespace kvx
