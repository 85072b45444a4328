/*
 * Parses the parts of a leave column into named formats and runs those formats over a field's
 * text, both from one table pairing each name with its function. A parsed format keeps only its
 * name and number, so the function is looked up again when text is formatted.
 */
#include "pages/field_formats.h"

#include "pages/amount.h"

#include <vector>

namespace pages {

namespace {

struct FieldFormat {
    QStringView name;
    bool takesParameter;
    QString (*apply)(const QString &text, int parameter);
};

const std::vector<FieldFormat> &registry()
{
    // Row order is the order formats run in, so moving a row can change the result for a field
    // naming several.
    static const std::vector<FieldFormat> table = {
        {u"amount", false, [](const QString &text, int) { return FormattaImporto(text); }},
        {u"cap", true, [](const QString &text, int limit) { return capAt(text, limit); }},
        {u"date", false, [](const QString &text, int) { return dateFromDigits(text); }},
    };
    return table;
}

} // namespace

std::optional<LeaveFormat> leaveFormat(QStringView part)
{
    const qsizetype blank = part.indexOf(u' ');
    const QStringView name = blank < 0 ? part : part.left(blank);
    for (const FieldFormat &f : registry()) {
        if (f.name != name)
            continue;
        if (!f.takesParameter)
            return blank < 0 ? std::optional<LeaveFormat>(LeaveFormat{name.toString(), 0}) : std::nullopt;
        // One blank, then the digits of a whole number.
        const QStringView digits = blank < 0 ? QStringView() : part.mid(blank + 1);
        // Checked before toInt, which would accept a sign: "cap -5" is refused here, and a number
        // too large for an int clears ok below.
        bool ok = !digits.isEmpty()
                  && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        const int parameter = ok ? digits.toInt(&ok) : 0;
        if (!ok)
            return std::nullopt;
        return LeaveFormat{name.toString(), parameter};
    }
    return std::nullopt;
}

QString formatted(const QVector<LeaveFormat> &formats, const QString &text)
{
    QString out = text;
    // With the table as outer loop, each format works on the previous one's output; an unknown
    // name changes nothing.
    for (const FieldFormat &f : registry())
        for (const LeaveFormat &named : formats)
            if (named.name == f.name)
                out = f.apply(out, named.parameter);
    return out;
}

} // namespace pages
