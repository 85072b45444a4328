#pragma once
// The back page's own behaviour beyond its field table: the bands recoloured when the page is
// loaded, the rules that keep the yes/no boxes 19 to 22 of a property block consistent, and the
// crosses that stand on paper for the title of acquisition or cession (boxes 23 and 24) and for
// the historic-building and provisional-value marks (boxes 11 and 13).

#include "pages/page_rules.h"

namespace pages::page2 {

const PageRules &rules();

} // namespace pages::page2
