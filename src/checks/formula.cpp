/*
 * Judges a text by its first character other than a space and turns a match into a warning.
 */
#include "checks/formula.h"

namespace checks {

bool readAsFormula(const QString &text)
{
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        // The first non-space character settles it: "  -5" counts as a formula, "5-3" does not.
        return c == u'=' || c == u'+' || c == u'@' || c == u'|' || c == u'-';
    }
    return false;
}

Problem checkNotFormula(const QString &text)
{
    if (readAsFormula(text))
        return QStringLiteral("inizia con un carattere che i fogli di calcolo leggono come formula");
    return std::nullopt;
}

} // namespace checks
