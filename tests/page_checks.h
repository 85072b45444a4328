#pragma once
// What the definition tests check of a page: its field table's columns spelled as the table
// spells them, where an element lies, where a label's caption leaves ink when the page draws
// it, and whether that ink stays inside a box.

#include "pages/page_model.h"
#include "pages/twips.h"
#include "pages/typefaces.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace support {

// The focus and leave columns, spelled as the field table spells them.
inline QString focusRule(const pages::FieldBehaviour &f)
{
    QStringList parts;
    if (f.scrollOnFocus)
        parts << QStringLiteral("scroll %1").arg(*f.scrollOnFocus);
    if (f.helpOnFocus)
        parts << QStringLiteral("help");
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u"; ");
}

inline QString leaveRule(const pages::FieldBehaviour &f)
{
    QStringList parts;
    if (f.hideHelpOnLeave)
        parts << QStringLiteral("hide help");
    for (const pages::LeaveFormat &format : f.formats)
        parts << (format.name == u"cap" ? QStringLiteral("cap %1").arg(format.parameter) : format.name);
    if (f.showOtherPageOnLeave)
        parts << QStringLiteral("show other page");
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u"; ");
}

inline QString inputRule(const pages::FieldBehaviour &f)
{
    if (!f.filtered)
        return QStringLiteral("none");
    return QString(f.flags.digits ? u'D' : u'-') + (f.flags.all ? u'A' : u'-') + (f.flags.upper ? u'U' : u'-')
           + (f.flags.enterMovesOn ? u'E' : u'-');
}

inline QRectF rectOf(const pages::PageElement &e)
{
    return QRectF(e.left, e.top, e.width, e.height);
}

// The elements of the sheet itself: on the canvas, not in the balloon.
inline QVector<const pages::PageElement *> onCanvas(const pages::PageModel &page, pages::ElementKind kind)
{
    int canvas = -1;
    for (int i = 0; i < page.size(); ++i)
        if (page.at(i).kind == pages::ElementKind::PictureBox)
            canvas = i;
    QVector<const pages::PageElement *> out;
    for (const pages::PageElement &e : page.elements())
        if (e.parent == canvas && e.kind == kind)
            out.append(&e);
    return out;
}

// Where a label's caption leaves ink, in canvas twips, when drawn as the page draws it (words
// wrapped within the label's width, from its top) at 96 dpi, but without the clip that would
// hide an overflow.
inline QRectF inkOf(const pages::PageElement &e)
{
    const pages::Twips t{96, 96};
    const QRectF box = t.toPx(QRectF(0, 0, e.width, e.height));
    const int margin = int(std::max(box.width(), box.height())) + 20;
    QImage image(int(box.width()) + 2 * margin, int(box.height()) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(pages::fontFor(e.font));
    p.setPen(Qt::black);
    const int align = e.alignment == pages::AlignRight    ? Qt::AlignRight
                      : e.alignment == pages::AlignCenter ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
    p.drawText(box.translated(margin, margin), Qt::TextWordWrap | Qt::TextDontClip | Qt::AlignTop | align, e.caption);
    p.end();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Half-covered pixels and more: the faint edge of an antialiased stroke is no overflow.
            if (qAlpha(row[x]) >= 128) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (right < 0)
        return {};
    return QRectF(e.left + t.fromPxX(left - margin), e.top + t.fromPxY(top - margin), t.fromPxX(right - left),
                  t.fromPxY(bottom - top));
}

// Ink lies inside a box when it reaches no pixel beyond those the box covers on the canvas.
inline bool inkInside(const QRectF &ink, const QRectF &box)
{
    const double px = 15;
    return ink.left() >= std::floor(box.left() / px) * px && ink.top() >= std::floor(box.top() / px) * px
           && ink.right() <= std::ceil(box.right() / px) * px && ink.bottom() <= std::ceil(box.bottom() / px) * px;
}

// "'caption': ink L,T WxH in the label L,T WxH", for a failure message.
inline QByteArray describeInk(const pages::PageElement &e, const QRectF &ink)
{
    return QStringLiteral("'%1': ink %2,%3 %4x%5 in the label %6,%7 %8x%9")
        .arg(e.caption)
        .arg(ink.left())
        .arg(ink.top())
        .arg(ink.width())
        .arg(ink.height())
        .arg(e.left)
        .arg(e.top)
        .arg(e.width)
        .arg(e.height)
        .toUtf8();
}

} // namespace support
