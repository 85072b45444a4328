#pragma once
// The size rules of a page window, as arithmetic on twips so that they can be checked without
// a window. The page window applies them whenever its size or state changes.

#include <QRectF>
#include <QtGlobal>

#include <optional>

namespace pages {

// The thickness of each scroll bar and the side of the corner button.
constexpr double kBarThickness = 300;
// A bar's small step (an arrow clicked, a line of the wheel): one line of text on screen, in
// screen pixels whatever the zoom, so that the wheel moves the sheet as far at any size.
constexpr double kLinePixels = 20;

// Nearest whole number with a half going to the even neighbour, as a 16-bit value.
qint16 roundHalfEven16(double value);

// Steps 1 and 2: the size a restored page window must take. Empty members need no change.
struct RestoredSize {
    std::optional<double> width, height;
};
RestoredSize restoredSize(double width, double height);

// Steps 4 to 8: where the bars and the corner go inside the page window, which of them show,
// and the bars' ranges and steps. A hidden bar keeps the maximum it had, so `*Max` is only
// meaningful for a visible bar. The canvas is measured as shown (zoomed), in screen twips; the
// small step is a line, the large step what is in view less a line, so that a page down keeps
// the last line seen.
struct BarLayout {
    QRectF hBar, vBar, corner; // twips, in the page window's inner coordinates
    bool hVisible = false, vVisible = false, cornerVisible = false;
    qint16 hMax = 0, vMax = 0;
    qint16 hSmall = 0, vSmall = 0, hLarge = 0, vLarge = 0;
};
BarLayout layoutBars(double innerWidth, double innerHeight, double canvasWidth, double canvasHeight,
                     double pixelWidthTwips, double pixelHeightTwips);

} // namespace pages
