#include "declaration/keyed_values.h"

#include "pages/field_keys.h"
#include "pages/model_factory.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace declaration {

namespace {

// Where one key lies on a kind of page: the boxes of each block (0 for a key read once), each in
// keyboard order, by the element names the declaration's values use.
struct KeyPlaces {
    const pages::FieldKey *key = nullptr;
    std::map<int, QStringList> boxes;
};

struct KindKeys {
    const pages::PageKind *kind = nullptr;
    QVector<KeyPlaces> keys;
};

// Read once from the shipped definitions, which the loader has checked: every key with all its
// boxes, a property's in every block.
const QVector<KindKeys> &keyedKinds()
{
    static const QVector<KindKeys> kinds = [] {
        QVector<KindKeys> all;
        for (const pages::PageKind &kind : pages::pageKinds()) {
            KindKeys found{&kind, {}};
            QVector<pages::PageElement> keyed;
            for (const pages::PageElement &e : pages::shippedDefinition(kind).elements)
                if (!e.field.key.isEmpty())
                    keyed.append(e);
            // This order is the one in which joined puts the texts together: boxes with orders 12,
            // 10 and 11 are appended as 10, 11, 12. Boxes of equal order stay as the definition
            // lists them, which an unstable sort would not promise.
            std::stable_sort(keyed.begin(), keyed.end(), [](const pages::PageElement &a, const pages::PageElement &b) {
                return a.field.order < b.field.order;
            });
            for (const pages::PageElement &e : keyed) {
                const pages::FieldKey *key = pages::findFieldKey(e.field.key);
                auto it = std::find_if(found.keys.begin(), found.keys.end(),
                                       [key](const KeyPlaces &p) { return p.key == key; });
                // The insertion may move the vector's contents, so the iterator it returns has to
                // replace the old one before the box is added.
                if (it == found.keys.end())
                    it = found.keys.insert(found.keys.end(), KeyPlaces{key, {}});
                it->boxes[e.field.block].append(e.displayName());
            }
            all.append(found);
        }
        return all;
    }();
    return kinds;
}

// Blank boxes count as empty. When all are, the result is empty rather than a row of bare joiners;
// when one has text, the empty ones keep their place, so "12", "" and "2020" with joiner "/" would
// give "12//2020".
QString joined(const pages::FieldKey &key, const QStringList &boxes, const PageValues &values)
{
    QStringList texts;
    bool any = false;
    for (const QString &box : boxes) {
        const QString text = values.value(box).trimmed();
        any = any || !text.isEmpty();
        texts.append(text);
    }
    return any ? texts.join(key.joiner) : QString();
}

} // namespace

QString keyedValue(const Declaration &d, QStringView key)
{
    const pages::FieldKey *known = pages::findFieldKey(key);
    if (!known || known->scope != pages::KeyScope::Declaration)
        throw std::invalid_argument("not a key read once in a declaration: " + key.toString().toStdString());
    // The first kind of page that carries the key settles the answer, even when its boxes are
    // empty. Such a key must lie in block 0, or at() throws.
    for (const KindKeys &kind : keyedKinds())
        for (const KeyPlaces &places : kind.keys)
            if (places.key == known)
                return joined(*known, places.boxes.at(0), d.values(*kind.kind));
    return {};
}

namespace {

// Every block of `scope` of every sheet that holds a value under some key, kind by kind, sheet by
// sheet, block by block.
QVector<KeyedProperty> keyedBlocks(const Declaration &d, pages::KeyScope scope)
{
    QVector<KeyedProperty> found;
    for (const KindKeys &kind : keyedKinds()) {
        // The blocks of this kind, and the keys of each.
        std::map<int, QVector<std::pair<const pages::FieldKey *, QStringList>>> blocks;
        for (const KeyPlaces &places : kind.keys)
            if (places.key->scope == scope)
                for (const auto &[block, boxes] : places.boxes)
                    blocks[block].append({places.key, boxes});
        if (blocks.empty())
            continue;
        const int sheets = kind.kind->index < d.pages.size() ? int(d.pages.at(kind.kind->index).size()) : 0;
        for (int sheet = 0; sheet < sheets; ++sheet) {
            const PageValues &values = d.pages.at(kind.kind->index).at(sheet);
            for (const auto &[block, keys] : blocks) {
                KeyedProperty property{sheet + 1, block, {}};
                for (const auto &[key, boxes] : keys)
                    if (const QString value = joined(*key, boxes, values); !value.isEmpty())
                        property.values.insert(key->name, value);
                if (!property.values.isEmpty())
                    found.append(property);
            }
        }
    }
    return found;
}

} // namespace

QVector<KeyedProperty> keyedProperties(const Declaration &d)
{
    return keyedBlocks(d, pages::KeyScope::Property);
}

QVector<KeyedProperty> keyedCoOwners(const Declaration &d)
{
    return keyedBlocks(d, pages::KeyScope::CoOwner);
}

QString taxpayerName(const Declaration &d)
{
    // With only one of the two typed, the joining space is left at an end, and simplified() takes
    // it away.
    return (keyedValue(d, u"contribuente.cognome") + u' ' + keyedValue(d, u"contribuente.nome")).simplified();
}

} // namespace declaration
