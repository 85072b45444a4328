#pragma once
// The order numbers that name each property described on the back sheets (box "N° d'ordine"),
// and the co-owners' references to them on the front.

#include "checks/problem.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace checks {

// One result per entry of the list, in its order: every entry whose number another entry also
// holds is repeated ("1" and "01" are the same number); any other is text a spreadsheet may run
// (formula.h), as in every field that takes text. Empty entries are no problem.
std::vector<Problem> checkOrderNumbers(const QStringList &orderNumbers);

// A co-owner's order number must name one of the properties described.
Problem checkCoOwnerOrderNumber(const QString &number, const QStringList &orderNumbers);

} // namespace checks
