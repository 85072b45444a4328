#pragma once
// What a declaration cannot do without: the taxpayer's tax code and surname (the sheet marks the
// code "obbligatorio"), a person's sex and date of birth, and the date of a back sheet that
// describes a property. A box left empty is a problem only here; every other check lets an
// empty box be.

#include "checks/problem.h"

namespace checks {

// Whether the taxpayer's code, as typed, is a person's: sixteen characters (a company's or
// body's has eleven digits). An empty code says nothing about who the taxpayer is.
bool isPersonsCode(const QString &taxCode);

// A box that must be filled in.
Problem checkRequired(const QString &box);
// A box only a person fills in (the sex), filled in when the taxpayer's code is a person's.
Problem checkRequiredForPerson(const QString &box, const QString &taxCode);
// A person's date of birth, in three boxes: given when the code is a person's. A date typed in
// part is the date check's to point out.
Problem checkBirthDateGiven(const QString &day, const QString &month, const QString &year, const QString &taxCode);
// The date of a back sheet that describes at least one property.
Problem checkSheetDated(const QString &date, bool describesProperty);

} // namespace checks
