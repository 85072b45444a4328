#include "printing/page_printing.h"

#include "pages/page_rules.h"
#include "printing/renderer.h"

#include <cmath>

namespace printing {

namespace {

// The sheet the pages are laid out for: A4, in twips.
constexpr double kSheetWidth = 11906, kSheetHeight = 16838;
// Paper sizes reach us rounded to whole points (A4 as 595 x 842, 11,900 twips wide): paper
// within about a millimetre of the sheet is the sheet.
constexpr double kPaperTolerance = 57;

// The paper's full size in twips spans the printable area, from its top-left corner: a page
// laid out for a whole sheet lands whole inside what the printer can reach. On paper narrower
// or shorter than the sheet (Letter is shorter) that would cut off the foot, where the copy's
// caption tells the copies apart: there the sheet is scaled down alike in both directions
// until it fits the printable area.
void preparePrinter(PrintSurface &printer)
{
    printer.setLineWidth(2);
    const QSizeF paper = printer.paperSize();
    const bool fits =
        paper.width() >= kSheetWidth - kPaperTolerance && paper.height() >= kSheetHeight - kPaperTolerance;
    const QSizeF area = printer.printableArea();
    if (fits || area.isEmpty()) {
        printer.setScale(0, 0, std::floor(paper.width()), std::floor(paper.height()));
        return;
    }
    const double shrink = std::min(area.width() / kSheetWidth, area.height() / kSheetHeight);
    printer.setScale(0, 0, area.width() / shrink, area.height() / shrink);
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

void StampaPagina(PageSource &pages, int index, PrintSurface &printer, const QString &copyCaption)
{
    pages::PageModel &page = pages.page(index);
    page.setCaption(page.require(pages::kCopyCaption), copyCaption);
    preparePrinter(printer);
    for (int each = 0; each < pages.pageCount(); ++each) {
        pages::PageModel &p = pages.page(each);
        pages::rulesFor(p.definition()).declarationPrinted(p);
    }
    const pages::PageKind &kind = pages.kindOf(index);
    const Drawing drawing(page);
    StampaForm(page, printer, kind.printDx, kind.printDy);
}

} // namespace printing
