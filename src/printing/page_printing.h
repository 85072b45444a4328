#pragma once
// Printing one copy of one page: the copy's caption at the foot, the printer's coordinate
// system and line width, what the page itself changes for paper (the crosses that stand for a
// list never printed), then the renderer with the page's own offset. The job stays open:
// ending it is the run's business.

#include "printing/print_run.h"

namespace printing {

// Draws the page at `index` of `pages`, with the offset its kind lands at on paper.
void StampaPagina(PageSource &pages, int index, PrintSurface &printer, const QString &copyCaption);

} // namespace printing
