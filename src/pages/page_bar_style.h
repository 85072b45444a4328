#pragma once
// How the scroll bars of the pages are drawn: as the desktop's style draws them, from pictures
// kept between paints. The vertical bar of a page is as tall as the screen, and the style's
// gradients over its whole length are filled by several threads at every paint, which on some
// machines costs a page switch or a scroll step more than everything else it draws. Kept as two
// pictures, the bar without its slider and the slider alone, a paint is two copies: the slider's
// picture, the same wherever it lies, is moved to where the value puts it.

#include <QProxyStyle>

namespace pages {

class PageBarStyle : public QProxyStyle {
public:
    // The one style the scroll bars of every page share.
    static PageBarStyle *instance();

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override;

private:
    PageBarStyle();
};

} // namespace pages
