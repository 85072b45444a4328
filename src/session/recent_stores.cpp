/*
 * Keeps the recent stores under one settings key; remembering a store rebuilds the list from what
 * reading it gives.
 */
#include "session/recent_stores.h"

#include "common/program_settings.h"

#include <QStringList>

namespace session {

namespace {

const QString kKey = QStringLiteral("fileRecenti");

QStringList records()
{
    QSettings stored = files::programSettings();
    const QVariant value = stored.value(kKey);
    QStringList kept = value.toStringList();
    // Empty records go before the count, so they take no place: 12 records with 3 empty leave 9,
    // and none is cut.
    kept.removeAll(QString());
    if (kept.size() <= kRecentStores && value.toStringList() == kept)
        return kept;
    kept = kept.mid(0, kRecentStores);
    stored.setValue(kKey, kept);
    return kept;
}

} // namespace

QVector<declaration::Locator> recentStores()
{
    QVector<declaration::Locator> list;
    for (const QString &record : records())
        if (const std::optional<declaration::Locator> where = declaration::Locator::fromRecord(record))
            list << *where;
    return list;
}

void rememberRecent(const declaration::Locator &where)
{
    // Older records are written anew as locators on the way; one that names nothing stays out.
    QStringList list{where.toString()};
    // `where` already fills one place, so at most nine others follow; its earlier entry is
    // skipped, which moves it to the front.
    for (const declaration::Locator &other : recentStores())
        if (!(other == where) && list.size() < kRecentStores)
            list << other.toString();
    files::programSettings().setValue(kKey, list);
}

} // namespace session
