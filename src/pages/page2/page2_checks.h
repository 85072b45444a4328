#pragma once
// Where the back's checks find the boxes they read beside a field: within each property's
// block, its address and value, its months of possession (box 15) and the tens of each month
// count (boxes 15, 16 and 17).

#include "pages/field_checks.h"

namespace pages::page2 {

int neighbour(const PageModel &m, int element, Neighbour which);

} // namespace pages::page2
