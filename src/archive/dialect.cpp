#include "archive/dialect.h"

#include "archive/answer_limit.h"

#include <QRegularExpression>

#include <optional>

namespace archive {

namespace {

const QString kUnavailable = QStringLiteral("il server dell'archivio non risponde");
const QString kReadOnly = QStringLiteral("l'archivio è in sola lettura");
const QString kFull = QStringLiteral("spazio esaurito sul disco dell'archivio");
const QString kBusy = QStringLiteral("l'archivio è occupato da un altro programma; riprovare tra poco");

// The driver's own words, for what the program has no name for: they are all there is to go on.
QString detail(const QSqlError &error)
{
    const QString text = (error.driverText() + u' ' + error.databaseText()).simplified();
    return text.isEmpty() ? QStringLiteral("errore sconosciuto") : text;
}

ArchiveError sqliteError(const QSqlError &error)
{
    bool ok = false;
    // Extended result codes carry the primary one in their low byte.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    if (!ok)
        return {ErrorKind::Failed, QStringLiteral("errore dell'archivio: %1").arg(detail(error))};
    switch (code) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return {ErrorKind::Busy, kBusy};
    case 8: // SQLITE_READONLY
        return {ErrorKind::ReadOnly, kReadOnly};
    case 13: // SQLITE_FULL
        return {ErrorKind::Full, kFull};
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return {ErrorKind::NotAnArchive, QStringLiteral("il file dell'archivio è danneggiato o non è un archivio")};
    case 10: // SQLITE_IOERR
        return {ErrorKind::Failed, QStringLiteral("il disco dell'archivio non ha letto o scritto quanto chiesto "
                                                  "(è pieno, guasto o è stato tolto): %1")
                                       .arg(error.databaseText().simplified())};
    case 14: // SQLITE_CANTOPEN
        return {ErrorKind::Unavailable, QStringLiteral("il file dell'archivio non si può aprire")};
    default:
        return {ErrorKind::Failed, QStringLiteral("errore dell'archivio: %1").arg(detail(error))};
    }
}

// The server's or libpq's own words, on one line, for after the colon: without libpq's
// "connection to server at ... failed:" and the server's "FATAL:", which say nothing more.
QString ownWords(const QString &text)
{
    static const QRegularExpression lead(
        QStringLiteral("^(?:connection to server (?:at|on) .*? failed: )?(?:FATAL: )?"));
    return text.simplified().remove(lead);
}

// A connection refused before it was made, named as libpq names it: the messages of libpq and
// of the server's authentication, which a connection that never was carries without a state.
std::optional<ArchiveError> connectionRefusal(const QString &state, const QString &text)
{
    static const QRegularExpression service(QStringLiteral("definition of service \"([^\"]*)\" not found"));
    if (const auto m = service.match(text); m.hasMatch())
        return ArchiveError(ErrorKind::Location,
                            QStringLiteral("il servizio «%1» non è definito in ~/.pg_service.conf").arg(m.captured(1)));
    if (text.contains(QStringLiteral("service file")) && text.contains(QStringLiteral("not found")))
        return ArchiveError(ErrorKind::Location, QStringLiteral("il file dei servizi non c'è: %1").arg(ownWords(text)));
    if (text.contains(QStringLiteral("server does not support SSL")))
        return ArchiveError(ErrorKind::Failed, QStringLiteral("il server non accetta connessioni SSL"));
    for (const char *certificate : {"certificate verify failed", "does not match host name", "root certificate file",
                                    "certificate revocation list", "certificate has expired", "self-signed certificate",
                                    "self signed certificate", "unable to get local issuer certificate"})
        if (text.contains(QLatin1String(certificate)))
            return ArchiveError(
                ErrorKind::Failed,
                QStringLiteral("il certificato del server non è stato verificato: %1").arg(ownWords(text)));
    if (text.contains(QStringLiteral("pg_hba.conf")))
        // Not the user's password: asking for one would not help.
        return ArchiveError(ErrorKind::Failed,
                            QStringLiteral("il server rifiuta la connessione (pg_hba.conf): %1").arg(ownWords(text)));
    if (text.contains(QStringLiteral("password authentication failed")) || state == u"28P01")
        return ArchiveError(ErrorKind::Denied,
                            QStringLiteral("la password non è stata accettata: %1").arg(ownWords(text)));
    if (text.contains(QStringLiteral("no password supplied")))
        return ArchiveError(ErrorKind::Denied,
                            QStringLiteral("manca la password: va indicata in ~/.pgpass, nella "
                                           "variabile PGPASSWORD, in un file di servizio o quando il "
                                           "programma la chiede"));
    if (state.startsWith(QStringLiteral("28")))
        return ArchiveError(ErrorKind::Denied, QStringLiteral("il server dell'archivio non ha accettato l'utente: %1")
                                                   .arg(ownWords(text)));
    return std::nullopt;
}

ArchiveError postgresError(const QSqlError &error)
{
    const QString state = error.nativeErrorCode();
    const QString text = error.databaseText() + u' ' + error.driverText();
    if (state == u"42501" || state == u"25006")
        return {ErrorKind::ReadOnly, kReadOnly};
    if (state.startsWith(QStringLiteral("53")))
        return {ErrorKind::Full, kFull};
    if (state == u"40001" || state == u"40P01" || state == u"55P03")
        return {ErrorKind::Busy, kBusy};
    // The server's own statement limit (timeLimitOptions()); the transaction is rolled back.
    if (state == u"57014")
        return {ErrorKind::TimedOut,
                QStringLiteral("il server dell'archivio non ha finito l'operazione entro %1 secondi")
                    .arg((statementTimeoutMs() + 999) / 1000)};
    // libpq's message alone: Qt's driver adds "Unable to connect".
    if (const std::optional<ArchiveError> refusal = connectionRefusal(state, error.databaseText()))
        return *refusal;
    if (state == u"3D000" || (state.isEmpty() && text.contains(QStringLiteral("does not exist"))))
        return {ErrorKind::Unavailable, QStringLiteral("il database dell'archivio non esiste sul server")};
    // A connection that broke, or never was, has no state of its own, or one of class 08 or 57P
    // (the server shutting down).
    if (state.isEmpty() || state.startsWith(QStringLiteral("08")) || state.startsWith(QStringLiteral("57P")))
        return {ErrorKind::Unavailable, kUnavailable};
    return {ErrorKind::Failed, QStringLiteral("errore dell'archivio: %1").arg(detail(error))};
}

} // namespace

ArchiveError Dialect::classify(const QSqlError &error) const
{
    return engine == Engine::SQLite ? sqliteError(error) : postgresError(error);
}

const Dialect &dialectOf(Engine engine)
{
    static const Dialect sqlite{
        Engine::SQLite,
        QStringLiteral("QSQLITE"),
        QStringLiteral("INTEGER PRIMARY KEY"),
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("BEGIN"),
        QString(),
        QStringLiteral("TEXT"),
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
        QStringLiteral("SELECT COUNT(*) FROM sqlite_master"),
        QString(),
    };
    static const Dialect postgres{
        Engine::PostgreSQL,
        QStringLiteral("QPSQL"),
        QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"),
        QStringLiteral("BEGIN"),
        QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
        QStringLiteral(" FOR UPDATE"),
        QStringLiteral("TEXT COLLATE \"C\""),
        QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"),
        QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE n.nspname = current_schema()"),
        // One key for every archive: advisory locks are of the database they are taken in.
        QStringLiteral("SELECT pg_advisory_xact_lock(4917305061)"),
    };
    return engine == Engine::SQLite ? sqlite : postgres;
}

} // namespace archive
