#pragma once
// The front page's own behaviour beyond its field table: the styling done when the page is
// loaded, and the yes/no rules that keep the list boxes of a co-owner block consistent.

#include "pages/page_model.h"

namespace pages::page1 {

// The load steps: type faces, year, heading, colours.
void load(PageModel &model);

// Attaches the yes/no rules of the three co-owner blocks to the model: every pick, made by the
// user or by a rule, runs them.
void attachRules(PageModel &model);

// "Comune di " followed by the municipality's name.
QString heading();

} // namespace pages::page1
