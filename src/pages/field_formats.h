#pragma once
// The formats a field's row names in its leave column (leave=NAME; NAME PARAMETER), given to its
// value when the field is left and before the value goes out of the program: each a pure
// function of the text and of the number written after its name, found by that name as the
// checks are (field_checks.h).
//
// The formats, by the name a definition file gives them:
//   amount   an amount as the declaration writes it: "1234" gives "1.234,00" (amount.h)
//   cap N    a number capped at N: "cap 100" on a share of possession makes "150" "100"
//   date     a date typed as its digits alone written out: "20032004" gives "20/03/2004"
// A field names each at most once. They are given in the order of this list, whatever the order
// the row writes them in.

#include "pages/page_element.h"

#include <optional>

namespace pages {

// The format one part of a leave column names, with its parameter: "amount", "cap 100". Nothing
// for a part that names no format, or a format without the parameter it takes (or with one it
// does not take).
std::optional<LeaveFormat> leaveFormat(QStringView part);

// `text` with the formats `formats` names given to it.
QString formatted(const QVector<LeaveFormat> &formats, const QString &text);

} // namespace pages
