#include "pages/help_balloon.h"

namespace pages {

namespace {
// Help texts of this many characters or more get the tall balloon.
constexpr qsizetype kTallFrom = 35;
constexpr double kGap = 100;
} // namespace

BalloonPlacement placeBalloon(const BalloonSizes &sizes, double frameWidth, const QString &helpText,
                              double fieldLeft, double fieldTop, double fieldHeight,
                              const ViewState &view)
{
    BalloonPlacement p;
    if (helpText.isEmpty())
        return p;
    p.visible = true;
    // Counted in characters, not in the units a string happens to be stored in.
    p.heights = helpText.toUcs4().size() < kTallFrom ? sizes.shortHeights : sizes.tallHeights;

    const double y = fieldTop - view.vValue;
    p.frameTop = y < view.windowHeight / 2 ? fieldTop + fieldHeight + kGap
                                           : fieldTop - p.heights.frame - kGap;

    const double x = fieldLeft - view.hValue;
    if (x < view.windowWidth / 4)
        p.frameLeft = fieldLeft;
    else if (x < 2 * view.windowWidth / 4)
        p.frameLeft = fieldLeft - frameWidth / 2;
    else
        p.frameLeft = fieldLeft - frameWidth;
    return p;
}

BalloonParts balloonParts(const PageModel &page)
{
    return {page.require(u"frmCommento"), page.require(u"lblCommento"), page.require(u"Shape36")};
}

void hideBalloon(PageModel &page)
{
    page.setVisible(balloonParts(page).frame, false);
}

void MostraCommento(PageModel &page, int field, const ViewState &view)
{
    const auto [frame, label, shape] = balloonParts(page);
    const PageElement &f = page.at(field);
    const BalloonPlacement p =
        placeBalloon(page.definition().balloon, page.at(frame).width, f.toolTip, f.left, f.top,
                     f.height, view);
    if (!p.visible) {
        page.setVisible(frame, false);
        return;
    }
    page.setHeight(label, p.heights.label);
    page.setHeight(shape, p.heights.shape);
    page.setHeight(frame, p.heights.frame);
    page.setPosition(frame, p.frameLeft, p.frameTop);
    page.setCaption(label, f.toolTip);
    page.setVisible(frame, true);
}

} // namespace pages
