// The amount formatter and the cap on shares of possession, on any text: formatting what they
// return gives it back unchanged, and an amount keeps every digit of its integer part.

#include "pages/amount.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pages;

namespace {

[[noreturn]] void fault(const char *what, const QString &in, const QString &out)
{
    std::fprintf(stderr, "%s\n  in:  %s\n  out: %s\n", what, qPrintable(in), qPrintable(out));
    std::abort();
}

QString plusOne(QString digits)
{
    qsizetype i = digits.size() - 1;
    while (i >= 0 && digits[i] == u'9')
        digits[i--] = u'0';
    if (i < 0)
        digits.prepend(u'1');
    else
        digits[i] = QChar(digits[i].unicode() + 1);
    return digits;
}

// A text that reads as an amount as it stands, grouped or not, with at most one decimal comma:
// its integer part is shown with every digit, leading zeros aside, and one more only when the
// cents round up into it (",995" and above with "99" cents).
void checkIntegerPart(const QString &in, const QString &out)
{
    // Anchored to the whole text: a "$" would also match before a final line break.
    static const QRegularExpression amount(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]+|[0-9]{1,3}(?:\\.[0-9]{3})+)(?:,([0-9]*))?")));
    static const QRegularExpression shown(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|([0-9]{1,3}(?:\\.[0-9]{3})*),[0-9]{2})")));
    const auto read = amount.match(in);
    if (!read.hasMatch())
        return;
    const auto m = shown.match(out);
    if (!m.hasMatch())
        fault("an amount is not shown as one", in, out);
    QString integer = read.captured(1).remove(u'.');
    while (integer.size() > 1 && integer.front() == u'0')
        integer.remove(0, 1);
    const QString fraction = read.captured(2);
    const bool carries = fraction.size() > 2 && fraction.startsWith(QStringLiteral("99")) && fraction[2] >= u'5';
    const QString expected = carries ? plusOne(integer) : integer;
    const QString got = out == u"0" ? QStringLiteral("0") : m.captured(1).remove(u'.');
    if (got != expected)
        fault("the integer part lost or changed a digit", in, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString in = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const QString once = FormattaImporto(in);
        if (FormattaImporto(once) != once)
            fault("formatting the formatted text changed it", in, once);
        checkIntegerPart(in, once);

        const QString capped = capPercent(in);
        if (capped != in && capped != u"100")
            fault("the cap gave neither the text nor 100", in, capped);
        if (capPercent(capped) != capped)
            fault("capping the capped text changed it", in, capped);
    } catch (...) {
        fault("an exception escaped", in, QString());
    }
    return 0;
}
