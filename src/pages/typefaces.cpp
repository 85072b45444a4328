#include "pages/typefaces.h"

#include <QFontDatabase>

namespace pages {

const QVector<StandIn> &standIns()
{
    static const QVector<StandIn> table = {
        {"MS Sans Serif", "Liberation Sans", QFont::Normal},
        {"Small Fonts", "Liberation Sans", QFont::Normal},
        {"MS Serif", "Liberation Serif", QFont::Normal},
        {"Times New Roman", "Liberation Serif", QFont::Normal},
        {"Futura Lt BT", "League Spartan", QFont::Light},
        {"Futura Md BT", "League Spartan", QFont::Medium},
        {"Futurab", "League Spartan", QFont::Bold},
    };
    return table;
}

namespace {
const StandIn *standInFor(const QString &face)
{
    for (const StandIn &s : standIns())
        if (face.compare(QLatin1String(s.face), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}
} // namespace

void installSubstitutions()
{
    for (const StandIn &s : standIns())
        QFont::insertSubstitution(QLatin1String(s.face), QLatin1String(s.family));
}

QFont fontFor(const FontSpec &font)
{
    QFont f(font.face);
    f.setPointSizeF(font.size);
    f.setItalic(font.italic);
    QFont::Weight weight = QFont::Normal;
    // A stand-in family carries all the cuts, so the weight of the named cut is set here; an
    // installed face of that name already is its own cut.
    if (const StandIn *s = standInFor(font.face); s && !QFontDatabase::hasFamily(font.face)) {
        f.setFamilies({QLatin1String(s->family)});
        weight = s->weight;
    }
    if (font.bold)
        weight = std::max(weight, QFont::Bold);
    f.setWeight(weight);
    return f;
}

} // namespace pages
