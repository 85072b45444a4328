/*
 * Reports what is absent, not what is malformed: a box counts as missing when nothing is left
 * after trimming. Where only a person owes the box, the length of the tax code decides whether its
 * absence matters. The checks keep no state and can run in any order.
 */
#include "checks/essentials.h"

#include "checks/tax_code.h"

namespace checks {

namespace {

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

// Only the length after normalising counts, so a mistyped code of sixteen characters already makes
// the person's boxes required.
bool isPersonsCode(const QString &taxCode)
{
    return normalisedTaxCode(taxCode).size() == 16;
}

Problem checkRequired(const QString &box)
{
    if (isBlank(box))
        return QStringLiteral("manca: è obbligatorio");
    return std::nullopt;
}

Problem checkRequiredForPerson(const QString &box, const QString &taxCode)
{
    if (isBlank(box) && isPersonsCode(taxCode))
        return QStringLiteral("manca: è obbligatorio per una persona fisica");
    return std::nullopt;
}

Problem checkBirthDateGiven(const QString &day, const QString &month, const QString &year, const QString &taxCode)
{
    if (isBlank(day) && isBlank(month) && isBlank(year) && isPersonsCode(taxCode))
        return QStringLiteral("manca la data di nascita, obbligatoria per una persona fisica");
    return std::nullopt;
}

Problem checkSheetDated(const QString &date, bool describesProperty)
{
    if (describesProperty && isBlank(date))
        return QStringLiteral("manca la data della dichiarazione");
    return std::nullopt;
}

} // namespace checks
