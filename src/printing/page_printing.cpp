#include "printing/page_printing.h"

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

void setVisible(pages::PageModel &page, const char *name, bool visible)
{
    page.setVisible(page.require(QLatin1String(name)), visible);
}

// The sex list never prints; its choice reaches the paper as the cross over its box.
void showSexCross(pages::PageModel &page, const QString &sex)
{
    for (const char *line : {"LineX1", "LineX2", "LineY1", "LineY2"})
        setVisible(page, line, false);
    if (sex == u"M") {
        setVisible(page, "LineY1", true);
        setVisible(page, "LineY2", true);
    } else if (sex == u"F") {
        setVisible(page, "LineX1", true);
        setVisible(page, "LineX2", true);
    }
}

// Shows the sex list again however the drawing ends.
class ListHidden {
public:
    ListHidden(pages::PageModel &page, int list) : page_(page), list_(list)
    {
        page_.setVisible(list_, false);
    }
    ~ListHidden() { page_.setVisible(list_, true); }
    ListHidden(const ListHidden &) = delete;
    ListHidden &operator=(const ListHidden &) = delete;

private:
    pages::PageModel &page_;
    int list_;
};

} // namespace

void StampaPagina(PageSource &pages, Side side, PrintSurface &printer, const QString &copyCaption)
{
    pages::PageModel &page = pages.page(side);
    page.setCaption(page.require(u"lblCopia"), copyCaption);
    preparePrinter(printer);
    const PageOffset offset = pageOffset(side);
    if (side == Side::Back) {
        StampaForm(page, printer, offset.dx, offset.dy, &pages.page(Side::Front));
        return;
    }
    const int sexList = page.require(u"Combo3");
    const ListHidden hidden(page, sexList);
    showSexCross(page, page.at(sexList).currentText());
    StampaForm(page, printer, offset.dx, offset.dy, &page);
}

} // namespace printing
