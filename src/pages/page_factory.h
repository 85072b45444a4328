#pragma once
// Creating a page of a kind: its definition as shipped, then the page's own load steps and rules.

#include "pages/page_kind.h"
#include "pages/page_window.h"

#include <memory>

namespace pages {

// The definition shipped with the program for `kind`, read once.
const PageDefinition &shippedDefinition(const PageKind &kind);

// A new page of `kind`: every field empty, the page's load steps done, its rules attached.
std::unique_ptr<PageModel> createModel(const PageKind &kind);
// A page of `kind` as freshly loaded, made once and never changed: what pages are compared with.
const PageModel &freshModel(const PageKind &kind);
// The kind whose shipped definition `model` was made from, or nullptr.
const PageKind *kindOf(const PageModel &model);

// A page window showing `model`, which must outlive it; a page of a shipped kind shares the
// picture of its sheet with every other page of its kind.
PageWindow *createPage(PageModel &model, QWidget *parent = nullptr);
// A page window with a fresh page of `kind` of its own, for a page shown on its own.
PageWindow *createPage(const PageKind &kind, QWidget *parent = nullptr);

} // namespace pages
