#pragma once
// The taxpayer's own fields compared with the taxpayer's tax code. Each comparison is skipped
// (no problem) when the code is not a valid person's code, whose own check says what is wrong
// with it, or when the field compared is empty.

#include "checks/problem.h"

#include <QString>

namespace checks {

// The three letters a surname gives a code: its consonants, then its vowels, then X. A letter
// outside the Italian alphabet counts as the Latin letter it is written on (À as A, Ł as L, Ø
// as O; Æ and Œ as the two letters they join, ß as SS, Þ as TH); spaces, apostrophes and other
// signs are ignored.
QString surnameLetters(const QString &surname);
// As for a surname, but a name of four or more consonants gives its 1st, 3rd and 4th.
QString nameLetters(const QString &name);

Problem checkSurnameAgainstTaxCode(const QString &code, const QString &surname);
Problem checkNameAgainstTaxCode(const QString &code, const QString &name);

// The birth date as typed in its three boxes against the code's year digits, month letter and
// day; only the boxes that hold a number are compared, the message names those that differ.
Problem checkBirthDateAgainstTaxCode(const QString &code, const QString &day, const QString &month,
                                     const QString &year);

// "M" or "F" against the code's day (over 40 for a woman).
Problem checkSexAgainstTaxCode(const QString &code, const QString &sex);

} // namespace checks
