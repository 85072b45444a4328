#pragma once
// The input widgets laid over the boxes of a page, one for each field element and bound both
// ways to it: what the user types or picks goes into the model, and what a rule sets in the
// model shows in the widget.

#include "pages/page_model.h"

#include <QComboBox>
#include <QLineEdit>

namespace pages {

class FieldLineEdit : public QLineEdit {
    Q_OBJECT
public:
    FieldLineEdit(PageModel &model, int element, QWidget *parent);
    int element() const { return element_; }
    // Takes over what the model changed of the field's element.
    void sync(Property what);
    // Text put in by any way but typing passes the field's filter as typed text would.
    void pasteFiltered(const QString &text);

signals:
    void focusEntered(int element);
    void focusLeft(int element);

protected:
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // A typed character as the field takes it, moving on from a split box it fills.
    void typeIn(QKeyEvent *e);
    // To the next field in the keyboard order, or back to the one before.
    void moveFocus(bool next);

    PageModel &model_;
    int element_;
};

class FieldComboBox : public QComboBox {
    Q_OBJECT
public:
    FieldComboBox(PageModel &model, int element, QWidget *parent);
    int element() const { return element_; }
    // Takes over what the model changed of the field's element.
    void sync(Property what);
    // Picks the next item that starts with `c`, as typing a letter into a list does.
    void pickByLetter(QChar c);
    void showPopup() override;

signals:
    void focusEntered(int element);
    void focusLeft(int element);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // A turn of the wheel over a list is the page's to scroll, never a pick.
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    PageModel &model_;
    int element_;
    int changedTo_ = -2; // the choice the user just changed to, until its activation comes
};

// A field whose checks found a problem is underlined in red, at any zoom, and its tooltip says
// the problem after the field's caption. Only the widget shows it: paper and PDF are drawn from
// the model's elements, of which the problem is no part.
void showProblem(QWidget *field, const PageElement &e, const checks::Problem &problem);
void underlineProblem(QWidget *field);

// Page Up and Page Down scroll the page, from a field too: the field passes them on.
bool scrollsThePage(const QKeyEvent *e);

// A key held with Alt that carries a character: a menu's shortcut, or one no menu has. A field
// passes it on without typing it (a small letter, past the filter, once), or picking by it.
bool altLetter(const QKeyEvent *e);

// Whether losing the focus this way is leaving the field. A list opening its own popup, or the
// whole window losing the focus to another window, is not.
bool isLeaving(const QFocusEvent *e);
// Whether gaining the focus this way is the user entering the field (Tab, Enter, a click). The
// program putting the focus back where it was (start-up, clearing, a page shown again, a
// window re-activated) is not, so it neither scrolls the page nor shows help.
bool isEntering(const QFocusEvent *e);

} // namespace pages
