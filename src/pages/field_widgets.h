#pragma once
// The input widgets laid over the boxes of a page, one for each field element and bound both
// ways to it: what the user types or picks goes into the model, and what a rule sets in the
// model shows in the widget. Each is a Field (field.h); nothing outside this file and the
// factory needs to know which kind it is.

#include "pages/field.h"
#include "pages/field_flow.h"
#include "pages/page_model.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

namespace pages {

class FieldLineEdit final : public QLineEdit, public Field {
    Q_OBJECT
public:
    FieldLineEdit(PageModel &model, int element, FieldFlow &flow, QWidget *parent);
    QWidget *widget() override { return this; }
    void sync(Property what) override;
    void selectAll() override { QLineEdit::selectAll(); }
    bool locked() const override;
    void setReadOnly(bool readOnly) override;
    // Text put in by any way but typing passes the field's filter as typed text would.
    void pasteFiltered(const QString &text);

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
    // A borderless box with the keyboard shows nothing but its caret: while it has it, its
    // background takes a light shade of the desktop's highlight colour. Only the widget's
    // drawing changes, never the model, so paper and PDF never show it.
    void initStyleOption(QStyleOptionFrame *option) const override;

private:
    // A typed character as the field takes it, moving on from a box of a row it fills.
    void typeIn(QKeyEvent *e);
    // Read-only while the window shows a declaration it may not change or the rules lock it.
    void applyLock();

    PageModel &model_;
    FieldFlow &flow_;
    bool changeable_ = true;
    bool marked_ = false; // drawn as the field with the keyboard
    mutable QPalette tinted_;
    mutable qint64 tintedFrom_ = -1; // the palette tinted_ was made from
};

class FieldComboBox : public QComboBox, public Field {
    Q_OBJECT
public:
    FieldComboBox(PageModel &model, int element, FieldFlow &flow, QWidget *parent);
    QWidget *widget() override { return this; }
    void sync(Property what) override;
    // A list's choice is replaced by picking, not by typing over it.
    void selectAll() override {}
    bool locked() const override;
    void setReadOnly(bool readOnly) override;
    // Picks the next item that starts with `c`, as typing a letter into a list does.
    void pickByLetter(QChar c);
    void showPopup() override;

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // A turn of the wheel over a list is the page's to scroll, never a pick.
    void wheelEvent(QWheelEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    // A locked list is drawn as a disabled one.
    void initStyleOption(QStyleOptionComboBox *option) const override;

private:
    PageModel &model_;
    FieldFlow &flow_;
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

} // namespace pages
