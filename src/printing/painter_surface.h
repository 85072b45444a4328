#pragma once
// The print surface over a QPainter: a QPrinter (a print queue or a PDF file) or an image.
// The painter's origin is the top-left corner of the printable area; user coordinates are
// mapped to device dots here, and nowhere else, so type (in points) and the line width (in
// dots of a 600 dpi printer) keep their real size whatever the user coordinate system and the
// device's resolution.

#include "printing/print_surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <optional>

namespace printing {

class PainterSurface : public PrintSurface {
public:
    // `painter` is active on its device and stays so while the surface is used. `paperTwips` is
    // the sheet's full size; `printableDots` the size of the printable area in device dots.
    PainterSurface(QPainter &painter, QSizeF paperTwips, QSizeF printableDots);
    // On a paged device (a QPrinter, a QPdfWriter) the painter is active on: the paper and the
    // printable area are the device's own.
    PainterSurface(QPainter &painter, const QPagedPaintDevice &device);

    QSizeF paperSize() const override { return paper_; }
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x, double y, double w, double h) override;
    void filledRectangle(double x, double y, double w, double h, const QColor &colour) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    bool newPage() override;

protected:
    void drawText(double x, double y, const QString &text) override;

private:
    QPointF toDevice(double x, double y) const;
    QRectF toDevice(double x, double y, double w, double h) const;
    // The current font resolved for the device, with its metrics, kept until the font changes:
    // a page prints hundreds of texts in a handful of types.
    const QFont &deviceFont() const;
    // The line width in the device's own dots.
    double penWidth() const;
    const QFontMetricsF &metrics() const;

    QPainter &painter_;
    QSizeF paper_;
    QSizeF printable_;
    mutable std::optional<pages::FontSpec> resolvedFor_;
    mutable QFont deviceFont_;
    mutable std::optional<QFontMetricsF> metrics_;
};

} // namespace printing
