/*
 * Compares order numbers through a normalised key, so that different spellings of one number meet.
 * The list check takes two passes, one counting the keys and one giving each entry its result,
 * because the first of two equal entries can be recognised only once the whole list has been
 * counted.
 */
#include "checks/order_numbers.h"

#include "checks/formula.h"

#include <QHash>

namespace checks {

namespace {

// The number as compared: spaces and leading zeros of a number dropped, so that "01" and "1"
// meet; a text that is not a number is compared as typed.
QString comparable(const QString &text)
{
    QString number = text.trimmed();
    bool digitsOnly = !number.isEmpty();
    for (const QChar c : number)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    // Works on the text, so a long number cannot overflow. The last digit is kept: "000" becomes
    // "0", not an empty key that would pass for an unfilled box.
    if (digitsOnly)
        while (number.size() > 1 && number.startsWith(u'0'))
            number.remove(0, 1);
    return number;
}

} // namespace

std::vector<Problem> checkOrderNumbers(const QStringList &orderNumbers)
{
    QHash<QString, int> seen;
    for (const QString &number : orderNumbers)
        if (const QString key = comparable(number); !key.isEmpty())
            ++seen[key];
    std::vector<Problem> problems;
    problems.reserve(std::size_t(orderNumbers.size()));
    // For "1", "01" and "2" the key "1" has counted two and "2" one, so the first two entries are
    // repeated and the third goes on to the formula check.
    for (const QString &number : orderNumbers) {
        const QString key = comparable(number);
        if (!key.isEmpty() && seen.value(key) > 1)
            problems.push_back(QStringLiteral("numero d'ordine ripetuto"));
        else
            problems.push_back(checkNotFormula(number));
    }
    return problems;
}

Problem checkCoOwnerOrderNumber(const QString &number, const QStringList &orderNumbers)
{
    const QString key = comparable(number);
    if (key.isEmpty())
        return std::nullopt;
    for (const QString &described : orderNumbers)
        if (comparable(described) == key)
            return std::nullopt;
    return QStringLiteral("nessun immobile con numero d'ordine %1").arg(number.trimmed());
}

} // namespace checks
