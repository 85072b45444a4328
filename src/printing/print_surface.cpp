#include "printing/print_surface.h"

namespace printing {

void PrintSurface::setScale(double left, double top, double width, double height)
{
    scaleLeft_ = left;
    scaleTop_ = top;
    // A zero span would put the whole sheet on one point; such a request keeps the old span.
    if (width != 0)
        scaleWidth_ = width;
    if (height != 0)
        scaleHeight_ = height;
}

void PrintSurface::initScale(double widthTwips, double heightTwips)
{
    printable_ = QSizeF(widthTwips, heightTwips);
    setScale(0, 0, widthTwips, heightTwips);
}

void PrintSurface::print(const QString &text)
{
    drawText(currentX_, currentY_, text);
    currentX_ = scaleLeft_;
    currentY_ += textHeight(text);
}

} // namespace printing
