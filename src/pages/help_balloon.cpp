#include "pages/help_balloon.h"

#include <QVector>

#include <algorithm>

namespace pages {

namespace {
// Help texts of this many characters or more get the tall balloon.
constexpr qsizetype kTallFrom = 35;
constexpr double kGap = 100;

// `start` moved, if it must, so that `length` from it lies within [low, high]; the low end wins
// when it cannot.
double within(double start, double length, double low, double high)
{
    return std::max(low, std::min(start, high - length));
}
} // namespace

BalloonPlacement placeBalloon(const BalloonSizes &sizes, double frameWidth, const QString &helpText,
                              const QRectF &field, const ViewState &view)
{
    BalloonPlacement p;
    if (helpText.isEmpty() || !view.showsHelp)
        return p;
    p.visible = true;
    // Counted in characters, not in the units a string happens to be stored in.
    p.heights = helpText.toUcs4().size() < kTallFrom ? sizes.shortHeights : sizes.tallHeights;
    // Type is not drawn at exactly the same width at every size: where the text takes another
    // line than the balloon was made for, the label, its border and the panel grow by it.
    if (view.textHeight) {
        const double grow = view.textHeight(helpText) - p.heights.label;
        if (grow > 0) {
            p.heights.label += grow;
            p.heights.shape += grow;
            p.heights.frame += grow;
        }
    }
    const double height = p.heights.frame;
    const QRectF seen(view.hValue, view.vValue, view.windowWidth, view.windowHeight);

    // Across: from the field's left edge in the first quarter of the view, centred on it in
    // the second, ending at it further right.
    const double x = field.left() - seen.left();
    const double across = x < seen.width() / 4       ? field.left()
                          : x < 2 * seen.width() / 4 ? field.left() - frameWidth / 2
                                                     : field.left() - frameWidth;
    const double below = field.bottom() + kGap, above = field.top() - height - kGap;
    const bool fitsBelow = below + height <= seen.bottom();

    QVector<QPointF> tries;
    const double tops[] = {fitsBelow ? below : above, fitsBelow ? above : below};
    for (double top : tops) {
        tries << QPointF(across, top) << QPointF(field.left(), top) << QPointF(field.right() - frameWidth, top);
        for (const QRectF &other : {view.leftField, view.nextField})
            if (!other.isEmpty())
                tries << QPointF(other.right() + kGap, top) << QPointF(other.left() - frameWidth - kGap, top);
    }
    // Beside the field, when neither above nor below leaves it free.
    for (double left : {field.right() + kGap, field.left() - frameWidth - kGap})
        tries << QPointF(left, field.top()) << QPointF(left, field.bottom() - height);

    auto inView = [&](QPointF at) {
        return QRectF(within(at.x(), frameWidth, seen.left(), seen.right()),
                      within(at.y(), height, seen.top(), seen.bottom()), frameWidth, height);
    };
    QRectF chosen = inView(tries.first());
    for (const QPointF &at : std::as_const(tries)) {
        const QRectF r = inView(at);
        if (!r.intersects(field) && !r.intersects(view.leftField) && !r.intersects(view.nextField)) {
            chosen = r;
            break;
        }
    }
    p.frameLeft = chosen.left();
    p.frameTop = chosen.top();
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

bool balloonShows(const PageModel &page, int field)
{
    const BalloonParts parts = balloonParts(page);
    const QString &help = page.at(field).toolTip;
    return page.at(parts.frame).visible && !help.isEmpty() && page.at(parts.label).caption == help;
}

void MostraCommento(PageModel &page, int field, const ViewState &view)
{
    const auto [frame, label, shape] = balloonParts(page);
    const PageElement &f = page.at(field);
    const BalloonPlacement p = placeBalloon(page.definition().balloon, page.at(frame).width, f.toolTip,
                                            QRectF(f.left, f.top, f.width, f.height), view);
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
