#pragma once
// Where a field stands, as a clerk finds it on the sheet: the page and its model, the property
// block, the field's caption — "Retro – modello 2 di 3, immobile 1, % POSSESSO". Every message
// about a field names it so (opening and importing a file, the checks, the values the rules
// changed), whether a window shows it or the command line prints it.

#include "pages/page_kind.h"
#include "pages/page_model.h"

#include <QString>

namespace declaration {

// `model` from 1 on a kind with a sheet per model (0 otherwise), of `models`; `property` from 1,
// 0 for a field of no property block. A sheet per model names its model even when it is the only
// one: "Retro – modello 1, immobile 1, Valore".
QString fieldPlace(const pages::PageKind &kind, int model, int models, int property, const QString &caption);
// The same for field `element` of `m`, a page of `kind`.
QString fieldPlace(const pages::PageKind &kind, int model, int models, const pages::PageModel &m, int element);

} // namespace declaration
