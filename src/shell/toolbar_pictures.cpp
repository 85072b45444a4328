/*
 * Draws the toolbar's pictures in code, each on a small transparent pixmap that picture() makes
 * and hands to one drawing function. The functions share the painter and leave their pen, brush
 * and transform set, which does no harm since each picture gets a new painter. Three of the
 * pictures start from blankSheet and paint their mark on top. The program's own icon is instead
 * read from an SVG resource.
 */
#include "shell/toolbar_pictures.h"

#include "installation.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace shell {

namespace {

// The side of the square pixmap; the coordinates in the drawing functions are fixed numbers for 32
// and do not follow a change made here.
constexpr int kSide = 32;

void arrow(QPainter &p, bool left)
{
    QPainterPath path;
    // Drawn pointing right, mirrored for the left arrow.
    path.moveTo(4, 12);
    path.lineTo(16, 12);
    path.lineTo(16, 4);
    path.lineTo(28, 16);
    path.lineTo(16, 28);
    path.lineTo(16, 20);
    path.lineTo(4, 20);
    path.closeSubpath();
    if (left) {
        // Together these map x to 32 - x: the tip at 28 lands on 4 and the tail at 4 on 28.
        p.translate(kSide, 0);
        p.scale(-1, 1);
    }
    p.setPen(QPen(QColor(0, 70, 120), 1.5));
    p.setBrush(QColor(0, 163, 209));
    p.drawPath(path);
}

void printer(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10)); // paper going in
    p.setBrush(QColor(150, 150, 150));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2); // body
    // Drawn after the body, which ends at y 23, so the sheet from 19 to 29 covers its lower edge
    // and seems to come out of it.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10)); // paper coming out
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.setBrush(QColor(60, 200, 60));
    p.drawEllipse(QPointF(25, 15.5), 1.3, 1.3);
}

void blankSheet(QPainter &p)
{
    QPainterPath path;
    path.moveTo(7, 3);
    path.lineTo(20, 3);
    path.lineTo(26, 9);
    path.lineTo(26, 29);
    path.lineTo(7, 29);
    path.closeSubpath();
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(path);
    // The folded corner: its slanted side is the cut from (20, 3) to (26, 9) in the outline above.
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
}

// A sheet with a red band across it, lettered "PDF".
void pdfSheet(QPainter &p)
{
    blankSheet(p);
    // Starts at x 3, left of the sheet's edge at 7, so the band sticks out on that side.
    const QRectF band(3, 15, 22, 10);
    p.setPen(QPen(QColor(140, 20, 20), 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawRoundedRect(band, 1.5, 1.5);
    QFont type = p.font();
    type.setBold(true);
    // Set in pixels, not points, so the letters fit the band's height of 10 whatever the screen's
    // resolution.
    type.setPixelSize(8);
    p.setFont(type);
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, QStringLiteral("PDF"));
}

// A sheet with a green plus at its corner: one more model.
void addSheet(QPainter &p)
{
    blankSheet(p);
    p.setPen(QPen(QColor(20, 110, 20), 1));
    p.setBrush(QColor(40, 170, 40));
    // Reaches x 30 and y 31, still inside the pixmap.
    p.drawEllipse(QPointF(22, 23), 8, 8);
    // Flat caps end the strokes exactly at their points, 5 from the centre, leaving a green rim of
    // 3.
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(22, 18), QPointF(22, 28));
    p.drawLine(QPointF(17, 23), QPointF(27, 23));
}

// A sheet with a check mark across it: the declaration looked over.
void checkedSheet(QPainter &p)
{
    blankSheet(p);
    p.setPen(QPen(QColor(20, 130, 40), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(10, 17), QPointF(15, 23), QPointF(25, 11)}));
}

// A filing cabinet of two drawers: the office's archive.
void cabinet(QPainter &p)
{
    p.setPen(QPen(QColor(90, 60, 30), 1.2));
    p.setBrush(QColor(196, 150, 96));
    p.drawRoundedRect(QRectF(7.5, 4.5, 17, 24), 1.5, 1.5);
    // The two drawers leave a margin of 2 at either side of the case and a gap of 2 between them.
    p.setBrush(QColor(222, 184, 135));
    p.drawRect(QRectF(9.5, 7, 13, 9));
    p.drawRect(QRectF(9.5, 18, 13, 8.5));
    p.setPen(QPen(QColor(60, 40, 20), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 11.5), QPointF(18, 11.5));
    p.drawLine(QPointF(14, 22), QPointF(18, 22));
}

} // namespace

QIcon picture(Picture which)
{
    QPixmap pm(kSide, kSide);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A value without a case here would give an empty, transparent icon.
    switch (which) {
    case Picture::ArrowLeft:
        arrow(p, true);
        break;
    case Picture::ArrowRight:
        arrow(p, false);
        break;
    case Picture::Printer:
        printer(p);
        break;
    case Picture::BlankSheet:
        blankSheet(p);
        break;
    case Picture::Pdf:
        pdfSheet(p);
        break;
    case Picture::AddSheet:
        addSheet(p);
        break;
    case Picture::CheckedSheet:
        checkedSheet(p);
        break;
    case Picture::Cabinet:
        cabinet(p);
        break;
    }
    return QIcon(pm);
}

QIcon programIcon()
{
    // The picture the desktop shows for the program, read by Qt's SVG icon engine.
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(installation::ApplicationId));
}

} // namespace shell
