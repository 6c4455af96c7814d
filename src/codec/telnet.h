#pragma once
// Telnet with the COM port option, the way serial device servers carry a serial
// line over TCP and let the client set its baud rate.
//
//   data:          bytes as they are, 255 (IAC) doubled; without BINARY a CR is
//                  sent as CR NUL and the NUL after a received CR is dropped
//   negotiation:   IAC WILL|WONT|DO|DONT option
//   subnegotiation IAC SB option body... IAC SE      (255 in the body doubled)
//   COM port:      IAC SB 44 command value... IAC SE; the server answers each
//                  command with command + 100 and the value now in force
//
// TelnetSession reads and writes one side of such a stream. It negotiates the
// options it was told to take (each side says which it will do itself and which
// it lets the peer do) without ever answering a state it is already in, so two
// sessions can never loop; subnegotiations reach the owner whole.
//   TelnetSession t({kBinary, kComPort}, {kBinary});
//   t.Ask(kWill, kComPort);                          // into t.Output()
//   const std::size_t n = t.Feed(received, dataOut); // data bytes, in order
//   for (auto& sub : t.TakeSubnegotiations()) ...
//   send(t.Output()); t.ClearOutput();

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace kvx::telnet {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;

// COM port commands as the client sends them; the server's answer is + kServerReply.
inline constexpr std::uint8_t kSetBaudRate = 1;
inline constexpr std::uint8_t kSetDataSize = 2;
inline constexpr std::uint8_t kSetParity = 3;
inline constexpr std::uint8_t kSetStopSize = 4;
inline constexpr std::uint8_t kSetControl = 5;
inline constexpr std::uint8_t kPurgeData = 12;
inline constexpr std::uint8_t kServerReply = 100;
inline constexpr std::uint8_t kParityNone = 1;
inline constexpr std::uint8_t kOneStopBit = 1;
inline constexpr std::uint8_t kNoFlowControl = 1;

// IAC SB 44 command value IAC SE, with 255s in the value doubled.
std::vector<std::uint8_t> ComPortCommand(std::uint8_t command, std::span<const std::uint8_t> value);
// A baud rate as the COM port option carries it: four bytes, most significant first.
std::array<std::uint8_t, 4> BaudValue(std::uint32_t baud);
std::uint32_t BaudFromValue(std::span<const std::uint8_t> value);

class TelnetSession {
public:
    struct Subnegotiation {
        std::uint8_t option = 0;
        std::vector<std::uint8_t> body;  // unescaped
    };
    // A body longer than this is cut; nothing this program reads comes near it.
    static constexpr std::size_t kMaxBody = 64;

    // `ours`: options this side does when asked; `theirs`: options it lets the peer do.
    TelnetSession(std::initializer_list<std::uint8_t> ours, std::initializer_list<std::uint8_t> theirs);

    // Asks for an option: kWill (this side will do it) or kDo (the peer should).
    void Ask(std::uint8_t verb, std::uint8_t option);
    bool Ours(std::uint8_t option) const { return us_[option] == State::Yes; }
    bool Theirs(std::uint8_t option) const { return him_[option] == State::Yes; }
    // Asked for by this side and refused by the peer.
    bool RefusedOurs(std::uint8_t option) const { return refusedUs_[option]; }

    // Reads received bytes: the data bytes go to out (never more than in.size()),
    // answers to the peer's negotiation to Output(). Returns the data count.
    std::size_t Feed(std::span<const std::uint8_t> in, std::uint8_t* out);
    std::vector<Subnegotiation> TakeSubnegotiations();

    // Appends data for the peer to Output(), escaped for the stream.
    void SendData(std::span<const std::uint8_t> data);
    void SendRaw(std::span<const std::uint8_t> bytes);
    const std::vector<std::uint8_t>& Output() const { return output_; }
    void ClearOutput() { output_.clear(); }

private:
    enum class State : std::uint8_t { No, WantYes, Yes };
    enum class Read : std::uint8_t { Data, Cr, Iac, Verb, Sb, SbIac };
    void Negotiate(std::uint8_t verb, std::uint8_t option);
    void Send(std::uint8_t verb, std::uint8_t option);

    std::array<State, 256> us_{};
    std::array<State, 256> him_{};
    std::array<bool, 256> acceptUs_{};
    std::array<bool, 256> acceptHim_{};
    std::array<bool, 256> refusedUs_{};
    Read read_ = Read::Data;
    std::uint8_t verb_ = 0;
    Subnegotiation sub_;
    bool subStarted_ = false;
    std::vector<Subnegotiation> subs_;
    std::vector<std::uint8_t> output_;
};

}  // namespace kvx::telnet
