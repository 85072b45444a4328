#include "pages/model_factory.h"

#include "pages/page_rules.h"

#include <map>

namespace pages {

const PageDefinition &shippedDefinition(const PageKind &kind)
{
    static std::map<int, PageDefinition> cache;
    auto it = cache.find(kind.index);
    if (it == cache.end())
        it = cache.emplace(kind.index, loadPageDefinition(kind.definitionPath)).first;
    return it->second;
}

namespace {

// A page of `kind` loaded from its definition: the load steps run, the rules attached.
std::unique_ptr<PageModel> loadedModel(const PageKind &kind)
{
    auto model = std::make_unique<PageModel>(shippedDefinition(kind));
    const PageRules &rules = rulesFor(model->definition());
    model->require(kCopyCaption);
    rules.load(*model);
    rules.attach(*model);
    return model;
}

} // namespace

// Every page of a kind starts as the kind's fresh page stands, the load steps done once for all:
// each sheet shares the fresh page's elements until it changes one.
std::unique_ptr<PageModel> createModel(const PageKind &kind)
{
    std::unique_ptr<PageModel> model = PageModel::madeLike(freshModel(kind));
    rulesFor(model->definition()).attach(*model);
    return model;
}

const PageModel &freshModel(const PageKind &kind)
{
    static std::map<int, std::unique_ptr<PageModel>> pages;
    std::unique_ptr<PageModel> &page = pages[kind.index];
    if (!page)
        page = loadedModel(kind);
    return *page;
}

const PageKind *kindOf(const PageModel &model)
{
    for (const PageKind &kind : pageKinds())
        if (model.definition().source == shippedDefinition(kind).source)
            return &kind;
    return nullptr;
}

} // namespace pages
