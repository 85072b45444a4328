#pragma once
// Where the archive is, as a user writes it on the command line or picks it in the settings: an
// SQLite file (a path), or a database on a PostgreSQL server, as a libpq address
// (postgresql://user@host:port/database?sslmode=require&connect_timeout=10) or a service of
// the user's service file (service=NAME). The value never holds a password: an address carrying
// one is refused, and the password comes from libpq's own means (~/.pgpass, PGPASSWORD, the
// service file) or is asked at connection and kept only in memory. What toString() gives can
// therefore be shown, logged and kept in the settings, and reads back as the same location.

#include <QString>

namespace archive {

enum class Engine { SQLite, PostgreSQL };

struct Location {
    Engine engine = Engine::SQLite;
    QString path; // SQLite: the file, absolute

    // PostgreSQL; what is left empty (or -1) libpq takes from the service file, the environment
    // (PGHOST, PGUSER...) or its defaults.
    QString host;
    int port = -1;
    QString database;
    QString user;
    QString sslMode; // disable, allow, prefer, require, verify-ca, verify-full
    QString service;
    int connectTimeout = -1; // seconds

    // Reads what a user wrote; throws ArchiveError (ErrorKind::Location) saying what is wrong,
    // without repeating the text (it may hold a password).
    static Location parse(const QString &text);
    // The archive of one desk: archivio.sqlite in the program's data folder.
    static Location defaultLocation();
    // The program's data folder (~/.local/share/dichiarazione-ici, after XDG_DATA_HOME).
    static QString dataFolder();

    // The absolute path, or the address without a password.
    QString toString() const;
    bool operator==(const Location &) const = default;
};

} // namespace archive
