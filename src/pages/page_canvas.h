#pragma once
// The sheet: one widget as large as the page canvas that paints the static drawing from the
// model in one pass and carries the input widgets and the help balloon as its children, so that
// scrolling moves it as a whole.

#include "pages/page_model.h"
#include "pages/twips.h"

#include <QHash>
#include <QWidget>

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
    QWidget *widgetFor(int element) const { return widgets_.value(element); }
    // The input widgets in keyboard order, the heading-style boxes outside it at the end.
    const QVector<QWidget *> &fieldWidgets() const { return ordered_; }
    Twips twips() const { return Twips::of(this); }

protected:
    void paintEvent(QPaintEvent *) override;
    // A label of the drawing with a tooltip of its own shows it under the pointer.
    bool event(QEvent *event) override;

private:
    void onChanged(int element, Property what);
    void placeWidget(int element);

    PageModel &model_;
    int canvas_ = -1;
    QHash<int, QWidget *> widgets_;
    QHash<int, FramePanel *> frames_;
    QVector<QWidget *> ordered_;
};

} // namespace pages
