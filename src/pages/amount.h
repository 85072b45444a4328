#pragma once
// Amounts as the declaration shows and prints them: Italian separators whatever the machine's
// locale, exact arithmetic on decimal digits. Beside them the other values a field's leave rule
// writes: a share capped, a date from its digits.

#include <QString>

namespace pages {

// The text to put back into an amount field when it is left: "1234" gives "1.234,00",
// "125.000" gives "125.000,00" (a point before exactly three digits groups thousands), "12.5"
// gives "12,50" (any other point is the decimal mark, as the comma is), "12,3,4" gives "12,34",
// ",5" gives "0,50" (a separator with nothing before it has a zero there), an amount that
// rounds to zero (below half a cent) "0", only separators the empty text. A text already in
// this form comes back unchanged, and a text that does not read as an amount is left as it is.
QString FormattaImporto(const QString &text);

// What of `typed` an amount takes between `before` and `after`, the field's text on either side
// of the caret (or of the selection typed over): a separator (comma or point) beside another
// separator is left out. Two separators in a row would be read as one ("1..2" as 1,20) while
// the field shows both, so the key that would write the second does nothing.
QString withoutDoubledSeparators(QStringView before, QStringView typed, QStringView after);

// A number read from the start of the text (a comma separates the decimals) capped at `limit`:
// with 100, "150" and "100,5" give "100"; anything not above the limit stays as typed.
QString capAt(const QString &text, int limit);
// A share of possession capped at 100.
QString capPercent(const QString &text);

// A date typed as its digits alone, written out: 8 digits as gg/mm/aaaa ("20032004" gives
// "20/03/2004"), 6 as gg/mm/aa ("200304" gives "20/03/04"). Any other text stays as typed, for
// the checks to judge.
QString dateFromDigits(const QString &text);

} // namespace pages
