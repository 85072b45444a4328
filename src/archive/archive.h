#pragma once
// The office archive of declarations: an SQLite file on one desk, or a PostgreSQL database shared
// by the desks of an office (location.h). A declaration is registered once and given a protocol
// number of its year of receipt; every save after that stores a new revision, and nothing ever
// changes or deletes a stored revision. Each revision keeps the declaration file's own text, so
// that it reads back exactly as saved, and beside it the columns read from its fields' keys, for
// finding it and for the CSV the municipality's tax system imports.
//
// An Archive is one connection, usable only on the thread that made it (a Qt SQL connection
// belongs to its thread); archive_front.h runs one on a thread of its own for the window, so
// that typing never waits on the database. Every method throws ArchiveError with a message in
// Italian; what was being written when it failed is not there at all.

#include "archive/answer_limit.h"
#include "archive/archive_error.h"
#include "archive/location.h"
#include "archive/register_checks.h"
#include "archive/schema.h"
#include "archive/search_text.h"
#include "declaration/declaration.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

namespace archive {

class Sql;

// One stored revision of a declaration, without its content.
struct Revision {
    Protocol protocol;
    int number = 0;  // 1 is the declaration as registered
    QDateTime saved; // UTC
    QString author;  // the database user, or the desktop user of an SQLite archive
    bool operator==(const Revision &) const = default;
};

struct StoredDeclaration {
    Revision revision;
    QDate received;
    int latest = 0; // the newest revision's number when this one was read
    declaration::Declaration declaration;
};

// A save answered: stored as `revision`, or refused because `revision` (the newest, by someone
// else) came in after the one the save was based on.
struct SaveResult {
    bool saved = false;
    Revision revision;
};

enum class SortColumn { Protocol, Received, Taxpayer, TaxCode, Properties, Revisions };

struct SearchQuery {
    QString text; // what the clerk typed (search_text.h says how it is read)
    int year = 0; // of receipt; 0 for every year
    SortColumn sort = SortColumn::Protocol;
    Qt::SortOrder order = Qt::DescendingOrder;
};

// One declaration found, as the latest revision has it.
struct SearchRow {
    Protocol protocol;
    QDate received;
    QString surname, name, taxCode;
    int properties = 0;
    int revisions = 0;
    bool operator==(const SearchRow &) const = default;
};

struct ImportResult {
    struct Registered {
        QString file;
        Protocol protocol;
        // The values the pages' rules changed as the file was put on them: the declaration is
        // stored as they left it.
        QVector<declaration::RuleChange> changes;
    };
    struct Refused {
        QString file;
        QString reason; // a sentence, naming the file
    };
    QVector<Registered> registered;
    QVector<Refused> refused;
    bool cancelled = false; // stopped before the last file; the files not reached are in neither
    // Stopped by a full disk: the files after the one refused for it were not tried.
    bool stoppedFull = false;

    // The values changed by the rules in every declaration registered.
    int changes() const;
    // "importazione interrotta: 1.848 registrate, 3.152 non importate; 12 valori cambiati dalle
    // regole del modulo", of `asked` files: what a person reads at the end, however it ended.
    QString summary(int asked) const;
};

class Archive {
public:
    // Opens the archive at `where`, creating it when the place is empty: a new SQLite file (its
    // folder must exist; the default one is made, private to the user) readable by its owner
    // only, or the tables in an empty PostgreSQL database. `password` is given to the server
    // and kept nowhere else. Refuses a place that is not an archive, without touching it. An
    // archive of an older version is upgraded first; `upgradeProgress` hears how far an upgrade
    // that reads every declaration has come.
    explicit Archive(const Location &where, const QString &password = {}, const SchemaProgress &upgradeProgress = {});
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    const Location &location() const { return where_; }
    // Who the revisions saved here are by.
    const QString &user() const { return user_; }

    // Registers `d` received on `received`: a new protocol number of that year and revision 1,
    // in one transaction.
    Revision registerDeclaration(const declaration::Declaration &d, const QDate &received = QDate::currentDate());
    // Registers many at once, in one transaction: all of them or none.
    QVector<Revision> registerAll(const QVector<declaration::Declaration> &declarations,
                                  const QDate &received = QDate::currentDate());
    // Stores `d` as a new revision of the declaration `protocol`, made from revision `basedOn`.
    // When another revision came in after `basedOn`, nothing is stored and the newest is
    // returned, unless `force`: then `d` is stored after it, and it stays in the history.
    // A revision this archive stored after `basedOn` in a save whose answer never came counts
    // as the one the save is made from.
    SaveResult saveRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn,
                            bool force = false);
    // The revisions of a declaration, oldest first.
    QVector<Revision> revisions(const Protocol &protocol);
    // Revision `revision` of a declaration; 0 for the latest.
    StoredDeclaration load(const Protocol &protocol, int revision = 0);
    // The declarations `query` finds, rows `offset` to `offset + limit - 1` of them in the order
    // asked (then by protocol number, newest first), so that a table shows its first rows
    // without reading every row.
    QVector<SearchRow> search(const SearchQuery &query, int offset, int limit);
    // The checks across declarations for `d` (register_checks.h): what it states of its
    // properties against what the latest revision of every other declaration in the archive
    // states of them; `self`, the protocol `d` is registered under if it is, is no other. Reads
    // only the register's rows of those properties, by its index.
    QVector<RegisterProblem> checkAcrossDeclarations(const declaration::Declaration &d, const Protocol &self = {});
    // Writes the CSV for the tax system to `path`, whole or not at all: one row per declared
    // property of the latest revision of each declaration received in `year` (0: every year),
    // a declaration without properties on one row of its own. Returns the rows written.
    int exportCsv(const QString &path, int year = 0);
    // Registers each file, each in a transaction of its own, received today, as its pages hold
    // it once loaded — through the setters and rules of typing and opening, so that what is
    // stored, found, exported and printed is what the sheet shows; `progress` (if any) hears
    // of each file before it is read (n from 1), `done` of the result so far after each file
    // is committed or refused (the file's entry the last of its list). A file that cannot be
    // read, or not stored, is refused with its reason, and the others go on — unless the disk
    // is full: then the import stops there, its reason saying how many files were not tried.
    // `cancel`, when set, stops before the next file.
    // An import stops at a file the server gives no answer for (it says so in that file's
    // reason), since the next would wait as long.
    ImportResult importFiles(const QStringList &files,
                             const std::function<void(int n, int total, const QString &file)> &progress = {},
                             const std::atomic_bool *cancel = nullptr,
                             const std::function<void(const ImportResult &sofar)> &done = {});

    // Every method waits at most answerTimeoutMs() for each piece of its work; one that got no
    // answer, or that interrupt() ended, fails with ErrorKind::TimedOut or Cancelled, saying
    // whether what it was writing is in the archive: when its COMMIT had gone out, that is
    // looked for on a connection of its own (a registration or a save found there is answered
    // as done).
    //
    // Ends the work under way and any asked after it until clearInterrupt(); from any thread.
    void interrupt() { watch_.interrupt(); }
    void clearInterrupt() { watch_.clear(); }

private:
    // What a piece of work cut after its COMMIT left in the archive.
    struct Left {
        enum { Stored, NotStored, Unknown } what = Unknown;
        Revision revision;
    };
    Left leftByCut(const QDateTime &saved);
    // The error `e` as the watch explains it: a connection the watch cut fails for its reason.
    ArchiveError explained(const ArchiveError &e) const;
    // `e`, a failure of writing `what` the cut connection's work had not stored (or not told),
    // saying so: `notStored` ("la revisione non è stata salvata"), or `unknown` when its COMMIT
    // had gone out. Other failures as they are.
    ArchiveError unwritten(const ArchiveError &e, const QString &what, const QString &notStored,
                           const QString &unknown) const;
    int socket();
    // SQLite's write-ahead log, switched on once the file is known to be an archive.
    void useWriteAheadLog();
    void noteBackend();
    SaveResult savedRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn, bool force,
                             const QDateTime &saved, const QString &what);
    // Whether every revision of the declaration `id` after `basedOn` is one of unsure_.
    bool onlyUnsureSince(const Protocol &protocol, qint64 id, int basedOn);
    void connect();
    void reconnectIfBroken();
    // Runs `work` after making sure the connection is there; a broken connection is noted, to
    // be opened again before the next work.
    template<class Work>
    auto guarded(const QString &what, Work &&work);
    // Stores `d` as revision `number` of the declaration, and brings the register up to it.
    void insertRevision(qint64 declarationId, int number, const declaration::Declaration &d, const QDateTime &saved);
    Revision registerOne(const declaration::Declaration &d, const QDate &received,
                         const QDateTime &saved = QDateTime::currentDateTimeUtc());

    Location where_;
    QString password_;
    QString connection_;
    SchemaProgress upgradeProgress_;
    QSqlDatabase db_;
    std::unique_ptr<Sql> sql_;
    QString user_;
    bool broken_ = false;
    bool readOnly_ = false; // an SQLite file opened only to be read

    AnswerWatch watch_;
    // The server's process of this connection (PostgreSQL), to end it after a cut.
    qint64 backendPid_ = 0;
    // Revisions saved here whose save got no answer and may be stored: the time they were saved
    // with, by protocol.
    QVector<std::pair<Protocol, QString>> unsure_;
};

// The CSV's header, in order: protocollo, data_ricezione, revisione, modello, then the keys.
QStringList csvHeader();

} // namespace archive
