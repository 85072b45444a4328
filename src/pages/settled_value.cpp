#include "pages/settled_value.h"

#include "pages/amount.h"

namespace pages {

QString settledValue(const PageElement &e)
{
    QString text = e.text;
    if (e.field.formatAmountOnLeave)
        text = FormattaImporto(text);
    if (e.field.capPercentOnLeave)
        text = capPercent(text);
    if (e.field.formatDateOnLeave)
        text = dateFromDigits(text);
    return text;
}

} // namespace pages
