#include "printing/page_printing.h"

#include "pages/page_rules.h"
#include "printing/renderer.h"

#include <cmath>

namespace printing {

PageOffset pageOffset(Side side)
{
    return side == Side::Front ? PageOffset{250, -200} : PageOffset{250, 500};
}

namespace {

// The paper's full size in twips spans the printable area, from its top-left corner: a page
// laid out for a whole sheet lands whole inside what the printer can reach.
void preparePrinter(PrintSurface &printer)
{
    printer.setLineWidth(2);
    const QSizeF paper = printer.paperSize();
    printer.setScale(0, 0, std::floor(paper.width()), std::floor(paper.height()));
}

// What a page changes on itself for the drawing is undone however the drawing ends.
class Drawing {
public:
    explicit Drawing(pages::PageModel &page) : page_(page), rules_(pages::rulesFor(page.definition()))
    {
        rules_.beforePrint(page_);
    }
    ~Drawing() { rules_.afterPrint(page_); }
    Drawing(const Drawing &) = delete;
    Drawing &operator=(const Drawing &) = delete;

private:
    pages::PageModel &page_;
    const pages::PageRules &rules_;
};

} // namespace

void StampaPagina(PageSource &pages, Side side, PrintSurface &printer, const QString &copyCaption)
{
    pages::PageModel &page = pages.page(side);
    page.setCaption(page.require(pages::kCopyCaption), copyCaption);
    preparePrinter(printer);
    for (Side each : {Side::Front, Side::Back}) {
        pages::PageModel &p = pages.page(each);
        pages::rulesFor(p.definition()).declarationPrinted(p);
    }
    const PageOffset offset = pageOffset(side);
    const Drawing drawing(page);
    StampaForm(page, printer, offset.dx, offset.dy);
}

} // namespace printing
