#pragma once
// The boxes of one property's block on the back of the declaration, and the address boxes of
// the front, read as numbers and codes. An empty box is no problem unless said otherwise.

#include "checks/problem.h"

#include <QString>

namespace checks {

// Box 1, the property's characteristics: 1 to 4.
Problem checkCharacteristic(const QString &box);

// The months of a pair of one-digit boxes, tens and units, read as one number by place ("1" and
// "2" are 12, "2" and nothing 20, nothing and "6" 6); nothing when both are empty or a box holds
// anything but one digit.
std::optional<int> monthsOf(const QString &tens, const QString &units);
// 0 to 12 months.
Problem checkMonths(const QString &tens, const QString &units);
// Months of exclusion or reduction (boxes 16, 17) not more than the months of possession (box
// 15); skipped while either pair is empty.
Problem checkMonthsWithinPossession(const QString &tens, const QString &units, const QString &possessionTens,
                                    const QString &possessionUnits);

// A block holds a property once its address or its value is typed.
bool holdsProperty(const QString &address, const QString &value);
// The share of possession (box 14, a comma before the decimals) of a block that holds a
// property: more than 0 and at most 100. A block with no property is not checked.
Problem checkPossessionShare(const QString &share, bool holdsProperty);

// A province's two letters.
Problem checkProvince(const QString &box);
// A postcode's five digits.
Problem checkPostcode(const QString &box);

// A block half filled: an address with no value, or a value with no address.
Problem checkHalfFilledBlock(const QString &address, const QString &value);

} // namespace checks
