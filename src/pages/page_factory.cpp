#include "pages/page_factory.h"

#include "pages/page_rules.h"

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

namespace {

void loadAndAttach(PageModel &model)
{
    const PageRules &rules = rulesFor(model.definition());
    model.require(kCopyCaption);
    rules.load(model);
    rules.attach(model);
}

} // namespace

PageWindow *createPage(PageId id, QWidget *parent)
{
    const PageDefinition &definition = shippedDefinition(id);
    auto page = std::make_unique<PageWindow>(definition, parent);
    page->setObjectName(definition.windowName);
    loadAndAttach(page->model());
    return page.release();
}

std::unique_ptr<PageModel> createModel(PageId id)
{
    auto model = std::make_unique<PageModel>(shippedDefinition(id));
    loadAndAttach(*model);
    return model;
}

} // namespace pages
