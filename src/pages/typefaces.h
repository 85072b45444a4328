#pragma once
// The pages name Windows and commercial typefaces. Where such a face is installed it is used
// as it is; otherwise each name maps to a free stand-in of the same kind and, for the Futura
// cuts, of the same weight, so the drawing never falls back to a random face.

#include "pages/page_element.h"

#include <QFont>

namespace pages {

struct StandIn {
    const char *face;     // as the pages name it
    const char *family;   // the free family standing in for it
    QFont::Weight weight; // the weight of the cut the name stands for
};

// Every face the pages name, with its stand-in.
const QVector<StandIn> &standIns();

// Makes each face the pages name resolve to its stand-in when it is not installed.
void installSubstitutions();

// Whether the system has every stand-in family already.
bool standInsInstalled();

// The font an element is drawn in. Sizes stay in points; the caller's device scales them.
QFont fontFor(const FontSpec &font);
// The same type for a page shown at `zoom`: larger in points, so that it is drawn at the zoomed
// size rather than scaled as a picture.
QFont fontFor(const FontSpec &font, double zoom);

size_t qHash(const FontSpec &font, size_t seed = 0);

} // namespace pages
