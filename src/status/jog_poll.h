#pragma once
// The status poll (0x31), sent on every idle tick: it carries the jog control byte
// and the six jog bytes, and its reply is the status that drives the display.
//
//   payload: 31 | JogControl | pan speed | tilt speed | Z1 | F1 | Z2 | F2
//   JogControl: 7 pan right, 6 tilt up, 4 pan low speed, 3 tilt low speed,
//               2 soft-limit override, 1 stop request, 0 fault reset

#include <array>
#include <cstdint>

namespace kvx {

class Link;

// What the jog pads and the low-speed check boxes leave for the next poll.
struct JogState {
    // The pan/tilt pad reacts to the mouse only while the "Jog" page is shown; the
    // axis combination says which axes it drives. The poll reads neither.
    bool JogEnabled = false;
    bool PanJogSelected = false;
    bool TiltJogSelected = false;
    bool PanJogRight = false;
    bool TiltJogUp = false;
    int PanSloCheck = 0;   // check box value: 0 unchecked, 1 checked, 2 grey
    int TiltSloCheck = 0;
    std::array<std::uint8_t, 6> JogBytes{};
};

// The poll payload; refreshes bits 7, 6, 4 and 3 of jogControl and leaves 2..0.
std::array<std::uint8_t, 8> BuildJogPoll(std::uint8_t& jogControl, const JogState& state);

class JogPoll {
public:
    JogPoll(Link& link, const JogState& state);
    void SendJogPoll();

private:
    Link& link_;
    const JogState& state_;
};

}  // namespace kvx
