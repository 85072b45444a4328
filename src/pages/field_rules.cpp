#include "pages/field_rules.h"

#include "pages/amount.h"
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

void FieldRules::onLeave(int element)
{
    if (page_.isClosing())
        return;
    PageModel &m = page_.model();
    const PageElement &e = m.at(element);
    const FieldBehaviour b = e.field;
    if (b.formatAmountOnLeave)
        m.setText(element, FormattaImporto(e.text));
    if (b.capPercentOnLeave)
        m.setText(element, capPercent(e.text));
    if (b.hideHelpOnLeave)
        hideBalloon(m);
    if (b.showOtherPageOnLeave)
        emit page_.otherPageRequested();
}

} // namespace pages
