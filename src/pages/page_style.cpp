#include "pages/page_style.h"

#include "pages/palette_key.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace pages {

namespace {

// What the bar's look depends on, besides what it is asked to draw: the state the style reads,
// the colours, the size and the ends (an arrow may look pressed, or the bar at an end).
QString lookKey(const QStyleOptionSlider &o, qreal ratio)
{
    const QStyle::State kept = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_MouseOver
                               | QStyle::State_Sunken | QStyle::State_HasFocus | QStyle::State_Horizontal;
    // Made at every paint of a bar: one pass of formatting.
    return QString::asprintf("%dx%d@%g s%u a%u o%d e%d%d ", o.rect.width(), o.rect.height(), ratio,
                             uint(o.state & kept), uint(o.activeSubControls), int(o.orientation),
                             o.sliderValue == o.minimum ? 1 : 0, o.sliderValue == o.maximum ? 1 : 0)
           + paletteKey(o.palette);
}

// A picture the size of the bar with `parts` of it drawn by `base`: on the colour the bar lies on,
// or on nothing for parts laid over others.
QPixmap drawn(const QStyle *base, QStyleOptionSlider o, QStyle::SubControls parts, qreal ratio, const QWidget *widget,
              bool opaque)
{
    QPixmap picture(o.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    o.rect.moveTopLeft(QPoint(0, 0));
    o.subControls = parts;
    if (!opaque)
        picture.fill(Qt::transparent);
    QPainter p(&picture);
    if (opaque)
        p.fillRect(o.rect, o.palette.window());
    base->drawComplexControl(QStyle::CC_ScrollBar, &o, &p, widget);
    return picture;
}

} // namespace

PageStyle::PageStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

PageStyle *PageStyle::instance()
{
    static PageStyle *style = [] {
        auto *s = new PageStyle;
        // Lives as long as the application that draws with it.
        s->setParent(qApp);
        return s;
    }();
    return style;
}

int PageStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *returned) const
{
    if (hint == SH_Workspace_FillSpaceOnMaximize)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

void PageStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar || bar->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QString look = lookKey(*bar, ratio);
    // Drawn as the style draws them: the groove, the slider over it, the arrows over both.
    const SubControls slider = bar->subControls & SC_ScrollBarSlider;
    const SubControls arrows = bar->subControls & (SC_ScrollBarSubLine | SC_ScrollBarAddLine);
    const SubControls groove = bar->subControls & ~(slider | arrows);
    auto kept = [&](const QString &what, const QStyleOptionSlider &o, SubControls parts, bool opaque) {
        const QString key =
            QLatin1String("dici-bar ") + what + u' ' + look + QLatin1String(" c") + QString::number(uint(parts));
        QPixmap picture;
        if (!QPixmapCache::find(key, &picture)) {
            picture = drawn(baseStyle(), o, parts, ratio, widget, opaque);
            QPixmapCache::insert(key, picture);
        }
        return picture;
    };
    // A picture with transparency is blended in bands: over more rows than a band the painter
    // hands the blend to its threads.
    auto copy = [&](const QPixmap &picture, const QRect &from, const QPoint &to) {
        constexpr int kBand = 64;
        for (int y = 0; y < from.height(); y += kBand) {
            const QRect part(from.left(), from.top() + y, from.width(), std::min(kBand, from.height() - y));
            painter->drawPixmap(QRectF(QRect(to + QPoint(0, y), part.size()).translated(bar->rect.topLeft())), picture,
                                QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
        }
    };
    QStyleOptionSlider at = *bar;
    at.rect.moveTopLeft(QPoint(0, 0));
    const QRect whole(QPoint(0, 0), bar->rect.size());
    const QRect track = baseStyle()->subControlRect(CC_ScrollBar, &at, SC_ScrollBarGroove, widget);
    painter->drawPixmap(bar->rect.topLeft(), kept(QStringLiteral("groove"), *bar, groove, true));

    // The slider alone, drawn once for its length at the start of the groove and moved to where
    // the value puts it; its outline may reach a pixel past its rectangle, so a margin of it is
    // copied too.
    if (slider) {
        const QRect now = baseStyle()->subControlRect(CC_ScrollBar, &at, SC_ScrollBarSlider, widget);
        QStyleOptionSlider start = at;
        start.sliderPosition = start.sliderValue = start.minimum;
        const QRect then = baseStyle()->subControlRect(CC_ScrollBar, &start, SC_ScrollBarSlider, widget);
        const int length = bar->orientation == Qt::Horizontal ? now.width() : now.height();
        const QPixmap picture = kept(QStringLiteral("slider%1").arg(length), start, slider, false);
        const QPoint shift = now.topLeft() - then.topLeft();
        const QRect target = then.adjusted(-2, -2, 2, 2).translated(shift) & whole;
        copy(picture, target.translated(-shift), target.topLeft());
    }

    // The arrows, at both ends of the groove.
    if (arrows) {
        const QPixmap picture = kept(QStringLiteral("arrows"), *bar, arrows, false);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const QRect before =
            horizontal ? QRect(0, 0, track.left(), whole.height()) : QRect(0, 0, whole.width(), track.top());
        const QRect after = horizontal
                                ? QRect(track.right() + 1, 0, whole.width() - track.right() - 1, whole.height())
                                : QRect(0, track.bottom() + 1, whole.width(), whole.height() - track.bottom() - 1);
        copy(picture, before, before.topLeft());
        copy(picture, after, after.topLeft());
    }
}

} // namespace pages
