#include "pages/page1/page1_rules.h"

#include "pages/page1/page1_checks.h"
#include "pages/situation_rules.h"
#include "parametri.h"

namespace pages::page1 {

namespace {

const QColor kTitleBlue(0, 163, 209);
const QColor kBandBlue(147, 198, 224);
const QColor kBandBorder(70, 90, 91);

struct Face {
    const char *element;
    const char *face;
    bool bold;
};

// Only the face changes; size and slant stay as designed, bold is switched on where named.
constexpr Face kFaces[] = {
    {"Label1", "Futura Md BT", false}, {"Label2", "Futura Md BT", false}, {"Label3", "Futurab", false},
    {"Label4", "Futura Md BT", false}, {"Label5", "Futurab", false},      {"Label20", "Futura Md BT", true},
    {"Label9", "Futura Md BT", true},  {"Label11", "Futura Md BT", true}, {"Label10", "Futura Md Bt", true},
    {"Label50", "Futurab", false},     {"testoprova", "Futurab", false},
};

int element(const PageModel &m, const char *name)
{
    // "Label40(25)" names a group member.
    const QString n = QString::fromLatin1(name);
    const qsizetype open = n.indexOf(u'(');
    if (open < 0)
        return m.require(n);
    return m.require(QStringView(n).left(open), n.mid(open + 1).chopped(1).toInt());
}

void applyFaces(PageModel &m)
{
    for (const Face &f : kFaces)
        m.setFontFace(element(m, f.element), QString::fromLatin1(f.face), f.bold);
    m.setFontFace(m.require(u"Label40", 25), QStringLiteral("Futurab"), false);
}

void applyColours(PageModel &m)
{
    for (const char *name : {"Label11", "Label1", "Label2", "Label3", "Label4"})
        m.setForeColor(element(m, name), Colour::fixed(kTitleBlue));
    for (const char *name : {"Label9", "Label10", "Label20"})
        m.setForeColor(element(m, name), Colour::fixed(kBandBlue));
    const Colour band = Colour::fixed(kBandBlue);
    m.setFillAndBorder(m.require(u"Shape1", 1), band, band);
    m.setFillAndBorder(m.require(u"Shape1", 0), band, Colour::fixed(kBandBorder));
    for (const char *name : {"Shape9", "Shape26", "Shape16", "Shape17"})
        m.setFillAndBorder(element(m, name), band, band);
}

// A pick in one of the yes/no lists of co-owner block `i`.
void applyYesNo(PageModel &m, int picked)
{
    const PageElement &e = m.at(picked);
    if (e.kind != ElementKind::ComboBox || e.index < 0)
        return;
    const int i = e.index;
    const QString text = e.currentText();
    if (e.name == u"Combo1")
        situation::owned(m, i, text);
    else if (e.name == u"Combo2" && text == u"SI")
        m.setListIndex(m.require(u"Combo5", i), 0);
    else if (e.name == u"Combo5")
        situation::reduction(m, i, text);
}

void hideSexCrosses(PageModel &m)
{
    for (const char *line : {"LineX1", "LineX2", "LineY1", "LineY2"})
        m.setVisible(element(m, line), false);
}

// The sex list never prints; its choice reaches the paper as the cross over its box. Each
// print hides all four strokes before it shows the chosen cross.
void showSexCross(PageModel &m, const QString &sex)
{
    hideSexCrosses(m);
    if (sex == u"M") {
        m.setVisible(element(m, "LineY1"), true);
        m.setVisible(element(m, "LineY2"), true);
    } else if (sex == u"F") {
        m.setVisible(element(m, "LineX1"), true);
        m.setVisible(element(m, "LineX2"), true);
    }
}

class FrontRules : public PageRules {
public:
    // The load steps: type faces, year, heading, colours.
    void load(PageModel &m) const override
    {
        applyFaces(m);
        m.setCaption(m.require(u"Label4"), Parametri::AnnoDichiarazione);
        m.setText(m.require(u"testoprova"), heading());
        applyColours(m);
    }

    // Every pick, made by the user or by a rule, runs the yes/no rules of its block.
    void attach(PageModel &m) const override
    {
        for (int i = 0; i < 3; ++i)
            for (const char *list : {"Combo1", "Combo2", "Combo4", "Combo5"})
                m.require(QLatin1String(list), i);
        for (const char *name : {"Combo3", "LineX1", "LineX2", "LineY1", "LineY2", "Label5"})
            element(m, name);
        requireCheckedBoxes(m);
        QObject::connect(&m, &PageModel::changed, &m, [&m](int element, Property what) {
            if (what == Property::ListIndex)
                applyYesNo(m, element);
        });
    }

    void beforePrint(PageModel &m) const override
    {
        const int sex = m.require(u"Combo3");
        m.setVisible(sex, false);
        showSexCross(m, m.at(sex).currentText());
    }

    // The crosses exist for the paper: on screen they would stick out under the list as
    // broken marks, so they are hidden again once the copy is drawn.
    void afterPrint(PageModel &m) const override
    {
        hideSexCrosses(m);
        m.setVisible(m.require(u"Combo3"), true);
    }

    // "EURO", centred as loaded, stands right-aligned from the first print of any page on.
    void declarationPrinted(PageModel &m) const override { m.setAlignment(m.require(u"Label5"), AlignRight); }

    int neighbour(const PageModel &m, int element, Neighbour which) const override
    {
        return page1::neighbour(m, element, which);
    }

    QString lockedBecause(const PageModel &m, int element) const override
    {
        return situation::lockedBecause(m, element);
    }
};

} // namespace

const PageRules &rules()
{
    static const FrontRules front;
    return front;
}

QString heading()
{
    return QStringLiteral("Comune di ") + Parametri::NomeComune;
}

} // namespace pages::page1
