#include "pages/page_factory.h"

#include "pages/page1/page1_rules.h"

#include <map>

namespace pages {

QString definitionPath(PageId id)
{
    return id == PageId::Front ? QStringLiteral(":/pages/page1/page1.def")
                               : QStringLiteral(":/pages/page2/page2.def");
}

const PageDefinition &shippedDefinition(PageId id)
{
    static std::map<PageId, PageDefinition> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.emplace(id, loadPageDefinition(definitionPath(id))).first;
    return it->second;
}

PageWindow *createPage(PageId id, QWidget *parent)
{
    auto *page = new PageWindow(shippedDefinition(id), parent);
    page->setObjectName(id == PageId::Front ? QStringLiteral("frmPage1")
                                            : QStringLiteral("frmPage2"));
    if (id == PageId::Front) {
        page1::load(page->model());
        page1::attachRules(page->model());
    }
    return page;
}

} // namespace pages
