#pragma once
// The protocol analyzer's capture: the codes the operator can pick and the step
// that keeps, per direction, the last line whose command code is the one picked.
//
// Lines are the link's analyzer lines, kept as their byte entries: "02 01 31 ... 03"
// (TX) and "06 01 31 ... " (RX). The code is expected at characters 7 and 8, the
// third entry. On a TX line
// to a stuffed address (02, 03, 06, 15, 1B) the third entry is the address itself,
// so such lines match on the address instead. The step keeps that: it compares
// one fixed entry and nothing else, cheap enough for every frame.

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "link/analyzer_text.h"

namespace kvx {

inline constexpr std::array<std::uint8_t, 49> CaptureCodes{
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x40, 0x41, 0x42, 0x43, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55,
    0x56, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x70, 0x71, 0x75, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x90,
    0x91, 0x92, 0x93, 0x94, 0x95, 0x97, 0x98, 0x99, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA1, 0xA2,
};
inline constexpr int kLastCaptureIndex = int(CaptureCodes.size()) - 1;

// SpinButton1: down from the first code wraps to the last, up from the last to the first.
int CaptureIndexDown(int index);
int CaptureIndexUp(int index);
// Label5's caption for an index: the code in capital hexadecimal digits.
QString CaptureCodeText(int index);

// The capture step: a line longer than 5 characters matches when the last two of
// its first 8 characters equal the selected code's text, letter case ignored.
// Lines are formatted from their entries, three characters each, so that is
// the line's third entry equal to the code.
bool CaptureMatches(std::span<const std::uint8_t> entries, std::uint8_t code);

// One of the window's four lines: the byte entries the link wrote last, or the
// box's initial text before any came. The text is made when something shows it.
class AnalyzerLine {
public:
    AnalyzerLine(QString initial, bool rx) : initial_(std::move(initial)), rx_(rx) {}
    void Set(std::span<const std::uint8_t> entries) {
        entries_.assign(entries.begin(), entries.end());
        set_ = true;
        ++version_;
    }
    // Changes with every Set: a box shows the text again only when it moved on.
    std::uint64_t Version() const { return version_; }
    std::span<const std::uint8_t> Entries() const { return entries_; }
    QString Text() const { return set_ ? AnalyzerText(entries_, rx_) : initial_; }

private:
    QString initial_;
    std::vector<std::uint8_t> entries_;
    bool rx_;
    bool set_ = false;
    std::uint64_t version_ = 0;
};

// What the analyzer window shows, kept apart from its widgets: lines that arrive
// while the window is hidden cost only a copy of their bytes.
struct AnalyzerState {
    int CaptureIndex = 0;
    QString Label5 = CaptureCodeText(0);
    AnalyzerLine TXData{QStringLiteral("TX Data"), false};
    AnalyzerLine RXData{QStringLiteral("RX Data"), true};
    AnalyzerLine CapTXData{QStringLiteral("TX Data"), false};
    AnalyzerLine CapRXData{QStringLiteral("RX Data"), true};

    // Each takes a line's entries and returns true when the line was captured.
    bool OnTxLine(std::span<const std::uint8_t> entries);
    bool OnRxLine(std::span<const std::uint8_t> entries);
    void SpinUp();
    void SpinDown();
    std::uint8_t Code() const { return CaptureCodes[std::size_t(CaptureIndex)]; }
};

}  // namespace kvx
