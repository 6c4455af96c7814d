/*
 * Encodes and decodes one side of a Telnet stream without touching a socket. Received bytes go
 * through Feed, a state machine that splits them into data for the caller, option verbs for
 * Negotiate and subnegotiations kept in subs_ until taken. Whatever must go to the peer, from
 * negotiation answers to escaped data, collects in output_ in call order, and the owner sends and
 * clears it.
 */
#include "codec/telnet.h"

namespace kvx::telnet {

namespace {
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kNul = 0x00;
}  // namespace

std::vector<std::uint8_t> ComPortCommand(std::uint8_t command, std::span<const std::uint8_t> value) {
    std::vector<std::uint8_t> out{kIac, kSb, kComPort, command};
    for (const std::uint8_t b : value) {
        out.push_back(b);
        // A lone 255 in the value would read as the start of a command, so FF goes out as FF FF.
        if (b == kIac) out.push_back(kIac);
    }
    out.push_back(kIac);
    out.push_back(kSe);
    return out;
}

std::array<std::uint8_t, 4> BaudValue(std::uint32_t baud) {
    return {std::uint8_t(baud >> 24), std::uint8_t(baud >> 16), std::uint8_t(baud >> 8), std::uint8_t(baud)};
}

// The inverse of BaudValue: 00 00 25 80 gives 9600. A value shorter than four bytes gives 0, and
// bytes past the fourth are ignored.
std::uint32_t BaudFromValue(std::span<const std::uint8_t> value) {
    if (value.size() < 4) return 0;
    return std::uint32_t(value[0]) << 24 | std::uint32_t(value[1]) << 16 | std::uint32_t(value[2]) << 8 |
           std::uint32_t(value[3]);
}

TelnetSession::TelnetSession(std::initializer_list<std::uint8_t> ours, std::initializer_list<std::uint8_t> theirs) {
    for (const std::uint8_t o : ours) acceptUs_[o] = true;
    for (const std::uint8_t o : theirs) acceptHim_[o] = true;
}

void TelnetSession::Send(std::uint8_t verb, std::uint8_t option) {
    output_.push_back(kIac);
    output_.push_back(verb);
    output_.push_back(option);
}

// Sends only from State::No, so asking again while an answer is pending or the option is in force
// adds nothing to the output.
void TelnetSession::Ask(std::uint8_t verb, std::uint8_t option) {
    if (verb == kWill && us_[option] == State::No) {
        us_[option] = State::WantYes;
        refusedUs_[option] = false;
        Send(kWill, option);
    } else if (verb == kDo && him_[option] == State::No) {
        him_[option] = State::WantYes;
        Send(kDo, option);
    }
}

// Each side's state moves only on a change, and a request for a state already
// in force gets no answer: that is what keeps two sessions from looping.
void TelnetSession::Negotiate(std::uint8_t verb, std::uint8_t option) {
    State& us = us_[option];
    State& him = him_[option];
    switch (verb) {
    case kDo:
        // A DO that arrives in WantYes is the answer to our own WILL, so it settles the state and
        // sends nothing back.
        if (us == State::WantYes) {
            us = State::Yes;
        } else if (us == State::No) {
            if (acceptUs_[option]) us = State::Yes;
            Send(acceptUs_[option] ? kWill : kWont, option);
        }
        break;
    case kDont:
        // Only a DONT that meets a pending request counts as a refusal; one that ends an option in
        // force is confirmed with WONT instead.
        if (us == State::WantYes) refusedUs_[option] = true;
        if (us == State::Yes) Send(kWont, option);
        us = State::No;
        break;
    case kWill:
        if (him == State::WantYes) {
            him = State::Yes;
        } else if (him == State::No) {
            if (acceptHim_[option]) him = State::Yes;
            Send(acceptHim_[option] ? kDo : kDont, option);
        }
        break;
    case kWont:
        if (him == State::Yes) Send(kDont, option);
        him = State::No;
        break;
    default:
        break;
    }
}

std::size_t TelnetSession::Feed(std::span<const std::uint8_t> in, std::uint8_t* out) {
    // The parser's place is kept in read_, so a command may be split across calls. Each input byte
    // yields at most one output byte.
    std::size_t n = 0;
    for (const std::uint8_t b : in) {
        switch (read_) {
        case Read::Cr:
            // Any byte but NUL falls through as ordinary data, so an IAC right after a CR still
            // starts a command.
            read_ = Read::Data;
            // CR NUL stands for a lone CR on a stream that is not binary.
            if (b == kNul) break;
            [[fallthrough]];
        case Read::Data:
            if (b == kIac) {
                read_ = Read::Iac;
            } else {
                out[n++] = b;
                if (b == kCr && !Theirs(kBinary)) read_ = Read::Cr;
            }
            break;
        case Read::Iac:
            if (b == kIac) {
                out[n++] = b;
                read_ = Read::Data;
            } else if (b == kDo || b == kDont || b == kWill || b == kWont) {
                verb_ = b;
                read_ = Read::Verb;
            } else if (b == kSb) {
                sub_ = {};
                subStarted_ = false;
                read_ = Read::Sb;
            } else {
                read_ = Read::Data;  // NOP, GA and the other one-byte commands mean nothing here
            }
            break;
        case Read::Verb:
            Negotiate(verb_, b);
            read_ = Read::Data;
            break;
        case Read::Sb:
            if (b == kIac) {
                read_ = Read::SbIac;
            } else if (!subStarted_) {
                sub_.option = b;
                // Bytes past the limit are dropped while parsing goes on, so the closing IAC SE is
                // still found.
                subStarted_ = true;
            } else if (sub_.body.size() < kMaxBody) {
                sub_.body.push_back(b);
            }
            break;
        case Read::SbIac:
            if (b == kIac) {
                if (sub_.body.size() < kMaxBody) sub_.body.push_back(b);
                read_ = Read::Sb;
            } else {
                // IAC SE ends it; any other command after IAC ends it as well.
                if (subStarted_) subs_.push_back(std::move(sub_));
                // The body may have been moved from, so sub_ is set back to a known empty state.
                sub_ = {};
                read_ = Read::Data;
            }
            break;
        }
    }
    return n;
}

std::vector<TelnetSession::Subnegotiation> TelnetSession::TakeSubnegotiations() {
    std::vector<Subnegotiation> taken;
    // The swap leaves subs_ empty, so each subnegotiation is handed out once.
    taken.swap(subs_);
    return taken;
}

void TelnetSession::SendData(std::span<const std::uint8_t> data) {
    const bool binary = Ours(kBinary);
    for (const std::uint8_t b : data) {
        output_.push_back(b);
        if (b == kIac) output_.push_back(kIac);
        if (b == kCr && !binary) output_.push_back(kNul);
    }
}

// For bytes that are already framed, such as a ComPortCommand result, whose IACs SendData would
// double.
void TelnetSession::SendRaw(std::span<const std::uint8_t> bytes) { output_.insert(output_.end(), bytes.begin(), bytes.end()); }

}  // namespace kvx::telnet
