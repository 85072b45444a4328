#pragma once
// How the list boxes of the pages are drawn. They lie over narrow boxes of the sheet (33 to 39
// pixels wide at 96 dpi for the yes/no boxes), where a toolkit's usual list box keeps so much
// room for its arrow and padding that the chosen text is cut ("NO" shows as "NC"). Here the
// chosen text gets the room: a thin frame, no inner padding, a narrow arrow at the right; the
// frame takes the highlight colour while the list has the keyboard, so a user going by
// keyboard alone sees where the focus is.

#include <QProxyStyle>

namespace pages {

class ListBoxStyle : public QProxyStyle {
public:
    // The one style every list box of the pages shares.
    static ListBoxStyle *instance();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;

private:
    ListBoxStyle();
    static int arrowWidth(const QWidget *widget);
};

} // namespace pages
