#pragma once
// The analyzer's text of a frame: its byte entries as two capital hexadecimal
// digits each, separated by one space ("02 01 31 ... 03"); an RX line also ends
// with a space. Formatted from a table, two characters per byte, and only when
// something shows or asks for the text: the link keeps the entries.

#include <QString>

#include <cstdint>
#include <span>

namespace kvx {

QString AnalyzerText(std::span<const std::uint8_t> entries, bool trailingSpace);

}  // namespace kvx
