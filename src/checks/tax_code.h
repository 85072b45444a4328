#pragma once
// The tax code (codice fiscale) of a person, or of a company or body, read on its own: its
// length, its shape, what no holder's code can say and its check character.

#include "checks/problem.h"

#include <QDate>
#include <QString>

namespace checks {

// A code of 16 characters is a person's (letters of surname and name, year, month letter, day,
// place, check letter; the digits may be replaced by letters in the codes given to namesakes),
// one of 11 digits a company's or body's. Case and surrounding spaces do not matter; an empty
// field is no problem. Besides its characters, a code is checked for what no holder's code can
// say: a person's surname or name letters out of their order (consonants, then vowels, then X),
// a day its month does not have, a place code not in use; a company's or body's first seven
// digits all zero. "today" reads the code's two-digit year as the birth dates' year boxes are
// read (dates.h).
Problem checkTaxCode(const QString &text, const QDate &today);

// True for a person's code of the right characters and check letter, the only kind whose
// letters, date and sex can be compared with the taxpayer's other fields. A code that no person
// can hold is compared all the same: its own check says what is impossible in it, and what it
// says of the holder is still what was typed.
bool isValidPersonalCode(const QString &text);

// What a valid person's code says of its holder's birth: the year's last two digits, the month
// (1-12), the day of the month and whether the holder is a woman (her day is written plus 40).
struct BirthInCode {
    int yearDigits = 0;
    int month = 0;
    int day = 0;
    bool woman = false;
};
std::optional<BirthInCode> birthInPersonalCode(const QString &text);

// The code as the checks read it: upper case, surrounding spaces dropped.
QString normalisedTaxCode(const QString &text);

} // namespace checks
