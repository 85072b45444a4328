#pragma once
// Dates as the front takes them: the birth dates in three boxes (day, month, year), the
// declaration's date in one. "today" is given by the caller, so that a check reads the same
// whenever it runs.
//
// A two-digit year is the latest year ending in those digits that is not after today's year:
// with today in 2026, "03" is 2003, "26" 2026 and "27" 1927. Only "00" then decides anything
// for the calendar (29 February exists in 2000, not in 1900); it reads as 2000.

#include "checks/problem.h"

#include <QDate>
#include <QString>

namespace checks {

// The year a year box means: 2 or 4 digits, nothing otherwise.
std::optional<int> yearOf(const QString &text, const QDate &today);

// No problem when the three boxes are empty; "data incompleta" when only some of them are
// filled; otherwise the boxes must form a day that exists.
Problem checkBirthDate(const QString &day, const QString &month, const QString &year, const QDate &today);

// Day, month and year separated by "/", "-" or "." (gg/mm/aaaa, the year may have two digits):
// a day that exists and is not after today.
Problem checkDeclarationDate(const QString &text, const QDate &today);

} // namespace checks
