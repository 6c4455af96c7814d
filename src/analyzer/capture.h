#pragma once
// The protocol analyzer's capture: the codes the operator can pick and the step
// that keeps, per direction, the last line whose command code is the one picked.
//
// Lines are the link's analyzer text: "02 01 31 ... 03" (TX) and "06 01 31 ... "
// (RX). The code is expected at characters 7 and 8, the third entry. On a TX line
// to a stuffed address (02, 03, 06, 15, 1B) the third entry is the address itself,
// so such lines match on the address instead. The step keeps that: it compares
// fixed character positions and nothing else, cheap enough for every frame.

#include <QString>

#include <array>
#include <cstdint>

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
bool CaptureMatches(const QString& line, const QString& codeText);

// What the analyzer window shows, kept apart from its widgets: lines that arrive
// while the window is hidden cost only these assignments.
struct AnalyzerState {
    int CaptureIndex = 0;
    QString Label5 = CaptureCodeText(0);
    QString TXData = QStringLiteral("TX Data");
    QString RXData = QStringLiteral("RX Data");
    QString CapTXData = QStringLiteral("TX Data");
    QString CapRXData = QStringLiteral("RX Data");

    // Each returns true when the line was captured.
    bool OnTxLine(const QString& line);
    bool OnRxLine(const QString& line);
    void SpinUp();
    void SpinDown();
};

}  // namespace kvx
