/*
 * Maps drawing calls from user coordinates to device dots and hands them to a QPainter. Positions
 * go through toDevice(), which asks for the scale at each call; text measures go the other way,
 * from dots back to user units. Pen width and type size stay outside that scale and follow the
 * device's resolution.
 */
#include "printing/painter_surface.h"

#include "pages/typefaces.h"

#include <QPageLayout>
#include <QPaintDevice>

namespace printing {

PainterSurface::PainterSurface(QPainter &painter, QSizeF paperTwips, QSizeF printableDots)
    : painter_(painter), paper_(paperTwips), printable_(printableDots)
{
    const QPaintDevice *d = painter.device();
    // Starts with user units equal to twips: 9600 printable dots at 1200 dpi give a width of
    // 11520.
    initScale(printableDots.width() * 1440.0 / d->logicalDpiX(), printableDots.height() * 1440.0 / d->logicalDpiY());
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// Points become twips at 20 each, so paper 595 points wide is 11900.
PainterSurface::PainterSurface(QPainter &painter, const QPagedPaintDevice &device)
    : PainterSurface(painter, device.pageLayout().fullRect(QPageLayout::Point).size() * 20.0,
                     QSizeF(device.width(), device.height()))
{}

QPointF PainterSurface::toDevice(double x, double y) const
{
    return {(x - scaleLeft()) * printable_.width() / scaleWidth(),
            (y - scaleTop()) * printable_.height() / scaleHeight()};
}

QRectF PainterSurface::toDevice(double x, double y, double w, double h) const
{
    // Mapping both corners and normalizing keeps the rectangle valid when a width or height is
    // negative.
    return QRectF(toDevice(x, y), toDevice(x + w, y + h)).normalized();
}

// The font is built in points and resolved against the device's own resolution, so its size
// on paper does not depend on the user coordinate system.
const QFont &PainterSurface::deviceFont() const
{
    // Empty before the first call, so the first text always resolves a font.
    if (resolvedFor_ != font()) {
        deviceFont_ = QFont(pages::fontFor(font()), painter_.device());
        metrics_.emplace(deviceFont_, painter_.device());
        resolvedFor_ = font();
    }
    return deviceFont_;
}

const QFontMetricsF &PainterSurface::metrics() const
{
    // Called for its side effect: it fills metrics_, which is empty until a font has been
    // resolved.
    deviceFont();
    return *metrics_;
}

double PainterSurface::penWidth() const
{
    // A width of 2 on a 1200 dpi device gives 4 dots, against the 600 dpi reference.
    return lineWidth() * painter_.device()->logicalDpiY() / kLineDotsPerInch;
}

void PainterSurface::line(double x1, double y1, double x2, double y2)
{
    painter_.setPen(QPen(foreColor(), penWidth()));
    painter_.drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void PainterSurface::rectangle(double x, double y, double w, double h)
{
    QPen pen(foreColor(), penWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(toDevice(x, y, w, h));
}

void PainterSurface::filledRectangle(double x, double y, double w, double h, const QColor &colour)
{
    QPen pen(colour, penWidth());
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    painter_.setBrush(colour);
    painter_.drawRect(toDevice(x, y, w, h));
    painter_.setBrush(Qt::NoBrush);
}

double PainterSurface::textWidth(const QString &text) const
{
    // The inverse of toDevice() for a length: the origin plays no part.
    return metrics().horizontalAdvance(text) * scaleWidth() / printable_.width();
}

double PainterSurface::textHeight(const QString &) const
{
    return metrics().height() * scaleHeight() / printable_.height();
}

bool PainterSurface::newPage()
{
    // An image is not a paged device: the cast gives null and the answer is false, which a paged
    // run reports as a failed copy.
    auto *paged = dynamic_cast<QPagedPaintDevice *>(painter_.device());
    return paged && paged->newPage();
}

void PainterSurface::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    painter_.setFont(deviceFont());
    painter_.setPen(foreColor());
    const QPointF corner = toDevice(x, y);
    // The caller gives the top of the text, while QPainter places the baseline, hence the ascent.
    painter_.drawText(QPointF(corner.x(), corner.y() + metrics().ascent()), text);
}

} // namespace printing
