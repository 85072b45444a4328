/*
 * Maps a definition's rules name to a shared rules object through a table built on the first call.
 */
#include "pages/page_rules.h"

#include "pages/page1/page1_rules.h"
#include "pages/page2/page2_rules.h"

namespace pages {

const PageRules &rulesFor(const PageDefinition &definition)
{
    static const PageRules none;
    // Entries hold references, so the rules objects must outlive every use of the table.
    static const struct {
        QStringView name;
        const PageRules &rules;
    } table[] = {
        {u"front", page1::rules()},
        {u"back", page2::rules()},
    };
    if (definition.rules.isEmpty())
        return none;
    // The match is exact, case included: "Front" finds no entry and reaches the throw.
    for (const auto &entry : table)
        if (entry.name == definition.rules)
            return entry.rules;
    throw PageDefinitionError(
        QStringLiteral("%1: no page has the rules '%2'").arg(definition.source, definition.rules).toStdString());
}

} // namespace pages
