#pragma once
// The colours of a palette as text, for the keys of pictures kept between paints. Every new
// widget of a page gets a palette of its own, with the colours of all the others under another
// identity: keyed by its colours, a new page finds the pictures the others left rather than
// drawing them again.

#include <QPalette>
#include <QString>

namespace pages {

QString paletteKey(const QPalette &palette);

} // namespace pages
