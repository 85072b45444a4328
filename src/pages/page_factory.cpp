/*
 * Builds pages from shipped definitions: the definition is loaded once per kind, copied into a
 * model, prepared by the page's rules, then shown in a window.
 */
#include "pages/page_factory.h"

#include "pages/page_rules.h"

#include <map>

namespace pages {

const PageDefinition &shippedDefinition(const PageKind &kind)
{
    // Map nodes stay put, so returned references survive later insertions. A load that throws
    // stores nothing, and the next call tries again.
    static std::map<int, PageDefinition> cache;
    auto it = cache.find(kind.index);
    if (it == cache.end())
        it = cache.emplace(kind.index, loadPageDefinition(kind.definitionPath)).first;
    return it->second;
}

std::unique_ptr<PageModel> createModel(const PageKind &kind)
{
    auto model = std::make_unique<PageModel>(shippedDefinition(kind));
    const PageRules &rules = rulesFor(model->definition());
    // Throws if the element is absent, before any rule runs.
    model->require(kCopyCaption);
    rules.load(*model);
    rules.attach(*model);
    return model;
}

PageWindow *createPage(PageModel &model, QWidget *parent)
{
    auto *page = new PageWindow(model, parent);
    page->setObjectName(model.definition().windowName);
    return page;
}

PageWindow *createPage(const PageKind &kind, QWidget *parent)
{
    auto *page = new PageWindow(createModel(kind), parent);
    page->setObjectName(page->model().definition().windowName);
    return page;
}

} // namespace pages
