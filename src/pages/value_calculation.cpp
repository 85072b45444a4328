/*
 * Turns the text of the form's boxes into a basis, a category and an exact value. workOutValue
 * normalises the amount, picks a factor by basis and category, multiplies the cents as a string of
 * decimal digits and puts the comma back before the last formatting. No floating point is
 * involved. Input that cannot be used gives an empty optional.
 */
#include "pages/value_calculation.h"

#include "pages/amount.h"

#include <QRegularExpression>

namespace pages {

namespace {

// The highest category number of each group.
struct Group {
    QChar letter;
    int last;
};
// This one table decides both which categories are recognised and which are offered, in this
// order: 11 + 8 + 7 + 10 = 36 of them.
constexpr Group kGroups[] = {{u'A', 11}, {u'B', 8}, {u'C', 7}, {u'D', 10}};

// A factor of the rules as a whole number over a power of ten: 1,05 × 100 is 105 / 10^0.
struct Factor {
    int numerator;
    int tenths;                 // the power of ten it is divided by
    const char16_t *raised;     // "1,05"
    const char16_t *multiplier; // "100"
};

// `digits` (decimal digits, no separator) times a small number.
QString times(const QString &digits, int factor)
{
    QString out;
    qint64 carry = 0;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        // Long multiplication from the last digit: "100000" times 105 gives "10500000". The carry
        // stays below the factor, so qint64 cannot overflow however long the string is.
        const qint64 d = (digits[i].unicode() - u'0') * qint64(factor) + carry;
        out.prepend(QChar(char16_t(u'0' + d % 10)));
        carry = d / 10;
    }
    for (; carry > 0; carry /= 10)
        out.prepend(QChar(char16_t(u'0' + carry % 10)));
    return out;
}

} // namespace

std::optional<ValueBasis> basisOf(const QString &characteristic)
{
    const QString box = characteristic.trimmed();
    if (box == u"1")
        return ValueBasis::DominicalIncome;
    if (box == u"2")
        return ValueBasis::MarketValue;
    if (box == u"3")
        return ValueBasis::CadastralRent;
    return std::nullopt;
}

std::optional<QString> cadastralCategory(const QString &box)
{
    // The 0* drops leading zeros, so "a02" gives 2; "A/0" still matches, with 0, and the range
    // check below turns it down.
    static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z])\\s*[/\\-]?\\s*0*(\\d{1,2})\\s*$"));
    const auto m = form.match(box);
    if (!m.hasMatch())
        return std::nullopt;
    const QChar letter = m.captured(1).at(0).toUpper();
    const int number = m.captured(2).toInt();
    for (const Group &g : kGroups)
        if (g.letter == letter && number >= 1 && number <= g.last)
            return QStringLiteral("%1/%2").arg(letter).arg(number);
    return std::nullopt;
}

QStringList cadastralCategories()
{
    QStringList all;
    for (const Group &g : kGroups)
        for (int n = 1; n <= g.last; ++n)
            all << QStringLiteral("%1/%2").arg(g.letter).arg(n);
    return all;
}

std::optional<Valuation> workOutValue(ValueBasis basis, const QString &category, const QString &amount)
{
    // Read as the value box itself reads what is typed into it.
    const QString shown = FormattaImporto(amount.trimmed());
    static const QRegularExpression formatted(QStringLiteral("^(\\d{1,3}(?:\\.\\d{3})*)(?:,(\\d{2}))?$"));
    const auto m = formatted.match(shown);
    if (!m.hasMatch())
        return std::nullopt;
    if (basis == ValueBasis::MarketValue)
        return Valuation{shown, QStringLiteral("valore commerciale: %1").arg(shown)};

    // Each factor below is already multiplied out: 1,05 × 34 = 35,7 is held as 357 with one
    // decimal.
    Factor factor{};
    if (basis == ValueBasis::DominicalIncome) {
        factor = {9375, 2, u"1,25", u"75"};
    } else {
        const std::optional<QString> known = cadastralCategory(category);
        if (!known)
            return std::nullopt;
        // Plain comparisons are enough because cadastralCategory has already turned "a10" into
        // "A/10".
        if (*known == u"C/1")
            factor = {357, 1, u"1,05", u"34"};
        else if (*known == u"A/10" || known->startsWith(u'D'))
            factor = {525, 1, u"1,05", u"50"};
        else
            factor = {105, 0, u"1,05", u"100"};
    }
    // In cents, times the factor: the digits after the decimal comma are 2 + its tenths.
    QString cents =
        QString(m.captured(1)).remove(u'.') + (m.captured(2).isEmpty() ? QStringLiteral("00") : m.captured(2));
    const QString product = times(cents, factor.numerator);
    const int decimals = 2 + factor.tenths;
    // Padding keeps a digit before the comma: a dominical income of 0,01 gives "001" × 9375 =
    // "9375", padded to "09375" and cut into "0,9375".
    const QString padded = product.rightJustified(decimals + 1, u'0');
    const QString exact = padded.left(padded.size() - decimals) + u',' + padded.right(decimals);
    const QString value = FormattaImporto(exact);
    return Valuation{value,
                     QStringLiteral("%1 × %2 × %3 = %4")
                         .arg(shown, QString::fromUtf16(factor.raised), QString::fromUtf16(factor.multiplier), value)};
}

} // namespace pages
