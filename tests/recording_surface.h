#pragma once
// A print surface that draws nothing and writes down every drawing call, in user units, for
// tests. Every character is `charWidth` units wide, so a test can say exactly what fits.

#include "printing/print_surface.h"

#include <QStringList>
#include <QVector>

namespace printing {

class RecordingSurface : public PrintSurface {
public:
    struct Text {
        double x = 0, y = 0;
        QString text;
        pages::FontSpec font;
        QColor colour;
    };

    // A4 paper by default.
    explicit RecordingSurface(double charWidth = 100, QSizeF paperTwips = QSizeF(11906, 16838));

    QSizeF paperSize() const override { return paper_; }
    void line(double x1, double y1, double x2, double y2) override;
    void rectangle(double x, double y, double w, double h) override;
    void filledRectangle(double x, double y, double w, double h, const QColor &colour) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &) const override { return 200; }
    // Written down as "page"; every page is accepted.
    bool newPage() override;

    // "line 10,20 30,40", "rect 10,20 30x40", "fill 10,20 30x40 #93c6e0", "text 10,20 ABC",
    // "page", in the order drawn.
    const QStringList &log() const { return log_; }
    const QVector<Text> &texts() const { return texts_; }
    // How often the width of a text was asked for.
    int measured() const { return measured_; }

protected:
    void drawText(double x, double y, const QString &text) override;

private:
    double charWidth_;
    QSizeF paper_;
    QStringList log_;
    QVector<Text> texts_;
    mutable int measured_ = 0;
};

} // namespace printing
