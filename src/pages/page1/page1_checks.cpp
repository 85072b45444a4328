#include "pages/page1/page1_checks.h"

#include <algorithm>
#include <iterator>

namespace pages::page1 {

namespace {

struct Box {
    const char16_t *name;
    int index = -1;
};

bool is(const PageElement &e, const Box &b)
{
    return e.name == QStringView(b.name) && e.index == b.index;
}

// The taxpayer's fields compared with the taxpayer's code: surname, name, the birth date's year
// box (which reads the day and month beside it) and sex.
constexpr Box kTaxpayer[] = {{u"Text27"}, {u"Text28"}, {u"Text37"}, {u"Combo3"}};

// Each co-owner's months of possession, tens then units.
constexpr struct {
    Box tens, units;
} kMonths[] = {
    {{u"Text24"}, {u"Text25"}},
    {{u"Text8"}, {u"Text9"}},
    {{u"Text16"}, {u"Text17"}},
};

int require(const PageModel &m, const Box &b)
{
    return m.require(QStringView(b.name), b.index);
}

} // namespace

int neighbour(const PageModel &m, int element, Neighbour which)
{
    const PageElement &e = m.at(element);
    if (which == Neighbour::Tens) {
        for (const auto &pair : kMonths)
            if (is(e, pair.units))
                return require(m, pair.tens);
        return -1;
    }
    if (std::none_of(std::begin(kTaxpayer), std::end(kTaxpayer), [&e](const Box &b) { return is(e, b); }))
        return -1;
    switch (which) {
    case Neighbour::TaxpayerCode:
        return require(m, {u"Text1"});
    case Neighbour::BirthDay:
        return require(m, {u"Text35", 0});
    case Neighbour::BirthMonth:
        return require(m, {u"Text36"});
    default:
        return -1;
    }
}

} // namespace pages::page1
