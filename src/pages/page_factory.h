#pragma once
// Creating a page window: its definition as shipped, then the page's own load steps and rules.

#include "pages/page_window.h"

#include <memory>

namespace pages {

enum class PageId { Front, Back };

// The definition shipped with the program, read once.
const PageDefinition &shippedDefinition(PageId id);
// Where the shipped definition is read from.
QString definitionPath(PageId id);

// A new page window, loaded: every field empty, the page's load steps done, its rules attached.
PageWindow *createPage(PageId id, QWidget *parent = nullptr);

// The same page without a window, for work that shows nothing (saving, opening, making PDFs).
std::unique_ptr<PageModel> createModel(PageId id);

} // namespace pages
