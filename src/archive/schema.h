#pragma once
// The archive's tables and their version. The database records the version of the schema it
// holds (table archivio, key "versione") with the municipality and year of the edition that made
// it. An empty database (no table, view, trigger, index or sequence) is given the whole schema;
// an older one is brought up to date in one transaction, all of it or none; a newer one, or
// anything else, is refused and left as it was. Making and upgrading hold a lock that desks
// starting together wait on in turn, each finding the schema as the one before left it.
//
// Versions:
//   1  the tables: protocol counters per year, declarations, their revisions (the file's text,
//      the keys' columns, the CSV fields), the properties of each revision, the search words
//   2  the indexes the search runs on (words by prefix, properties by sheet and parcel, the
//      declarations by their latest revision)
//   3  the register of who holds which property (possessi), built from the latest revision of
//      every declaration already there

#include "archive/dialect.h"

#include <QSqlDatabase>

#include <functional>

namespace archive {

inline constexpr int kSchemaVersion = 3;

// How far an upgrade that reads every declaration has come: `done` of `total`.
using SchemaProgress = std::function<void(int done, int total)>;

// Makes the database behind `db` an archive of this version, or throws ArchiveError; an upgrade
// that reads the declarations tells `progress` as it goes.
void prepareSchema(QSqlDatabase &db, const Dialect &dialect, const SchemaProgress &progress = {});

} // namespace archive
