#pragma once
// The sheet: one widget as large as the page canvas that carries the input widgets and the help
// balloon as its children, so that scrolling moves it as a whole. Its static drawing (labels,
// lines, rectangles, bands) is kept as a picture at the screen's pixel ratio: a paint only
// copies the part of it that is exposed (a caret blinking, a key typed, a strip scrolled into
// view), and a change the model announces draws again only the place of the element changed.

#include "pages/field.h"
#include "pages/field_flow.h"
#include "pages/page_model.h"
#include "pages/twips.h"

#include <QHash>
#include <QPixmap>
#include <QRegion>
#include <QSet>
#include <QWidget>

#include <memory>

namespace pages {

// A frame element (the help balloon) with the elements it contains.
class FramePanel : public QWidget {
    Q_OBJECT
public:
    FramePanel(PageModel &model, int frame, QWidget *parent);
    void place();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    PageModel &model_;
    int frame_;
};

class PageCanvas : public QWidget {
    Q_OBJECT
public:
    PageCanvas(PageModel &model, QWidget *parent);

    int canvasElement() const { return canvas_; }
    // The input widget of a field element, or nullptr.
    QWidget *widgetFor(int element) const
    {
        Field *field = fields_.value(element);
        return field ? field->widget() : nullptr;
    }
    Field *fieldFor(int element) const { return fields_.value(element); }
    // How the keyboard goes through the page's fields.
    FieldFlow *flow() const { return flow_; }
    // The input widgets in keyboard order, the heading-style boxes outside it at the end.
    const QVector<QWidget *> &fieldWidgets() const { return ordered_; }
    // The screen's twips at the zoom the sheet is shown at.
    Twips twips() const { return Twips::of(this).zoomed(zoom_); }
    double zoom() const { return zoom_; }
    // Shows the sheet at `zoom`: the canvas, its fields, their type and the balloon take the
    // new size, and the drawing is made again at it.
    void setZoom(double zoom);
    // A page as loaded, of the same definition, whose drawing every canvas showing such a page
    // shares: this canvas then draws of its own only where its page's drawing differs (a
    // cross, a band), so that a declaration of many sheets keeps one picture of the sheet, not
    // one per sheet. `reference` outlives the canvas.
    void shareArtOf(const PageModel *reference);
    // Draws the picture of the sheet over `area` (canvas pixels) ahead of its paint, as a
    // paint of that area would: a page about to be shown then only copies it.
    void prepareArt(const QRect &area);

protected:
    void paintEvent(QPaintEvent *) override;
    // A label of the drawing with a tooltip of its own shows it under the pointer; a change of
    // the system's colours draws the sheet again.
    bool event(QEvent *event) override;

private:
    void onChanged(int element, Property what);
    void placeWidget(int element);
    // Where an element leaves ink on the canvas, in widget pixels; with the canvas's twips
    // given, for a loop over the elements (asking the screen its resolution costs more than the
    // rest).
    QRect pixelsOf(const PageElement &e) const { return pixelsOf(e, twips()); }
    QRect pixelsOf(const PageElement &e, const Twips &t) const;
    // Draws this stale part of the picture again, from the model.
    void renderArt(const QRegion &area);
    // The picture of the sheet is kept by the canvases shown last only: a declaration of many
    // sheets would otherwise hold one whole-page picture per sheet ever shown.
    void keepArt();
    void dropArt();
    // The whole picture, after a change of what the drawing is made with (colours, type).
    void redrawAll();
    // The shared picture for this canvas's size, made empty when none exists yet.
    void takeSharedArt(const QSize &pixels, qreal ratio);
    // Where this page's drawing differs from the reference's, in widget pixels.
    void findDifferences();
    bool drawnHere(int element) const;
    // The part of the drawing this canvas paints itself over the shared picture.
    void paintOwn(QPainter &p, const QRegion &area);
    // Whether this canvas paints over the shared picture rather than keeping one of its own.
    bool drawsOverSharedArt() const;
    // The picture the canvas copies from, brought up to date over `area` first.
    const QPixmap &artOver(const QRegion &area);

    PageModel &model_;
    int canvas_ = -1;
    QPixmap art_;
    QRegion stale_; // what of the picture no longer shows the model, in widget pixels
    struct SharedArt {
        QPixmap pixmap;
        QRegion stale;
    };
    const PageModel *reference_ = nullptr;
    std::shared_ptr<SharedArt> shared_;
    QRegion differs_;
    FieldFlow *flow_ = nullptr;
    QHash<int, Field *> fields_;
    QHash<int, FramePanel *> frames_;
    QSet<int> unplaced_; // frames changed during a focus move, placed as it ends
    QVector<QWidget *> ordered_;
    double zoom_ = 1;
};

// The zoom of the sheet a field lies on; 1 for a widget off any sheet.
double zoomOf(const QWidget *onCanvas);

} // namespace pages
