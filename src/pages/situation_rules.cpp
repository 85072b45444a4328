/*
 * Keeps a block's yes/no lists consistent after a pick. The picks change the model, and the
 * enabled state they leave there is what the locked-box message is later read from.
 */
#include "pages/situation_rules.h"

namespace pages::situation {

// Any pick other than exactly NO, an empty one included, counts as owned.
void owned(PageModel &m, int block, const QString &picked)
{
    const int others[] = {m.require(u"Combo2", block), m.require(u"Combo5", block), m.require(u"Combo4", block)};
    const bool isOwned = picked != u"NO";
    for (int o : others)
        m.setEnabled(o, isOwned);
    if (!isOwned)
        for (int o : others)
            m.setListIndex(o, 0);
}

void reduction(PageModel &m, int block, const QString &picked)
{
    if (picked == u"SI")
        m.setListIndex(m.require(u"Combo2", block), 0);
}

QString lockedBecause(const PageModel &m, int element)
{
    const PageElement &e = m.at(element);
    // An element with a negative index belongs to no block, whatever its name.
    const bool lockedByOwned = e.index >= 0 && (e.name == u"Combo2" || e.name == u"Combo5" || e.name == u"Combo4");
    if (!lockedByOwned || e.enabled)
        return {};
    return QStringLiteral("Casella bloccata: con «NO» in «Posseduto» le caselle «Escluso o esente», «Riduzione» e "
                          "«Abitazione principale» restano in bianco.");
}

} // namespace pages::situation
