#pragma once
// What a page does beyond its field table, kept in the page's own files: the steps run when it
// is loaded, the rules its list boxes follow, and what it changes on itself while a copy of the
// declaration is drawn for paper. A page's definition names its rules (page rules=NAME), so
// that adding a page adds files and a line to the table of rules, not a branch in shared code.

#include "pages/field_checks.h"
#include "pages/page_model.h"

namespace pages {

class PageRules {
public:
    virtual ~PageRules() = default;

    // The load steps of a fresh page.
    virtual void load(PageModel &) const {}
    // Connects the rules to the page's picks for the page's life. An element the rules need
    // that the page lacks throws, naming the file and the element.
    virtual void attach(PageModel &) const {}

    // Around the drawing of one copy of this page for paper; afterPrint runs however the
    // drawing ends.
    virtual void beforePrint(PageModel &) const {}
    virtual void afterPrint(PageModel &) const {}
    // Whenever a copy of any page of the declaration is drawn for paper, this one included.
    virtual void declarationPrinted(PageModel &) const {}

    // For a kind with a sheet per model: this sheet is model `model` of `models`, told whenever
    // a sheet is added or removed.
    virtual void numberSheet(PageModel &, int /*model*/, int /*models*/) const {}
    // For a kind with a sheet per model: a sheet just added takes from the first sheet what is
    // one for the whole declaration (the back's date), still the user's to change.
    virtual void startSheet(PageModel & /*added*/, const PageModel & /*first*/) const {}

    // The box a check of field `element` reads beside it (the tens of its month count, the
    // taxpayer's tax code); -1 when the page has none for that field.
    virtual int neighbour(const PageModel &, int /*element*/, Neighbour) const { return -1; }

    // Why the rules lock field `element` (its element not enabled), in a line for the status
    // bar; empty when the rules have nothing to say of it.
    virtual QString lockedBecause(const PageModel &, int /*element*/) const { return {}; }
};

// The rules a definition names; rules that do nothing for a definition that names none. A name
// no page has throws, naming the definition's file.
const PageRules &rulesFor(const PageDefinition &definition);

// The label in which every page prints the name of its copy.
inline constexpr char16_t kCopyCaption[] = u"lblCopia";

} // namespace pages
