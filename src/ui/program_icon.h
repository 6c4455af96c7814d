#pragma once
// The program's icon, from the PNGs compiled in (rendered from its SVG at build
// time, so that no SVG renderer is needed to show it). The icon says which
// sizes it has, and reads a PNG only when a picture of it is asked for (the
// About box, a window system that takes the window's icon); nothing decoded is
// kept, so a program that nobody asks for its icon holds none of it.
//   window.setWindowIcon(ProgramIcon());

#include <QIcon>

#include <array>

namespace kvx {

inline constexpr std::array<int, 8> kProgramIconSizes{16, 22, 24, 32, 48, 64, 128, 256};
QIcon ProgramIcon();

}  // namespace kvx
