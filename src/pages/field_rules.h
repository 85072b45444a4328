#pragma once
// The generic interpreter of a page's field table: what each field does when it gains and loses
// the focus, read from its row (scroll step, help balloon, hide help, amount, cap, page switch,
// checks).

#include <QObject>
#include <QString>

namespace pages {

class PageWindow;
struct PageElement;

// While one of these exists the program is placing the focus (creating, switching or clearing
// pages): a field it lands in is not being entered by the user, so it neither scrolls its page
// nor shows its help. Leaving a field still runs that field's leave rules.
class ProgramFocus {
public:
    ProgramFocus();
    ~ProgramFocus();
    ProgramFocus(const ProgramFocus &) = delete;
    ProgramFocus &operator=(const ProgramFocus &) = delete;
    static bool active();
};

class FieldRules : public QObject {
    Q_OBJECT
public:
    explicit FieldRules(PageWindow &page);

    // The keyboard came into a field: it is brought into view, and when the user brought it
    // there the field's focus rules run (its scroll step, its help).
    void onFocus(int element, bool byUser);
    void onLeave(int element);
    // What leaving a field does to its value (an amount formatted, a share capped), without
    // the rest: the balloon and the focus stay as they are.
    void settleValue(int element);
    // The field being typed into settled as leaving it for another part of the page would: its
    // value, and a count of months left with only its tens.
    void settleEdited(int element);
    // Scrolls the page to `fraction` of its vertical range (rounded half to even).
    void scrollStep(double fraction);

private:
    PageWindow &page_;
};

} // namespace pages
