/*
 * Fills a year filter in two passes: this year and the two before go in at once, then a one-row
 * search supplies the oldest year and the list is rebuilt around whatever is chosen by then. The
 * slot recognises its reply by a ticket it shares with the function that started the search, and
 * disconnects itself once that reply has come.
 */
#include "archive_ui/archive_years.h"

#include <QDate>

#include <memory>

namespace archive_ui {

namespace {

void putYears(QComboBox *combo, int oldest)
{
    // Read before clear(), which takes the current item and its year away.
    const int kept = chosenYear(combo);
    const int newest = std::max(QDate::currentDate().year(), oldest);
    // Keeps the combo's listeners from hearing index changes while the list is emptied and
    // refilled.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItem(QStringLiteral("Tutti gli anni"), 0);
    for (int year = newest; year >= oldest; --year)
        combo->addItem(QString::number(year), year);
    int at = combo->findData(kept);
    if (at < 0) {
        // A year the archive has none of, chosen before the years came: kept where it belongs.
        combo->addItem(QString::number(kept), kept);
        at = combo->count() - 1;
    }
    combo->setCurrentIndex(at);
}

} // namespace

void fillReceiptYears(QComboBox *combo, archive::ArchiveFront &front)
{
    if (combo->count() == 0)
        combo->addItem(QStringLiteral("Tutti gli anni"), 0);
    putYears(combo, QDate::currentDate().year() - 2);
    // The oldest declaration is the first in ascending protocol order: one row, by the index.
    auto ticket = std::make_shared<quint64>(0);
    // The slot must drop its own connection, which exists only after connect() returns, so both
    // hold it through a shared pointer.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&front, &archive::ArchiveFront::found, combo,
                         [combo, ticket, connection](quint64 t, const QVector<archive::SearchRow> &rows, int) {
                             if (t != *ticket)
                                 return;
                             QObject::disconnect(*connection);
                             // With no rows the provisional years stay. With today in 2026, a
                             // first row of 2019 extends the list to 2019, while one of 2025 still
                             // leaves it reaching 2024.
                             if (!rows.isEmpty())
                                 putYears(combo,
                                          std::min(rows.constFirst().protocol.year, QDate::currentDate().year() - 2));
                         });
    *ticket = front.search({QString(), 0, archive::SortColumn::Protocol, Qt::AscendingOrder}, 0, 1);
}

} // namespace archive_ui
