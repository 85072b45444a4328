/*
 * Reads typed dates in two stages: digit helpers turn the parts into numbers, then QDate decides
 * whether they form a real day. Both date checks use the same readers for day, month and year, so
 * a two-digit year means the same in either. Blank input ends early without a problem, and
 * otherwise the first failure met is the one reported.
 */
#include "checks/dates.h"

#include <QRegularExpression>

namespace checks {

// The limit of four digits keeps the result between 0 and 9999, so the sum below cannot overflow.
// Signs and inner spaces are refused, while leading zeros are accepted: "007" gives 7.
std::optional<int> digitsValue(const QString &text)
{
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    int value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

namespace {

// One or two digits of a day or month.
std::optional<int> dayOrMonthOf(const QString &text)
{
    // The length is tested here because digitsValue alone would read "012" as 12.
    return text.size() <= 2 ? digitsValue(text) : std::nullopt;
}

QString dateNotReadable()
{
    return QStringLiteral("data non valida");
}

QString dateNotExisting()
{
    return QStringLiteral("data inesistente");
}

} // namespace

std::optional<int> yearOf(const QString &text, const QDate &today)
{
    if (text.size() != 2 && text.size() != 4)
        return std::nullopt;
    const auto value = digitsValue(text);
    if (!value || text.size() == 4)
        return value;
    // With today in 2031 the century is 2000: "31" gives 2031 and stays, "32" gives 2032, which is
    // after today's year, and becomes 1932.
    const int century = today.year() - today.year() % 100;
    const int year = century + *value;
    return year <= today.year() ? year : year - 100;
}

Problem checkBirthDate(const QString &day, const QString &month, const QString &year, const QDate &today)
{
    const QString d = day.trimmed();
    const QString m = month.trimmed();
    const QString y = year.trimmed();
    const int filled = int(!d.isEmpty()) + int(!m.isEmpty()) + int(!y.isEmpty());
    if (filled == 0)
        return std::nullopt;
    if (filled < 3)
        return QStringLiteral("data incompleta");
    const auto dayNumber = dayOrMonthOf(d);
    const auto monthNumber = dayOrMonthOf(m);
    const auto yearNumber = yearOf(y, today);
    if (!dayNumber || !monthNumber || !yearNumber)
        return dateNotReadable();
    // Catches 31 April and month 13, and also the year "0000", since QDate has no year 0.
    if (!QDate(*yearNumber, *monthNumber, *dayNumber).isValid())
        return dateNotExisting();
    return std::nullopt;
}

Problem checkDeclarationDate(const QString &text, const QDate &today)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // The same sign between day and month as between month and year.
    static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2}|\d{4})$)"));
    const auto match = form.match(typed);
    if (!match.hasMatch())
        return QStringLiteral("data da scrivere come gg/mm/aaaa");
    // Group 2 is the separator that the pattern repeats, so the month is group 3 and the year
    // group 4.
    const auto dayNumber = dayOrMonthOf(match.captured(1));
    const auto monthNumber = dayOrMonthOf(match.captured(3));
    const auto yearNumber = yearOf(match.captured(4), today);
    if (!dayNumber || !monthNumber || !yearNumber)
        return dateNotReadable();
    const QDate date(*yearNumber, *monthNumber, *dayNumber);
    if (!date.isValid())
        return dateNotExisting();
    // Today itself passes. A two-digit year can still lead here: with today on 10 March 2026,
    // "11/3/26" is read as 2026 and lies one day ahead.
    if (date > today)
        return QStringLiteral("data futura");
    return std::nullopt;
}

} // namespace checks
