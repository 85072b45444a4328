/*
 * Checks a block's boxes as text, each function judging only the strings and flags it is given.
 * Values are trimmed first, and become numbers only once their characters and length are known to
 * fit. Both month checks read their boxes through monthsOf, and holdsProperty and
 * checkHalfFilledBlock look at the same pair, address and value.
 */
#include "checks/property_block.h"

#include <QRegularExpression>

namespace checks {

namespace {

// True for an empty text as well, so a caller that needs digits to be there must test the length
// too.
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool allZero(const QString &digits)
{
    for (const QChar c : digits)
        if (c != u'0')
            return false;
    return true;
}

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

Problem checkCharacteristic(const QString &box)
{
    const QString text = box.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 1 && text[0] >= u'1' && text[0] <= u'4')
        return std::nullopt;
    return QStringLiteral("caratteristica da 1 a 4");
}

// The result can be anything from 0 to 99; the limit of 12 belongs to checkMonths.
std::optional<int> monthsOf(const QString &tens, const QString &units)
{
    const QString t = tens.trimmed(), u = units.trimmed();
    // Each box holds one digit; anything else is not a month count.
    if ((t.isEmpty() && u.isEmpty()) || t.size() > 1 || u.size() > 1 || !allDigits(t + u))
        return std::nullopt;
    // Read by place, as on paper: a "2" in the tens box alone is twenty.
    return (t.isEmpty() ? 0 : t.toInt()) * 10 + (u.isEmpty() ? 0 : u.toInt());
}

Problem checkMonths(const QString &tens, const QString &units)
{
    // Blank boxes are let through here because monthsOf gives nothing both for them and for
    // unreadable ones, and only the latter are a problem.
    if (isBlank(tens) && isBlank(units))
        return std::nullopt;
    const auto months = monthsOf(tens, units);
    if (!months || *months > 12)
        return QStringLiteral("mesi da 0 a 12");
    return std::nullopt;
}

Problem checkMonthsWithinPossession(const QString &tens, const QString &units, const QString &possessionTens,
                                    const QString &possessionUnits)
{
    const auto months = monthsOf(tens, units);
    const auto possession = monthsOf(possessionTens, possessionUnits);
    // A pair that cannot be read is left to checkMonths. Equal counts pass; 12 months against 9 of
    // possession do not, and the message names the 9.
    if (!months || !possession || *months <= *possession)
        return std::nullopt;
    return QStringLiteral("mesi oltre quelli di possesso (%1)").arg(*possession);
}

bool holdsProperty(const QString &address, const QString &value)
{
    return !isBlank(address) || !isBlank(value);
}

// Inside this body the parameter hides the function of the same name.
Problem checkPossessionShare(const QString &share, bool holdsProperty)
{
    if (!holdsProperty)
        return std::nullopt;
    const QString text = share.trimmed();
    if (text.isEmpty())
        return QStringLiteral("quota di possesso mancante");
    // The second group is empty both without a comma and with nothing after it, so "50" and "50,"
    // are accepted alike; ",5", "50.5" and "-5" are not.
    static const QRegularExpression form(QStringLiteral("^([0-9]+)(?:,([0-9]*))?$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return QStringLiteral("quota di possesso non valida");
    // Compared digit by digit, never through floating point: "100,0" is 100, "100,01" above.
    QString whole = match.captured(1);
    // Must come before the length test further down, which would otherwise take "0050" for a
    // number above 100. One digit is left, so "000" compares equal to "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    const QString decimals = match.captured(2);
    // No decimals count as zero decimals: "100" and "100," are both exactly 100, and "0,01" is not
    // zero.
    const bool decimalsZero = allZero(decimals);
    if (whole == u"0" && decimalsZero)
        return QStringLiteral("quota di possesso pari a zero");
    // The length is tested first, so toInt() sees at most three digits. "101" fails by its value,
    // "100,5" by the last condition.
    if (whole.size() > 3 || whole.toInt() > 100 || (whole == u"100" && !decimalsZero))
        return QStringLiteral("quota di possesso oltre 100");
    return std::nullopt;
}

Problem checkProvince(const QString &box)
{
    const QString text = box.trimmed().toUpper();
    if (text.isEmpty())
        return std::nullopt;
    // The length test guards the two index reads. Two letters from A to Z are enough; they are not
    // looked up in a list of provinces.
    if (text.size() == 2 && text[0] >= u'A' && text[0] <= u'Z' && text[1] >= u'A' && text[1] <= u'Z')
        return std::nullopt;
    return QStringLiteral("sigla della provincia non di due lettere");
}

Problem checkPostcode(const QString &box)
{
    const QString text = box.trimmed();
    if (text.isEmpty() || (text.size() == 5 && allDigits(text)))
        return std::nullopt;
    return QStringLiteral("CAP non di cinque cifre");
}

// Both boxes filled or both blank pass, so an unused block gives no warning.
Problem checkHalfFilledBlock(const QString &address, const QString &value)
{
    if (!isBlank(address) && isBlank(value))
        return QStringLiteral("indirizzo senza valore");
    if (isBlank(address) && !isBlank(value))
        return QStringLiteral("valore senza indirizzo");
    return std::nullopt;
}

} // namespace checks
