/*
 * Turns sizes into plain results for the caller to apply: corrections to a restored window, then
 * the bars' places, visibility, ranges and steps. Visibility is settled before the large steps,
 * which depend on it. Ranges and steps share one 16-bit rounding, so they stop at 32767.
 */
#include "pages/size_rules.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace pages {

namespace {
constexpr double kRestoredWidth = 12000;
constexpr double kMinimumHeight = 6500;
} // namespace

qint16 roundHalfEven16(double value)
{
    // nearbyint follows the current rounding mode, so the caller's mode is saved and put back.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(value);
    std::fesetround(previous);
    // Clamped before the cast, which is undefined for a double out of range.
    r = std::clamp(r, double(std::numeric_limits<qint16>::min()), double(std::numeric_limits<qint16>::max()));
    return qint16(r);
}

RestoredSize restoredSize(double width, double height)
{
    RestoredSize out;
    if (width != kRestoredWidth)
        out.width = kRestoredWidth;
    if (height < kMinimumHeight)
        out.height = kMinimumHeight;
    return out;
}

BarLayout layoutBars(double innerWidth, double innerHeight, double canvasWidth, double canvasHeight,
                     double pixelWidthTwips, double pixelHeightTwips)
{
    BarLayout b;
    b.hBar = QRectF(0, innerHeight - kBarThickness, innerWidth - kBarThickness, kBarThickness);
    b.vBar = QRectF(innerWidth - kBarThickness, 0, kBarThickness, innerHeight - kBarThickness);
    b.corner = QRectF(innerWidth - kBarThickness, innerHeight - kBarThickness, kBarThickness, kBarThickness);

    // Single precision, as the page geometry is held; the comparison is strict, so a canvas
    // that fits exactly needs no bar.
    const float needW = float(canvasWidth + kBarThickness);
    const float needH = float(canvasHeight + kBarThickness);
    // The other bar's strip counts even while that bar is hidden: in a width of 12000, a canvas of
    // 11700 shows no bar, one of 11800 gives a maximum of 100.
    b.hVisible = needW > float(innerWidth);
    if (b.hVisible)
        b.hMax = roundHalfEven16(double(needW) - innerWidth);
    b.vVisible = needH > float(innerHeight);
    if (b.vVisible)
        b.vMax = roundHalfEven16(double(needH) - innerHeight);
    b.cornerVisible = b.hVisible || b.vVisible;

    b.hSmall = roundHalfEven16(kLinePixels * pixelWidthTwips);
    b.vSmall = roundHalfEven16(kLinePixels * pixelHeightTwips);
    const double seenWidth = innerWidth - (b.vVisible ? kBarThickness : 0);
    const double seenHeight = innerHeight - (b.hVisible ? kBarThickness : 0);
    // With 15-twip pixels the small step is 300, so 11700 in view gives 11400; in a tiny view the
    // large step never drops below the small one.
    b.hLarge = std::max(b.hSmall, roundHalfEven16(seenWidth - b.hSmall));
    b.vLarge = std::max(b.vSmall, roundHalfEven16(seenHeight - b.vSmall));
    return b;
}

} // namespace pages
