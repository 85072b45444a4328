/*
 * Turns each drawing call into a line of text appended to one log, in call order, so a test can
 * compare a printed page as strings. Non-empty texts are also kept with their font and colour,
 * which the log line leaves out.
 */
#include "recording_surface.h"

namespace printing {

namespace {
// Ten significant digits hide floating-point noise: 0.1 + 0.2 is written "0.3", and 10.0 is
// written "10".
QString n(double v)
{
    return QString::number(v, 'g', 10);
}
} // namespace

RecordingSurface::RecordingSurface(double charWidth, QSizeF paperTwips) : charWidth_(charWidth), paper_(paperTwips)
{
    initScale(paperTwips.width(), paperTwips.height());
}

void RecordingSurface::line(double x1, double y1, double x2, double y2)
{
    log_ << QStringLiteral("line %1,%2 %3,%4").arg(n(x1), n(y1), n(x2), n(y2));
}

void RecordingSurface::rectangle(double x, double y, double w, double h)
{
    log_ << QStringLiteral("rect %1,%2 %3x%4").arg(n(x), n(y), n(w), n(h));
}

void RecordingSurface::filledRectangle(double x, double y, double w, double h, const QColor &colour)
{
    log_ << QStringLiteral("fill %1,%2 %3x%4 %5").arg(n(x), n(y), n(w), n(h), colour.name());
}

bool RecordingSurface::newPage()
{
    log_ << QStringLiteral("page");
    return true;
}

double RecordingSurface::textWidth(const QString &text) const
{
    ++measured_;
    return text.size() * charWidth_;
}

// An empty text leaves nothing on paper, so nothing is written down.
void RecordingSurface::drawText(double x, double y, const QString &text)
{
    if (text.isEmpty())
        return;
    log_ << QStringLiteral("text %1,%2 %3").arg(n(x), n(y), text);
    // Font and colour are taken now, so a later change on the surface leaves this entry as drawn.
    texts_.append({x, y, text, font(), foreColor()});
}

} // namespace printing
