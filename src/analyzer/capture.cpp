#include "analyzer/capture.h"

namespace kvx {

int CaptureIndexDown(int index) { return index <= 0 ? kLastCaptureIndex : index - 1; }

int CaptureIndexUp(int index) { return index >= kLastCaptureIndex ? 0 : index + 1; }

QString CaptureCodeText(int index) {
    if (index < 0 || index > kLastCaptureIndex) index = 0;
    return QString::number(CaptureCodes[std::size_t(index)], 16).toUpper();
}

bool CaptureMatches(const QString& line, const QString& codeText) {
    if (line.size() <= 5) return false;
    return QStringView(line).left(8).right(2).compare(codeText, Qt::CaseInsensitive) == 0;
}

bool AnalyzerState::OnTxLine(const QString& line) {
    TXData = line;
    if (!CaptureMatches(line, Label5)) return false;
    CapTXData = line;
    return true;
}

bool AnalyzerState::OnRxLine(const QString& line) {
    RXData = line;
    if (!CaptureMatches(line, Label5)) return false;
    CapRXData = line;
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
