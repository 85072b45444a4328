#include "pages/field_rules.h"

#include "pages/amount.h"
#include "pages/field_checks.h"
#include "pages/help_balloon.h"
#include "pages/page_window.h"

namespace pages {

namespace {
int programFocusDepth = 0;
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

void FieldRules::onFocus(int element)
{
    if (page_.isClosing() || ProgramFocus::active())
        return;
    const FieldBehaviour &b = page_.model().at(element).field;
    if (b.scrollOnFocus)
        scrollStep(*b.scrollOnFocus);
    if (b.helpOnFocus)
        MostraCommento(page_.model(), element, page_.viewState());
}

QString settledValue(const PageElement &e)
{
    QString text = e.text;
    if (e.field.formatAmountOnLeave)
        text = FormattaImporto(text);
    if (e.field.capPercentOnLeave)
        text = capPercent(text);
    return text;
}

void FieldRules::settleValue(int element)
{
    PageModel &m = page_.model();
    if (m.at(element).kind == ElementKind::TextBox)
        m.setText(element, settledValue(m.at(element)));
}

void FieldRules::onLeave(int element)
{
    // A field loses the keyboard when the program hides its page (a switch of pages): that is
    // not the user leaving it, who finds it as it was, balloon included, on coming back.
    if (page_.isClosing() || ProgramFocus::active())
        return;
    const FieldBehaviour b = page_.model().at(element).field;
    settleValue(element);
    // On the value as it stays, an amount already formatted.
    recheckAfterLeaving(page_.model(), element, QDate::currentDate());
    if (b.hideHelpOnLeave)
        hideBalloon(page_.model());
    if (b.showOtherPageOnLeave)
        emit page_.otherPageRequested();
}

} // namespace pages
