#pragma once
// The declaration's pages in the window's multi-document area, one shown at a time, maximised
// and without a frame of its own. A page's window is made when first needed and kept — its
// scroll position and last field with it — until its page leaves the declaration; the windows
// of the pages next to the one shown are made, hidden, and drawn once it is on screen, so that
// F1 and F2 only show a page.

#include "declaration/document.h"
#include "pages/page_window.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>

#include <vector>

namespace shell {

// The name of the page shown ("Retro 2 di 3"), for the status bar: as wide as the longest name a
// page can have, so that a page switch changes the text alone, not the layout around it.
QLabel *shownPageLabel(QWidget *parent);

class PageFrame : public QMdiArea {
    Q_OBJECT
public:
    PageFrame(declaration::Document &document, QWidget *parent);
    // The windows go before the pages they show.
    ~PageFrame() override;

    // The window of the page at `index`, made when it has none.
    pages::PageWindow *pageWindow(int index);
    // The page currently shown, or nullptr.
    pages::PageWindow *visiblePage() const;
    // The position of the page shown in the declaration.
    int shownPage() const { return shown_; }
    // Shows the page at `index`, maximised, with the focus in its last field; the windows of
    // the pages before and after it are made, hidden, once it is on screen.
    void showPage(int index);
    // Shows the sheet at `index`, just added, with the keyboard in its first field.
    void showNewSheet(int index);
    // Shows the page at `index` with the keyboard in its field `element`, all of it selected.
    void showField(int index, int element);
    // Whether the field with the keyboard is the value box of the page shown, which "Calcola
    // valore…" works out from the rent.
    bool valueBoxFocused() const;
    // "Calcola valore…" for the field with the keyboard, on the page shown.
    void calculateFocusedValue();
    // Makes the windows of the pages next to the one shown, ready to be shown, once `shown` has
    // been painted.
    void prepareNeighbours(pages::PageWindow *shown);
    // The field being edited on each open page settled as leaving it would, the focus left
    // where it is.
    void settleEditedFields();
    // The fields of every page follow whether the declaration may only be read.
    void applyReadOnly();
    // The commands a page's fields offer in their menus.
    void setFieldCommands(const QList<QAction *> &commands) { fieldCommands_ = commands; }
    // The program is ending: nothing is shown or made ready any more.
    void stop() { ending_ = true; }

signals:
    // A page was shown.
    void pageShown();
    // The page shown asks for the next one (its last field left forward).
    void otherPageRequested();
    void fieldLeft(const pages::PageModel *page, int element);
    void statusMessage(const QString &text);

private:
    // The windows follow the declaration's pages as they come and go.
    void connectPages();
    // The sheet shown drawn whole, and the windows of the pages next to it made and ready.
    void prepareAround();

    declaration::Document &document_;
    // One slot per page of the declaration, empty while the page has no window.
    std::vector<QPointer<pages::PageWindow>> windows_;
    int shown_ = 0;
    QPointer<QObject> preparing_; // the wait for the paint of the page shown, while it lasts
    QList<QAction *> fieldCommands_;
    bool ending_ = false;
};

} // namespace shell
