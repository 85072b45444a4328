#include "pages/page_factory.h"

#include "pages/page_rules.h"

#include <map>
#include <memory>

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
    const PageDefinition &definition = shippedDefinition(id);
    const PageRules &rules = rulesFor(definition);
    auto page = std::make_unique<PageWindow>(definition, parent);
    page->setObjectName(definition.windowName);
    PageModel &model = page->model();
    model.require(kCopyCaption);
    rules.load(model);
    rules.attach(model);
    return page.release();
}

} // namespace pages
