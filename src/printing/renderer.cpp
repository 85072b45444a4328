#include "printing/renderer.h"

#include <QGuiApplication>
#include <QTextBoundaryFinder>

namespace printing {

using pages::ElementKind;
using pages::PageElement;

bool neverPrinted(const QString &tag)
{
    bool number = false;
    const double value = tag.trimmed().toDouble(&number);
    return number && value == -2012;
}

namespace {

QColor textColour(const PageElement &e)
{
    return e.foreColor ? e.foreColor->resolved() : QGuiApplication::palette().color(QPalette::Text);
}

// An opaque shape without a colour of its own has the window background, as on screen.
QColor fillColour(const PageElement &e)
{
    return e.backColor ? e.backColor->resolved() : QGuiApplication::palette().color(QPalette::Base);
}

bool drawnAsArtwork(const PageElement &e)
{
    return e.visible && !neverPrinted(e.tag);
}

void drawLinesAndOutlines(const pages::PageModel &page, PrintSurface &printer, double dx, double dy)
{
    for (const PageElement &e : page.elements()) {
        if (!drawnAsArtwork(e))
            continue;
        if (e.kind == ElementKind::Line)
            printer.line(e.x1 + dx, e.y1 + dy, e.x2 + dx, e.y2 + dy);
        else if (e.kind == ElementKind::Shape && e.backStyle == 0)
            printer.rectangle(e.left + dx, e.top + dy, e.width, e.height);
    }
}

void drawFills(const pages::PageModel &page, PrintSurface &printer, double dx, double dy)
{
    for (const PageElement &e : page.elements())
        if (drawnAsArtwork(e) && e.kind == ElementKind::Shape && e.backStyle != 0)
            printer.filledRectangle(e.left + dx, e.top + dy, e.width, e.height, fillColour(e));
}

// Hidden texts print too: a field's content reaches the paper whether or not it is on screen.
void drawTexts(const pages::PageModel &page, PrintSurface &printer, double dx, double dy)
{
    for (const PageElement &e : page.elements()) {
        if (neverPrinted(e.tag))
            continue;
        if (!e.isField() && e.kind != ElementKind::Label)
            continue;
        printer.setFont(e.font);
        printer.setForeColor(textColour(e));
        printer.setCurrentX(e.left + dx);
        printer.setCurrentY(e.top + dy);
        if (e.isField())
            printer.print(TroncaTesto(printer, e.currentText(), e.width));
        else
            printer.print(e.caption);
    }
}

} // namespace

void StampaForm(const pages::PageModel &page, PrintSurface &printer, double dx, double dy)
{
    drawLinesAndOutlines(page, printer, dx, dy);
    drawFills(page, printer, dx, dy);
    drawTexts(page, printer, dx, dy);
}

QString TroncaTesto(const PrintSurface &printer, const QString &text, double maxWidth)
{
    // Compared in single precision, so that a text exactly as wide as the field is kept whole
    // despite rounding in the measurement.
    const auto fits = [&](qsizetype length) {
        return !(float(maxWidth) < float(printer.textWidth(text.left(length))));
    };
    if (fits(text.size()))
        return text;
    // The text is cut only between whole characters as the reader sees them: never inside a
    // surrogate pair or a letter and its accents. The longest such beginning that fits is
    // found by halving, so a long text costs a few measurements, not one per character.
    QVector<qsizetype> cuts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size(); at = graphemes.toNextBoundary())
        cuts.append(at);
    qsizetype low = 0, high = cuts.size(); // cuts before `low` fit, from `high` on they do not
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (fits(cuts[middle]))
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? QString() : text.left(cuts[low - 1]);
}

} // namespace printing
