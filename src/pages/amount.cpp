#include "pages/amount.h"

#include <QRegularExpression>

namespace pages {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(QChar c)
{
    return c == u',' || c == u'.';
}

// Leading separators go; of the rest only the first separator that follows another character
// stays.
QString cleanSeparators(const QString &text)
{
    QString out;
    bool kept = false;
    for (QChar c : text) {
        if (!isSeparator(c)) {
            out += c;
        } else if (!out.isEmpty() && !kept) {
            out += c;
            kept = true;
        }
    }
    return out;
}

// Amounts are written as people write them: "125.000" is a hundred and twenty-five thousand
// and "12.5" twelve and a half. A point with exactly three digits after it, and then the end,
// another point or the comma, groups thousands and goes; any other point is the decimal mark
// and becomes the comma. An amount already formatted reads as what it shows, so leaving the
// field again changes nothing.
QString withDecimalComma(const QString &text)
{
    QString out;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'.') {
            out += text[i];
            continue;
        }
        qsizetype digits = 0;
        while (digits < 4 && i + 1 + digits < n && isDigit(text[i + 1 + digits]))
            ++digits;
        const qsizetype after = i + 1 + digits;
        const bool groups = digits == 3 && (after == n || text[after] == u'.' || text[after] == u',');
        if (!groups)
            out += u',';
    }
    return out;
}

struct Decimal {
    QString integer;  // digits, no leading zeros, at least "0"
    QString fraction; // digits
};

QString stripLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Two decimals, the third rounding half away from zero.
Decimal roundToCents(Decimal d)
{
    QString cents = (d.fraction + QStringLiteral("00")).left(2);
    const bool up = d.fraction.size() > 2 && d.fraction[2] >= u'5';
    if (!up)
        return {d.integer, cents};
    QString digits = d.integer + cents;
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i < 0)
        digits.prepend(u'1');
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return {digits.left(digits.size() - 2), digits.right(2)};
}

QString grouped(const QString &integer)
{
    QString out;
    const qsizetype n = integer.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += integer[i];
    }
    return out;
}

bool allZero(const QString &digits)
{
    for (QChar c : digits)
        if (c != u'0')
            return false;
    return true;
}

// ",5" is written for a half as "0,5" is: a separator with nothing before it is the decimal
// mark after a zero (it cannot group thousands, there being none). Separators alone stay as they
// are, to format to nothing.
QString withLeadingZero(const QString &text)
{
    qsizetype lead = 0;
    while (lead < text.size() && isSeparator(text[lead]))
        ++lead;
    if (lead == 0 || lead == text.size())
        return text;
    return QStringLiteral("0,") + text.mid(lead);
}

} // namespace

QString withoutDoubledSeparators(QStringView before, QStringView typed, QStringView after)
{
    QString out;
    QChar last = before.isEmpty() ? QChar() : before.back();
    for (QChar c : typed) {
        if (isSeparator(c) && isSeparator(last))
            continue;
        out += c;
        last = c;
    }
    // Typed just before a separator: no more than one separator in a row either.
    if (!out.isEmpty() && isSeparator(out.back()) && !after.isEmpty() && isSeparator(after.front()))
        out.chop(1);
    return out;
}

QString FormattaImporto(const QString &text)
{
    if (text.isEmpty())
        return QString();
    static const QRegularExpression plain(QStringLiteral("^(\\d+)(?:,(\\d*))?$"));
    const QString cleaned = cleanSeparators(withDecimalComma(withLeadingZero(text)));
    if (cleaned.isEmpty())
        return QString();
    const auto p = plain.match(cleaned);
    if (!p.hasMatch())
        return text;
    Decimal d{stripLeadingZeros(p.captured(1)), p.captured(2)};
    // Judged after rounding: an amount below half a cent shows as the zero it rounds to, so
    // that its text, formatted again, stays as it is.
    const Decimal r = roundToCents(d);
    if (allZero(r.integer) && allZero(r.fraction))
        return QStringLiteral("0");
    return grouped(stripLeadingZeros(r.integer)) + u',' + r.fraction;
}

QString capAt(const QString &text, int limit)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d*)(?:,(\\d*))?"));
    const auto m = leading.match(text);
    const QString integer = stripLeadingZeros(m.captured(1));
    const QString fraction = m.captured(2);
    // Compared as digits: a number typed longer than any integer holds is still above.
    const QString cap = QString::number(limit);
    const bool over = integer.size() > cap.size()
                      || (integer.size() == cap.size() && (integer > cap || (integer == cap && !allZero(fraction))));
    return over ? cap : text;
}

QString capPercent(const QString &text)
{
    return capAt(text, 100);
}

QString dateFromDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d|\\d{4})$"));
    const auto m = digits.match(text);
    if (!m.hasMatch())
        return text;
    return m.captured(1) + u'/' + m.captured(2) + u'/' + m.captured(3);
}

} // namespace pages
