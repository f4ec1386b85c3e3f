#pragma once
// Pure helpers of the host: the entry-point arguments and the window's initial
// geometry. Kept free of windows so they can be checked as tables.

#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pazuno::host {

// Logical pixels per inch: the DPI at which one logical pixel is one physical pixel.
inline constexpr int kLogicalDpi = 96;

// The program's arguments after its name, in order, each through Utf8FromWide. Must be
// taken from main's argv before the application object strips its own options. Empty
// when there is no argument vector.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv);

// Strict UTF-8 check of one argument as the system hands it (bytes): anything that is not
// well-formed UTF-8 (bad sequences, overlong forms, surrogates, code points above U+10FFFF)
// gives an empty text instead of a repaired one. Absent or empty input gives an empty text.
std::string Utf8FromWide(const char* text);
[[nodiscard]] bool isWellFormedUtf8(std::string_view text);

// The window's origin in logical pixels: centred on the primary monitor's work area
// (physical pixels) at its DPI, never negative; (10, 10) when the work area is unknown.
QPoint centredOrigin(const std::optional<QRect>& workArea, int dpi, QSize logicalSize);

// The minimum client area in physical pixels at dpi: 1024 by 640 logical pixels, each
// product truncated toward zero.
QSize minimumClientSize(int dpi);

}  // namespace pazuno::host
