/*
 * Steps the capture index round the code table and files each arriving line. A line first replaces
 * the last one of its direction and then, if its third entry is the picked code, the captured one
 * too. Picking another code leaves the captured lines as they are until a match arrives.
 */
#include "analyzer/capture.h"

namespace kvx {

int CaptureIndexDown(int index) { return index <= 0 ? kLastCaptureIndex : index - 1; }

int CaptureIndexUp(int index) { return index >= kLastCaptureIndex ? 0 : index + 1; }

// An index outside the table shows the first code, "31".
QString CaptureCodeText(int index) {
    if (index < 0 || index > kLastCaptureIndex) index = 0;
    return QString::number(CaptureCodes[std::size_t(index)], 16).toUpper();
}

bool CaptureMatches(std::span<const std::uint8_t> entries, std::uint8_t code) {
    return entries.size() >= 3 && entries[2] == code;
}

bool AnalyzerState::OnTxLine(std::span<const std::uint8_t> entries) {
    TXData.Set(entries);
    if (!CaptureMatches(entries, Code())) return false;
    CapTXData.Set(entries);
    return true;
}

bool AnalyzerState::OnRxLine(std::span<const std::uint8_t> entries) {
    RXData.Set(entries);
    if (!CaptureMatches(entries, Code())) return false;
    CapRXData.Set(entries);
    return true;
}

void AnalyzerState::SpinUp() {
    CaptureIndex = CaptureIndexUp(CaptureIndex);
    Label5 = CaptureCodeText(CaptureIndex);
}

void AnalyzerState::SpinDown() {
    CaptureIndex = CaptureIndexDown(CaptureIndex);
    Label5 = CaptureCodeText(CaptureIndex);
}

}  // namespace kvx
