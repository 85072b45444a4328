/*
 * Holds the table of page kinds and works out, for a PageList, which page belongs to which model.
 * PageList stores nothing: its answers come from counting pages through pageCount() and kindOf(),
 * so they follow the list as it stands.
 */
#include "pages/page_kind.h"

#include <algorithm>

namespace pages {

const QVector<PageKind> &pageKinds()
{
    // frontKind() and backKind() pick rows by position, so the order here matters as well as each
    // index.
    static const QVector<PageKind> kinds = {
        {0, QStringLiteral("pagina1"), QStringLiteral("Fronte"), QStringLiteral("pagina 1"),
         QStringLiteral(":/pages/page1/page1.def"), 250, -200, false},
        {1, QStringLiteral("pagina2"), QStringLiteral("Retro"), QStringLiteral("pagina 2"),
         QStringLiteral(":/pages/page2/page2.def"), 250, 500, true},
    };
    return kinds;
}

const PageKind &frontKind()
{
    return pageKinds().at(0);
}

const PageKind &backKind()
{
    return pageKinds().at(1);
}

int PageList::models() const
{
    int most = 1;
    for (const PageKind &kind : pageKinds()) {
        if (!kind.perModel)
            continue;
        int n = 0;
        for (int i = 0; i < pageCount(); ++i)
            n += kindOf(i).index == kind.index ? 1 : 0;
        most = std::max(most, n);
    }
    return most;
}

int PageList::pageOf(const PageKind &kind, int model) const
{
    // With pages front, back, back, asking for the back of model 2 passes page 1 with seen at 1
    // and returns page 2.
    int seen = 0;
    for (int i = 0; i < pageCount(); ++i) {
        if (kindOf(i).index != kind.index)
            continue;
        // The short circuit leaves seen alone for a shared kind, whose first page answers whatever
        // the model.
        if (!kind.perModel || ++seen == model)
            return i;
    }
    return -1;
}

int PageList::modelOf(int index) const
{
    const PageKind &kind = kindOf(index);
    if (!kind.perModel)
        return 0;
    int model = 0;
    for (int i = 0; i <= index; ++i)
        model += kindOf(i).index == kind.index ? 1 : 0;
    return model;
}

QString PageList::describe(int index) const
{
    return describe(kindOf(index), modelOf(index), models());
}

QString PageList::describe(const PageKind &kind, int model, int total)
{
    if (model == 0 || total < 2)
        return kind.name;
    return QStringLiteral("%1 – modello %2 di %3").arg(kind.name).arg(model).arg(total);
}

} // namespace pages
