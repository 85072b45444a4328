#include "pages/palette_key.h"

#include <QBrush>
#include <QHash>

namespace pages {

QString paletteKey(const QPalette &palette)
{
    // Asked at every paint of a kept picture: worked out once per palette, and short, a number
    // for each set of colours seen.
    static QHash<qint64, QString> known;
    static QHash<QString, QString> numbers;
    if (const auto it = known.constFind(palette.cacheKey()); it != known.cend())
        return *it;
    QString colours;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush &brush = palette.brush(group, QPalette::ColorRole(role));
            colours += QString::number(brush.color().rgba(), 36) + u'/' + QString::number(int(brush.style())) + u',';
        }
    auto number = numbers.constFind(colours);
    if (number == numbers.cend())
        number = numbers.insert(colours, QStringLiteral("c%1").arg(numbers.size()));
    // Palettes come and go with the pages: a few are remembered, never an ever-growing list.
    if (known.size() >= 64)
        known.clear();
    return *known.insert(palette.cacheKey(), *number);
}

} // namespace pages
