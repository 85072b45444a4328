#pragma once
// A declaration page: a child window of the main frame showing the sheet's canvas with two
// scroll bars and a corner button, following the size rules whenever its size or state changes.

#include "pages/field_rules.h"
#include "pages/help_balloon.h"
#include "pages/page_canvas.h"
#include "pages/size_rules.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <memory>

namespace pages {

// The inside of the page window: the canvas, moved as one widget, with the bars and the corner
// along two edges. The canvas is seen through a viewport that leaves out the strips of the bars
// shown, so that nothing lies over it and a scroll step moves what is on screen as it is and
// draws only the strip that comes into view.
class PageView : public QWidget {
    Q_OBJECT
public:
    PageView(PageModel &model, QWidget *parent);

    PageCanvas *canvas() const { return canvas_; }
    QWidget *viewport() const { return viewport_; }
    QScrollBar *vScroll() const { return vScroll_; }
    QScrollBar *hScroll() const { return hScroll_; }

    // The sheet shown at `zoom` (1 is its real size): the bars' ranges follow, and what was at
    // the top left of the view stays there.
    void setZoom(double zoom);
    double zoom() const { return canvas_->zoom(); }
    // The zoom at which the sheet's whole width fits the view as it is now.
    double zoomToFitWidth() const;
    // While the pages fit their width, the page on screen asks for the zoom its view needs.
    void fitWidthIfAsked();

    // Places the canvas so that the bars' values are honoured.
    void MoveCanvas();
    // Steps 4 to 9 of the size rules, for the current inner size.
    void layOut();
    // The inner size in twips.
    double innerWidth() const;
    double innerHeight() const;

    // The wheel anywhere on the page, fields and lists included, scrolls the page: the
    // desktop's lines per notch of the vertical bar, of the horizontal bar with Shift; with Ctrl
    // it zooms every page a step per notch. Nothing on the page changes its value for a turn of
    // the wheel.
    void scrollByWheel(const QWheelEvent *e);

protected:
    void resizeEvent(QResizeEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
    // Page Up and Page Down, from any field, scroll by the large step; the field keeps the
    // keyboard.
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    PageModel &model_;
    QPoint wheelRest_; // turns of a fine-grained wheel short of a notch, kept for the next
    int zoomRest_ = 0; // the same, for the zoom
    QWidget *viewport_;
    PageCanvas *canvas_;
    QScrollBar *vScroll_;
    QScrollBar *hScroll_;
    QPushButton *filler_;
};

class PageWindow : public QMdiSubWindow {
    Q_OBJECT
public:
    // A window showing `model`, which outlives it: the declaration keeps its pages, and a
    // window shows one of them while it is open.
    explicit PageWindow(PageModel &model, QWidget *parent = nullptr);
    // A window with a model of its own, fresh from `definition`, or `owned`.
    explicit PageWindow(const PageDefinition &definition, QWidget *parent = nullptr);
    PageWindow(std::unique_ptr<PageModel> owned, QWidget *parent);
    ~PageWindow() override;

    PageModel &model() const { return *model_; }
    PageView *view() const { return view_; }
    PageCanvas *canvas() const { return view_->canvas(); }

    // The size rules of the page window (all steps).
    void applySizeRules();
    // Width and height of the page window in twips (the visible area, bars included).
    double windowWidth() const;
    double windowHeight() const;

    // Done ahead, while the page is hidden, of what its first showing at `inner` pixels (the
    // size of the area it fills) would do: its widgets polished and the part of the sheet that
    // comes into view drawn, so that the switch to it only shows it.
    void prepareToShow(const QSize &inner);
    // Gives the keyboard focus to the field that last had it on this page, or to the first field.
    void restoreFieldFocus();
    // The field being edited on this page, the one it gives the focus back to, gets its value
    // settled as leaving it would (before a print, so that paper never shows an amount as
    // typed); the focus stays where it is.
    void settleEditedField();
    // The page shows a declaration that may only be read: every field still walked, read and
    // copied from, none typed in or picked from (Field::setReadOnly).
    void setReadOnly(bool readOnly);

    // Whether field `element` is a property's value (box 12), which "Calcola valore…" works out.
    bool isValueBox(int element) const;
    // "Calcola valore…" for the value box `element`: asks what it is worked out from, then puts
    // the value in the box as typing it would. False when nothing was put there.
    bool calculateValue(int element);
    // The window's commands that act on the field with the keyboard, offered in a field's own
    // menu as well.
    void setFieldCommands(const QList<QAction *> &commands) { fieldCommands_ = commands; }
    const QList<QAction *> &fieldCommands() const { return fieldCommands_; }

    // Scrolls the page, as little as it takes, until the whole field `element` and a line of
    // the page around it are in view.
    void bringIntoView(int element);
    // The view as the help balloon is placed against: the part of the sheet in view, the field
    // the keyboard just left, whether balloons are wanted.
    ViewState viewState() const;
    // Set once the window is being taken down: its fields' rules no longer run.
    bool isClosing() const { return closing_; }

signals:
    // A field's leave rule asks for the other page to be shown.
    void otherPageRequested();
    // The user left field `element`, its leave rules and checks run.
    void fieldLeft(int element);
    // A line to tell the user in passing, for the status bar (why a box takes no key).
    void statusMessage(const QString &text);

protected:
    void resizeEvent(QResizeEvent *) override;
    void changeEvent(QEvent *) override;
    // A page window is never closed on its own.
    void closeEvent(QCloseEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    // After a change of zoom the balloon of the field with the keyboard may lie out of view:
    // it is placed again against the new view.
    void keepBalloonInView();

    std::unique_ptr<PageModel> owned_;
    PageModel *model_;
    PageView *view_;
    FieldRules *rules_;
    QPointer<QWidget> lastField_;
    // The field that had the keyboard before the one that has it now.
    QPointer<QWidget> leftField_;
    // The state as last announced. While the multi-document area resizes a maximised window it
    // drops the maximised flag for the duration of the resize, which is not a restore.
    Qt::WindowStates state_;
    bool closing_ = false;
    QList<QAction *> fieldCommands_;
};

} // namespace pages
