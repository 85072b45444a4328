#include "pages/list_box_style.h"

#include "pages/page_canvas.h"
#include "pages/palette_key.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPolygon>
#include <QStyleFactory>
#include <QStyleOptionComboBox>

namespace pages {

ListBoxStyle::ListBoxStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

ListBoxStyle *ListBoxStyle::instance()
{
    static ListBoxStyle *style = [] {
        auto *s = new ListBoxStyle;
        // Lives as long as the application that draws with it.
        s->setParent(qApp);
        return s;
    }();
    return style;
}

// Nine pixels at 96 dpi and the real size: room for a small arrow, no more. It grows with the
// sheet's zoom, as the text beside it does.
int ListBoxStyle::arrowWidth(const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    return qMax(7, qRound(9.0 * dpi / 96.0 * zoomOf(widget)));
}

QRect ListBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                   const QWidget *widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect r = option->rect;
    const int arrow = arrowWidth(widget);
    switch (sub) {
    case SC_ComboBoxArrow:
        return QRect(r.right() - arrow, r.top() + 1, arrow, r.height() - 2);
    case SC_ComboBoxEditField:
        // One pixel of frame, one of air before the text; the arrow's strip at the right.
        return QRect(r.left() + 2, r.top() + 1, r.width() - arrow - 3, r.height() - 2);
    default:
        return r;
    }
}

namespace {

// The frame and the arrow of a list box filling `r`, its arrow's strip at `arrow`.
void drawFrame(QPainter &painter, const QRect &r, const QRect &arrow, const QPalette &pal, bool enabled, bool focused)
{
    painter.fillRect(r, enabled ? pal.base() : pal.window());
    painter.setPen(focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    if (focused)
        painter.drawRect(r.adjusted(1, 1, -2, -2));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(arrow.topLeft() - QPoint(1, 0), arrow.bottomLeft() - QPoint(1, 0));
    // A small triangle pointing down, in the middle of its strip.
    const int half = qMax(2, (arrow.width() - 3) / 2);
    const QPoint tip(arrow.center().x(), arrow.center().y() + half / 2 + 1);
    const QPolygon triangle({tip, tip + QPoint(-half, -half), tip + QPoint(half, -half)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawPolygon(triangle);
}

} // namespace

void ListBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (control != CC_ComboBox || option->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // A page shows dozens of lists, each drawn whole when the page comes on screen: the few
    // looks they have are kept as pictures and copied.
    const bool enabled = option->state & State_Enabled;
    const bool focused = option->state & State_HasFocus;
    const QRect arrow = subControlRect(control, option, SC_ComboBoxArrow, widget).translated(-option->rect.topLeft());
    if (!(enabled ? option->palette.base() : option->palette.window()).isOpaque()) {
        // What lies under a list seen through it is not the list's to keep.
        painter->save();
        drawFrame(*painter, option->rect, arrow.translated(option->rect.topLeft()), option->palette, enabled, focused);
        painter->restore();
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Made at every paint of a list: one pass of formatting.
    const QString key =
        QString::asprintf("dici-list %dx%d@%g %c%c a%d,%d,%d,%d ", option->rect.width(), option->rect.height(), ratio,
                          enabled ? 'e' : 'd', focused ? 'f' : 'n', arrow.x(), arrow.y(), arrow.width(), arrow.height())
        + paletteKey(option->palette);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = QPixmap(option->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        QPainter p(&picture);
        drawFrame(p, QRect(QPoint(0, 0), option->rect.size()), arrow, option->palette, enabled, focused);
        p.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(option->rect.topLeft(), picture);
}

void ListBoxStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    const auto *box = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (element != CE_ComboBoxLabel || !box) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect field = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget);
    const bool enabled = option->state & State_Enabled;
    painter->save();
    painter->setPen(option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, box->currentText);
    painter->restore();
}

} // namespace pages
