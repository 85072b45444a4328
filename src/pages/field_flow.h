#pragma once
// How the keyboard goes through the fields of one page: where it arrives and where it leaves, and
// the rows of small boxes that split one value (the day, month and year of a date, the tens and
// units of a count of months, a two-letter province, an order number). Such a box moves on by
// itself once it is full, and Backspace in it empty goes back, so that a row types as one
// field. Clerks press Tab after every box all the same: a Tab or Enter that comes as the very
// next key after a box moved on by itself is that same move, already made, and does nothing.
// Both habits fill the same boxes.
//
// A count of months is two boxes of one digit, tens and units, and takes the same keys as any
// row: "1" moves on to the units box, and a Tab right after that move does nothing there too.
// No count runs to twenty months, so a digit from 2 to 9 typed in the tens box is the whole
// count: it goes to the units box at once and the keyboard moves past the count, which is a move
// by itself like any other (the Tab after it does nothing). Left with only its tens box filled
// ("1" Tab Tab), the digit is the count itself and goes to the units box. So "12", "1" Tab "2"
// Tab, "6", "6" Tab, "0" Tab "6" Tab and "06" all fill the count they mean, and nothing else.
//
// A character typed over a selected full box is that box typed again, even when it is the
// character the box held: the box moves on, so a correction typed box by box lands box by box.

#include "pages/page_model.h"

#include <QObject>
#include <QPointer>

#include <optional>

class QFocusEvent;
class QWidget;

namespace pages {

class Field;

// The two boxes of a count of months, as the page's rules pair them.
struct CountBoxes {
    int tens = -1, units = -1;
    bool contains(int element) const { return element == tens || element == units; }
};

// The count `element` is one of the boxes of; nothing for any other field.
std::optional<CountBoxes> countOf(const PageModel &m, int element);
// A count left with a digit in its tens box and nothing in its units box: the digit goes to
// the units box. True when it moved.
bool settleCount(PageModel &m, int element);

// Whether losing the focus this way is leaving the field. A list opening its own popup, or the
// whole window losing the focus to another window, is not.
bool isLeaving(const QFocusEvent *e);
// Whether gaining the focus this way is the user entering the field (Tab, Enter, a click). The
// program putting the focus back where it was (start-up, clearing, a page shown again, a
// window re-activated) is not, so it neither scrolls the page nor shows help.
bool isEntering(const QFocusEvent *e);

class FieldFlow : public QObject {
    Q_OBJECT
public:
    explicit FieldFlow(PageModel &model, QObject *parent = nullptr);

    // Watches a field's keys, for the Tab that follows a box moving on by itself.
    void watch(Field &field);

    // From the fields: the keyboard came into one, or went out of it.
    void focusIn(Field &field, const QFocusEvent *e);
    void focusOut(Field &field, const QFocusEvent *e);
    // A box of a row was filled by typing: the keyboard moves on to the next field now, as a Tab
    // would, so that the next key already on its way lands there.
    void filled(Field &field);
    // Backspace in a box of a row with nothing in it: back to the box before, as Shift+Tab
    // would. False when the field is no such box.
    bool backFrom(Field &field);
    // A key that would change a field the rules lock: the field refuses it, and the window is
    // told once while the keyboard stays in the field.
    void refused(Field &field);

    // A box of one or two characters in the keyboard order: one of a row.
    static bool isRowBox(const PageElement &e);

    // Between the keyboard leaving a field of the page and arriving where it goes (one focus
    // move, Tab or click): what the leaving undoes and the arriving does again, the balloon
    // above all, need only be shown as it ends.
    bool moving() const { return moving_; }

signals:
    // The keyboard came into field `element`; `byUser` when the user brought it (Tab, Enter, a
    // click), not the program putting it back (a page shown again, a window activated).
    void focused(int element, bool byUser);
    // The user left field `element` (not the program hiding its page, nor its own list opening).
    void left(int element);
    // A focus move that began by leaving a field of the page has ended.
    void moved();
    // A key was refused by field `element`, which the rules lock.
    void lockedKey(int element);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    PageModel &model_;
    // The field a box just moved on to, until the next key.
    QPointer<QWidget> movedTo_;
    // The locked field that has said why it takes no key, until the keyboard next comes in.
    QPointer<QWidget> told_;
    bool moving_ = false;
};

} // namespace pages
