#include "declaration/declaration_checks.h"

#include "checks/order_numbers.h"
#include "declaration/declaration.h"
#include "declaration/field_place.h"
#include "pages/field_checks.h"
#include "pages/page_model.h"

#include <algorithm>

namespace declaration {

namespace {

bool names(const pages::PageElement &e, QStringView check)
{
    return e.field.checks.contains(check);
}

struct Field {
    int page, element;
};

QVector<Field> fieldsNaming(pages::PageList &pages, QStringView check)
{
    QVector<Field> found;
    for (int p = 0; p < pages.pageCount(); ++p) {
        const pages::PageModel &m = pages.page(p);
        for (int i : m.keyboardOrder())
            if (names(m.at(i), check))
                found.append({p, i});
    }
    return found;
}

// The fields these checks look at have no checks of their own: what was found the last time
// goes, and what is found now takes its place.
void warn(pages::PageList &pages, const Field &f, const checks::Problem &problem)
{
    pages.page(f.page).setProblem(f.element, problem);
}

} // namespace

QVector<Warning> checkDeclaration(pages::PageList &pages, const QDate &today)
{
    // A form with nothing typed on it (printed blank, to be filled in by hand) lacks nothing yet.
    const Declaration typed = capture(pages);
    bool blank = true;
    for (const QVector<PageValues> &kind : typed.pages)
        for (const PageValues &sheet : kind)
            blank = blank && sheet.isEmpty();
    for (int p = 0; p < pages.pageCount(); ++p)
        pages::checkPage(pages.page(p), today, !blank);
    checkAcrossPages(pages);
    return currentWarnings(pages);
}

void checkAcrossPages(pages::PageList &pages)
{
    const QVector<Field> orders = fieldsNaming(pages, u"order-number");
    QStringList numbers;
    for (const Field &f : orders)
        numbers << pages.page(f.page).at(f.element).text;
    const std::vector<checks::Problem> repeated = checks::checkOrderNumbers(numbers);
    for (int n = 0; n < orders.size(); ++n)
        warn(pages, orders.at(n), repeated.at(size_t(n)));
    for (const Field &f : fieldsNaming(pages, u"order-reference"))
        warn(pages, f, checks::checkCoOwnerOrderNumber(pages.page(f.page).at(f.element).text, numbers));
}

bool readAcrossPages(const pages::PageElement &e)
{
    return names(e, u"order-number") || names(e, u"order-reference");
}

QVector<Warning> currentWarnings(pages::PageList &pages)
{
    QVector<Warning> found;
    for (int p = 0; p < pages.pageCount(); ++p) {
        const pages::PageModel &m = pages.page(p);
        for (const pages::FieldProblem &problem : pages::pageProblems(m)) {
            const QString where = fieldPlace(pages.kindOf(p), pages.modelOf(p), pages.models(), m, problem.element);
            found.append({p, problem.element, where, problem.message});
        }
    }
    return found;
}

// The caption a user knows a field by: its own name for the screen reader, else its help up to
// the first explanation.
QString fieldCaption(const pages::PageElement &e)
{
    if (!e.accessibleName.isEmpty())
        return e.accessibleName;
    // A colon would read as the end of the field's name in a line "file: field: problem".
    const QString help =
        e.toolTip.section(u';', 0, 0).section(QStringLiteral(". "), 0, 0).section(u':', 0, 0).trimmed();
    return help.isEmpty() ? e.displayName() : help;
}

// Which property of a back sheet a field belongs to: each block starts at its order number and
// is as tall as the first; below the last block (the notes, the date) there is none.
int propertyOf(const pages::PageModel &m, int element)
{
    QVector<double> starts;
    for (int i = 0; i < m.size(); ++i)
        if (names(m.at(i), u"order-number"))
            starts.append(m.at(i).top);
    std::sort(starts.begin(), starts.end());
    if (starts.size() < 2)
        return 0;
    const double height = starts.at(1) - starts.at(0);
    const double top = m.at(element).top;
    for (int k = 0; k < starts.size(); ++k)
        if (top >= starts.at(k) && top < starts.at(k) + height)
            return k + 1;
    return 0;
}

} // namespace declaration
