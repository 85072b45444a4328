#include "pages/element_painter.h"

#include "pages/typefaces.h"

#include <QApplication>

namespace pages {

namespace {

QColor textColour(const PageElement &e)
{
    return e.foreColor ? e.foreColor->resolved() : QApplication::palette().color(QPalette::Text);
}

void paintLabel(QPainter &p, const PageElement &e, const QRectF &r, double zoom)
{
    if (e.backStyle != 0 && e.backColor)
        p.fillRect(r, e.backColor->resolved());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(fontFor(e.font, zoom));
    p.setPen(textColour(e));
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    flags |= e.alignment == AlignRight    ? Qt::AlignRight
             : e.alignment == AlignCenter ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    p.drawText(r, flags, e.caption);
    p.restore();
}

void paintShape(QPainter &p, const PageElement &e, const QRectF &r, double zoom)
{
    if (e.backStyle != 0 && e.backColor)
        p.fillRect(r, e.backColor->resolved());
    const QColor border = e.borderColor ? e.borderColor->resolved()
                                        : QApplication::palette().color(QPalette::Text);
    // The border lies inside the shape, however wide it is.
    const int w = borderPixels(e, zoom);
    QPen pen(border, w);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double inset = w / 2.0;
    p.drawRect(r.adjusted(inset, inset, -inset, -inset));
}

} // namespace

int borderPixels(const PageElement &e, double zoom)
{
    return std::max(1, qRound(e.borderWidth * zoom));
}

int linePixels(double zoom)
{
    return std::max(1, int(zoom));
}

void paintElement(QPainter &p, const PageElement &e, const Twips &t, QPointF origin)
{
    if (!e.visible)
        return;
    switch (e.kind) {
    case ElementKind::Label:
        paintLabel(p, e, t.toPx(QRectF(e.left - origin.x(), e.top - origin.y(), e.width, e.height)), t.zoom);
        break;
    case ElementKind::Shape:
        paintShape(p, e, t.toPx(QRectF(e.left - origin.x(), e.top - origin.y(), e.width, e.height)), t.zoom);
        break;
    case ElementKind::Line: {
        const QColor c = e.borderColor ? e.borderColor->resolved()
                                       : QApplication::palette().color(QPalette::Text);
        p.setPen(QPen(c, linePixels(t.zoom)));
        p.drawLine(QPointF(t.toPxX(e.x1 - origin.x()), t.toPxY(e.y1 - origin.y())),
                   QPointF(t.toPxX(e.x2 - origin.x()), t.toPxY(e.y2 - origin.y())));
        break;
    }
    default:
        break;
    }
}

} // namespace pages
