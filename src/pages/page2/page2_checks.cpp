/*
 * Answers which box stands in a given role beside a given element of the back page, as an element
 * index, or -1 when there is none. One constant table holds the box names of the three property
 * blocks. A lookup finds the block the element belongs to, then reads the wanted role from that
 * same block; roles naming a particular property go straight to its row.
 */
#include "pages/page2/page2_checks.h"

#include <algorithm>

namespace pages::page2 {

namespace {

struct Box {
    // The index of -1 stands for a box outside any group, so Text99 with index 0 matches only that
    // group member.
    const char16_t *name;
    int index = -1;
};

struct Months {
    Box tens, units;
};

// The boxes of one property's block that its checks read: the address (box 2), the value (box
// 10), the share (box 14) and the month counts of boxes 15, 16 and 17. The three blocks are
// named alike on paper but not in the page, whose boxes were numbered as they were drawn.
struct Block {
    Box address, value, share;
    Months possession, exclusion, reduction;
    Box characteristic, category; // boxes 1 and 7, which the value is worked out from
};

// Rows are filled by position in the order of Block's fields, and row 0 answers for property 1.
// Tens come before units even where the numbers run down: Text37 is tens, Text36 units.
constexpr Block kBlocks[] = {
    {{u"Text19"},
     {u"Text99", 0},
     {u"Text23"},
     {{u"Text24"}, {u"Text25"}},
     {{u"Text1"}, {u"Text2"}},
     {{u"Text3"}, {u"Text4"}},
     {u"Text16"},
     {u"Text11"}},
    {{u"Text38"},
     {u"Text21"},
     {u"Text40"},
     {{u"Text41"}, {u"Text42"}},
     {{u"Text37"}, {u"Text36"}},
     {{u"Text35"}, {u"Text34"}},
     {u"Text17"},
     {u"Text27"}},
    {{u"Text59"},
     {u"Text45"},
     {u"Text61"},
     {{u"Text62"}, {u"Text63"}},
     {{u"Text58"}, {u"Text57"}},
     {{u"Text56"}, {u"Text55"}},
     {u"Text43"},
     {u"Text48"}},
};

bool is(const PageElement &e, const Box &b)
{
    return e.name == QStringView(b.name) && e.index == b.index;
}

int require(const PageModel &m, const Box &b)
{
    return m.require(QStringView(b.name), b.index);
}

bool inBlock(const PageElement &e, const Block &b)
{
    // Characteristic and category are left out: they can be looked up from the other boxes, but a
    // lookup starting from them finds no block.
    const Box boxes[] = {b.address,        b.value,           b.share,          b.possession.tens, b.possession.units,
                         b.exclusion.tens, b.exclusion.units, b.reduction.tens, b.reduction.units};
    return std::any_of(std::begin(boxes), std::end(boxes), [&e](const Box &box) { return is(e, box); });
}

} // namespace

int neighbour(const PageModel &m, int element, Neighbour which)
{
    // These roles name their property, so they are answered before the element is looked at.
    switch (which) {
    case Neighbour::PropertyAddress1:
        return require(m, kBlocks[0].address);
    case Neighbour::PropertyValue1:
        return require(m, kBlocks[0].value);
    case Neighbour::PropertyAddress2:
        return require(m, kBlocks[1].address);
    case Neighbour::PropertyValue2:
        return require(m, kBlocks[1].value);
    case Neighbour::PropertyAddress3:
        return require(m, kBlocks[2].address);
    case Neighbour::PropertyValue3:
        return require(m, kBlocks[2].value);
    default:
        break;
    }
    const PageElement &e = m.at(element);
    const auto block =
        std::find_if(std::begin(kBlocks), std::end(kBlocks), [&e](const Block &b) { return inBlock(e, b); });
    if (block == std::end(kBlocks))
        return -1;
    switch (which) {
    case Neighbour::Tens:
        // Only a units box has tens beside it: Text25 gives Text24, while Text24 itself or an
        // address gives -1.
        for (const Months &count : {block->possession, block->exclusion, block->reduction})
            if (is(e, count.units))
                return require(m, count.tens);
        return -1;
    case Neighbour::PossessionTens:
        return require(m, block->possession.tens);
    case Neighbour::PossessionUnits:
        return require(m, block->possession.units);
    case Neighbour::Address:
        return require(m, block->address);
    case Neighbour::Value:
        return require(m, block->value);
    case Neighbour::Characteristic:
        return require(m, block->characteristic);
    case Neighbour::Category:
        return require(m, block->category);
    default:
        return -1;
    }
}

} // namespace pages::page2
