#pragma once
// Creating a page model of a kind: its definition as shipped, then the page's own load steps and
// rules.

#include "pages/page_kind.h"
#include "pages/page_model.h"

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

} // namespace pages
