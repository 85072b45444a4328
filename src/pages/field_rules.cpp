#include "pages/field_rules.h"

#include "pages/amount.h"
#include "pages/field.h"
#include "pages/field_checks.h"
#include "pages/field_flow.h"
#include "pages/field_formats.h"
#include "pages/help_balloon.h"
#include "pages/page_window.h"
#include "pages/settled_value.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>

#include <algorithm>

namespace pages {

namespace {
int programFocusDepth = 0;

// The local date, for the checks run as a field is left. Asking the system reads its time zone
// each time, once per Tab: the date is kept until the next midnight, and for a minute at most, so
// that a clock set by hand is followed too.
QDate today()
{
    static QDate date;
    static QDeadlineTimer until;
    if (!date.isValid() || until.hasExpired()) {
        const QDateTime now = QDateTime::currentDateTime();
        date = now.date();
        until.setRemainingTime(std::clamp<qint64>(now.msecsTo(date.addDays(1).startOfDay()), 0, 60 * 1000));
    }
    return date;
}
} // namespace

ProgramFocus::ProgramFocus()
{
    ++programFocusDepth;
}

ProgramFocus::~ProgramFocus()
{
    --programFocusDepth;
}

bool ProgramFocus::active()
{
    return programFocusDepth > 0;
}

FieldRules::FieldRules(PageWindow &page) : QObject(&page), page_(page) {}

void FieldRules::scrollStep(double fraction)
{
    QScrollBar *bar = page_.view()->vScroll();
    // With the whole page in view there is nothing to scroll: a hidden bar keeps an old
    // maximum, and moving the canvas by it would hide part of the page with no bar to bring it
    // back.
    if (bar->isHidden())
        return;
    bar->setValue(roundHalfEven16(fraction * bar->maximum()));
}

void FieldRules::onFocus(int element, bool byUser)
{
    if (page_.isClosing())
        return;
    const bool rulesRun = byUser && !ProgramFocus::active();
    const FieldBehaviour &b = page_.model().at(element).field;
    // The page's own step first: it may show more of the page than the field needs.
    if (rulesRun && b.scrollOnFocus)
        scrollStep(*b.scrollOnFocus);
    page_.bringIntoView(element);
    if (rulesRun && b.helpOnFocus)
        MostraCommento(page_.model(), element, page_.viewState());
}

void FieldRules::settleValue(int element)
{
    PageModel &m = page_.model();
    if (m.at(element).kind == ElementKind::TextBox)
        m.setText(element, settledValue(m.at(element)));
}

void FieldRules::settleEdited(int element)
{
    settleCount(page_.model(), element);
    settleValue(element);
}

void FieldRules::onLeave(int element)
{
    // A field loses the keyboard when the program hides its page (a switch of pages): that is
    // not the user leaving it, who finds it as it was, balloon included, on coming back.
    if (page_.isClosing() || ProgramFocus::active())
        return;
    PageModel &m = page_.model();
    const FieldBehaviour b = m.at(element).field;
    // Going from one box of a count to the other is not leaving the count.
    Field *now = fieldOf(QApplication::focusWidget());
    const std::optional<CountBoxes> count = countOf(m, element);
    const bool withinCount =
        count && now && now->widget()->parentWidget() == page_.canvas() && count->contains(now->element());
    if (!withinCount && settleCount(m, element))
        recheckAfterLeaving(m, count->units, today());
    settleValue(element);
    // On the value as it stays, an amount already formatted; a count half typed is checked
    // once it is left.
    if (!withinCount)
        recheckAfterLeaving(m, element, today());
    // The help is about the field being typed into: it goes with the keyboard.
    if (b.hideHelpOnLeave || balloonShows(m, element))
        hideBalloon(m);
    emit page_.fieldLeft(element);
    if (b.showOtherPageOnLeave)
        emit page_.otherPageRequested();
}

} // namespace pages
