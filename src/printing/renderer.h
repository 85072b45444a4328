#pragma once
// Drawing a declaration page onto the printer, element by element, in three passes: lines and
// outlines, then fills, then texts, so that every fill covers the lines beneath it and every
// text stays readable over the fills. What reaches the paper depends only on each element's
// kind, visibility, Tag and properties; the page on screen and the page on paper are the same
// elements.

#include "pages/page_model.h"
#include "printing/print_surface.h"

namespace printing {

// Elements tagged with this number never reach the paper (the help balloon, and the lists that
// are printed as crosses instead).
bool neverPrinted(const QString &tag);

// Draws the printable elements of `page` on `printer`, every horizontal position moved by dx
// and every vertical one by dy (printer units).
void StampaForm(const pages::PageModel &page, PrintSurface &printer, double dx, double dy);

// `text` shortened from the right until its width in the printer's current font is no more
// than maxWidth, never inside a character as the reader sees it; empty when not even the first
// character fits. A few measurements whatever the length of the text.
QString TroncaTesto(const PrintSurface &printer, const QString &text, double maxWidth);

} // namespace printing
