#pragma once
// The yes/no boxes of the situation at 31 December, which both sides of the declaration carry
// once per block under the same names: Combo1 owned, Combo2 excluded or exempt, Combo5
// reduction, Combo4 main residence, the block told apart by the lists' index. The rules the two
// sides share live here; each page attaches them with its own.

#include "pages/page_model.h"

namespace pages::situation {

// Owned, on a pick: a property not owned leaves the other three boxes blank and locked; any
// other answer unlocks them, leaving their choices.
void owned(PageModel &m, int block, const QString &picked);

// Reduction, on a pick: a reduction rules out exclusion or exemption.
void reduction(PageModel &m, int block, const QString &picked);

// Why `element` is locked, when it is one of the boxes a property not owned locks; empty for
// any other.
QString lockedBecause(const PageModel &m, int element);

} // namespace pages::situation
