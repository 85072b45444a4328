/*
 * Formats the element's text by its field's formats, leaving the element unchanged.
 */
#include "pages/settled_value.h"

#include "pages/field_formats.h"

namespace pages {

QString settledValue(const PageElement &e)
{
    return formatted(e.field.formats, e.text);
}

} // namespace pages
