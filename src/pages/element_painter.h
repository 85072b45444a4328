#pragma once
// Screen drawing of the static elements of a page: labels, lines and rectangles.

#include "pages/page_element.h"
#include "pages/twips.h"

#include <QPainter>

namespace pages {

// Draws `e` with its position taken relative to `origin` (twips), so that elements inside a
// frame can be drawn by the frame.
// How many pixels wide a shape's border and a line are drawn at `zoom`: the sheet's hairlines
// stay one pixel until the zoom doubles them.
int borderPixels(const PageElement &e, double zoom);
int linePixels(double zoom);

void paintElement(QPainter &p, const PageElement &e, const Twips &t, QPointF origin = {});

} // namespace pages
