#pragma once
// The front page's own behaviour beyond its field table: the styling done when the page is
// loaded, the yes/no rules that keep the list boxes of a co-owner block consistent, and the
// taxpayer's sex, whose list never prints, turned into the cross over its box on paper.

#include "pages/page_rules.h"

namespace pages::page1 {

const PageRules &rules();

// "Comune di " followed by the municipality's name.
QString heading();

} // namespace pages::page1
