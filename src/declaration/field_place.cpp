/*
 * Builds the text that tells the user where a field is, from its sheet, its property and its
 * caption.
 */
#include "declaration/field_place.h"

#include "declaration/declaration_checks.h"

namespace declaration {

QString fieldPlace(const pages::PageKind &kind, int model, int models, int property, const QString &caption)
{
    // A lone model is named without a total: model 1 of 1, property 2 gives the kind's name, then
    // "– modello 1, immobile 2", then the caption.
    QString where = kind.perModel && model > 0 && models < 2
                        ? QStringLiteral("%1 – modello %2").arg(kind.name).arg(model)
                        : pages::PageList::describe(kind, kind.perModel ? model : 0, models);
    if (property > 0)
        where += QStringLiteral(", immobile %1").arg(property);
    return where + QStringLiteral(", ") + caption;
}

QString fieldPlace(const pages::PageKind &kind, int model, int models, const pages::PageModel &m, int element)
{
    return fieldPlace(kind, model, models, propertyOf(m, element), fieldCaption(m.at(element)));
}

} // namespace declaration
