#pragma once
// Text values that a spreadsheet runs instead of showing. The CSV for the tax system carries the
// values as typed, and a clerk may open it in a spreadsheet: a cell that begins with "=", "+",
// "@", "|" or "-" is read there as a formula, and a formula can fetch, link or send what other
// cells hold. Such a value is warned about where it is typed; it is never changed.

#include "checks/problem.h"

#include <QString>

namespace checks {

// Whether a spreadsheet would read the text as a formula: its first character, after any spaces
// (which a spreadsheet may trim on reading), is one of those above.
bool readAsFormula(const QString &text);

// A text value, of a field that is not a number, that a spreadsheet would read as a formula.
Problem checkNotFormula(const QString &text);

} // namespace checks
