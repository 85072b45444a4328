#include "pages/page2/page2_rules.h"

#include "pages/page2/page2_checks.h"
#include "pages/situation_rules.h"

namespace pages::page2 {

namespace {

const QColor kBandBlue(147, 198, 224);

// The eleven shaded bands, in the order they are recoloured.
constexpr struct {
    const char16_t *name;
    int index;
} kBands[] = {
    {u"Shape1", 0},  {u"Shape1", 1},  {u"Shape1", 2},  {u"Shape1", 3},  {u"Shape26", 0}, {u"Shape26", 1},
    {u"Shape26", 2}, {u"Shape26", 3}, {u"Shape26", 4}, {u"Shape26", 5}, {u"Shape26", 7},
};

// A block's list boxes share its block index: 0 for the first block, 2 for the second, 1 for
// the third. Boxes 11 and 13 are numbered on their own (ComboStor 0 to 5).
constexpr int kBlocks = 3;
constexpr int kMarks = 6;

QString shown(const PageModel &m, QStringView list, int i)
{
    return m.at(m.require(list, i)).currentText();
}

// Box 20, excluded or exempt: "SI" rules out a reduction; "NO" leaves reduction and main
// residence to be chosen afresh.
void excluded(PageModel &m, int i, const QString &picked)
{
    const int reduction = m.require(u"Combo5", i);
    const int residence = m.require(u"Combo4", i);
    if (picked == u"SI")
        m.setListIndex(reduction, 0);
    if (picked == u"NO") {
        m.setEnabled(reduction, true);
        m.setEnabled(residence, true);
        m.setListIndex(reduction, 0);
        m.setListIndex(residence, 0);
    } else if (shown(m, u"Combo1", i) == u"SI") {
        m.setEnabled(reduction, true);
        m.setEnabled(residence, true);
    }
}

// Boxes 23 and 24: the cross over acquisition or over cession, or neither.
void title(PageModel &m, int i, const QString &picked)
{
    const int j = 2 * i;
    const bool acquisition = picked == u"acquisto";
    const bool cession = picked == u"cessione";
    m.setVisible(m.require(u"Liney1", j), acquisition);
    m.setVisible(m.require(u"Liney1", j + 1), acquisition);
    m.setVisible(m.require(u"LineX1", j), cession);
    m.setVisible(m.require(u"LineX1", j + 1), cession);
}

// Boxes 11 and 13: a cross for "SI", nothing for "NO" or the blank item.
void mark(PageModel &m, int k, const QString &picked)
{
    const bool marked = picked == u"SI";
    m.setVisible(m.require(u"LineT1", k), marked);
    m.setVisible(m.require(u"Line13", k), marked);
}

using Rule = void (*)(PageModel &, int index, const QString &picked);

constexpr struct {
    const char16_t *list;
    Rule rule;
} kRules[] = {
    {u"Combo1", situation::owned}, {u"Combo2", excluded}, {u"Combo5", situation::reduction}, {u"Combo3", title},
    {u"ComboStor", mark},
};

// Every element the rules touch, so that a page lacking one is refused when it is loaded.
void requireAll(const PageModel &m)
{
    for (int i = 0; i < kBlocks; ++i)
        for (QStringView list : {u"Combo1", u"Combo2", u"Combo3", u"Combo4", u"Combo5"})
            m.require(list, i);
    for (int j = 0; j < 2 * kBlocks; ++j) {
        m.require(u"Liney1", j);
        m.require(u"LineX1", j);
    }
    for (int k = 0; k < kMarks; ++k) {
        m.require(u"ComboStor", k);
        m.require(u"LineT1", k);
        m.require(u"Line13", k);
    }
}

class BackRules : public PageRules {
public:
    // With nothing chosen the title rule hides both crosses of each block; then the bands take
    // the page's blue, fill and border.
    void load(PageModel &m) const override
    {
        for (int i = 0; i < kBlocks; ++i)
            title(m, i, shown(m, u"Combo3", i));
        const Colour blue = Colour::fixed(kBandBlue);
        for (const auto &band : kBands)
            m.setFillAndBorder(m.require(QStringView(band.name), band.index), blue, blue);
    }

    // A pick, by the user or by a rule, runs its list's rule at once and to its end, before the
    // rule that made it goes on.
    void attach(PageModel &m) const override
    {
        requireAll(m);
        requireCheckedBoxes(m);
        QObject::connect(&m, &PageModel::changed, &m, [&m](int element, Property what) {
            if (what != Property::ListIndex)
                return;
            const PageElement &e = m.at(element);
            for (const auto &r : kRules)
                if (e.index >= 0 && e.name == QStringView(r.list))
                    r.rule(m, e.index, e.currentText());
        });
    }

    // With two or more sheets their numbers are the program's, kept right as sheets come and
    // go; a declaration of one sheet leaves both boxes to the user, and a sheet that was
    // numbered is left with both boxes empty for the user to fill as on any one-sheet form.
    void numberSheet(PageModel &m, int model, int models) const override
    {
        const int number = m.require(u"Text46");
        const int total = m.require(u"Text22");
        if (models >= 2) {
            m.setText(number, QString::number(model));
            m.setText(total, QString::number(models));
            m.setEnabled(number, false);
            m.setEnabled(total, false);
        } else if (!m.at(number).enabled) {
            m.setText(number, QString());
            m.setText(total, QString());
            m.setEnabled(number, true);
            m.setEnabled(total, true);
        }
    }

    // A declaration has one date, whichever sheet it is written on.
    void startSheet(PageModel &added, const PageModel &first) const override
    {
        const int date = added.require(u"Text65");
        added.setText(date, first.at(first.require(u"Text65")).text);
    }

    int neighbour(const PageModel &m, int element, Neighbour which) const override
    {
        return page2::neighbour(m, element, which);
    }

    QString lockedBecause(const PageModel &m, int element) const override
    {
        if (element == m.require(u"Text46") || element == m.require(u"Text22"))
            return QStringLiteral("Casella bloccata: con due o più modelli il numero del modello e il totale "
                                  "li scrive il programma.");
        return situation::lockedBecause(m, element);
    }
};

} // namespace

const PageRules &rules()
{
    static const BackRules back;
    return back;
}

} // namespace pages::page2
