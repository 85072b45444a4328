#pragma once
// Creating the window of a page: the page model shown on its sheet, its picture shared with the
// other pages of its kind.

#include "pages/model_factory.h"
#include "pages/page_window.h"

namespace pages {

// A page window showing `model`, which must outlive it; a page of a shipped kind shares the
// picture of its sheet with every other page of its kind.
PageWindow *createPage(PageModel &model, QWidget *parent = nullptr);
// A page window with a fresh page of `kind` of its own, for a page shown on its own.
PageWindow *createPage(const PageKind &kind, QWidget *parent = nullptr);

} // namespace pages
