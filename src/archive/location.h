#pragma once
// Where the archive is, as a user writes it on the command line or picks it in the settings: an
// SQLite file (a path), or a database on a PostgreSQL server, as a libpq address
// (postgresql://user@host:port/database?sslmode=verify-full&sslrootcert=/etc/ssl/ufficio.crt,
// with the settings of libpq listed in Location) or a service of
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
    // Files of the office's certificates, as libpq takes them: the authority that signed the
    // server's (sslrootcert), this desk's own and its key (sslcert, sslkey), the revocations.
    QString sslRootCert, sslCert, sslKey, sslCrl;
    QString applicationName; // how the server lists the connection
    int keepalivesIdle = -1; // seconds of silence before TCP asks whether the server is there

    // The libpq settings of the address, "name='value'", for the connection text: each value
    // quoted, so that none can end it or add a setting of its own.
    QStringList libpqSettings() const;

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
