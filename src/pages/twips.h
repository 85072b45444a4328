#pragma once
// Twips (1/1440 inch) to pixels and back, from a device's logical resolution.

#include <QRectF>
#include <QWidget>

namespace pages {

struct Twips {
    double dpiX = 96, dpiY = 96;

    static Twips of(const QWidget *w) { return {double(w->logicalDpiX()), double(w->logicalDpiY())}; }

    double toPxX(double twips) const { return twips * dpiX / 1440.0; }
    double toPxY(double twips) const { return twips * dpiY / 1440.0; }
    double fromPxX(double px) const { return px * 1440.0 / dpiX; }
    double fromPxY(double px) const { return px * 1440.0 / dpiY; }
    // One screen pixel in twips.
    double pixelWidth() const { return 1440.0 / dpiX; }
    double pixelHeight() const { return 1440.0 / dpiY; }

    QRectF toPx(const QRectF &r) const
    {
        return QRectF(toPxX(r.x()), toPxY(r.y()), toPxX(r.width()), toPxY(r.height()));
    }
    QRect toPxRect(const QRectF &r) const { return toPx(r).toRect(); }
};

} // namespace pages
