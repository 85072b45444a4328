#pragma once
// The help balloon of a page: a framed panel on the canvas that shows the help text of the
// field just focused, hanging below it or standing above it.

#include "pages/page_model.h"

namespace pages {

// What the page window looks like at the moment the balloon is placed (twips).
struct ViewState {
    double windowWidth = 0, windowHeight = 0; // the visible area, scroll bars included
    double hValue = 0, vValue = 0;            // the scroll bars' values
};

struct BalloonPlacement {
    bool visible = false;
    double frameLeft = 0, frameTop = 0;
    BalloonHeights heights;
};

// Where a balloon `frameWidth` wide goes for a field with this help text at this place.
BalloonPlacement placeBalloon(const BalloonSizes &sizes, double frameWidth, const QString &helpText,
                              double fieldLeft, double fieldTop, double fieldHeight,
                              const ViewState &view);

// The balloon's panel, its label and its red border: a page that shows help cannot do without
// them, so a page lacking one throws, naming the file and the element.
struct BalloonParts {
    int frame, label, shape;
};
BalloonParts balloonParts(const PageModel &page);

// Shows the help of `field` in the page's balloon, or hides the balloon when the field has none.
void MostraCommento(PageModel &page, int field, const ViewState &view);
// Hides the page's balloon.
void hideBalloon(PageModel &page);

} // namespace pages
