#pragma once
// Every check of a declaration at once: each field's own checks on every page, then those that
// need every sheet (order numbers unique across the back sheets, each co-owner's order number
// naming one of them). What they find is kept on the fields, for their marks on screen, and
// listed for the panel, the question before printing and the command line. A problem is only a
// warning: nothing here stops anything.

#include "pages/page_kind.h"
#include "pages/page_model.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace declaration {

struct Warning {
    int page = -1;    // the page's position in the declaration
    int element = -1; // the field on it
    // Where the field is, for the user: "Retro – modello 2 di 3, immobile 1, Caratteristiche".
    QString field;
    QString message;
    bool operator==(const Warning &) const = default;
};

// Every check run now: the problems of every page, page by page in keyboard order.
QVector<Warning> checkDeclaration(pages::PageList &pages, const QDate &today);
// The checks that need every sheet run again (order numbers across the back sheets, the
// co-owners' references to them), their results kept on the fields: after a field is left.
void checkAcrossPages(pages::PageList &pages);
// Whether those checks read field `e`: leaving any other field changes nothing they find.
bool readAcrossPages(const pages::PageElement &e);
// The problems the pages hold now, as checkDeclaration lists them, without running anything.
QVector<Warning> currentWarnings(pages::PageList &pages);

// The caption a user knows a field by, as the lines of problems name it: "% POSSESSO".
QString fieldCaption(const pages::PageElement &e);
// Which property of a back sheet field `element` belongs to (from 1); 0 for none.
int propertyOf(const pages::PageModel &m, int element);

} // namespace declaration
