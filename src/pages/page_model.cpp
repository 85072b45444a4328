/*
 * Holds the live state of a page's elements apart from the definition they came from. Elements are
 * addressed by their position in page order, which the find methods obtain from a name and group
 * index. Setters write through mut(), which first separates an element shared with another model,
 * and then emit changed() so listeners can follow.
 */
#include "pages/page_model.h"

#include <algorithm>

namespace pages {

PageModel::PageModel(PageDefinition definition, QObject *parent) : QObject(parent), def_(std::move(definition))
{
    const QVector<PageElement> &defined = def_.elements;
    elements_.reserve(size_t(defined.size()));
    auto index = std::make_shared<Index>();
    index->positions.reserve(defined.size());
    // Positions in elements_, the name lookup and the keyboard order are all this same i, so
    // elements must never be reordered afterwards.
    for (int i = 0; i < int(defined.size()); ++i) {
        elements_.push_back(std::make_shared<PageElement>(defined.at(i)));
        index->positions.insert({defined.at(i).name, defined.at(i).index}, i);
        if (defined.at(i).field.order >= 0)
            index->keyboardOrder.append(i);
    }
    // Stable, so fields with equal order keep their page order: orders 2, 0, -1, 0 give positions
    // 1, 3, 0.
    std::stable_sort(index->keyboardOrder.begin(), index->keyboardOrder.end(),
                     [&defined](int a, int b) { return defined.at(a).field.order < defined.at(b).field.order; });
    index_ = std::move(index);
}

// Copies pointers to the elements, not the elements, so the copy starts with the same values and
// problems cheaply; the first write on either side splits off that one element.
PageModel::PageModel(const PageModel &like, QObject *parent)
    : QObject(parent), def_(like.def_), elements_(like.elements_), index_(like.index_), problems_(like.problems_)
{}

std::unique_ptr<PageModel> PageModel::madeLike(const PageModel &like)
{
    return std::unique_ptr<PageModel>(new PageModel(like, nullptr));
}

PageElement &PageModel::mut(int i)
{
    // Taken by reference, so the private copy replaces the shared one in this model only. Don't
    // keep the result across madeLike(): the element is then shared again, and a write through the
    // old reference would show in both models.
    std::shared_ptr<PageElement> &e = elements_.at(size_t(i));
    // Pages live on one thread: nobody takes a share of this element meanwhile.
    if (e.use_count() > 1)
        e = std::make_shared<PageElement>(*e);
    return *e;
}

int PageModel::find(QAnyStringView name, int index) const
{
    return index_->positions.value({name.toString(), index}, -1);
}

int PageModel::findDisplayed(const QString &displayName) const
{
    const qsizetype open = displayName.indexOf(u'(');
    if (open < 0)
        return find(displayName);
    if (!displayName.endsWith(u')'))
        return -1;
    bool ok = false;
    // For "Text35(2)", open is 6, the slice is "2)" and chopping the bracket leaves 2.
    const int index = QStringView(displayName).sliced(open + 1).chopped(1).toInt(&ok);
    const int i = ok && index >= 0 ? find(QStringView(displayName).left(open), index) : -1;
    // Only the name as displayName() writes it: "Combo3(00)" or "Combo3(+0)" name nothing.
    return i >= 0 && at(i).displayName() == displayName ? i : -1;
}

int PageModel::require(QAnyStringView name, int index) const
{
    // Unlike find(), a missing element is an error here, reported with the definition's source and
    // the element's displayed name.
    const int i = find(name, index);
    if (i < 0) {
        const QString what = index < 0 ? name.toString() : QStringLiteral("%1(%2)").arg(name.toString()).arg(index);
        throw PageDefinitionError(
            QStringLiteral("%1: the page has no element %2").arg(def_.source, what).toStdString());
    }
    return i;
}

QVector<int> PageModel::keyboardOrder() const
{
    return index_->keyboardOrder;
}

void PageModel::setText(int i, const QString &text)
{
    if (at(i).text == text)
        return;
    mut(i).text = text;
    emit changed(i, Property::Text);
}

void PageModel::setCaption(int i, const QString &caption)
{
    if (at(i).caption == caption)
        return;
    mut(i).caption = caption;
    emit changed(i, Property::Caption);
}

// A pick is announced even when it repeats the current one, as a list box's click is.
void PageModel::setListIndex(int i, int listIndex)
{
    // A pick outside the list clears the choice: with 3 items, 0 to 2 are kept and 3 becomes -1.
    const int count = int(at(i).items.size());
    mut(i).listIndex = qint16(listIndex >= 0 && listIndex < count ? listIndex : -1);
    emit changed(i, Property::ListIndex);
}

void PageModel::setEnabled(int i, bool enabled)
{
    if (at(i).enabled == enabled)
        return;
    mut(i).enabled = enabled;
    emit changed(i, Property::Enabled);
}

void PageModel::setVisible(int i, bool visible)
{
    if (at(i).visible == visible)
        return;
    mut(i).visible = visible;
    emit changed(i, Property::Visible);
}

void PageModel::setPosition(int i, double left, double top)
{
    // Emits even when nothing moved, as do the height, font and colour setters, so a listener that
    // calls back with the same value would loop.
    mut(i).left = left;
    mut(i).top = top;
    emit changed(i, Property::Geometry);
}

void PageModel::setHeight(int i, double height)
{
    mut(i).height = height;
    emit changed(i, Property::Geometry);
}

void PageModel::setFontFace(int i, const QString &face, bool bold)
{
    mut(i).font.face = face;
    // Bold can only be added: passing false keeps an element that is already bold as it is.
    mut(i).font.bold = mut(i).font.bold || bold;
    emit changed(i, Property::Font);
}

void PageModel::setForeColor(int i, Colour c)
{
    mut(i).foreColor = c;
    emit changed(i, Property::Colours);
}

void PageModel::setFillAndBorder(int i, Colour fill, Colour border)
{
    mut(i).backColor = fill;
    mut(i).borderColor = border;
    emit changed(i, Property::Colours);
}

void PageModel::setAlignment(int i, int alignment)
{
    if (at(i).alignment == alignment)
        return;
    mut(i).alignment = alignment;
    emit changed(i, Property::Alignment);
}

checks::Problem PageModel::problem(int i) const
{
    const auto it = problems_.constFind(i);
    if (it == problems_.constEnd())
        return std::nullopt;
    return *it;
}

void PageModel::setProblem(int i, const checks::Problem &problem)
{
    // An empty problem clears the entry, so problems_ holds only fields that have one; clearing a
    // field without a problem returns here and emits nothing.
    if (this->problem(i) == problem)
        return;
    if (problem)
        problems_.insert(i, *problem);
    else
        problems_.remove(i);
    emit changed(i, Property::Problem);
}

} // namespace pages
