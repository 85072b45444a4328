#pragma once
// The printer as the pages draw on it: a sheet of known paper size with a user coordinate
// system laid over its printable area, a current position, a current font and foreground
// colour, and a line width. The state lives here; each surface only draws and measures, so a
// page draws the same on paper, on an image and on the recording surface of the tests.

#include "pages/page_element.h"

#include <QColor>
#include <QSizeF>
#include <QString>

namespace printing {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // The paper's full width and height in twips.
    virtual QSizeF paperSize() const = 0;

    // The user coordinate system: (left, top) is the top-left corner of the printable area and
    // width by height units span that whole area.
    void setScale(double left, double top, double width, double height);
    double scaleLeft() const { return scaleLeft_; }
    double scaleTop() const { return scaleTop_; }
    double scaleWidth() const { return scaleWidth_; }
    double scaleHeight() const { return scaleHeight_; }
    // The printable area's size in twips: what the user coordinate system is laid over.
    QSizeF printableArea() const { return printable_; }

    // In dots of a 600 dpi printer, whatever the user coordinate system and whatever the
    // device's own resolution: lines are as thick on every printer and in a PDF.
    static constexpr double kLineDotsPerInch = 600;
    void setLineWidth(int dots) { lineWidth_ = dots; }
    int lineWidth() const { return lineWidth_; }

    // Type sizes stay in points: the coordinate system never shrinks or stretches the type.
    void setFont(const pages::FontSpec &font) { font_ = font; }
    const pages::FontSpec &font() const { return font_; }
    void setForeColor(const QColor &c) { foreColor_ = c; }
    QColor foreColor() const { return foreColor_; }

    void setCurrentX(double x) { currentX_ = x; }
    void setCurrentY(double y) { currentY_ = y; }
    double currentX() const { return currentX_; }
    double currentY() const { return currentY_; }

    // A straight line in the foreground colour.
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // A rectangle outline from (x, y), w wide and h high, in the foreground colour.
    virtual void rectangle(double x, double y, double w, double h) = 0;
    // A rectangle filled and outlined in `colour`.
    virtual void filledRectangle(double x, double y, double w, double h, const QColor &colour) = 0;
    // One line of text with its top-left corner at the current position, without background,
    // in the current font and foreground colour; then the position moves to the start of the
    // next line.
    void print(const QString &text);
    // Width and height of `text` in the current font, in user units.
    virtual double textWidth(const QString &text) const = 0;
    virtual double textHeight(const QString &text) const = 0;

    // Ends the page drawn so far and starts a blank one of the same paper, for documents of
    // several pages (a PDF file, a preview); the coordinate system, font, colour and position
    // stay as they were. False when the device cannot start another page (an image).
    virtual bool newPage() = 0;

protected:
    // Until a page sets its own, user units are twips from the printable area's corner.
    void initScale(double widthTwips, double heightTwips);
    virtual void drawText(double x, double y, const QString &text) = 0;

private:
    double scaleLeft_ = 0, scaleTop_ = 0, scaleWidth_ = 1, scaleHeight_ = 1;
    QSizeF printable_;
    int lineWidth_ = 1;
    pages::FontSpec font_;
    QColor foreColor_ = Qt::black;
    double currentX_ = 0, currentY_ = 0;
};

} // namespace printing
