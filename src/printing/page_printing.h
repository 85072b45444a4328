#pragma once
// Printing one copy of one page: the copy's caption at the foot, the printer's coordinate
// system and line width, what the page itself changes for paper (the crosses that stand for a
// list never printed), then the renderer with the page's own offset. The job stays open:
// ending it is the run's business.

#include "printing/print_run.h"

namespace printing {

struct PageOffset {
    double dx, dy;
};
// 250, -200 for the front; 250, 500 for the back (printer units).
PageOffset pageOffset(Side side);

void StampaPagina(PageSource &pages, Side side, PrintSurface &printer, const QString &copyCaption);

} // namespace printing
