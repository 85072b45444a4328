#pragma once
// The checks a field's row names (check=NAME,...), run on its value when the field is left: each
// is a pure function of the field's value and of the boxes it reads beside it, which the page's
// own rules find (the tens of a month count, the taxpayer's tax code, the block's address). A
// check warns and never blocks: the model keeps what it found, and the window, the list of
// problems and the command line read the same results.
//
// The checks, by the name a definition file gives them:
//   taxcode              a tax code, a person's or a company's
//   surname-in-code      the taxpayer's surname against the code (reads: taxpayer code)
//   name-in-code         the taxpayer's name against the code (reads: taxpayer code)
//   birth-date           the year box of a birth date, with its day and month (reads: birth day,
//                        birth month)
//   birth-in-code        that date against the code (reads: taxpayer code, birth day, month)
//   sex-in-code          "M" or "F" against the code (reads: taxpayer code)
//   date                 a date written whole, gg/mm/aaaa, not in the future
//   characteristic       box 1 of a property, 1 to 4
//   months               the units box of a month count, 0 to 12 (reads: tens)
//   within-possession    months not above the block's months of possession (reads: tens,
//                        possession tens, possession units)
//   share                the share of possession of a block that holds a property (reads:
//                        address, value)
//   half-filled          the value box of a block, against its address (reads: address)
//   formula              a text a spreadsheet would run as a formula (beginning with "=", "+",
//                        "@", "|" or "-"): on every field that takes text, not only a number,
//                        before the checks of what the text says; the order numbers' check
//                        across the sheets warns of it itself
//   province             two letters
//   postcode             five digits
//   order-number         a property's order number on a back sheet   } checked with every sheet
//   order-reference      a co-owner's order number, naming a property } of the declaration
//   required             a box that must be filled in
//   required-for-person  filled in when the taxpayer's code is a person's (reads: taxpayer code)
//   birth-date-given     the year box of a person's birth date, the date given (reads: taxpayer
//                        code, birth day, birth month)
//   sheet-dated          a back sheet's date, given once the sheet describes a property (reads:
//                        the address and value of each of its properties)

#include "checks/problem.h"
#include "pages/page_model.h"

#include <QDate>
#include <QVector>

namespace pages {

// A box a check reads beside the field it belongs to, as the page's rules find it.
enum class Neighbour {
    Tens,           // the tens box of the month count whose units box the field is
    PossessionTens, // the block's months of possession
    PossessionUnits,
    Address, // the block's address
    Value,   // the block's value
    TaxpayerCode,
    BirthDay, // the taxpayer's birth date
    BirthMonth,
    Characteristic, // the block's box 1
    Category,       // the block's box 7, its cadastral category
    // The address and value of each property a back sheet describes, read by the sheet's date.
    PropertyAddress1,
    PropertyValue1,
    PropertyAddress2,
    PropertyValue2,
    PropertyAddress3,
    PropertyValue3,
};

// Whether a definition file may name this check.
bool isFieldCheck(QStringView name);

// The boxes the checks of `element` read beside its own value. A box the page's rules do not
// find is a fault of the definition and throws, naming the file, the element and the check.
QVector<int> boxesReadBy(const PageModel &m, int element);
// Every check of the page finds the boxes it reads: run when a page is loaded, so that a
// definition naming a check where it cannot work is refused before anything is typed.
void requireCheckedBoxes(const PageModel &m);

// What the checks of `element` find now: the first problem, in the order they are named.
checks::Problem checkField(const PageModel &m, int element, const QDate &today);

// After `element` was left: its checks run again, and so do those of the fields that read it
// and are already filled in or marked (a field the user has not reached yet is not marked for
// what is still to be typed), each result kept in the model. A field that names no check keeps
// the problem it has: only the checks that see the whole declaration put one there.
void recheckAfterLeaving(PageModel &m, int element, const QDate &today);

struct FieldProblem {
    int element = -1;
    QString message;
    bool operator==(const FieldProblem &) const = default;
};

// Every check the page's fields name, run now and kept in the model; then every problem the page
// holds (those put there by the checks that see the whole declaration too), in keyboard order.
// Without `essentials` the checks of what a declaration cannot do without (required,
// required-for-person, birth-date-given, sheet-dated) find nothing: a form with nothing typed
// on it, printed to be filled in by hand, lacks nothing yet.
QVector<FieldProblem> checkPage(PageModel &m, const QDate &today, bool essentials = true);
// The problems the page holds now, in the same order, without running anything.
QVector<FieldProblem> pageProblems(const PageModel &m);

} // namespace pages
