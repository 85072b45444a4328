#pragma once
// What leaving a field does to its value, apart from the page it is shown on: the declaration
// settles the values it reads from a file as the field would on being left.

#include "pages/page_element.h"

#include <QString>

namespace pages {

// The value a field keeps once left: its text with the field's leave rules applied (an amount
// formatted, a share capped, a date's digits written as a date). Every other field's value as it is.
QString settledValue(const PageElement &e);

} // namespace pages
