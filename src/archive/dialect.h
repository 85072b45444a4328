#pragma once
// What differs between the two engines the archive runs on, in one place; every other statement
// of the archive is the same text on both. Shared on purpose: `?` placeholders (Qt's drivers bind
// them on both), LIMIT and OFFSET, the upsert that numbers protocols (INSERT ... ON CONFLICT ...
// DO UPDATE ... RETURNING, in SQLite since 3.35), INSERT ... RETURNING for new rows, and dates
// and times as ISO text. Case and accents are folded by the program before a word is stored or
// looked for (search_text.h), so no engine's collation decides what matches.

#include "archive/archive_error.h"
#include "archive/location.h"

#include <QSqlError>
#include <QString>
#include <QStringList>

namespace archive {

struct Dialect {
    Engine engine;
    QString driver; // the Qt SQL driver
    // A key the database numbers itself.
    QString identity;
    // Begins a transaction that will write: SQLite takes the write lock at once, so that two
    // writers wait in turn instead of failing when both try to upgrade a read lock.
    QString beginWrite;
    // Begins a transaction that reads one consistent state of the archive.
    QString beginRead;
    // Locks the row read until the transaction ends (SQLite's write lock already covers it).
    QString lockRow;
    // Text compared code point by code point, for prefix ranges on an index.
    QString orderedText;
    // Lists the tables of the database the connection uses.
    QString listTables;
    // Counts everything the database the connection uses holds: tables, views, triggers,
    // indexes (and on PostgreSQL sequences).
    QString countObjects;
    // Waits, inside a transaction that will write, until no other connection is making or
    // upgrading the schema, and keeps the others waiting until the transaction ends; empty
    // where beginning the transaction already does it (SQLite's write lock).
    QString lockSchema;

    // What an error of the engine means to the user, with the reason in Italian.
    ArchiveError classify(const QSqlError &error) const;
};

const Dialect &dialectOf(Engine engine);

} // namespace archive
