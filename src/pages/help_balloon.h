#pragma once
// The help balloon of a page: a framed panel on the canvas that shows the help text of the
// field just focused, hanging below it or standing above it, always where it can be read and
// never over the field being typed into or the one just left.

#include "pages/page_model.h"

#include <QRectF>

#include <functional>

namespace pages {

// What the page window looks like at the moment the balloon is placed (the sheet's twips).
struct ViewState {
    double windowWidth = 0, windowHeight = 0; // the part of the sheet in view, bars left out
    double hValue = 0, vValue = 0;            // where that part starts on the sheet
    QRectF leftField;                         // the field the keyboard just left; empty if none
    QRectF nextField;                         // the field after it in the keyboard order
    bool showsHelp = true;                    // balloons wanted at all
    // The height the balloon's label needs to show `text` whole at the size the sheet is shown
    // at, in the sheet's twips; unset where nothing is shown (the label's own height serves).
    std::function<double(const QString &text)> textHeight;
};

struct BalloonPlacement {
    bool visible = false;
    double frameLeft = 0, frameTop = 0;
    BalloonHeights heights;
};

// Where a balloon `frameWidth` wide goes for a field with this help text at this place, and how
// tall it is: the short or the tall balloon, taller still when the text needs it to show whole
// inside its border. Below
// the field when it fits in view, else above; to its right, left or middle by where the field
// is across the view; then kept inside the view and, if that brought it over the field or the
// field just left or the next in the keyboard order, moved beside them. Only a view too small
// for it lets it cover them.
BalloonPlacement placeBalloon(const BalloonSizes &sizes, double frameWidth, const QString &helpText,
                              const QRectF &field, const ViewState &view);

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
// Whether the balloon shows the help of `field` now.
bool balloonShows(const PageModel &page, int field);

} // namespace pages
