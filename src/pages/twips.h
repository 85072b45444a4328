#pragma once
// Twips (1/1440 inch) to pixels and back, from a device's logical resolution and, on the
// pages, the zoom they are shown at: everything drawn or placed on a sheet goes through here,
// so one factor scales the drawing, the fields and the balloon together.

#include <QPaintDevice>
#include <QRectF>

namespace pages {

struct Twips {
    double dpiX = 96, dpiY = 96;
    double zoom = 1;

    static Twips of(const QPaintDevice *d) { return {double(d->logicalDpiX()), double(d->logicalDpiY())}; }
    Twips zoomed(double z) const { return {dpiX, dpiY, z}; }

    double toPxX(double twips) const { return twips * dpiX * zoom / 1440.0; }
    double toPxY(double twips) const { return twips * dpiY * zoom / 1440.0; }
    double fromPxX(double px) const { return px * 1440.0 / (dpiX * zoom); }
    double fromPxY(double px) const { return px * 1440.0 / (dpiY * zoom); }
    // One screen pixel in twips.
    double pixelWidth() const { return 1440.0 / (dpiX * zoom); }
    double pixelHeight() const { return 1440.0 / (dpiY * zoom); }

    QRectF toPx(const QRectF &r) const
    {
        return QRectF(toPxX(r.x()), toPxY(r.y()), toPxX(r.width()), toPxY(r.height()));
    }
    QRect toPxRect(const QRectF &r) const { return toPx(r).toRect(); }
};

} // namespace pages
