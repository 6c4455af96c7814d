#pragma once
// The capture history as assistive technology reads it: a table of the model's
// columns (Time, Dir, Addr, Code, Name, Check, Bytes), one row per frame, the
// cells placed over their fields of the drawn line, and the row chosen by a
// click or the arrow keys as the selected one.

namespace kvx {

// Once per program; HistoryList's constructor calls it.
void InstallHistoryListAccessibility();

}  // namespace kvx
