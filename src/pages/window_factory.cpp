/*
 * Builds page windows, over a caller's model or over one created for the window, each named after
 * its model's definition.
 */
#include "pages/window_factory.h"

namespace pages {

PageWindow *createPage(PageModel &model, QWidget *parent)
{
    auto *page = new PageWindow(model, parent);
    page->setObjectName(model.definition().windowName);
    // A model for which kindOf gives nothing skips the sharing.
    if (const PageKind *kind = kindOf(model))
        page->canvas()->shareArtOf(&freshModel(*kind));
    return page;
}

PageWindow *createPage(const PageKind &kind, QWidget *parent)
{
    auto *page = new PageWindow(createModel(kind), parent);
    page->setObjectName(page->model().definition().windowName);
    page->canvas()->shareArtOf(&freshModel(kind));
    return page;
}

} // namespace pages
