/*
 * Turns raw start-up values into ones the host can use: argument bytes into checked UTF-8 strings,
 * and a DPI and work area into window geometry. CommandLineArguments passes each argument to
 * Utf8FromWide, which keeps or empties it on the verdict of isWellFormedUtf8. Both geometry
 * functions scale by DPI over kLogicalDpi, but centredOrigin goes from physical to logical pixels
 * and minimumClientSize the other way.
 */
#include "utils.h"

#include <cmath>

namespace pazuno::host {

namespace {
constexpr QSize kMinimumClient(1024, 640);
constexpr QPoint kFallbackOrigin(10, 10);
}  // namespace

bool isWellFormedUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        // Default bounds of a continuation byte; the lead bytes E0, ED, F0 and F4 narrow one of
        // them for the second byte only.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // The ranges of the second byte exclude overlong forms, surrogates and values
        // above U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            length = 3;
        } else if (c == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (c == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            length = 4;
        } else if (c == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return false;
        }
        // Must precede the reads below, which would otherwise run past the end of a sequence cut
        // short.
        if (i + length > n) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        i += length;
    }
    return true;
}

std::string Utf8FromWide(const char* text) {
    if (!text || !*text) return {};
    std::string_view view(text);
    if (!isWellFormedUtf8(view)) return {};
    return std::string(view);
}

// A malformed argument becomes an empty string and keeps its place, so later positions don't
// shift.
std::vector<std::string> CommandLineArguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    if (!argv || argc <= 1) return arguments;
    arguments.reserve(static_cast<size_t>(argc - 1));
    // The first argument is the program's name.
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    return arguments;
}

QPoint centredOrigin(const std::optional<QRect>& workArea, int dpi, QSize logicalSize) {
    if (!workArea || dpi <= 0) return kFallbackOrigin;
    const double s = static_cast<double>(dpi) / kLogicalDpi;
    const double left = workArea->left();
    const double top = workArea->top();
    // QRect's right/bottom are inclusive; the work area's are exclusive edges.
    const double right = left + workArea->width();
    const double bottom = top + workArea->height();
    // For a 2880 by 1620 work area at (0, 0), 144 DPI and a 1280 by 720 window, s is 1.5 and the
    // origin is ((1920 - 1280) / 2, (1080 - 720) / 2) = (320, 180).
    double x = ((right - left) / s - logicalSize.width()) * 0.5 + left / s;
    double y = ((bottom - top) / s - logicalSize.height()) * 0.5 + top / s;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    return {static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y))};
}

// At 120 DPI the factor is 1.25, giving 1280 by 800.
QSize minimumClientSize(int dpi) {
    const double d = static_cast<double>(dpi) / kLogicalDpi;
    return {static_cast<int>(std::trunc(kMinimumClient.width() * d)),
            static_cast<int>(std::trunc(kMinimumClient.height() * d))};
}

}  // namespace pazuno::host
