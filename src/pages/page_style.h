#pragma once
// The style of a page's own window parts. Maximised in the frame, a page window fills the area
// and keeps its own title bar (which it has none of) rather than handing its controls to the menu
// bar, which the toolkit repaints whole each time a page goes or comes.
// Its scroll bars are drawn as the desktop's style draws them, from pictures kept between paints.
// The vertical bar of a page is as tall as the screen, and the style's gradients over its whole
// length are filled by several threads at every paint, which on some machines costs a page switch
// or a scroll step more than everything else it draws. Kept as three pictures (the groove, the
// slider alone, the arrows), a paint is three copies: the slider's picture, the same wherever it
// lies, is moved to where the value puts it.

#include <QProxyStyle>

namespace pages {

class PageStyle : public QProxyStyle {
public:
    // The one style the page windows of the frame and the scroll bars of every page share.
    static PageStyle *instance();

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;

private:
    PageStyle();
};

} // namespace pages
