#pragma once
// The front page's own behaviour beyond its field table.

#include "pages/page_model.h"

namespace pages::page1 {

// The load steps: type faces, year, heading, colours.
void load(PageModel &model);

// "Comune di " followed by the municipality's name.
QString heading();

} // namespace pages::page1
