#pragma once
// Where the front's checks find the boxes they read beside a field: the taxpayer's tax code and
// birth date for the taxpayer's own fields, the tens of each co-owner's months of possession.

#include "pages/field_checks.h"

namespace pages::page1 {

int neighbour(const PageModel &m, int element, Neighbour which);

} // namespace pages::page1
