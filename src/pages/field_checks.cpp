#include "pages/field_checks.h"

#include "checks/dates.h"
#include "checks/essentials.h"
#include "checks/formula.h"
#include "checks/property_block.h"
#include "checks/tax_code.h"
#include "checks/tax_code_coherence.h"
#include "pages/page_rules.h"

#include <vector>

namespace pages {

namespace {

using checks::Problem;

// The field's own value comes first, then the boxes it reads, in the order `reads` names them.
using Values = QStringList;

struct FieldCheck {
    QStringView name;
    std::vector<Neighbour> reads;
    Problem (*run)(const Values &v, const QDate &today);
    bool essential = false; // a box the declaration cannot do without, left empty
};

const std::vector<FieldCheck> &registry()
{
    using N = Neighbour;
    static const std::vector<FieldCheck> table = {
        {u"taxcode", {}, [](const Values &v, const QDate &today) { return checks::checkTaxCode(v[0], today); }},
        {u"surname-in-code",
         {N::TaxpayerCode},
         [](const Values &v, const QDate &) { return checks::checkSurnameAgainstTaxCode(v[1], v[0]); }},
        {u"name-in-code",
         {N::TaxpayerCode},
         [](const Values &v, const QDate &) { return checks::checkNameAgainstTaxCode(v[1], v[0]); }},
        {u"birth-date",
         {N::BirthDay, N::BirthMonth},
         [](const Values &v, const QDate &today) { return checks::checkBirthDate(v[1], v[2], v[0], today); }},
        {u"birth-in-code",
         {N::TaxpayerCode, N::BirthDay, N::BirthMonth},
         [](const Values &v, const QDate &) { return checks::checkBirthDateAgainstTaxCode(v[1], v[2], v[3], v[0]); }},
        {u"sex-in-code",
         {N::TaxpayerCode},
         [](const Values &v, const QDate &) { return checks::checkSexAgainstTaxCode(v[1], v[0]); }},
        {u"date", {}, [](const Values &v, const QDate &today) { return checks::checkDeclarationDate(v[0], today); }},
        {u"characteristic", {}, [](const Values &v, const QDate &) { return checks::checkCharacteristic(v[0]); }},
        {u"months", {N::Tens}, [](const Values &v, const QDate &) { return checks::checkMonths(v[1], v[0]); }},
        {u"within-possession",
         {N::Tens, N::PossessionTens, N::PossessionUnits},
         [](const Values &v, const QDate &) { return checks::checkMonthsWithinPossession(v[1], v[0], v[2], v[3]); }},
        {u"share",
         {N::Address, N::Value},
         [](const Values &v, const QDate &) {
             return checks::checkPossessionShare(v[0], checks::holdsProperty(v[1], v[2]));
         }},
        {u"half-filled",
         {N::Address},
         [](const Values &v, const QDate &) { return checks::checkHalfFilledBlock(v[1], v[0]); }},
        {u"formula", {}, [](const Values &v, const QDate &) { return checks::checkNotFormula(v[0]); }},
        {u"province", {}, [](const Values &v, const QDate &) { return checks::checkProvince(v[0]); }},
        {u"postcode", {}, [](const Values &v, const QDate &) { return checks::checkPostcode(v[0]); }},
        {u"required", {}, [](const Values &v, const QDate &) { return checks::checkRequired(v[0]); }, true},
        {u"required-for-person",
         {N::TaxpayerCode},
         [](const Values &v, const QDate &) { return checks::checkRequiredForPerson(v[0], v[1]); },
         true},
        {u"birth-date-given",
         {N::TaxpayerCode, N::BirthDay, N::BirthMonth},
         [](const Values &v, const QDate &) { return checks::checkBirthDateGiven(v[2], v[3], v[0], v[1]); },
         true},
        {u"sheet-dated",
         {N::PropertyAddress1, N::PropertyValue1, N::PropertyAddress2, N::PropertyValue2, N::PropertyAddress3,
          N::PropertyValue3},
         [](const Values &v, const QDate &) {
             const bool describes = checks::holdsProperty(v[1], v[2]) || checks::holdsProperty(v[3], v[4])
                                    || checks::holdsProperty(v[5], v[6]);
             return checks::checkSheetDated(v[0], describes);
         },
         true},
        // Seen only by the checks of the whole declaration, which read every sheet: leaving
        // the field keeps what they found until they run again.
        {u"order-number", {}, nullptr},
        {u"order-reference", {}, nullptr},
    };
    return table;
}

const FieldCheck &checkNamed(QStringView name)
{
    for (const FieldCheck &c : registry())
        if (c.name == name)
            return c;
    // The loader lets no other name into a page.
    throw PageDefinitionError(QStringLiteral("no check is named '%1'").arg(name).toStdString());
}

// What a check reads of a field: a list box's chosen item, a text box's text.
QString valueOf(const PageElement &e)
{
    return e.kind == ElementKind::ComboBox ? e.currentText() : e.text;
}

// The boxes one check of `element` reads, found through the page's own rules.
QVector<int> boxesFor(const PageModel &m, int element, const FieldCheck &check)
{
    const PageRules &rules = rulesFor(m.definition());
    QVector<int> boxes;
    for (Neighbour n : check.reads) {
        const int box = rules.neighbour(m, element, n);
        if (box < 0)
            throw PageDefinitionError(
                QStringLiteral("%1: element %2: check '%3' reads a box the page does not have beside it")
                    .arg(m.definition().source, m.at(element).displayName(), check.name)
                    .toStdString());
        boxes.append(box);
    }
    return boxes;
}

// Whether a check of the field's own runs when it is left.
bool checkedOnItsOwn(const PageElement &e)
{
    for (const QString &name : e.field.checks)
        if (checkNamed(name).run)
            return true;
    return false;
}

// A field the user has typed into or been warned about; one still empty and unmarked waits for
// the user to reach it.
bool filledOrMarked(const PageModel &m, int element)
{
    return !valueOf(m.at(element)).trimmed().isEmpty() || m.problem(element).has_value();
}

} // namespace

bool isFieldCheck(QStringView name)
{
    for (const FieldCheck &c : registry())
        if (c.name == name)
            return true;
    return false;
}

QVector<int> boxesReadBy(const PageModel &m, int element)
{
    QVector<int> boxes;
    for (const QString &name : m.at(element).field.checks)
        for (int box : boxesFor(m, element, checkNamed(name)))
            if (!boxes.contains(box))
                boxes.append(box);
    return boxes;
}

void requireCheckedBoxes(const PageModel &m)
{
    for (int i = 0; i < m.size(); ++i)
        boxesReadBy(m, i);
}

namespace {

Problem runChecks(const PageModel &m, int element, const QDate &today, bool essentials)
{
    for (const QString &name : m.at(element).field.checks) {
        const FieldCheck &check = checkNamed(name);
        if (!check.run || (check.essential && !essentials))
            continue;
        Values values{valueOf(m.at(element))};
        for (int box : boxesFor(m, element, check))
            values.append(valueOf(m.at(box)));
        if (Problem found = check.run(values, today))
            return found;
    }
    return std::nullopt;
}

} // namespace

Problem checkField(const PageModel &m, int element, const QDate &today)
{
    return runChecks(m, element, today, true);
}

void recheckAfterLeaving(PageModel &m, int element, const QDate &today)
{
    if (checkedOnItsOwn(m.at(element)))
        m.setProblem(element, checkField(m, element, today));
    // The fields that read this one are found from what each check reads, so a new check
    // brings its own re-checks with it.
    for (int i = 0; i < m.size(); ++i) {
        if (i == element || !checkedOnItsOwn(m.at(i)) || !filledOrMarked(m, i))
            continue;
        if (boxesReadBy(m, i).contains(element))
            m.setProblem(i, checkField(m, i, today));
    }
}

QVector<FieldProblem> checkPage(PageModel &m, const QDate &today, bool essentials)
{
    for (int i = 0; i < m.size(); ++i)
        if (checkedOnItsOwn(m.at(i)))
            m.setProblem(i, runChecks(m, i, today, essentials));
    return pageProblems(m);
}

QVector<FieldProblem> pageProblems(const PageModel &m)
{
    QVector<FieldProblem> found;
    for (int i : m.keyboardOrder())
        if (const Problem p = m.problem(i))
            found.append({i, *p});
    // A field outside the keyboard order, reached only by a click, comes last.
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).field.order < 0)
            if (const Problem p = m.problem(i))
                found.append({i, *p});
    return found;
}

} // namespace pages
