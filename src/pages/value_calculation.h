#pragma once
// Box 12 of a property, its value, worked out as the box's help says: the cadastral rent raised
// by 5% times 100 for the cadastral groups A, B and C except A/10 and C/1, times 50 for group D
// and A/10, times 34 for C/1; for farmland the dominical income raised by 25% times 75; for
// building land its market value as it is. The arithmetic is exact, on decimal digits, and the
// result is rounded to the cent as every amount is.

#include <QString>

#include <optional>

namespace pages {

// What a property's value is worked out from, as box 1 (its characteristics) says.
enum class ValueBasis {
    CadastralRent,   // 3: a building whose value comes from its cadastral rent
    DominicalIncome, // 1: farmland
    MarketValue,     // 2: building land
};

// The basis box 1 gives: "1" farmland, "2" building land, "3" a building valued on its rent.
// Nothing for anything else ("4", a building valued on its books, has no rule to work it out;
// an empty box says nothing).
std::optional<ValueBasis> basisOf(const QString &characteristic);

// A cadastral category as box 7 may hold it ("A/2", "a2", "A/02", "C 1"), written the usual way
// ("A/2"); nothing when it is not one of the categories of groups A to D.
std::optional<QString> cadastralCategory(const QString &box);
// Every category of groups A to D, in order: what a clerk picks from when box 7 says nothing.
QStringList cadastralCategories();

struct Valuation {
    QString value;   // the amount as the box shows it: "105.000,00"
    QString working; // the computation in one line: "1.000,00 × 1,05 × 100 = 105.000,00"
};

// The value from `amount` (typed as amounts are: "1000", "1.000,5"): the rent for a building,
// of `category` (one cadastralCategory gives), the dominical income for farmland, the market
// value for building land. Nothing when the amount is not one, or a building's category is not
// known.
std::optional<Valuation> workOutValue(ValueBasis basis, const QString &category, const QString &amount);

} // namespace pages
