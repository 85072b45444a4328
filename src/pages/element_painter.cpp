#include "pages/element_painter.h"

#include "pages/typefaces.h"

#include <QGuiApplication>

namespace pages {

namespace {

QColor textColour(const PageElement &e)
{
    return e.foreColor ? e.foreColor->resolved() : QGuiApplication::palette().color(QPalette::Text);
}

// The screen's type comes in whole pixels: a size of 10.5 pixels (a 5.25-point caption at 150%)
// is drawn 11 pixels high and a twentieth wider, enough to push a caption's last word onto a
// line below its box. So a caption is laid out as on paper, in twips with its type in twips
// (a point is twenty), and the painter scales the whole of it to the zoom: its lines break
// where they break at the real size, at every zoom and on every screen.
void paintLabel(QPainter &p, const PageElement &e, const QRectF &r, const Twips &t)
{
    if (e.backStyle != 0 && e.backColor)
        p.fillRect(r, e.backColor->resolved());
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.topLeft());
    p.scale(t.toPxX(1), t.toPxY(1));
    QFont type = fontFor(e.font);
    type.setPixelSize(std::max(1, qRound(type.pointSizeF() * 20)));
    p.setFont(type);
    p.setPen(textColour(e));
    int flags = Qt::TextWordWrap | Qt::AlignTop;
    flags |= e.alignment == AlignRight ? Qt::AlignRight : e.alignment == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    p.drawText(QRectF(0, 0, e.width, e.height), flags, e.caption);
    p.restore();
}

void paintShape(QPainter &p, const PageElement &e, const QRectF &r, double zoom)
{
    if (e.backStyle != 0 && e.backColor)
        p.fillRect(r, e.backColor->resolved());
    const QColor border = e.borderColor ? e.borderColor->resolved() : QGuiApplication::palette().color(QPalette::Text);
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
        paintLabel(p, e, t.toPx(QRectF(e.left - origin.x(), e.top - origin.y(), e.width, e.height)), t);
        break;
    case ElementKind::Shape:
        paintShape(p, e, t.toPx(QRectF(e.left - origin.x(), e.top - origin.y(), e.width, e.height)), t.zoom);
        break;
    case ElementKind::Line: {
        const QColor c = e.borderColor ? e.borderColor->resolved() : QGuiApplication::palette().color(QPalette::Text);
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
