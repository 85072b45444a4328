/*
 * Keeps declarations and their successive revisions in an SQLite or PostgreSQL database, and
 * registers, searches, compares, exports and imports them. Database work asked from outside runs
 * inside guarded(), which reopens a connection marked broken, arms the answer watch on its socket
 * and gives errors the name of the operation. Within one write transaction registerOne() draws a
 * protocol number, and insertRevision() writes the revision's rows and then moves the register row
 * to it. When a write fails after its COMMIT went out, leftByCut() looks for the revision by its
 * saving time and author on a second connection; a save still in doubt is remembered in unsure_ so
 * that the next one recognises it.
 */
#include "archive/archive.h"

#include "archive/property_facts.h"
#include "archive/record.h"
#include "archive/schema.h"
#include "archive/sql.h"
#include "common/system_reason.h"
#include "common/whole_file.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <libpq-fe.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace archive {

namespace {

// What a server that does not answer at all is given before the attempt is called failed.
constexpr int kConnectTimeoutSeconds = 10;
// How long the process of a cut session is given to end before what it left is looked for.
constexpr int kCutSessionEndMs = 2000;
// Rows written to the CSV at a time.
constexpr qsizetype kCsvChunk = 1 << 20;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "1.848", whatever the machine's locale.
QString counted(int n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

// The day of receipt as the CSV writes every date, in full.
QString receivedOn(const QVariant &stored)
{
    // A stored "2008-06-16" comes out as "16/06/2008"; text that does not parse as an ISO date is
    // written as it stands, so the row is still exported.
    const QDate day = QDate::fromString(stored.toString(), Qt::ISODate);
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : stored.toString();
}

// The text is in UTC with milliseconds, as in "2008-06-16T09:30:00.125Z". It is stored in
// revisioni.salvata and compared for equality by leftByCut() and onlyUnsureSince(), so another
// format or precision here would stop them from recognising revisions already saved.
QString isoTime(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// The reverse of isoTime(). Text that does not parse gives an invalid time, which the callers pass
// on in the Revision without an error.
QDateTime fromIsoTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.toUTC();
}

// Asked on every archive's own thread: getpwuid() would hand each the one static entry of the C
// library, rewritten under the others' feet.
QString desktopUser()
{
    passwd entry{};
    passwd *found = nullptr;
    // The strings that `entry` points to live in this buffer, so it must last until the name has
    // been copied into a QString.
    std::vector<char> strings(16384);
    if (::getpwuid_r(::geteuid(), &entry, strings.data(), strings.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // Reached when the user has no entry or its strings do not fit the buffer. The result is empty
    // if USER is not set either. connect() takes this name as the author of the revisions saved in
    // an SQLite archive.
    return qEnvironmentVariable("USER");
}

// The folder of the default archive is the program's data folder, made private to the user:
// the archive holds taxpayers' particulars.
void makeDataFolder(const QString &folder)
{
    // A folder that already exists keeps the permissions it has; only one created here is made
    // private.
    if (QFileInfo::exists(folder))
        return;
    if (!files::makePrivateFolders(folder))
        throw ArchiveError(ErrorKind::Unavailable, QStringLiteral("la cartella «%1» non si può creare: %2")
                                                       .arg(shown(folder), files::systemReason(errno)));
}

// An SQLite archive's file: refused, untouched, unless it is one (or empty, or not there yet,
// when it is made readable by its owner only).
void checkSqliteFile(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    if (!QFileInfo(folder).isDir())
        throw ArchiveError(ErrorKind::Unavailable, QStringLiteral("la cartella «%1» non esiste").arg(shown(folder)));
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno != ENOENT)
            throw ArchiveError(ErrorKind::Unavailable, files::systemReason(errno));
        // O_EXCL creates the file only if it is still missing. EEXIST then means that another desk
        // created it between stat() and open(), which is as good as having created it here.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            throw ArchiveError(ErrorKind::Unavailable,
                               QStringLiteral("il file non si può creare: %1").arg(files::systemReason(errno)));
        if (fd >= 0)
            ::close(fd);
        return;
    }
    if (!S_ISREG(st.st_mode))
        throw ArchiveError(ErrorKind::NotAnArchive, QStringLiteral("non è un file"));
    // SQLite takes a file of zero length as a new, empty database, so there is no header to check
    // yet.
    if (st.st_size == 0)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ArchiveError(ErrorKind::Unavailable, file.errorString());
    // The explicit length of 16 takes in the literal's closing zero, which belongs to the header.
    // A file shorter than that reads fewer bytes, compares unequal and is refused as well.
    static const QByteArray magic("SQLite format 3", 16); // with its closing zero
    if (file.read(magic.size()) != magic)
        throw ArchiveError(ErrorKind::NotAnArchive,
                           QStringLiteral("il file non è un archivio (non è un database SQLite)"));
}

// An SQLite archive its user may not write, or whose folder the user may not write (SQLite keeps
// its -wal and -shm files beside it), is still read: searching, opening and exporting work, and
// what writes is refused as read-only. The name to open it by, as an SQLite URI, or nothing for
// an archive that is read and written. Where the -shm file can be shared (it is there, or the
// folder may be written) the archive is read in step with the desks writing it; elsewhere, as
// on a read-only disk, nobody can be writing it and it is read as it stands (immutable).
QString readOnlyName(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    const bool folderWritable = ::access(QFile::encodeName(QFileInfo(path).path()).constData(), W_OK) == 0;
    if (folderWritable && ::access(file.constData(), W_OK) == 0)
        return {};
    // With a writable folder and a write-protected file the answer is mode=ro. With a folder that
    // cannot be written it is mode=ro if a readable -shm file lies beside the archive, and
    // immutable=1 if not. Immutable makes SQLite skip locking and change detection, so it must not
    // be chosen while a desk may be writing.
    const bool shared = folderWritable || ::access((file + "-shm").constData(), R_OK) == 0;
    // Full encoding turns a '?' or '#' in the file's name into a percent code; left bare, it would
    // end the path and be read as the start of the URI's query or fragment.
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)
           + (shared ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1"));
}

// f_bavail counts the blocks an ordinary user may still take, so a disk with only its reserved
// blocks left counts as full. If statvfs() fails the answer is false, and the caller keeps the
// error it had.
bool noRoomLeft(const QString &folder)
{
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_bavail == 0;
}

// A value for a text column: the toolkit binds a null text as NULL, and the columns of the keys
// hold '' for nothing typed.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// placeholders(3) gives "?, ?, ?", and a count of 0 an empty text.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Names the columns in the order of `keys`, bare or prefixed as in "r.column" when a table is
// given. Callers bind the values in that same order, since nothing else ties a value to its
// column.
QString keyColumnList(const QVector<const pages::FieldKey *> &keys, const QString &table)
{
    QStringList columns;
    for (const pages::FieldKey *key : keys)
        columns << (table.isEmpty() ? QString() : table + u'.') + columnOf(*key);
    return columns.join(QStringLiteral(", "));
}

// Sorting by taxpayer, descending, gives "d.contribuente_cognome DESC, d.contribuente_nome DESC,
// d.anno DESC, d.numero DESC". The closing protocol columns settle ties: without them equal rows
// could change places between two searches, and pages cut by LIMIT and OFFSET would repeat or miss
// some. Only fixed text enters the statement here.
QString orderBy(const SearchQuery &q)
{
    const QString dir = q.order == Qt::AscendingOrder ? QStringLiteral("ASC") : QStringLiteral("DESC");
    QString first;
    switch (q.sort) {
    case SortColumn::Protocol:
        first = QStringLiteral("d.anno %1, d.numero %1").arg(dir);
        break;
    case SortColumn::Received:
        first = QStringLiteral("d.data_ricezione %1").arg(dir);
        break;
    case SortColumn::Taxpayer:
        first = QStringLiteral("d.contribuente_cognome %1, d.contribuente_nome %1").arg(dir);
        break;
    case SortColumn::TaxCode:
        first = QStringLiteral("d.contribuente_codice_fiscale %1").arg(dir);
        break;
    case SortColumn::Properties:
        first = QStringLiteral("d.immobili %1").arg(dir);
        break;
    case SortColumn::Revisions:
        first = QStringLiteral("d.revisioni %1").arg(dir);
        break;
    }
    return first + QStringLiteral(", d.anno DESC, d.numero DESC");
}

// Numbers the Qt connection names, which are shared by the whole process: adding a connection
// under a name in use would replace the earlier one. It is atomic because archives are opened on
// threads of their own.
std::atomic_int connections{0};

} // namespace

// The order must match the rows exportCsv() writes: the register's four fields, then the
// declaration's values as kept in r.csv, then the property's as kept in i.csv. A change to either
// key list moves the header but not the text already stored with the revisions.
QStringList csvHeader()
{
    QStringList header{QStringLiteral("protocollo"), QStringLiteral("data_ricezione"), QStringLiteral("revisione"),
                       QStringLiteral("modello")};
    for (const pages::FieldKey *key : declarationKeys())
        header << key->name;
    for (const pages::FieldKey *key : propertyKeys())
        header << key->name;
    return header;
}

Archive::Archive(const Location &where, const QString &password, const SchemaProgress &upgradeProgress)
    : where_(where),
      password_(password),
      connection_(QStringLiteral("archivio-%1").arg(connections.fetch_add(1))),
      upgradeProgress_(upgradeProgress)
{
    try {
        connect();
    } catch (const ArchiveError &e) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // taken down here. The statements and the db_ handle go first, because Qt wants no user of
        // a connection left when it is removed.
        sql_.reset();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
        const QString what = QStringLiteral("Impossibile aprire l'archivio «%1»").arg(shown(where_.toString()));
        // SQLite says only "disk I/O error" when the room for its shared-memory file runs out.
        if (where_.engine == Engine::SQLite && e.kind() == ErrorKind::Failed
            && noRoomLeft(QFileInfo(where_.path).path()))
            throw ArchiveError(ErrorKind::Full, QStringLiteral("spazio esaurito sul disco dell'archivio")).during(what);
        throw explained(e).during(what);
    }
}

Archive::~Archive()
{
    {
        // Closing talks to the server too (the prepared statements are freed).
        const AnswerWatch::Armed armed(watch_, socket());
        sql_.reset();
    }
    // By now the watch is disarmed, at the end of the block above, so it cannot cut a descriptor
    // that close() gives back to the system. The handle is then emptied before the connection's
    // name is removed.
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

// Sets the driver up, opens the database, then prepares the session and the schema. The watch
// covers only what follows open(), since before that there is no socket to cut; on PostgreSQL the
// opening is bounded by connect_timeout instead. The settings stay in db_, where
// reconnectIfBroken() and leftByCut() use them again.
void Archive::connect()
{
    const Dialect &dialect = dialectOf(where_.engine);
    db_ = QSqlDatabase::addDatabase(dialect.driver, connection_);
    if (!db_.isValid())
        throw ArchiveError(ErrorKind::Failed, QStringLiteral("manca il driver %1 delle librerie Qt (pacchetto %2)")
                                                  .arg(dialect.driver, where_.engine == Engine::SQLite
                                                                           ? QStringLiteral("libqt6sql6-sqlite")
                                                                           : QStringLiteral("libqt6sql6-psql")));
    if (where_.engine == Engine::SQLite) {
        // Only the default archive has its folder created. For a path the user chose, a missing
        // folder is an error raised by checkSqliteFile(), so a mistyped path does not grow new
        // folders.
        if (where_ == Location::defaultLocation())
            makeDataFolder(Location::dataFolder());
        checkSqliteFile(where_.path);
        QString options = timeLimitOptions(Engine::SQLite).join(u';');
        // Must follow checkSqliteFile(), which creates a missing file: access() on a file not
        // there yet fails, and a new archive would be opened as read-only.
        const QString readOnly = readOnlyName(where_.path);
        readOnly_ = !readOnly.isEmpty();
        db_.setDatabaseName(readOnly_ ? readOnly : where_.path);
        if (readOnly_)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        db_.setConnectOptions(options);
    } else {
        db_.setHostName(where_.host);
        if (where_.port >= 0)
            db_.setPort(where_.port);
        db_.setDatabaseName(where_.database);
        db_.setUserName(where_.user);
        if (!password_.isEmpty())
            db_.setPassword(password_);
        // Each value was checked when the location was read, and is quoted: none can add a
        // setting of its own.
        QStringList options = where_.libpqSettings();
        // A negative timeout means that the address sets none, and the 10 seconds above apply; a
        // value from the address, 0 included, is left to stand.
        if (where_.connectTimeout < 0)
            options << QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds);
        if (where_.applicationName.isEmpty())
            options << QStringLiteral("application_name=dichiarazione-ici");
        // The time limits, but for one the address sets itself (an office's keepalives_idle).
        for (const QString &limit : timeLimitOptions(Engine::PostgreSQL)) {
            // The '=' is part of the key, so that "keepalives=" is not taken as set by
            // "keepalives_idle=60". With that setting in the address, the idle limit of 30 is left
            // out while keepalives=1 and the other limits are still added.
            const QString key = limit.section(u'=', 0, 0) + u'=';
            if (std::none_of(options.cbegin(), options.cend(), [&key](const QString &o) { return o.startsWith(key); }))
                options << limit;
        }
        db_.setConnectOptions(options.join(u';'));
    }
    if (!db_.open())
        throw dialect.classify(db_.lastError());
    sql_ = std::make_unique<Sql>(db_, dialect);
    sql_->watchedBy(&watch_);
    const AnswerWatch::Armed armed(watch_, socket());
    if (where_.engine == Engine::SQLite) {
        // SQLite leaves foreign keys unchecked unless each connection asks for them, and ignores
        // the request inside a transaction, so it is made before the schema work begins.
        sql_->run(QStringLiteral("PRAGMA foreign_keys = ON"));
        // With the write-ahead log, FULL syncs the log at each commit, so that a registration
        // already confirmed to the user survives a power failure.
        sql_->run(QStringLiteral("PRAGMA synchronous = FULL"));
        // Room for the indexes a clerk's searches walk, beyond SQLite's 2 MB.
        sql_->run(QStringLiteral("PRAGMA cache_size = -16384"));
        prepareSchema(db_, dialect, upgradeProgress_);
        // Only once the file is known to be an archive: the mode is written into it.
        if (!readOnly_)
            useWriteAheadLog();
        user_ = desktopUser();
    } else {
        // On PostgreSQL the author of a revision is the role logged in on the server, not the
        // desktop user. leftByCut() and onlyUnsureSince() compare it with the stored author.
        user_ = sql_->value(QStringLiteral("SELECT current_user")).toString();
        // The server process behind this session, which leftByCut() ends from another connection
        // when this one has been cut in the middle of a commit.
        backendPid_ = sql_->value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        prepareSchema(db_, dialect, upgradeProgress_);
    }
}

// The first attempt and up to 100 repeats, 50 ms apart, add about 5 seconds of pauses before the
// Busy error is let through. An error of another kind is passed on at once.
void Archive::useWriteAheadLog()
{
    // Desks that start together on a new file all ask for the switch at once: SQLite grants it
    // to one and refuses the others at once, without waiting, while they read the file. A
    // refused desk finds the switch made, or asks again, for a bounded time.
    for (int tries = 0;; ++tries) {
        try {
            // The mode is read first because the switch is stored in the file: an archive already
            // in WAL mode needs no lock for the change, and desks opening it do not get in each
            // other's way.
            if (sql_->value(QStringLiteral("PRAGMA journal_mode")).toString().compare(u"wal", Qt::CaseInsensitive) != 0)
                sql_->run(QStringLiteral("PRAGMA journal_mode = WAL"));
            return;
        } catch (const ArchiveError &e) {
            if (e.kind() != ErrorKind::Busy || tries >= 100)
                throw;
            QThread::msleep(50);
        }
    }
}

namespace {

// The socket of a PostgreSQL connection, or -1.
int socketOf(const QSqlDatabase &db)
{
    if (!db.driver())
        return -1;
    const QVariant handle = db.driver()->handle();
    // The driver names the type as libpq's struct is named.
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    // The QVariant holds the connection pointer itself, so constData() is the address of a pointer
    // and is dereferenced once. The cast checks nothing; the comparison of the type's name above
    // is what makes it valid.
    PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
    // libpq is the driver's, loaded with it: found there rather than linked, so that work on an
    // SQLite archive never loads it.
    using SocketOfConnection = int (*)(const PGconn *);
    // The lookup runs once per process, on the first call that gets this far, when a PostgreSQL
    // driver has already brought libpq in. RTLD_NOLOAD only finds a library already loaded. If the
    // function is not found, the result is -1 from then on, and the watch has no socket to cut.
    static const auto socketOfConnection = [] {
        void *libpq = ::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return libpq ? reinterpret_cast<SocketOfConnection>(::dlsym(libpq, "PQsocket")) : nullptr;
    }();
    return connection && socketOfConnection ? socketOfConnection(connection) : -1;
}

} // namespace

// Asked again for each piece of work rather than stored, because a reconnection brings another
// descriptor. With SQLite's -1 the watch still records that the work was ended, but shuts nothing
// down.
int Archive::socket()
{
    return where_.engine == Engine::PostgreSQL ? socketOf(db_) : -1;
}

// Each reconnection gets a new server process, and the old number may pass to someone else's
// session, which leftByCut() must not end. It arms the watch itself because reconnectIfBroken()
// calls it before guarded() arms its own.
void Archive::noteBackend()
{
    if (where_.engine != Engine::PostgreSQL)
        return;
    const AnswerWatch::Armed armed(watch_, socket());
    backendPid_ = sql_->value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
}

// A cut socket reaches the caller as an ordinary connection failure, so when the watch ended the
// work its reason replaces that error: cancelled or timed out. An error already of one of those
// kinds is kept. The reason outlives disarm(), which lets this be asked once the Armed object is
// gone.
ArchiveError Archive::explained(const ArchiveError &e) const
{
    if (watch_.ended() == AnswerWatch::End::None || e.kind() == ErrorKind::TimedOut || e.kind() == ErrorKind::Cancelled)
        return e;
    return watch_.error();
}

// Finds out whether a write whose COMMIT got no answer was stored. It looks for the revision; if
// it is not there it ends the old session, waits for it to go, and looks again. The answer stays
// Unknown on SQLite, without a valid time, when the server cannot be asked, or when the old
// session does not end in time.
Archive::Left Archive::leftByCut(const QDateTime &saved)
{
    Left left;
    if (where_.engine != Engine::PostgreSQL || !saved.isValid())
        return left;
    const QString name = connection_ + QStringLiteral("-verifica");
    {
        // The cut connection is of no use, so its settings are cloned into a second one. The new
        // one has a watch of its own: the question has the usual time limit, and neither the old
        // interruption nor the commitSent() flag of watch_ is touched by it. The block ends before
        // removeDatabase(), so that no handle or query outlives the connection.
        QSqlDatabase db = QSqlDatabase::cloneDatabase(db_, name);
        AnswerWatch watch;
        try {
            if (!db.open())
                throw dialectOf(where_.engine).classify(db.lastError());
            Sql sql(db, dialectOf(where_.engine));
            sql.watchedBy(&watch);
            const AnswerWatch::Armed armed(watch, socketOf(db));
            // The revision it wrote, by the time and author it was written with.
            auto look = [&] {
                QSqlQuery q = sql.run(QStringLiteral("SELECT d.anno, d.numero, r.numero FROM revisioni r "
                                                     "JOIN dichiarazioni d ON d.id = r.dichiarazione "
                                                     "WHERE r.salvata = ? AND r.autore = ?"),
                                      {isoTime(saved), user_});
                if (!q.next())
                    return false;
                left.what = Left::Stored;
                left.revision = {{q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toInt(), saved, user_};
                return true;
            };
            if (!look()) {
                // A session that read its COMMIT before it stopped answering would still commit
                // it: it is ended first, and looked at again once it is gone.
                sql.run(QStringLiteral("SELECT pg_terminate_backend(?)"), {backendPid_});
                bool gone = false;
                // pg_terminate_backend() only sends the signal, so the session's end is read from
                // pg_stat_activity, every 50 ms from 0 to 2000: at most 41 looks.
                for (int waited = 0; !gone && waited <= kCutSessionEndMs; waited += 50) {
                    gone =
                        sql.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {backendPid_})
                            .toInt()
                        == 0;
                    if (!gone)
                        QThread::msleep(50);
                }
                // The second look is made even if the session is still there, since the commit may
                // have landed meanwhile. NotStored needs both: no revision found, and no session
                // left that could still commit it.
                if (!look() && gone)
                    left.what = Left::NotStored;
            }
        } catch (const ArchiveError &) {
            // The server does not tell: Unknown.
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return left;
}

// Adds to a failed write's error what became of the data. Once the COMMIT was sent the `unknown`
// text is used; before that, a timeout or a cancellation gets `notStored`, and another error is
// returned unchanged. The flag read is still that of the failed write, because leftByCut() works
// with a watch of its own.
ArchiveError Archive::unwritten(const ArchiveError &e, const QString &what, const QString &notStored,
                                const QString &unknown) const
{
    // Any other failure before the COMMIT went out is a rollback, as it always said.
    if (!watch_.commitSent() && e.kind() != ErrorKind::TimedOut && e.kind() != ErrorKind::Cancelled)
        return e;
    return ArchiveError(e.kind(), e.reason() + QStringLiteral("; ") + (watch_.commitSent() ? unknown : notStored))
        .during(what);
}

void Archive::reconnectIfBroken()
{
    if (!broken_)
        return;
    // The prepared statements belong to the session about to be closed, so they are dropped before
    // it.
    sql_->forget();
    db_.close();
    if (!db_.open())
        throw dialectOf(where_.engine).classify(db_.lastError());
    noteBackend();
    // Cleared last: if opening or reading the new process number fails, the mark stays and the
    // next operation tries again.
    broken_ = false;
}

// Wraps one piece of database work and returns its result. The reconnection comes before the
// arming, since the watch needs the new connection's socket. By the time the handler runs, Armed
// has been destroyed, so the watch can no longer cut the socket while the error is worked out.
// Errors other than ArchiveError pass through untouched.
template<class Work>
auto Archive::guarded(const QString &what, Work &&work)
{
    try {
        reconnectIfBroken();
        const AnswerWatch::Armed armed(watch_, socket());
        return work();
    } catch (const ArchiveError &failure) {
        // The kind is judged after explained(), since a cut first shows as some other failure. A
        // cancelled SQLite operation keeps its connection, as there was no socket to cut; on
        // PostgreSQL the same cancellation has shut the socket down. Errors such as NotFound or
        // Busy leave the connection in use.
        const ArchiveError e = explained(failure);
        // A connection cut, or one whose work was stopped halfway, is opened anew.
        if (e.kind() == ErrorKind::Unavailable || e.kind() == ErrorKind::TimedOut
            || (e.kind() == ErrorKind::Cancelled && where_.engine == Engine::PostgreSQL))
            broken_ = true;
        throw e.during(what);
    }
}

// Writes one revision with its properties and search words, then points the register row at it. It
// opens no transaction: the caller must hold a write transaction and must already have the row
// `declarationId`, with `number` one above its latest revision. The revision goes in first because
// the other rows carry its id.
void Archive::insertRevision(qint64 declarationId, int number, const declaration::Declaration &d,
                             const QDateTime &saved)
{
    const Record r = recordOf(d);
    // Seven fixed columns come before the keys, so 10 keys would make 17 marks. A column added to
    // the fixed part needs the 7 changed and its value added at the same place in `values`. The
    // text is built once, as the keys do not vary.
    static const QString revision =
        QStringLiteral("INSERT INTO revisioni (dichiarazione, numero, salvata, autore, contenuto, "
                       "immobili, csv, %1) VALUES (%2) RETURNING id")
            .arg(keyColumnList(declarationKeys(), {}), placeholders(7 + int(declarationKeys().size())));
    QVariantList values{
        declarationId,         number, isoTime(saved), user_, QString::fromUtf8(r.json), int(r.properties.size()),
        text(r.declarationCsv)};
    for (const QString &v : r.declarationValues)
        values << text(v);
    QSqlQuery &inserted = sql_->runPrepared(revision, values);
    if (!inserted.next())
        sql_->fail(inserted.lastError());
    const qint64 id = inserted.value(0).toLongLong();
    // RETURNING leaves a result open on a statement that is kept for reuse, so the id is read
    // first and the query then finished.
    inserted.finish();

    // The six fixed columns lie on both sides of the keys: revisione, modello, quadro and csv
    // before them, foglio_cerca and particella_cerca after. The rows below are filled in that same
    // order.
    static const QString property =
        QStringLiteral("INSERT INTO immobili (revisione, modello, quadro, csv, %1, foglio_cerca, "
                       "particella_cerca) VALUES (%2)")
            .arg(keyColumnList(propertyKeys(), {}), placeholders(6 + int(propertyKeys().size())));
    for (const Record::Property &p : r.properties) {
        QVariantList row{id, p.model, p.block, text(p.csv)};
        for (const QString &v : p.values)
            row << text(v);
        row << text(p.sheet) << text(p.parcel);
        sql_->runPrepared(property, row).finish();
    }
    for (const QString &word : r.words)
        sql_->runPrepared(QStringLiteral("INSERT INTO parole (parola, revisione) VALUES (?, ?)"), {word, id}).finish();
    // The register of holders follows the latest revision.
    writePropertyFacts(*sql_, declarationId, id, propertyFacts(d));

    // The register now stands at this revision.
    auto value = [&r](const char16_t *key) {
        // declarationValues runs parallel to declarationKeys(), so the key's position there picks
        // its value. The names asked for below must be in that list: indexOf() would give -1 for a
        // missing one, which at() does not accept.
        return text(r.declarationValues.at(declarationKeys().indexOf(pages::findFieldKey(key))));
    };
    // The taxpayer and the number of properties are copied into the register row so that search()
    // can show and sort its results without reading the revisions. `ultima` is what search, export
    // and opening the latest revision go by, so it must move in the same transaction.
    sql_->runPrepared(QStringLiteral(
                          "UPDATE dichiarazioni SET revisioni = ?, ultima = ?, contribuente_codice_fiscale = ?, "
                          "contribuente_cognome = ?, contribuente_nome = ?, immobili = ? WHERE id = ?"),
                      {number, id, value(u"contribuente.codice_fiscale"), value(u"contribuente.cognome"),
                       value(u"contribuente.nome"), int(r.properties.size()), declarationId})
        .finish();
}

// Creates a declaration with its first revision, inside the caller's write transaction. The year
// of receipt, not the current one, chooses the series of numbers.
Revision Archive::registerOne(const declaration::Declaration &d, const QDate &received, const QDateTime &saved)
{
    const int year = received.year();
    // The first declaration of a year inserts the counter at 1; later ones add one to it, so 41
    // becomes 42. Reading and raising it in a single statement keeps two desks from drawing the
    // same number, and because it belongs to the transaction, a rollback gives the number back and
    // leaves no gap.
    QSqlQuery &counter =
        sql_->runPrepared(QStringLiteral("INSERT INTO protocolli (anno, ultimo) VALUES (?, 1) "
                                         "ON CONFLICT (anno) DO UPDATE SET ultimo = protocolli.ultimo + 1 "
                                         "RETURNING ultimo"),
                          {year});
    if (!counter.next())
        sql_->fail(counter.lastError());
    const int number = counter.value(0).toInt();
    counter.finish();
    // kLargestNumber itself may still be given out. Throwing here leaves before the commit, so the
    // raised counter is not kept.
    if (number > Protocol::kLargestNumber)
        throw ArchiveError(ErrorKind::Exhausted,
                           QStringLiteral("i numeri di protocollo dell'anno %1 sono esauriti").arg(year));
    // The row starts with one revision and no `ultima`, which needs the id of a revision not yet
    // written; insertRevision() fills it in.
    QSqlQuery &made =
        sql_->runPrepared(QStringLiteral("INSERT INTO dichiarazioni (anno, numero, data_ricezione, revisioni) "
                                         "VALUES (?, ?, ?, 1) RETURNING id"),
                          {year, number, received.toString(Qt::ISODate)});
    if (!made.next())
        sql_->fail(made.lastError());
    const qint64 id = made.value(0).toLongLong();
    made.finish();
    insertRevision(id, 1, d, saved);
    return {Protocol{year, number}, 1, saved, user_};
}

Revision Archive::registerDeclaration(const declaration::Declaration &d, const QDate &received)
{
    const QString what = QStringLiteral("Impossibile registrare la dichiarazione");
    // Taken outside the work because the same time is written with the revision and then used to
    // look for it if the answer is lost.
    const QDateTime saved = QDateTime::currentDateTimeUtc();
    try {
        return guarded(what, [&] {
            Transaction t(*sql_, Transaction::Write);
            const Revision r = registerOne(d, received, saved);
            t.commit();
            return r;
        });
    } catch (const ArchiveError &e) {
        // Only a COMMIT already sent can have stored anything, so nothing is looked up otherwise.
        // If the revision is found, the failure turns into an ordinary success with the protocol
        // the server gave it.
        if (watch_.commitSent())
            if (const Left left = leftByCut(saved); left.what == Left::Stored)
                return left.revision;
        throw unwritten(e, what, QStringLiteral("la dichiarazione non è stata registrata"),
                        QStringLiteral("non si sa se la dichiarazione sia stata registrata: cercarla nell'archivio"));
    }
}

// One transaction for the whole list: a failure before the commit, even on the last declaration,
// leaves none of them registered, and the numbers drawn go back to the counter.
QVector<Revision> Archive::registerAll(const QVector<declaration::Declaration> &declarations, const QDate &received)
{
    return guarded(QStringLiteral("Impossibile registrare le dichiarazioni"), [&] {
        Transaction t(*sql_, Transaction::Write);
        QVector<Revision> made;
        made.reserve(declarations.size());
        for (const declaration::Declaration &d : declarations)
            made.append(registerOne(d, received));
        t.commit();
        return made;
    });
}

// Tells whether every revision after `basedOn` is one this desk sent without learning its fate.
// With basedOn 3 and a revision 4 whose author and time match a remembered save, the answer is
// true and the new save may follow as 5. One later revision from somebody else makes it false, and
// the caller reports the conflict.
bool Archive::onlyUnsureSince(const Protocol &protocol, qint64 id, int basedOn)
{
    QStringList mine;
    for (const auto &[p, stamp] : std::as_const(unsure_))
        if (p == protocol)
            mine << stamp;
    if (mine.isEmpty())
        return false;
    QSqlQuery q =
        sql_->run(QStringLiteral("SELECT salvata, autore FROM revisioni WHERE dichiarazione = ? AND numero > ?"),
                  {id, basedOn});
    bool any = false;
    while (q.next()) {
        if (q.value(1).toString() != user_ || !mine.contains(q.value(0).toString()))
            return false;
        any = true;
    }
    // False when there is no revision above `basedOn`: nothing was recognised, so a number that
    // does not match is still treated as a conflict.
    return any;
}

SaveResult Archive::saveRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn, bool force)
{
    const QString what =
        QStringLiteral("Impossibile salvare la dichiarazione %1 nell'archivio").arg(protocol.toString());
    // The time the revision is saved with is also how it is told apart after a cut.
    const QDateTime saved = QDateTime::currentDateTimeUtc();
    try {
        return savedRevision(protocol, d, basedOn, force, saved, what);
    } catch (const ArchiveError &e) {
        if (watch_.commitSent()) {
            const Left left = leftByCut(saved);
            // The protocol is compared as well, because the lookup goes by time and author alone
            // and could find a revision of another declaration.
            if (left.what == Left::Stored && left.revision.protocol == protocol) {
                unsure_.removeIf([&protocol](const auto &u) { return u.first == protocol; });
                return SaveResult{true, left.revision};
            }
            // Remembered as the exact text stored in `salvata`, so that onlyUnsureSince() can
            // match it later. A revision known not to be stored is not added, since no later save
            // has to account for it.
            if (left.what == Left::Unknown)
                unsure_.append({protocol, isoTime(saved)});
        }
        throw unwritten(e, what, QStringLiteral("la revisione non è stata salvata"),
                        QStringLiteral("non si sa ancora se la revisione sia stata salvata: il prossimo salvataggio lo "
                                       "riconoscerà"));
    }
}

// Saves only if the caller worked from the latest revision. With latest 3 and basedOn 2 nothing is
// written, and the result is false with revision 3, its time and its author; with `force`,
// revision 4 is written over it. A conflict is thus an ordinary result, not an error.
SaveResult Archive::savedRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn, bool force,
                                  const QDateTime &saved, const QString &what)
{
    return guarded(what, [&] {
        Transaction t(*sql_, Transaction::Write);
        qint64 id = 0;
        int latest = 0;
        {
            // The new revision is numbered from the count read here, so the count must not change
            // before the commit; the dialect adds its lockRow text to the query for that. The
            // block ends the query before the inserts begin.
            QSqlQuery q =
                sql_->run(QStringLiteral("SELECT id, revisioni FROM dichiarazioni WHERE anno = ? AND numero = ?")
                              + sql_->dialect().lockRow,
                          {protocol.year, protocol.number});
            if (!q.next())
                throw ArchiveError(ErrorKind::NotFound, QStringLiteral("nell'archivio non c'è la dichiarazione %1")
                                                            .arg(protocol.toString()));
            id = q.value(0).toLongLong();
            latest = q.value(1).toInt();
        }
        if (latest != basedOn && !force && !onlyUnsureSince(protocol, id, basedOn)) {
            QSqlQuery q = sql_->run(QStringLiteral(
                                        "SELECT salvata, autore FROM revisioni WHERE dichiarazione = ? AND numero = ?"),
                                    {id, latest});
            if (!q.next())
                sql_->fail(q.lastError());
            return SaveResult{false, {protocol, latest, fromIsoTime(q.value(0).toString()), q.value(1).toString()}};
        }
        insertRevision(id, latest + 1, d, saved);
        t.commit();
        // Only after the commit: the caller now holds the newest number, so earlier saves in doubt
        // no longer stand between it and the latest revision. Had the commit failed, they would
        // still be needed.
        unsure_.removeIf([&protocol](const auto &u) { return u.first == protocol; });
        return SaveResult{true, {protocol, latest + 1, saved, user_}};
    });
}

QVector<Revision> Archive::revisions(const Protocol &protocol)
{
    return guarded(
        QStringLiteral("Impossibile leggere le revisioni della dichiarazione %1").arg(protocol.toString()), [&] {
            QVector<Revision> found;
            QSqlQuery q = sql_->run(QStringLiteral("SELECT r.numero, r.salvata, r.autore FROM revisioni r "
                                                   "JOIN dichiarazioni d ON d.id = r.dichiarazione "
                                                   "WHERE d.anno = ? AND d.numero = ? ORDER BY r.numero"),
                                    {protocol.year, protocol.number});
            while (q.next())
                found.append({protocol, q.value(0).toInt(), fromIsoTime(q.value(1).toString()), q.value(2).toString()});
            // Registration writes the first revision in the same transaction as the declaration,
            // so an empty result means that the protocol does not exist.
            if (found.isEmpty())
                throw ArchiveError(ErrorKind::NotFound, QStringLiteral("nell'archivio non c'è la dichiarazione %1")
                                                            .arg(protocol.toString()));
            return found;
        });
}

// Opens the given revision, or the latest one when `revision` is 0 or less. The two cases differ
// only in the join condition, and both return the latest number, so that the caller can tell an
// old revision from the current one.
StoredDeclaration Archive::load(const Protocol &protocol, int revision)
{
    return guarded(
        QStringLiteral("Impossibile aprire la dichiarazione %1 dall'archivio").arg(protocol.toString()), [&] {
            const QString statement =
                QStringLiteral("SELECT r.contenuto, r.numero, r.salvata, r.autore, d.data_ricezione, "
                               "d.revisioni FROM dichiarazioni d JOIN revisioni r ON %1 "
                               "WHERE d.anno = ? AND d.numero = ?")
                    .arg(revision > 0 ? QStringLiteral("r.dichiarazione = d.id AND r.numero = ?")
                                      : QStringLiteral("r.id = d.ultima"));
            QVariantList values;
            // Bound first because its mark stands in the JOIN condition, which comes before the
            // WHERE clause in the statement.
            if (revision > 0)
                values << revision;
            values << protocol.year << protocol.number;
            QSqlQuery &q = sql_->runPrepared(statement, values);
            if (!q.next()) {
                q.finish();
                throw ArchiveError(
                    ErrorKind::NotFound,
                    revision > 0
                        ? QStringLiteral("nell'archivio non c'è la revisione %1 della dichiarazione %2")
                              .arg(revision)
                              .arg(protocol.toString())
                        : QStringLiteral("nell'archivio non c'è la dichiarazione %1").arg(protocol.toString()));
            }
            StoredDeclaration stored;
            stored.revision = {protocol, q.value(1).toInt(), fromIsoTime(q.value(2).toString()), q.value(3).toString()};
            stored.received = QDate::fromString(q.value(4).toString(), Qt::ISODate);
            stored.latest = q.value(5).toInt();
            // Read before finish(), after which the row is no longer available.
            const QByteArray content = q.value(0).toString().toUtf8();
            q.finish();
            try {
                stored.declaration = declaration::fromJson(content);
            } catch (const declaration::DeclarationError &e) {
                throw ArchiveError(ErrorKind::Damaged, QStringLiteral("la revisione %1 non si può leggere: %2")
                                                           .arg(stored.revision.number)
                                                           .arg(e.message()));
            }
            return stored;
        });
}

// Builds one statement from the ways the typed text can be read: a protocol, a sheet with or
// without parcel, or words. A declaration matches if one of them does, and the year narrows the
// result further. The marks are filled by position, so each value must be added in the same order
// as its condition.
QVector<SearchRow> Archive::search(const SearchQuery &query, int offset, int limit)
{
    return guarded(QStringLiteral("Impossibile cercare nell'archivio"), [&] {
        const SearchCriteria c = readSearchText(query.text);
        if (c.nothingToFind)
            return QVector<SearchRow>();
        QStringList either;
        QVariantList values;
        if (c.protocol) {
            either << QStringLiteral("(d.anno = ? AND d.numero = ?)");
            values << c.protocol->year << c.protocol->number;
        }
        // Matching on d.ultima keeps properties that appear only in older revisions from finding
        // the declaration.
        if (!c.sheet.isEmpty()) {
            either << QStringLiteral("d.ultima IN (SELECT revisione FROM immobili WHERE foglio_cerca = ?%1)")
                          .arg(c.parcel.isEmpty() ? QString() : QStringLiteral(" AND particella_cerca = ?"));
            values << c.sheet;
            if (!c.parcel.isEmpty())
                values << c.parcel;
        }
        if (!c.words.isEmpty()) {
            QStringList each;
            for (const QString &word : c.words) {
                // Each word matches as a prefix by way of a range: "ross" with an end of "rost"
                // takes in "rossi" and "rosso". An empty end leaves the range open above. The
                // INTERSECT below then keeps only the revisions that have all the words.
                const QString end = prefixEnd(word);
                each << QStringLiteral("SELECT revisione FROM parole WHERE parola >= ?%1")
                            .arg(end.isEmpty() ? QString() : QStringLiteral(" AND parola < ?"));
                values << word;
                if (!end.isEmpty())
                    values << end;
            }
            either << QStringLiteral("d.ultima IN (%1)").arg(each.join(QStringLiteral(" INTERSECT ")));
        }
        // The register alone: the search words and properties of the latest revisions find the
        // rows, which say what is shown.
        QString statement =
            QStringLiteral("SELECT d.anno, d.numero, d.data_ricezione, d.contribuente_cognome, "
                           "d.contribuente_nome, d.contribuente_codice_fiscale, d.immobili, d.revisioni "
                           "FROM dichiarazioni d");
        QStringList where;
        // The parentheses matter once a year is added: AND binds tighter than OR, so without them
        // the year would limit only the last alternative. With no alternatives the whole register,
        // or the whole year, is listed.
        if (!either.isEmpty())
            where << u'(' + either.join(QStringLiteral(" OR ")) + u')';
        if (query.year > 0) {
            where << QStringLiteral("d.anno = ?");
            values << query.year;
        }
        if (!where.isEmpty())
            statement += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        statement += QStringLiteral(" ORDER BY ") + orderBy(query) + QStringLiteral(" LIMIT ? OFFSET ?");
        // A negative limit or offset becomes 0. SQLite would read a negative LIMIT as no limit at
        // all, while PostgreSQL refuses it.
        values << std::max(0, limit) << std::max(0, offset);
        QVector<SearchRow> rows;
        QSqlQuery &q = sql_->runPrepared(statement, values);
        while (q.next())
            rows.append({{q.value(0).toInt(), q.value(1).toInt()},
                         QDate::fromString(q.value(2).toString(), Qt::ISODate),
                         q.value(3).toString(),
                         q.value(4).toString(),
                         q.value(5).toString(),
                         q.value(6).toInt(),
                         q.value(7).toInt()});
        q.finish();
        return rows;
    });
}

// Compares what the declaration states about its properties with what other declarations state
// about the same ones. Its own protocol is left out, since its earlier revision would otherwise be
// compared with the new one. Without facts of its own, the database is not asked.
QVector<RegisterProblem> Archive::checkAcrossDeclarations(const declaration::Declaration &d, const Protocol &self)
{
    const QVector<PropertyFact> mine = propertyFacts(d);
    if (mine.isEmpty())
        return {};
    return guarded(QStringLiteral("Impossibile confrontare la dichiarazione con l'archivio"), [&] {
        QStringList properties;
        // Several facts may concern one property, as with co-owners, so each key is listed once;
        // the number of marks in the query follows this list, not the facts.
        for (const PropertyFact &f : mine)
            if (!properties.contains(f.property.key))
                properties << f.property.key;
        QVariantList values;
        for (const QString &p : std::as_const(properties))
            values << p;
        values << self.year << self.number;
        QVector<StatedFact> others;
        {
            Transaction t(*sql_, Transaction::Read);
            QSqlQuery q =
                sql_->run(QStringLiteral("SELECT d.anno, d.numero, p.modello, p.quadro, p.contitolare, p.immobile, "
                                         "p.identita, p.contribuente, p.codice_fiscale, p.quota, p.mesi, "
                                         "p.mesi_esclusione, p.mesi_riduzione, p.posseduto, p.titolo, "
                                         "p.abitazione_principale FROM possessi p "
                                         "JOIN dichiarazioni d ON d.id = p.dichiarazione "
                                         "WHERE p.immobile IN (%1) AND NOT (d.anno = ? AND d.numero = ?) "
                                         "ORDER BY d.anno, d.numero, p.modello, p.quadro, p.contitolare")
                              .arg(placeholders(int(properties.size()))),
                          values);
            // NULL becomes an absent value rather than 0, so that a share never stated is not
            // compared as a share of zero. The lambda below does the same for the months.
            auto optional = [&q](int column) {
                return q.isNull(column) ? std::optional<qint64>() : std::optional<qint64>(q.value(column).toLongLong());
            };
            auto count = [&q](int column) {
                return q.isNull(column) ? std::optional<int>() : std::optional<int>(q.value(column).toInt());
            };
            while (q.next()) {
                StatedFact s;
                s.protocol = {q.value(0).toInt(), q.value(1).toInt()};
                PropertyFact &f = s.fact;
                f.model = q.value(2).toInt();
                f.block = q.value(3).toInt();
                f.coOwner = q.value(4).toInt();
                f.property.key = q.value(5).toString();
                f.property.kind = identityKindOf(q.value(6).toString());
                f.taxpayer = q.value(7).toString();
                f.holder = q.value(8).toString();
                f.share = optional(9);
                f.months = count(10);
                f.exemptMonths = count(11);
                f.reducedMonths = count(12);
                f.ownedAtYearEnd = q.value(13).toString();
                f.title = q.value(14).toString();
                f.mainResidence = q.value(15).toString();
                others.append(s);
            }
            // next() returns false both at the end and on an error. Without this check a reading
            // broken off halfway would pass for the whole register, and conflicts would go
            // unreported.
            if (q.lastError().isValid())
                sql_->fail(q.lastError());
            t.commit();
        }
        return checkAgainstRegister(mine, others);
    });
}

// Exports the latest revision of each declaration, one row per property, for one year or, when
// `year` is 0 or less, for all. It returns the number of rows, so a declaration with three
// properties counts as three.
int Archive::exportCsv(const QString &path, int year)
{
    const QString what = QStringLiteral("Impossibile esportare «%1»").arg(shown(path));
    // Written whole or not at all, and never in a pipe or a device (WholeFile refuses what is no
    // file, by whatever link it is reached), nor in the archive's own place.
    files::WholeFile out(path);
    if (where_.engine == Engine::SQLite)
        out.keepApart({where_.path, where_.path + QStringLiteral("-wal"), where_.path + QStringLiteral("-shm"),
                       where_.path + QStringLiteral("-journal")},
                      QStringLiteral("è un file dell'archivio delle dichiarazioni: non viene sovrascritto"));
    // Built at the moment of the throw, so that it carries the reason of the step that has just
    // failed.
    auto refused = [&out, &what] { return ArchiveError(ErrorKind::Failed, out.reason()).during(what); };
    if (!out.open())
        throw refused();
    const int rows = guarded(what, [&] {
        Transaction t(*sql_, Transaction::Read);
        // Rows as the revisions keep them: what is left is the register's four fields.
        QString statement =
            QStringLiteral("SELECT d.anno, d.numero, d.data_ricezione, d.revisioni, i.modello, r.csv, i.csv "
                           "FROM dichiarazioni d JOIN revisioni r ON r.id = d.ultima "
                           "LEFT JOIN immobili i ON i.revisione = r.id");
        QVariantList values;
        if (year > 0) {
            statement += QStringLiteral(" WHERE d.anno = ?");
            values << year;
        }
        statement += QStringLiteral(" ORDER BY d.anno, d.numero, i.modello, i.quadro");
        QSqlQuery q = sql_->run(statement, values);
        // A declaration without properties: a row with their fields empty.
        const QString noProperty(propertyKeys().size() - 1, u';');
        QString chunk = csvHeader().join(u';') + QStringLiteral("\r\n");
        int written = 0;
        while (q.next()) {
            // `modello` comes from the LEFT JOIN, so NULL marks a declaration without properties.
            // Its row gets one separator fewer than there are property keys, four for five keys,
            // which keeps it as wide as the header.
            const bool property = !q.isNull(4);
            chunk += Protocol{q.value(0).toInt(), q.value(1).toInt()}.toString() + u';' + receivedOn(q.value(2)) + u';'
                     + q.value(3).toString() + u';' + (property ? q.value(4).toString() : QString()) + u';'
                     + q.value(5).toString() + u';' + (property ? q.value(6).toString() : noProperty)
                     + QStringLiteral("\r\n");
            ++written;
            // The size is counted in UTF-16 units, so a chunk is written once it passes about a
            // million characters. What remains, with the header when there are few rows, is
            // written after the loop.
            if (chunk.size() >= kCsvChunk) {
                if (!out.write(chunk.toUtf8()))
                    throw refused();
                chunk.clear();
            }
        }
        if (q.lastError().isValid())
            sql_->fail(q.lastError());
        if (!out.write(chunk.toUtf8()))
            throw refused();
        t.commit();
        return written;
    });
    // Comes after the reading has ended without error, so a database failure halfway throws before
    // this and no partial export is put in place.
    if (!out.commit())
        throw refused();
    return rows;
}

// Registers each file in a transaction of its own, so those already in stay in when a later one
// fails. A file that cannot be read, or that the archive refuses, is noted and the next one tried;
// a timeout, a cancellation or a full disk stops the run. `done` receives the results so far after
// each file tried.
ImportResult Archive::importFiles(const QStringList &files,
                                  const std::function<void(int, int, const QString &)> &progress,
                                  const std::atomic_bool *cancel, const std::function<void(const ImportResult &)> &done)
{
    ImportResult result;
    const int total = int(files.size());
    for (int n = 0; n < total; ++n) {
        const QString &file = files.at(n);
        // Looked at between files only, so a file already begun is finished first. Stopping here
        // adds no entry for the files left.
        if (cancel && cancel->load()) {
            result.cancelled = true;
            break;
        }
        if (progress)
            progress(n + 1, total, file);
        declaration::Declaration d;
        QVector<declaration::RuleChange> changes;
        try {
            // settled() applies the form's rules to the values read and reports what it altered;
            // the changes are kept with the registered file and counted in the summary.
            d = declaration::settled(declaration::readFile(file), &changes);
        } catch (const declaration::DeclarationError &e) {
            result.refused.append({file, e.message()});
            if (done)
                done(result);
            continue;
        }
        const QString what = QStringLiteral("Impossibile registrare «%1»").arg(shown(file));
        const QDateTime saved = QDateTime::currentDateTimeUtc();
        try {
            const Revision r = guarded(what, [&] {
                Transaction t(*sql_, Transaction::Write);
                const Revision made = registerOne(d, QDate::currentDate(), saved);
                t.commit();
                return made;
            });
            result.registered.append({file, r.protocol, changes});
        } catch (const ArchiveError &e) {
            if (e.kind() == ErrorKind::TimedOut || e.kind() == ErrorKind::Cancelled) {
                // The server gives no answer: the next file would wait as long.
                const Left left = watch_.commitSent() ? leftByCut(saved) : Left{};
                // With 10 files and n at 3, the fourth file has failed and 6 have not been tried.
                const int notTried = total - n - 1;
                const QString rest =
                    notTried == 1 ? QStringLiteral("; l'importazione si ferma: 1 file non tentato")
                    : notTried > 1
                        ? QStringLiteral("; l'importazione si ferma: %1 file non tentati").arg(counted(notTried))
                        : QString();
                // A file found stored after the cut is listed as registered, with its protocol,
                // and also gets an entry among the refused, because that entry carries the reason
                // why the import stopped.
                if (left.what == Left::Stored)
                    result.registered.append({file, left.revision.protocol, changes});
                result.refused.append(
                    {file,
                     ArchiveError(e.kind(),
                                  e.reason()
                                      + (left.what == Left::Stored ? QStringLiteral("; il file è stato registrato")
                                         : watch_.commitSent() && left.what == Left::Unknown
                                             ? QStringLiteral("; non si sa se il file sia stato registrato")
                                             : QStringLiteral("; il file non è stato registrato"))
                                      + rest)
                         .during(what)
                         .message()});
                // When the failure hits the last file nothing was left out, so the run does not
                // count as interrupted.
                result.cancelled = notTried > 0;
                if (done)
                    done(result);
                break;
            }
            QString reason = e.message();
            // Every later file would be refused for the same reason, one line each.
            const int left = total - n - 1;
            if (e.kind() == ErrorKind::Full && left > 0) {
                result.stoppedFull = true;
                // Drops the closing full stop so that the added clause continues the sentence, and
                // brings its own.
                reason.chop(reason.endsWith(u'.') ? 1 : 0);
                reason += left == 1 ? QStringLiteral("; importazione fermata: 1 file non tentato.")
                                    : QStringLiteral("; importazione fermata: %1 file non tentati.").arg(counted(left));
            }
            result.refused.append({file, reason});
            if (done)
                done(result);
            if (result.stoppedFull)
                break;
            continue;
        }
        if (done)
            done(result);
    }
    return result;
}

int ImportResult::changes() const
{
    int count = 0;
    for (const Registered &r : registered)
        count += int(r.changes.size());
    return count;
}

// With 10 files asked for, 7 registered and 2 values changed it says "7 registrate, 3 non
// importate; 2 valori cambiati dalle regole del modulo". The second number is taken from `asked`,
// not from the refused list, so it takes in files never tried and does not count twice one that is
// in both lists.
QString ImportResult::summary(int asked) const
{
    const int in = int(registered.size());
    const int out = std::max(0, asked - in);
    QString said =
        (in == 1 ? QStringLiteral("1 registrata") : QStringLiteral("%1 registrate").arg(counted(in)))
        + (out == 1 ? QStringLiteral(", 1 non importata") : QStringLiteral(", %1 non importate").arg(counted(out)));
    if (const int changed = changes(); changed > 0)
        said += changed == 1 ? QStringLiteral("; 1 valore cambiato dalle regole del modulo")
                             : QStringLiteral("; %1 valori cambiati dalle regole del modulo").arg(counted(changed));
    return cancelled ? QStringLiteral("importazione interrotta: ") + said : said;
}

} // namespace archive
