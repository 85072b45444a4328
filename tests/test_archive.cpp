// The archive on both its engines, every case once on an SQLite file and once on a database of
// the tests' private PostgreSQL server: protocol numbers, revisions and the lost update, the
// search, the CSV for the tax system read back by a strict parser, imports, and the faults — a
// surname that reads as SQL, a user who may only read, a file that is not an archive, a schema
// newer or older than the program's, a server stopped during a save, a full disk — and the
// front that runs the archive off the window's thread.

#include "archive/archive.h"
#include "archive/archive_front.h"
#include "archive/record.h"
#include "archive/schema.h"
#include "archive_fixture.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "declaration/keyed_values.h"
#include "parametri.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QUrl>
#include <QtTest>

#include <latch>
#include <numeric>
#include <thread>

#include <sys/stat.h>
#include <sys/statvfs.h>

using archive::Archive;
using archive::ArchiveError;
using archive::ErrorKind;
using archive::Protocol;
using support::testDeclaration;
using support::TestProperty;

namespace {

// Most cases register with this day of receipt. Its year chooses the series of protocol numbers,
// so expected texts such as 2004/000001 rest on it, and the CSV cases expect it back as
// 03/05/2004.
const QDate kMay2004(2004, 5, 3);

Protocol protocol(int year, int number)
{
    return Protocol{year, number};
}

// RFC 4180 with ';' between fields, read strictly: every line ends in CRLF, a field with a
// quote, a separator or a line break is quoted and its quotes doubled, nothing follows a closing
// quote, the text is UTF-8. Nothing when the text breaks any of these.
std::optional<QVector<QStringList>> strictCsv(const QByteArray &bytes)
{
    // Stateless makes a character cut short at the end of the bytes count as an error. A decoder
    // with state would keep the odd bytes for a next call that does not come, and a truncated text
    // would pass.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() gives back a proxy that converts when it becomes a QString. The type is therefore
    // spelled out: with auto nothing would be decoded yet when hasError() is asked on the next
    // line.
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    QVector<QStringList> rows;
    QStringList row;
    QString field;
    // Index of the next character not yet read. At the top of the loop it stands on the first
    // character of a field, and inside a row that character may already be the separator or the CR
    // of an empty field.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // never closed
                if (text[i] == u'"') {
                    // A doubled quote stands for one quote of the text, a single one closes the
                    // field: "a""b" gives a"b. The look ahead needs the bound check, since a
                    // closing quote may be the last character there is.
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
            // Once the quotes are closed, just a separator or the CR of the line's end may follow,
            // so "a"b is refused. Running out of text here is left to the check after both
            // branches.
            if (i < n && text[i] != u';' && text[i] != u'\r')
                return std::nullopt; // text after a closing quote
        } else {
            // An unquoted field stops at any CR, not just at a CRLF; the check of the line's end
            // below then refuses a CR that stands alone. A field may come out empty, as for ;; or
            // for an empty line.
            while (i < n && text[i] != u';' && text[i] != u'\r') {
                if (text[i] == u'"' || text[i] == u'\n')
                    return std::nullopt; // a quote or a line break in a field not quoted
                field += text[i++];
            }
        }
        if (i >= n)
            return std::nullopt; // the last line has no CRLF
        row << field;
        field.clear();
        if (text[i] == u';') {
            ++i;
            // The row stays open after a separator. For a; before CRLF the next pass meets the CR
            // at once and adds an empty field, so the row has two fields, as the separator says.
            continue;
        }
        if (i + 1 >= n || text[i + 1] != u'\n')
            return std::nullopt;
        i += 2;
        rows << row;
        row.clear();
    }
    return rows;
}

// A tmpfs of its own for the faults of a disk: full, or read-only.
class SmallDisk {
public:
    // The body runs before the members are destroyed, so the disk is detached before QTemporaryDir
    // removes the directory it was mounted on. With -l the mount leaves the tree at once even if a
    // file on it is still open. A mount that failed leaves mounted_ false, and nothing is
    // detached.
    ~SmallDisk()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir_.path()});
    }
    // An empty text, or why it cannot be had.
    QString mount(const QString &size)
    {
        // Callers turn this text into a skip, not a failure: without root the case has not been
        // tried, which says nothing about the archive.
        if (geteuid() != 0)
            return QStringLiteral("mounting a small disk needs root");
        QProcess p;
        // The size goes into the mount options as given: "2m" becomes size=2m,mode=0700. The tmpfs
        // lies over the temporary directory, so path() leads into it from here on.
        p.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=") + size + QStringLiteral(",mode=0700"), QStringLiteral("tmpfs"), dir_.path()});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("cannot mount a tmpfs: ") + QString::fromUtf8(p.readAllStandardError());
        mounted_ = true;
        return {};
    }
    bool readOnly()
    {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-o"), QStringLiteral("remount,ro"), dir_.path()})
               == 0;
    }
    QString path(const QString &name) const { return dir_.filePath(name); }
    qint64 free() const
    {
        struct statvfs s {};
        ::statvfs(QFile::encodeName(dir_.path()).constData(), &s);
        // statvfs counts blocks in units of f_frsize, so the two are multiplied to get bytes: 40
        // blocks of 4096 are 163840 bytes, the 160 KiB that the import case leaves free. f_bavail
        // is the count for ordinary users, without the blocks kept for root.
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// A second private server, set up as an office's administrator sets one up: SSL with a
// certificate signed by an authority of the test's own, connections over TCP only with SSL, the
// clerks' role by SCRAM password; and a home of its own with a service file. Started once.
class SslServer {
public:
    // Password of the role impiegato. start() puts it between apostrophes in an SQL statement
    // without escaping, so it must hold no apostrophe itself.
    static constexpr const char *kPassword = "Giusta-2004";

    // An empty text, or why it cannot be had.
    QString start()
    {
        // The server runs first because it is asked below where its data directory is.
        // Certificate, key and access rules are put there next, and only then is SSL turned on, by
        // a reload that needs all three in place.
        if (const QString why = server_.start(); !why.isEmpty())
            return why;
        const QString ext = dir_.filePath(QStringLiteral("ext.cnf"));
        // With sslmode=verify-full libpq compares the host of the address with the names in the
        // certificate, so the address must stand there as an IP name. It goes in through an
        // extension file at the signing, since the signing command does not take extensions over
        // from the request by itself.
        support::writeAll(ext, "subjectAltName=IP:127.0.0.1\n");
        // Options shared by the three commands that make a key. With -nodes the keys are written
        // without a passphrase, so neither the signing nor the server stops to ask for one.
        const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                             QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // The order matters: two authorities that sign themselves, the server's request, then its
        // certificate signed with the first authority's key. The fourth command reads files the
        // first and third wrote. The second authority signs nothing of the server's, which is what
        // makes it the wrong one to trust in the refusal cases.
        for (const QStringList &args :
             {QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                  + QStringList{QStringLiteral("-keyout"), file("ca.key"), QStringLiteral("-out"), file("ca.crt"),
                                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                QStringLiteral("/CN=Ufficio tributi CA")},
              QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec
                  + QStringList{QStringLiteral("-keyout"), file("altra.key"), QStringLiteral("-out"), file("altra.crt"),
                                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                QStringLiteral("/CN=Altra CA")},
              QStringList{QStringLiteral("req")} + ec
                  + QStringList{QStringLiteral("-keyout"), file("server.key"), QStringLiteral("-out"),
                                file("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
              QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), file("server.csr"),
                          QStringLiteral("-CA"), file("ca.crt"), QStringLiteral("-CAkey"), file("ca.key"),
                          QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), file("server.crt"),
                          QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), ext}}) {
            QProcess p;
            p.start(QStringLiteral("openssl"), args);
            // waitForFinished() is false for a program that cannot be started as well as for one
            // that takes over a minute. Either way start() ends here with the text, and no later
            // command runs on files that are not there.
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                return QStringLiteral("openssl: ") + QString::fromUtf8(p.readAllStandardError());
        }
        // The same authority under a name with a blank, apostrophes and the text of a setting. If
        // the name were pasted unquoted into a connection string, the part after the blank would
        // be read as sslmode=disable; a case connects through this copy to show that it stays a
        // name.
        QFile::copy(file("ca.crt"), file("ca d'ufficio' sslmode=disable.crt"));
        const QString data = server_.query(QStringLiteral("postgres"), QStringLiteral("SHOW data_directory"));
        // PostgreSQL refuses a private key that others can read or that belongs to neither its own
        // account nor root. The copies are therefore given to the server's account with mode 0600,
        // which takes a process allowed to change owners.
        const passwd *pw = getpwnam("postgres");
        for (const char *name : {"server.crt", "server.key"}) {
            const QString to = data + u'/' + QLatin1String(name);
            // QFile::copy() does not overwrite, so a file of that name must go first. server.crt
            // and server.key are the names PostgreSQL looks for in its data directory by default,
            // so no setting has to name them.
            QFile::remove(to);
            if (!QFile::copy(file(name), to) || ::chown(QFile::encodeName(to).constData(), pw->pw_uid, pw->pw_gid) != 0
                || ::chmod(QFile::encodeName(to).constData(), 0600) != 0)
                return QStringLiteral("cannot hand the certificate to the server");
        }
        // The first line that matches a connection decides. A hostssl line matches TCP connections
        // under SSL only, so plain TCP finds no line at all, which is the refusal one case
        // expects. The role impiegato must give a password even under SSL, while postgres gets in
        // without one.
        support::writeAll(data + QStringLiteral("/pg_hba.conf"), "local all all trust\n"
                                                                 "hostssl all postgres 127.0.0.1/32 trust\n"
                                                                 "hostssl all impiegato 127.0.0.1/32 scram-sha-256\n");
        // ALTER SYSTEM only writes the setting down. pg_reload_conf() must come last, for it makes
        // the server read that setting and the access rules written above. Each statement is a
        // psql call of its own, and the first that fails ends start() with its message.
        for (const QString &sql :
             {QStringLiteral("ALTER SYSTEM SET ssl = on"),
              QStringLiteral("CREATE ROLE impiegato LOGIN PASSWORD '%1'").arg(QLatin1String(kPassword)),
              QStringLiteral("SELECT pg_reload_conf()")})
            if (const QString why = server_.psql(QStringLiteral("postgres"), sql); !why.isEmpty())
                return why;
        // A new connection starts from the settings the server read again.
        if (!QTest::qWaitFor(
                [this] { return server_.query(QStringLiteral("postgres"), QStringLiteral("SHOW ssl")) == u"on"; },
                10000))
            return QStringLiteral("the server did not turn SSL on");
        // libpq finds this file through HOME, which the refusal cases point at this directory. The
        // section's name is what service=ufficio asks for. Host, port, user and certificate checks
        // all come from here, so that address needs no other word.
        support::writeAll(home_.filePath(QStringLiteral(".pg_service.conf")),
                          QStringLiteral("[ufficio]\nhost=127.0.0.1\nport=%1\ndbname=ufficio\nuser=postgres\n"
                                         "sslmode=verify-full\nsslrootcert=%2\n")
                              .arg(server_.port())
                              .arg(file("ca.crt"))
                              .toUtf8());
        // The service file names this database, so it must exist before a case connects through
        // the service. template0 is the untouched template, so nothing added to template1 gets
        // into what the archive must see as an empty database.
        return server_.psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ufficio TEMPLATE template0"));
    }

    int port() const { return server_.port(); }
    QString file(const char *name) const { return dir_.filePath(QLatin1String(name)); }
    QString home() const { return home_.path(); }
    QString createDatabase() { return server_.createDatabase(); }

private:
    support::PostgresServer server_;
    // Keys, certificates and the request stay here as long as the object lives. The connection
    // addresses of the cases name files in it, so it must outlast each of them.
    QTemporaryDir dir_;
    // Used as HOME while a case connects. It holds a service file but no .pgpass and no default
    // root certificate, and the cases "no password" and "no authority at hand" depend on that.
    QTemporaryDir home_;
};

// The rows are joined in the order they came, so one comparison checks who was found and in which
// order. No rows give an empty text, which is what cases with nobody to find expect.
QString surnamesOf(const QVector<archive::SearchRow> &rows)
{
    QStringList names;
    for (const archive::SearchRow &r : rows)
        names << r.surname;
    return names.join(u',');
}

} // namespace

// Qt Test calls the private slots by itself: initTestCase() once, then every case, or every row of
// a case with a _data() slot, between init() and cleanup(). The cases ask place_ for the engine
// where the two differ. Each relies on init() for an archive of its own, since protocol numbers
// are expected to start at 1, so no case may count on what another one stored.
class TestArchive : public QObject {
    Q_OBJECT
public:
    explicit TestArchive(archive::Engine engine) : place_(engine) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registersWithNumbersOfTheYearOfReceipt();
    void concurrentRegistrationsGetNumbersOfTheirOwn();
    void revisionsAndTheLostUpdate();
    void twoDesksSavingOneDeclarationAtOnce();
    void search_data();
    void search();
    void searchInPages();
    void searchSorted();
    void csv_data();
    void csv();
    void csvOfOneYearOfReceipt();
    void csvCountsAndDates_data();
    void csvCountsAndDates();
    void importStoresWhatThePagesHold_data();
    void importStoresWhatThePagesHold();
    void importRefusesBadFilesOneByOne();
    void surnameThatReadsAsSqlIsText();
    void userWhoMayOnlyRead();
    void notAnArchiveIsRefusedAndLeftAsItWas_data();
    void notAnArchiveIsRefusedAndLeftAsItWas();
    void newerSchemaIsRefused();
    void propertyFactsFollowTheLatestRevision();
    void checksAcrossDeclarations_data();
    void checksAcrossDeclarations();
    void upgradeBuildsTheRegisterOfHolders();
    void olderSchemaIsUpgraded();
    void failedUpgradeLeavesTheOlderSchema();
    void newArchiveFileIsPrivate();
    void serverStoppedDuringASave();
    void fullDiskRefusesTheFileBeingImported();
    void fullDiskAtOpeningIsNamed();
    void frontLeavesTheCallerFreeWhileTheDatabaseWaits();
    void frontSaysWhatFailed();
    void refusalsOfTheServerNamed_data();
    void refusalsOfTheServerNamed();

private:
    // The archive of the test case, opened.
    std::unique_ptr<Archive> open() { return std::make_unique<Archive>(place_.location()); }
    QString expectedUser() const;
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Where the archive under test lives. Cases also go round the Archive class through it, with
    // query() and admin(), to look at the tables as stored, to hold locks, or to set up a state
    // the program would not make.
    support::ArchivePlace place_;
    // Folder for the CSV and declaration files of one case. init() replaces it, and the old folder
    // is deleted with its contents at that moment.
    std::unique_ptr<QTemporaryDir> files_;
    // Empty until the first refusal case needs it, then kept for the following rows, because
    // making certificates and starting a server costs far more than a connection. It stays empty
    // on SQLite, where those cases are skipped first.
    std::unique_ptr<SslServer> ssl_;
};

// The two subclasses add nothing but the engine; the cases are slots inherited from TestArchive.
// Q_OBJECT gives each a class name of its own, which is how the test output tells the SQLite run
// from the PostgreSQL run.
class TestArchiveOnSqlite : public TestArchive {
    Q_OBJECT
public:
    TestArchiveOnSqlite() : TestArchive(archive::Engine::SQLite) {}
};

class TestArchiveOnPostgres : public TestArchive {
    Q_OBJECT
public:
    TestArchiveOnPostgres() : TestArchive(archive::Engine::PostgreSQL) {}
};

void TestArchive::initTestCase()
{
    // A skip in initTestCase() leaves out every case of this object. A machine where one engine
    // cannot be set up still runs the cases of the other, which have an object of their own.
    if (const QString why = place_.prepare(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestArchive::init()
{
    // Runs before each row of a data-driven case too, so every row registers its declarations
    // again and finds the numbers starting at 1.
    place_.fresh();
    files_ = std::make_unique<QTemporaryDir>();
}

void TestArchive::cleanup()
{
    // Called after a failed case as well: a failed QCOMPARE merely returns from the case.
    // Connections a case left open are therefore closed here and do not reach into the next one.
    place_.closeAll();
}

// The name the archive is expected to write down as author. On SQLite it is the account of the
// running process, taken from the effective user id and not from the environment; on PostgreSQL it
// is the role the connection was made with.
QString TestArchive::expectedUser() const
{
    if (place_.onSqlite()) {
        const passwd *pw = getpwuid(geteuid());
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return QStringLiteral("postgres");
}

// Gives the path back so that a call can stand inside a list of files to import. The file lasts
// until the next init().
QString TestArchive::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = files_->filePath(name);
    support::writeAll(path, bytes);
    return path;
}

// Each year of receipt has a series of its own. Registered in this order, 3 May 2004 gives 2004/1
// and 2004/2, 10 January 2005 gives 2005/1, and 31 December 2004 gives 2004/3: neither the order
// of the calls nor today's date chooses the series.
void TestArchive::registersWithNumbersOfTheYearOfReceipt()
{
    auto a = open();
    QCOMPARE(a->user(), expectedUser());
    const declaration::Declaration rossi = testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIO"));
    const archive::Revision first = a->registerDeclaration(rossi, kMay2004);
    QCOMPARE(first.protocol, protocol(2004, 1));
    QCOMPARE(first.number, 1);
    QCOMPARE(first.author, expectedUser());
    // The time is taken in UTC on both sides, with ten minutes of tolerance either way because the
    // clock that stamps a revision need not be the one of this process. The test is for a time
    // near now, not for an exact one.
    QVERIFY(qAbs(first.saved.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    QCOMPARE(a->registerDeclaration(testDeclaration(QStringLiteral("BIANCHI")), kMay2004).protocol, protocol(2004, 2));
    QCOMPARE(a->registerDeclaration(testDeclaration(QStringLiteral("VERDI")), QDate(2005, 1, 10)).protocol,
             protocol(2005, 1));
    QCOMPARE(a->registerDeclaration(testDeclaration(QStringLiteral("NERI")), QDate(2004, 12, 31)).protocol,
             protocol(2004, 3));
    // The number is padded to six digits in texts. Messages, the CSV and the search cases all use
    // this form.
    QCOMPARE(protocol(2004, 123).toString(), QStringLiteral("2004/000123"));

    // Numbers come from the archive, not from this connection: another one goes on from them.
    auto other = open();
    QCOMPARE(other->registerDeclaration(testDeclaration(QStringLiteral("GIALLI")), kMay2004).protocol,
             protocol(2004, 4));

    // Loading without a revision number gives the newest. The declaration is compared whole, so a
    // value lost or altered on the way through the database shows here, and the revision must
    // equal what registerDeclaration() returned.
    const archive::StoredDeclaration stored = a->load(protocol(2004, 1));
    QCOMPARE(stored.declaration, rossi);
    QCOMPARE(stored.received, kMay2004);
    QCOMPARE(stored.latest, 1);
    QCOMPARE(stored.revision, first);
    // QFAIL returns from the case and throws nothing, so the catch sees only what load() throws.
    // This shape is used through the file wherever the kind or the words of an error matter, not
    // just the fact that there is one.
    try {
        a->load(protocol(2004, 9));
        QFAIL("a declaration never registered was loaded");
    } catch (const ArchiveError &e) {
        QCOMPARE(e.kind(), ErrorKind::NotFound);
        QVERIFY2(e.message().contains(QStringLiteral("2004/000009")), qPrintable(e.message()));
    }
}

// Two threads register fifteen declarations each for the same year. Whatever the interleaving, the
// thirty numbers together must be 1 to 30, with none given twice and none left out.
void TestArchive::concurrentRegistrationsGetNumbersOfTheirOwn()
{
    open(); // the schema, made once
    constexpr int kEach = 15;
    // Each thread writes to its own element and the arrays are read after both joins, so no lock
    // is needed. An error travels out as text, because an exception leaving a thread's function
    // would end the whole program.
    QVector<Protocol> got[2];
    QString failures[2];
    std::latch start(2);
    auto desk = [&](int which) {
        try {
            // The archive is opened inside the thread that uses it: a Qt database connection may
            // be used only by the thread that made it. The latch then holds both threads until
            // each is connected, so the registrations really overlap.
            Archive a(place_.location());
            start.arrive_and_wait();
            for (int i = 0; i < kEach; ++i)
                got[which].append(
                    a.registerDeclaration(testDeclaration(QStringLiteral("DESK%1").arg(which)), kMay2004).protocol);
        } catch (const ArchiveError &e) {
            failures[which] = e.message();
        }
    };
    std::thread one(desk, 0), two(desk, 1);
    one.join();
    two.join();
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
    QVector<int> numbers;
    for (const auto &ofOneDesk : got)
        for (const Protocol &p : ofOneDesk) {
            QCOMPARE(p.year, 2004);
            numbers << p.number;
        }
    // Which desk gets which number is left to chance, so the numbers are sorted before they are
    // compared. A number given twice or skipped shifts the rest and shows against 1, 2, 3 up to
    // 30.
    std::sort(numbers.begin(), numbers.end());
    QVector<int> expected(2 * kEach);
    std::iota(expected.begin(), expected.end(), 1);
    QCOMPARE(numbers, expected);
}

void TestArchive::revisionsAndTheLostUpdate()
{
    auto here = open();
    auto there = open();
    // The three versions differ so that a search can tell which one it reads. v2 changes just the
    // parcel, 120 to 121. v3 keeps 121 but changes the first name to MARIA, the address, the value
    // and the share.
    const declaration::Declaration v1 =
        testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIO"), {},
                        {{QStringLiteral("VIA ROMA 1"), QStringLiteral("14"), QStringLiteral("120"),
                          QStringLiteral("1.000,00"), QStringLiteral("100")}});
    const declaration::Declaration v2 =
        testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIO"), {},
                        {{QStringLiteral("VIA ROMA 1"), QStringLiteral("14"), QStringLiteral("121"),
                          QStringLiteral("1.000,00"), QStringLiteral("100")}});
    const declaration::Declaration v3 =
        testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIA"), {},
                        {{QStringLiteral("VIA ROMA 3"), QStringLiteral("14"), QStringLiteral("121"),
                          QStringLiteral("2.000,00"), QStringLiteral("50")}});
    const Protocol p = here->registerDeclaration(v1, kMay2004).protocol;

    // Both desks opened revision 1; the other desk saves first.
    const archive::SaveResult theirs = there->saveRevision(p, v2, 1);
    QVERIFY(theirs.saved);
    QCOMPARE(theirs.revision.number, 2);
    // This desk's save, based on revision 1, is refused naming who saved revision 2, and when.
    const archive::SaveResult refused = here->saveRevision(p, v3, 1);
    QVERIFY(!refused.saved);
    // A refused save gives back the revision that is in the way, not the one that was tried. A
    // caller can therefore say who saved and when without asking again.
    QCOMPARE(refused.revision, theirs.revision);
    // The refusal stored nothing: there are still the registered revision and the other desk's.
    QCOMPARE(here->revisions(p).size(), 2);
    // Saved anyway: after theirs, which stays in the history.
    const archive::SaveResult forced = here->saveRevision(p, v3, 1, true);
    QVERIFY(forced.saved);
    QCOMPARE(forced.revision.number, 3);
    // Based on the newest, a save needs no forcing.
    QVERIFY(here->saveRevision(p, v1, 3).saved);

    // The history comes oldest first with numbers that have no gaps, even after a refused save: 1
    // registered, 2 by the other desk, 3 forced, 4 based on 3.
    const QVector<archive::Revision> history = here->revisions(p);
    QCOMPARE(history.size(), 4);
    for (int i = 0; i < history.size(); ++i) {
        QCOMPARE(history.at(i).number, i + 1);
        QCOMPARE(history.at(i).author, expectedUser());
    }
    QCOMPARE(history.at(1), theirs.revision);
    QCOMPARE(here->load(p, 1).declaration, v1);
    QCOMPARE(here->load(p, 2).declaration, v2);
    QCOMPARE(here->load(p, 3).declaration, v3);
    // The newest revision holds v1 again. Saving the same content as an earlier revision makes a
    // new one; revision 1 is not brought back under its old number.
    const archive::StoredDeclaration latest = here->load(p);
    QCOMPARE(latest.revision.number, 4);
    QCOMPARE(latest.latest, 4);
    QCOMPARE(latest.declaration, v1);
    // Each revision is the file's own text, written once and never changed.
    QCOMPARE(place_.query(QStringLiteral("SELECT contenuto FROM revisioni ORDER BY numero")),
             (QStringList{QString::fromUtf8(declaration::toJson(v1, declaration::JsonLayout::Compact)),
                          QString::fromUtf8(declaration::toJson(v2, declaration::JsonLayout::Compact)),
                          QString::fromUtf8(declaration::toJson(v3, declaration::JsonLayout::Compact)),
                          QString::fromUtf8(declaration::toJson(v1, declaration::JsonLayout::Compact))}));
    // The search and the CSV read the newest revision.
    QCOMPARE(here->search({QStringLiteral("maria")}, 0, 10).size(), 0);
    // Parcel 120 is in revisions 1 and 4, parcel 121 in 2 and 3. Finding 120 and not 121 shows
    // that the words of superseded revisions are out of the search, though their texts stay in the
    // history.
    QCOMPARE(here->search({QStringLiteral("14/120")}, 0, 10).size(), 1);
    QCOMPARE(here->search({QStringLiteral("14/121")}, 0, 10).size(), 0);
    QCOMPARE(here->search({}, 0, 10).constFirst().revisions, 4);
}

// Both threads save on top of revision 1, at the same time and without forcing. The check of the
// base and the writing must act as one step: if both could pass the check before either wrote, one
// desk's work would be covered without a word.
void TestArchive::twoDesksSavingOneDeclarationAtOnce()
{
    const Protocol p = open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004).protocol;
    archive::SaveResult results[2];
    QString failures[2];
    std::latch start(2);
    auto desk = [&](int which) {
        try {
            Archive a(place_.location());
            start.arrive_and_wait();
            results[which] = a.saveRevision(p, testDeclaration(QStringLiteral("DESK%1").arg(which)), 1);
        } catch (const ArchiveError &e) {
            failures[which] = e.message();
        }
    };
    std::thread one(desk, 0), two(desk, 1);
    one.join();
    two.join();
    QVERIFY2(failures[0].isEmpty() && failures[1].isEmpty(), qPrintable(failures[0] + failures[1]));
    // One is stored as revision 2; the other is told about it, and stores nothing.
    QCOMPARE(int(results[0].saved) + int(results[1].saved), 1);
    // Timing decides which desk wins, so the results are told apart by their saved flag. The
    // comparisons then hold for either outcome.
    const archive::SaveResult &saved = results[0].saved ? results[0] : results[1];
    const archive::SaveResult &told = results[0].saved ? results[1] : results[0];
    QCOMPARE(saved.revision.number, 2);
    QCOMPARE(told.revision, saved.revision);
    QCOMPARE(open()->revisions(p).size(), 2);
}

// clang-format off
void TestArchive::search_data()
{
    // The rows share the four declarations search() registers: ROSSI 2004/1, ROSSINI 2004/2, PERÒ
    // 2004/3 and BIANCHI 2005/1. Listed newest protocol first, all of them read
    // BIANCHI,PERÒ,ROSSINI,ROSSI. A year of 0 leaves the year open.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("found"); // surnames, newest protocol first
    QTest::newRow("a whole tax code") << "RSSMRA80A01H501U" << 0 << "ROSSI";
    QTest::newRow("the start of a tax code, lower case") << "rssmra" << 0 << "ROSSI";
    QTest::newRow("the start of a surname") << "ross" << 0 << "ROSSINI,ROSSI";
    QTest::newRow("a surname is the start of another") << "Rossi" << 0 << "ROSSINI,ROSSI";
    QTest::newRow("surname and name") << "rossi mario" << 0 << "ROSSI";
    QTest::newRow("a name") << "gioacchino" << 0 << "ROSSINI";
    // A surname with an accent is found without it, and in the next row with it. Text typed on a
    // keyboard without accents must lead to the same declaration.
    QTest::newRow("accents left out") << "niccolo pero" << 0 << "PERÒ";
    QTest::newRow("accents typed") << "Però" << 0 << "PERÒ";
    QTest::newRow("an address word") << "garibaldi" << 0 << "ROSSI";
    // One matching address is enough: PERÒ has the word in the second of two properties, ROSSINI
    // in the only one.
    QTest::newRow("address words of two properties") << "duomo" << 0 << "PERÒ,ROSSINI";
    QTest::newRow("sheet/parcel") << "14/120" << 0 << "ROSSI";
    QTest::newRow("sheet and parcel in words") << "foglio 14 particella 121" << 0 << "ROSSINI";
    // Sheets and parcels are compared without leading zeros, so 014 finds the sheet stored as 14.
    // Shortened words for sheet and parcel are understood like the long ones.
    QTest::newRow("zeros before the sheet") << "fg. 014 part. 120" << 0 << "ROSSI";
    QTest::newRow("a whole sheet") << "foglio 14" << 0 << "ROSSINI,ROSSI";
    QTest::newRow("a protocol number") << "2004/000002" << 0 << "ROSSINI";
    // Two numbers with a slash are also how a sheet and parcel are typed, as in 14/120 above. Here
    // the first number is a year and the pair is taken for a protocol, with or without the padding
    // zeros.
    QTest::newRow("a protocol number, short") << "2004/3" << 0 << "PERÒ";
    QTest::newRow("the year of receipt") << "" << 2005 << "BIANCHI";
    // Text and year must both fit. Two declarations fit the word and one fits the year, but none
    // fits both, so nothing is found.
    QTest::newRow("a word and a year") << "ross" << 2005 << "";
    QTest::newRow("everything") << "" << 0 << "BIANCHI,PERÒ,ROSSINI,ROSSI";
    QTest::newRow("nobody") << "gialli" << 0 << "";
    // Every word must fit, each as the start of some word of the declaration. "rossi" begins
    // ROSSINI, whose address has DUOMO; ROSSI himself fits the first word but lives elsewhere.
    QTest::newRow("a word no declaration holds with the others") << "rossi duomo" << 0 << "ROSSINI";
    // A text of signs alone must find nobody. If the sign reached a LIKE pattern as a wildcard, or
    // if the text were taken as empty once its signs were dropped, all four declarations would be
    // listed. The rows below try the same with other signs.
    QTest::newRow("a percent sign") << "%" << 0 << "";
    QTest::newRow("an underscore") << "_" << 0 << "";
    QTest::newRow("a backslash") << "\\" << 0 << "";
    QTest::newRow("an apostrophe") << "'" << 0 << "";
    QTest::newRow("an emoji") << "\U0001F600" << 0 << "";
    // The year has a declaration, yet nothing is found: signs that leave no word to look for do
    // not turn the search into "everything of 2005".
    QTest::newRow("signs in a year") << "%%" << 2005 << "";
    // The first words are looked for, the rest left out: a search never grows past what the
    // engine takes.
    QStringList words{QStringLiteral("r"),   QStringLiteral("ro"),  QStringLiteral("ros"),  QStringLiteral("ross"),  QStringLiteral("rossi"),  QStringLiteral("m"),   QStringLiteral("ma"),  QStringLiteral("mar"),  QStringLiteral("mari"),  QStringLiteral("mario"),
                      QStringLiteral("rs"),  QStringLiteral("rss"), QStringLiteral("rssm"), QStringLiteral("rssmr"), QStringLiteral("rssmra"), QStringLiteral("g"),   QStringLiteral("ga"),  QStringLiteral("gar"),  QStringLiteral("gari"),  QStringLiteral("garib")};
    // The twenty words above all fit ROSSI, by surname, first name, tax code or address. The 600
    // added here fit nobody, so looking for even one of them would find nothing. Finding him shows
    // that the words past the limit were dropped.
    for (int i = 0; i < 600; ++i)
        words << QStringLiteral("assente%1").arg(i);
    QTest::newRow("more words than are looked for") << words.join(u' ') << 0 << "ROSSI";
}
// clang-format on

void TestArchive::search()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    auto a = open();
    // Registered anew for each row, in the order that gives the protocol numbers the rows rely on.
    // Changing this order, or a date of receipt, changes the expected lists.
    a->registerDeclaration(testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIO"),
                                           QStringLiteral("RSSMRA80A01H501U"),
                                           {{QStringLiteral("VIA GARIBALDI 12"), QStringLiteral("14"),
                                             QStringLiteral("120"), QStringLiteral(""), QStringLiteral("")}}),
                           kMay2004);
    a->registerDeclaration(testDeclaration(QStringLiteral("ROSSINI"), QStringLiteral("GIOACCHINO"),
                                           QStringLiteral("RSSGCH92C29A271X"),
                                           {{QStringLiteral("PIAZZA DEL DUOMO 1"), QStringLiteral("14"),
                                             QStringLiteral("121"), QStringLiteral(""), QStringLiteral("")}}),
                           kMay2004);
    // No tax code and two properties: the one declaration that shows a search by name without a
    // code, and a word found in a second property.
    a->registerDeclaration(testDeclaration(QStringLiteral("PERÒ"), QStringLiteral("NICCOLÒ"), {},
                                           {{QStringLiteral("VIA VERDI 3"), QStringLiteral("7"), QStringLiteral("33"),
                                             QStringLiteral(""), QStringLiteral("")},
                                            {QStringLiteral("VICOLO DEL DUOMO"), QStringLiteral("7"),
                                             QStringLiteral("34"), QStringLiteral(""), QStringLiteral("")}}),
                           kMay2004);
    a->registerDeclaration(testDeclaration(QStringLiteral("BIANCHI"), QStringLiteral("ANNA"),
                                           QStringLiteral("BNCNNA75D41F205Z"),
                                           {{QStringLiteral("VIA ROMA 2"), QStringLiteral("3"), QStringLiteral("5"),
                                             QStringLiteral(""), QStringLiteral("")}}),
                           QDate(2005, 2, 1));
    // QTEST compares with the row's column "found". The limit of 50 is far over the four
    // declarations, so no expected name can be cut off by the page.
    QTEST(surnamesOf(a->search({text, year}, 0, 50)), "found");
}

void TestArchive::searchInPages()
{
    auto a = open();
    for (int i = 1; i <= 7; ++i)
        a->registerDeclaration(testDeclaration(QStringLiteral("COGNOME%1").arg(i)), kMay2004);
    QStringList seen;
    // Seven declarations in pages of three: offsets 0, 3 and 6 give 3, 3 and 1 rows. Put together
    // the pages must be the whole list, newest first, so no row is repeated or lost where one page
    // ends and the next begins.
    for (int offset = 0; offset < 9; offset += 3) {
        const QVector<archive::SearchRow> page = a->search({QStringLiteral("cognome")}, offset, 3);
        QCOMPARE(page.size(), offset < 6 ? 3 : 1);
        seen << surnamesOf(page);
    }
    QCOMPARE(seen.join(u','), QStringLiteral("COGNOME7,COGNOME6,COGNOME5,COGNOME4,COGNOME3,COGNOME2,COGNOME1"));
}

void TestArchive::searchSorted()
{
    // VERDI is 2004/1, received on 3 May, with one property; BIANCHI is 2004/2, received on 2
    // January, with two; NERI is 2004/3, received on 9 September. Number and date disagree on
    // purpose, so sorting by one cannot pass for sorting by the other.
    auto a = open();
    a->registerDeclaration(testDeclaration(QStringLiteral("VERDI"), {}, {},
                                           {{QStringLiteral("VIA A"), QStringLiteral("1"), QStringLiteral("1"),
                                             QStringLiteral(""), QStringLiteral("")}}),
                           kMay2004);
    a->registerDeclaration(testDeclaration(QStringLiteral("BIANCHI"), {}, {},
                                           {{QStringLiteral("VIA B"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral(""), QStringLiteral("")},
                                            {QStringLiteral("VIA C"), QStringLiteral("1"), QStringLiteral("3"),
                                             QStringLiteral(""), QStringLiteral("")}}),
                           QDate(2004, 1, 2));
    a->registerDeclaration(testDeclaration(QStringLiteral("NERI")), QDate(2004, 9, 9));
    using archive::SortColumn;
    QCOMPARE(surnamesOf(a->search({{}, 0, SortColumn::Taxpayer, Qt::AscendingOrder}, 0, 10)),
             QStringLiteral("BIANCHI,NERI,VERDI"));
    QCOMPARE(surnamesOf(a->search({{}, 0, SortColumn::Properties, Qt::DescendingOrder}, 0, 10)),
             QStringLiteral("BIANCHI,VERDI,NERI"));
    QCOMPARE(surnamesOf(a->search({{}, 0, SortColumn::Received, Qt::AscendingOrder}, 0, 10)),
             QStringLiteral("BIANCHI,VERDI,NERI"));
    QCOMPARE(surnamesOf(a->search({{}, 0, SortColumn::Protocol, Qt::AscendingOrder}, 0, 10)),
             QStringLiteral("VERDI,BIANCHI,NERI"));
    const archive::SearchRow bianchi = a->search({QStringLiteral("bianchi")}, 0, 1).constFirst();
    QCOMPARE(bianchi.properties, 2);
    QCOMPARE(bianchi.revisions, 1);
    QCOMPARE(bianchi.received, QDate(2004, 1, 2));
    // BIANCHI has number 2 although received before VERDI: within a year the number follows the
    // order of registering, not the date of receipt.
    QCOMPARE(bianchi.protocol, protocol(2004, 2));
}

// clang-format off
void TestArchive::csv_data()
{
    QTest::addColumn<int>("properties");
    // A declaration without properties still gets one row, with its own columns filled and those
    // of a property empty, so that the taxpayer is not missing from the file.
    QTest::newRow("no property") << 0;
    QTest::newRow("one property") << 1;
    // A model's back takes three properties, so the fourth and fifth are on a second one.
    QTest::newRow("five properties, two models") << 5;
}
// clang-format on

void TestArchive::csv()
{
    QFETCH(int, properties);
    QVector<TestProperty> typed;
    // The address holds the quote and the separator, so the writer must quote the field and double
    // its quotes. For i = 1 the row has sheet 11, parcel 01, value 1.234.561,50 and share 33,3.
    for (int i = 1; i <= properties; ++i)
        typed.append({QStringLiteral("VIA \"LA PIAZZA\"; N. %1").arg(i), QString::number(10 + i),
                      QStringLiteral("0%1").arg(i), QStringLiteral("1.234.56%1,50").arg(i), QStringLiteral("33,3")});
    auto a = open();
    // A declaration ahead of the one examined makes the CSV hold more than one protocol and gives
    // the examined one number 2, so a number or revision that is merely constant is noticed.
    a->registerDeclaration(testDeclaration(QStringLiteral("PRIMO")), QDate(2004, 1, 1));
    const Protocol p = a->registerDeclaration(testDeclaration(QStringLiteral("ROSSI"), QStringLiteral("MARIO"),
                                                              QStringLiteral("RSSMRA80A01H501U"), typed),
                                              kMay2004)
                           .protocol;
    const QString out = files_->filePath(QStringLiteral("tributi.csv"));
    // exportCsv() returns the rows written without the header: one for the first declaration, then
    // one per property of the second, or a single one if it has none. With five properties that
    // makes 6.
    QCOMPARE(a->exportCsv(out), 1 + std::max(1, properties));

    const auto rows = strictCsv(support::readAll(out));
    QVERIFY2(rows, "the CSV does not read as RFC 4180 with ';'");
    QStringList header = archive::csvHeader();
    QCOMPARE(rows->constFirst(), header);
    QCOMPARE(header.mid(0, 4), (QStringList{QStringLiteral("protocollo"), QStringLiteral("data_ricezione"),
                                            QStringLiteral("revisione"), QStringLiteral("modello")}));
    // Each key the pages define must have a column, so a key added there without one in the CSV
    // fails here.
    for (const pages::FieldKey &key : pages::fieldKeys())
        QVERIFY2(header.contains(key.name), qPrintable(key.name));
    QCOMPARE(rows->size(), 1 + 1 + std::max(1, properties));
    // Columns are found by their header names, so the checks below do not depend on the order in
    // which the columns stand.
    auto column = [&header](const QString &name) { return int(header.indexOf(name)); };
    // Skips the header and the one row of the first declaration, which comes first because rows go
    // from the oldest protocol to the newest.
    const QVector<QStringList> mine = rows->mid(2);
    for (int i = 0; i < mine.size(); ++i) {
        const QStringList &row = mine.at(i);
        QCOMPARE(row.size(), header.size());
        QCOMPARE(row.at(column(QStringLiteral("protocollo"))), p.toString());
        QCOMPARE(row.at(column(QStringLiteral("data_ricezione"))), QStringLiteral("03/05/2004"));
        QCOMPARE(row.at(column(QStringLiteral("revisione"))), QStringLiteral("1"));
        QCOMPARE(row.at(column(QStringLiteral("contribuente.cognome"))), QStringLiteral("ROSSI"));
        QCOMPARE(row.at(column(QStringLiteral("contribuente.codice_fiscale"))), QStringLiteral("RSSMRA80A01H501U"));
        if (properties == 0) {
            for (const char *empty : {"modello", "immobile.indirizzo", "immobile.valore", "immobile.foglio"})
                QCOMPARE(row.at(column(QString::fromLatin1(empty))), QString());
            continue;
        }
        // Counting from 0, properties 0, 1 and 2 are on model 1, and 3 and 4 on model 2.
        QCOMPARE(row.at(column(QStringLiteral("modello"))), QString::number(i / 3 + 1));
        QCOMPARE(row.at(column(QStringLiteral("immobile.indirizzo"))), typed.at(i).address);
        QCOMPARE(row.at(column(QStringLiteral("immobile.foglio"))), typed.at(i).sheet);
        // A parcel keeps its leading zero in the CSV: 01 stays 01. Just the search and the
        // comparison of properties look past such zeros.
        QCOMPARE(row.at(column(QStringLiteral("immobile.particella"))), typed.at(i).parcel);
        // Amounts go out in data form, without the points between thousands and with a point for
        // the decimals: 1.234.561,50 becomes 1234561.50, and the share 33,3 becomes 33.3.
        QCOMPARE(row.at(column(QStringLiteral("immobile.valore"))), QStringLiteral("123456%1.50").arg(i + 1));
        QCOMPARE(row.at(column(QStringLiteral("immobile.percentuale_possesso"))), QStringLiteral("33.3"));
    }
}

void TestArchive::csvOfOneYearOfReceipt()
{
    auto a = open();
    a->registerDeclaration(testDeclaration(QStringLiteral("VECCHIO"), {}, {},
                                           {{QStringLiteral("VIA A"), QStringLiteral("1"), QStringLiteral("1"),
                                             QStringLiteral(""), QStringLiteral("")}}),
                           QDate(2004, 3, 1));
    a->registerDeclaration(testDeclaration(QStringLiteral("NUOVO"), {}, {},
                                           {{QStringLiteral("VIA B"), QStringLiteral("1"), QStringLiteral("2"),
                                             QStringLiteral(""), QStringLiteral("")},
                                            {QStringLiteral("VIA C"), QStringLiteral("1"), QStringLiteral("3"),
                                             QStringLiteral(""), QStringLiteral("")}}),
                           QDate(2005, 3, 1));
    const QString out = files_->filePath(QStringLiteral("2005.csv"));
    // The declaration of 2005 has two properties, hence two rows; the one received in 2004 is left
    // out. Both would be exported without the year.
    QCOMPARE(a->exportCsv(out, 2005), 2);
    const auto rows = strictCsv(support::readAll(out));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    const int surname = int(archive::csvHeader().indexOf(QStringLiteral("contribuente.cognome")));
    QCOMPARE(rows->at(1).at(surname), QStringLiteral("NUOVO"));
    QCOMPARE(rows->at(2).at(0), QStringLiteral("2005/000001"));
    // The archive's own file is never the CSV's place.
    if (place_.onSqlite()) {
        // The bytes are compared as well as the error: a refusal that came after the file had been
        // opened for writing would already have emptied it.
        const QByteArray before = support::readAll(place_.location().path);
        QVERIFY_THROWS_EXCEPTION(ArchiveError, a->exportCsv(place_.location().path));
        QCOMPARE(support::readAll(place_.location().path), before);
    }
}

// clang-format off
void TestArchive::csvCountsAndDates_data()
{
    QTest::addColumn<QString>("page"); // a file's key of the page
    // Box names and values take turns in one list: Text24, 0, Text25, 6 fills two boxes. The
    // number of entries must be even.
    QTest::addColumn<QStringList>("boxes"); // element, value, element, value...
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("written");
    // The tens box and the units box, as they hold a count.
    QTest::newRow("months 0 and 6") << "pagina2" << QStringList{QStringLiteral("Text24"), QStringLiteral("0"), QStringLiteral("Text25"), QStringLiteral("6")} << "immobile.mesi_possesso" << "6";
    // A tens box left empty counts as no tens, so 6 in the units box alone gives the same 6 as 0
    // and 6.
    QTest::newRow("months 6 in the units box") << "pagina2" << QStringList{QStringLiteral("Text25"), QStringLiteral("6")} << "immobile.mesi_possesso" << "6";
    QTest::newRow("months 1 and 2") << "pagina2" << QStringList{QStringLiteral("Text24"), QStringLiteral("1"), QStringLiteral("Text25"), QStringLiteral("2")} << "immobile.mesi_possesso" << "12";
    QTest::newRow("exemption 0 and 3") << "pagina2" << QStringList{QStringLiteral("Text1"), QStringLiteral("0"), QStringLiteral("Text2"), QStringLiteral("3")} << "immobile.mesi_esclusione" << "3";
    // Zero months typed are written as 0, not as an empty column: the taxpayer stated none, which
    // is different from stating nothing.
    QTest::newRow("reduction 0 and 0") << "pagina2" << QStringList{QStringLiteral("Text3"), QStringLiteral("0"), QStringLiteral("Text4"), QStringLiteral("0")} << "immobile.mesi_riduzione" << "0";
    // Day, month and year boxes; a year of two digits as the checks read it, today.
    const int year = QDate::currentDate().year();
    // Padded to two digits, since the boxes of the form hold 05 and not 5 for a year ending in a
    // single digit. It is worked out from today's date so that the rows do not go stale.
    const QString thisYear = QString::number(year % 100).rightJustified(2, u'0');
    QTest::newRow("born 1/1/80") << "pagina1" << QStringList{QStringLiteral("Text35(0)"), QStringLiteral("1"), QStringLiteral("Text36"), QStringLiteral("1"), QStringLiteral("Text37"), QStringLiteral("80")}
                                 << "contribuente.data_nascita" << "01/01/1980";
    QTest::newRow("born in this year's two digits")
        << "pagina1" << QStringList{QStringLiteral("Text35(0)"), QStringLiteral("15"), QStringLiteral("Text36"), QStringLiteral("06"), QStringLiteral("Text37"), thisYear} << "contribuente.data_nascita"
        << QStringLiteral("15/06/%1").arg(year);
    // Two digits later than this year's belong to the century before, as nobody is born next year.
    // In 2025 the box holds 26 and 1926 is expected: 2025 + 1 - 100.
    QTest::newRow("born in the two digits of next year")
        << "pagina1"
        << QStringList{QStringLiteral("Text35(0)"), QStringLiteral("15"), QStringLiteral("Text36"), QStringLiteral("06"), QStringLiteral("Text37"), QString::number((year + 1) % 100).rightJustified(2, u'0')}
        << "contribuente.data_nascita" << QStringLiteral("15/06/%1").arg(year + 1 - 100);
    QTest::newRow("born 29/02/2004") << "pagina1" << QStringList{QStringLiteral("Text35(0)"), QStringLiteral("29"), QStringLiteral("Text36"), QStringLiteral("02"), QStringLiteral("Text37"), QStringLiteral("2004")}
                                     << "contribuente.data_nascita" << "29/02/2004";
    // There is no date to convert, so the three boxes come out joined by slashes, with the year
    // left at two digits as typed. The CSV neither drops the entry nor moves it to a day that
    // exists.
    QTest::newRow("a day that does not exist, as typed")
        << "pagina1" << QStringList{QStringLiteral("Text35(0)"), QStringLiteral("31"), QStringLiteral("Text36"), QStringLiteral("02"), QStringLiteral("Text37"), QStringLiteral("80")} << "contribuente.data_nascita"
        << "31/02/80";
}
// clang-format on

void TestArchive::csvCountsAndDates()
{
    QFETCH(QString, page);
    QFETCH(QStringList, boxes);
    QFETCH(QString, column);
    QFETCH(QString, written);
    declaration::Declaration d = testDeclaration(QStringLiteral("ROSSI"), {}, {},
                                                 {{QStringLiteral("VIA ROMA 1"), QStringLiteral("1"),
                                                   QStringLiteral("2"), QStringLiteral(""), QStringLiteral("")}});
    // A reference into d, so that the loop below fills the declaration itself. A copy here would
    // leave the boxes out of what is registered.
    declaration::PageValues &values = page == u"pagina1" ? support::frontOf(d) : support::backOf(d, 0);
    for (int i = 0; i + 1 < boxes.size(); i += 2)
        values.insert(boxes.at(i), boxes.at(i + 1));
    auto a = open();
    a->registerDeclaration(d, kMay2004);
    const QString out = files_->filePath(QStringLiteral("tributi.csv"));
    QCOMPARE(a->exportCsv(out), 1);
    const auto rows = strictCsv(support::readAll(out));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    const QStringList header = archive::csvHeader();
    QCOMPARE(rows->at(1).at(header.indexOf(column)), written);
    QCOMPARE(rows->at(1).at(header.indexOf(QStringLiteral("data_ricezione"))), QStringLiteral("03/05/2004"));
}

// clang-format off
void TestArchive::importStoresWhatThePagesHold_data()
{
    // Each value reads wrongly under the form's rules, by size or by the way its figures are
    // grouped. The value that should come out is not listed: the case takes it from a Document
    // that opened the same file.
    QTest::addColumn<QString>("box"); // on the back, first property
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // as the file gives it
    QTest::newRow("a share over 100") << "Text23" << "immobile.percentuale_possesso" << "99999";
    QTest::newRow("a value grouped wrong") << "Text99(0)" << "immobile.valore" << "1.2345,00";
    QTest::newRow("a value of three groups") << "Text99(0)" << "immobile.valore" << "12.34.56";
    QTest::newRow("a value of two commas") << "Text99(0)" << "immobile.valore" << "1,2,3";
    QTest::newRow("a value of leading zeros") << "Text99(0)" << "immobile.valore" << "000.001";
    QTest::newRow("a value of three decimals") << "Text99(0)" << "immobile.valore" << "0,001";
    QTest::newRow("a value of two points") << "Text99(0)" << "immobile.valore" << "1..2";
}
// clang-format on

// An imported file enters the archive as the sheet shows it once opened: what is stored, found,
// exported and printed is one value, and the value the rules changed is named.
void TestArchive::importStoresWhatThePagesHold()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(QString, value);
    declaration::Declaration d = testDeclaration(QStringLiteral("ROSSI"), {}, {},
                                                 {{QStringLiteral("VIA ROMA 1"), QStringLiteral("1"),
                                                   QStringLiteral("2"), QStringLiteral(""), QStringLiteral("")}});
    support::backOf(d, 0).insert(box, value);
    // The file is written with the raw value still in it, since the insert goes round the rules
    // that typing into the sheet would apply.
    const QString file = writeFile(QStringLiteral("rossi.ici"), declaration::toJson(d));
    // What the sheet shows once the file is opened.
    declaration::Document opened;
    // The expected value comes from the same path a clerk's opening of the file takes. If the
    // rules change, this follows them, and the import must still agree with the sheet.
    opened.load(declaration::readFile(file));
    const int back = opened.pageOf(pages::backKind(), 1);
    const QString shown = opened.page(back).at(opened.page(back).findDisplayed(box)).text;
    // Guards the case itself: if the rules left the value alone, the import would have no change
    // to name and the comparisons below would show nothing.
    QVERIFY2(shown != value, qPrintable(shown));
    if (box == u"Text23")
        QCOMPARE(shown, QStringLiteral("100"));

    auto a = open();
    const archive::ImportResult result = a->importFiles({file});
    QCOMPARE(result.registered.size(), 1);
    // Exactly one change is named, the box set above. A second would mean that the import altered
    // a value the file had right.
    QCOMPARE(result.registered.at(0).changes.size(), 1);
    const declaration::RuleChange &change = result.registered.at(0).changes.at(0);
    QCOMPARE(change.before, value);
    QCOMPARE(change.after, shown);
    QVERIFY2(change.field().startsWith(QStringLiteral("Retro – modello 1, immobile 1, ")), qPrintable(change.field()));
    // summary() takes the number of files asked for and works out from it how many were not
    // imported. Here one file was asked for and one registered, so 0 remain.
    QCOMPARE(result.summary(1),
             QStringLiteral("1 registrata, 0 non importate; 1 valore cambiato dalle regole del modulo"));

    // Stored, loaded and exported as the sheet shows it.
    declaration::Declaration stored = a->load(result.registered.at(0).protocol).declaration;
    QCOMPARE(support::backOf(stored, 0).value(box), shown);
    const QString out = files_->filePath(QStringLiteral("tributi.csv"));
    QCOMPARE(a->exportCsv(out), 1);
    const auto rows = strictCsv(support::readAll(out));
    QVERIFY(rows);
    const pages::FieldKey *key = pages::findFieldKey(column);
    QCOMPARE(rows->at(1).at(archive::csvHeader().indexOf(column)), archive::dataForm(*key, shown));
    // The raw and the shown value also differ in the form the CSV uses. Without this, the
    // comparison above could pass even if the raw value had been exported.
    QVERIFY(archive::dataForm(*key, shown) != archive::dataForm(*key, value));
}

void TestArchive::importRefusesBadFilesOneByOne()
{
    declaration::Declaration other = testDeclaration(QStringLiteral("ALTRO"));
    QByteArray otherMunicipality = declaration::toJson(other);
    // Swapping the municipality's name in the finished JSON gives a well-formed declaration of
    // another town, which must be refused for that reason and not as a damaged file.
    otherMunicipality.replace(Parametri::NomeComune.toUtf8(), "ALTROVE");
    const QStringList files = {
        writeFile(QStringLiteral("primo.ici"), declaration::toJson(testDeclaration(QStringLiteral("PRIMO")))),
        files_->filePath(QStringLiteral("mancante.ici")),
        writeFile(QStringLiteral("testo.ici"), "non sono una dichiarazione"),
        writeFile(QStringLiteral("altrove.ici"), otherMunicipality),
        writeFile(QStringLiteral("ultimo.ici"), declaration::toJson(testDeclaration(QStringLiteral("ULTIMO")))),
    };
    QStringList heard;
    // The progress function is called for each file, the refused ones too, counting from 1, so a
    // progress bar reaches its end whatever the files hold.
    const archive::ImportResult result = open()->importFiles(files, [&heard](int n, int total, const QString &file) {
        heard << QStringLiteral("%1/%2 %3").arg(n).arg(total).arg(QFileInfo(file).fileName());
    });
    QCOMPARE(heard, (QStringList{QStringLiteral("1/5 primo.ici"), QStringLiteral("2/5 mancante.ici"),
                                 QStringLiteral("3/5 testo.ici"), QStringLiteral("4/5 altrove.ici"),
                                 QStringLiteral("5/5 ultimo.ici")}));
    QCOMPARE(result.registered.size(), 2);
    QCOMPARE(result.registered.at(0).file, files.at(0));
    // The two good files get numbers 1 and 2 although three refused ones lie between them: a
    // refused file uses up no protocol number.
    QCOMPARE(result.registered.at(0).protocol.number, 1);
    QCOMPARE(result.registered.at(1).file, files.at(4));
    QCOMPARE(result.registered.at(1).protocol.number, 2);
    QCOMPARE(result.refused.size(), 3);
    const QStringList reasons = {QStringLiteral("il file non esiste"), QStringLiteral("non è testo JSON"),
                                 QStringLiteral("Comune di ALTROVE")};
    // Refusal i belongs to file i + 1, because the first file is good. The reason must hold the
    // file's name, so that it makes sense on its own in a list.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(result.refused.at(i).file, files.at(i + 1));
        QVERIFY2(result.refused.at(i).reason.contains(QFileInfo(files.at(i + 1)).fileName())
                     && result.refused.at(i).reason.contains(reasons.at(i)),
                 qPrintable(result.refused.at(i).reason));
    }
    QVERIFY(!result.cancelled);
    QCOMPARE(surnamesOf(open()->search({}, 0, 10)), QStringLiteral("ULTIMO,PRIMO"));

    // Cancelled before the first file: nothing is read.
    const std::atomic_bool cancel{true};
    // The flag is already set when the import begins. Files that were not tried are in neither
    // list, so a cancelled import is told by its own flag and not by refusals.
    const archive::ImportResult none = open()->importFiles(files, {}, &cancel);
    QVERIFY(none.cancelled);
    QVERIFY(none.registered.isEmpty() && none.refused.isEmpty());
}

// The same text goes through registering, searching, loading and the stored column. At each point
// it has to come back character for character, with the tables still there to answer.
void TestArchive::surnameThatReadsAsSqlIsText()
{
    // As the surname's box has it: it types capitals only, and SQL reads names in any case.
    const QString surname = QStringLiteral("O'BRIEN'); DROP TABLE DICHIARAZIONI; --");
    auto a = open();
    const Protocol p =
        a->registerDeclaration(testDeclaration(surname, QStringLiteral("SEAN"), {},
                                               {{QStringLiteral("VIA '1'; --"), QStringLiteral("1"),
                                                 QStringLiteral("2"), QStringLiteral(""), QStringLiteral("")}}),
                               kMay2004)
            .protocol;
    // Three ways in: the start of the surname in small letters, the whole text with its signs, and
    // words from the middle of it that would be a command if they were run.
    for (const QString &typed : {QStringLiteral("o'brien"), surname, QStringLiteral("drop table")}) {
        const QVector<archive::SearchRow> found = a->search({typed}, 0, 10);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.constFirst().surname, surname);
    }
    QCOMPARE(declaration::taxpayerName(a->load(p).declaration), surname + QStringLiteral(" SEAN"));
    // The table named in the surname still exists and has its one row.
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")), QStringList{QStringLiteral("1")});
    QCOMPARE(place_.query(QStringLiteral("SELECT contribuente_cognome FROM revisioni")), QStringList{surname});
}

void TestArchive::userWhoMayOnlyRead()
{
    if (place_.onSqlite())
        QSKIP("an SQLite file a user may not write is tried as another user, through the command line "
              "(test_archive_commands): this test runs as root, who may write any file");
    const declaration::Declaration d = testDeclaration(QStringLiteral("ROSSI"));
    // The owner creates the tables and a declaration first. The grant below covers only tables
    // that exist when it is given, so the schema must be there before it.
    const Protocol p = open()->registerDeclaration(d, kMay2004).protocol;
    // Roles belong to the whole server and not to one database. Building the name from the
    // database's keeps the roles of different databases apart.
    const QString role = place_.database() + QStringLiteral("_lettore");
    QCOMPARE(place_.server()->psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)),
             QString());
    // SELECT alone is granted: reading needs no more, and an attempt to write is refused by the
    // server itself. psql() gives an empty text on success, so a failed setup shows its own
    // message here.
    QCOMPARE(place_.server()->psql(place_.database(),
                                   QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)),
             QString());
    const auto reader = std::make_unique<Archive>(place_.server()->location(place_.database(), role));
    QCOMPARE(reader->user(), role);
    // Reading works...
    QCOMPARE(reader->search({QStringLiteral("rossi")}, 0, 10).size(), 1);
    QCOMPARE(reader->load(p).declaration, d);
    // ...writing is refused with the reason, and nothing breaks.
    auto refusedAsReadOnly = [](const std::function<void()> &write) {
        // Gives an empty text for the refusal that is wanted and otherwise the message, or
        // "written". Compared with an empty text, a failure then prints what really happened.
        try {
            write();
            return QStringLiteral("written");
        } catch (const ArchiveError &e) {
            return e.kind() == ErrorKind::ReadOnly
                           && e.message().contains(QStringLiteral("l'archivio è in sola lettura"))
                       ? QString()
                       : e.message();
        }
    };
    QCOMPARE(refusedAsReadOnly([&] { reader->registerDeclaration(d, kMay2004); }), QString());
    QCOMPARE(refusedAsReadOnly([&] { reader->saveRevision(p, testDeclaration(QStringLiteral("BIANCHI")), 1); }),
             QString());
    // Asked through the reader after both refusals: the declaration still has just its first
    // revision, and the connection still answers.
    QCOMPARE(reader->revisions(p).size(), 1);
}

// Everything a database holds, by kind and name.
static QStringList objectsOf(support::ArchivePlace &place)
{
    // Sorted, so that lists taken before and after can be compared directly. The catalogues list
    // indexes, views, triggers or sequences beside the tables, so something small left behind by a
    // refused opening would show as well.
    return place.onSqlite() ? place.query(QStringLiteral("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"))
                            : place.query(QStringLiteral("SELECT c.relkind || ' ' || c.relname FROM pg_class c JOIN "
                                                         "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                                                         "'public' ORDER BY 1"));
}

// clang-format off
void TestArchive::notAnArchiveIsRefusedAndLeftAsItWas_data()
{
    // "text" and "damaged" put bytes in the SQLite file, "foreign" runs the statements of the next
    // column on the database. The reason is the part of the message the case looks for.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QStringList>("made"); // another program's database, as that program made it
    QTest::addColumn<QString>("reason");
    const QString foreign = QStringLiteral("non è un archivio di dichiarazioni ICI");
    if (place_.onSqlite()) {
        QTest::newRow("a text file") << "text" << QStringList() << "non è un database SQLite";
        QTest::newRow("a damaged archive") << "damaged" << QStringList() << "danneggiato";
        QTest::newRow("a view and its trigger")
            << "foreign"
            << QStringList{QStringLiteral("CREATE VIEW clienti AS SELECT 1 AS nome"),
                           QStringLiteral("CREATE TRIGGER scrive INSTEAD OF INSERT ON clienti BEGIN SELECT 1; END")}
            << foreign;
    } else {
        QTest::newRow("a sequence alone") << "foreign" << QStringList{QStringLiteral("CREATE SEQUENCE numeri")} << foreign;
    }
    QTest::newRow("another program's table") << "foreign" << QStringList{QStringLiteral("CREATE TABLE clienti (nome TEXT)")} << foreign;
    QTest::newRow("a view alone") << "foreign" << QStringList{QStringLiteral("CREATE VIEW clienti AS SELECT 1 AS nome")} << foreign;
    // Another program may have a table of this very name, with the same columns and even a version
    // in it. The name and the version entry are not enough to call it an archive; taking it for
    // one would start an upgrade in someone else's data.
    QTest::newRow("a table named archivio") << "foreign"
                                            << QStringList{QStringLiteral("CREATE TABLE archivio (chiave TEXT PRIMARY KEY, valore TEXT)"),
                                                           QStringLiteral("INSERT INTO archivio VALUES ('versione', '2')")}
                                            << foreign;
    QTest::newRow("a table named archivio of other columns") << "foreign"
                                                             << QStringList{QStringLiteral("CREATE TABLE archivio (nome TEXT)")} << foreign;
    QTest::newRow("a table named archivio with an index")
        << "foreign"
        << QStringList{QStringLiteral("CREATE TABLE archivio (chiave TEXT, valore TEXT)"), QStringLiteral("CREATE INDEX per_chiave ON archivio (chiave)")}
        << foreign;
}
// clang-format on

void TestArchive::notAnArchiveIsRefusedAndLeftAsItWas()
{
    QFETCH(QString, what);
    QFETCH(QStringList, made);
    QFETCH(QString, reason);
    const QString path = place_.location().path;
    if (what == u"text") {
        support::writeAll(path, "Codice fiscale;Cognome\nRSSMRA80A01H501U;ROSSI\n");
    } else if (what == u"damaged") {
        // A real archive first, so that the file is damaged in its content and not in its length.
        // The temporary is closed at the end of the statement, before the file is read and
        // overwritten.
        open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
        QByteArray bytes = support::readAll(path);
        QVERIFY(bytes.size() > 4096);
        // The header stays, the first page (the schema) is garbage.
        for (qsizetype i = 100; i < 4096; ++i)
            bytes[i] = char(0xA5 ^ (i & 0x7F));
        support::writeAll(path, bytes);
    } else {
        for (const QString &statement : made)
            QCOMPARE(place_.query(statement), QStringList());
    }
    // Objects, bytes and file names are recorded just before the opening, so whatever differs
    // afterwards is the doing of the refused opening.
    const QStringList objectsBefore = objectsOf(place_);
    const QByteArray before = place_.onSqlite() ? support::readAll(path) : QByteArray();
    // The names in the folder show journals or other side files that an opening might leave next
    // to the database, which comparing the one file would miss.
    const QStringList filesBefore = QDir(place_.folder()).entryList(QDir::Files);
    try {
        open();
        QFAIL("something that is not an archive was opened as one");
    } catch (const ArchiveError &e) {
        // The message has two parts: it starts with what could not be done and goes on with the
        // reason. Both are checked, since a clerk needs both.
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
        QVERIFY2(e.message().startsWith(QStringLiteral("Impossibile aprire l'archivio")), qPrintable(e.message()));
    }
    if (place_.onSqlite()) {
        QCOMPARE(support::readAll(path), before);
        QCOMPARE(QDir(place_.folder()).entryList(QDir::Files), filesBefore);
    }
    QCOMPARE(objectsOf(place_), objectsBefore);
}

void TestArchive::newerSchemaIsRefused()
{
    open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
    // One more than the program's own version, taken from the constant so that the case keeps its
    // meaning when the schema moves on.
    const QString newer = QString::number(archive::kSchemaVersion + 1);
    QCOMPARE(place_.query(QStringLiteral("UPDATE archivio SET valore = ? WHERE chiave = 'versione'"), {newer}),
             QStringList());
    try {
        open();
        QFAIL("an archive of a newer schema was opened");
    } catch (const ArchiveError &e) {
        QCOMPARE(e.kind(), ErrorKind::Newer);
        QVERIFY2(e.message().contains(QStringLiteral("versione più recente del programma")), qPrintable(e.message()));
    }
    // The version is still the newer one: the refused opening did not write its own over it, which
    // would hide from the newer program what the tables hold.
    QCOMPARE(place_.query(QStringLiteral("SELECT valore FROM archivio WHERE chiave = 'versione'")), QStringList{newer});
}

namespace {

// A property block as typed: its order number, where it is, and what the taxpayer holds of it.
struct Held {
    // All as typed text. Months are meant as two digits because they go into two boxes: "07" fills
    // 0 and 7. Zeros in front of the order number, sheet and parcel are kept, as several cases are
    // about them.
    QString order, sheet, parcel, sub, share, months, owned, title, main;
};
// A co-owner block of the front as typed.
struct CoOwnerTyped {
    // The order number ties the co-owner to the property block with the same number, compared
    // without leading zeros: 01 belongs to the property typed as 1.
    QString order, taxCode, share, months, owned, main;
};

// A declaration of `taxCode` with up to two properties and two co-owners.
declaration::Declaration jointDeclaration(const QString &taxCode, const QVector<Held> &held,
                                          const QVector<CoOwnerTyped> &coOwners = {})
{
    struct Back {
        const char *order, *sheet, *parcel, *sub, *share, *tens, *units, *owned, *title, *main;
    };
    // Box names of the first two property blocks, a row each, so `held` may have at most two
    // entries. The members stand in the order the struct declares them, and one out of place would
    // fill a wrong box without an error.
    static const Back back[2] = {{"Text64(2)", "Text6", "Text7", "Text8", "Text23", "Text24", "Text25", "Combo1(0)",
                                  "Combo3(0)", "Combo4(0)"},
                                 {"Text64(1)", "Text32", "Text31", "Text30", "Text40", "Text41", "Text42", "Combo1(2)",
                                  "Combo3(2)", "Combo4(2)"}};
    struct Front {
        const char *order, *taxCode, *share, *tens, *units, *owned, *main;
    };
    // The same for the co-owner blocks of the front, with at most two entries again. Some names
    // also occur on the back, so a box is known by its page and name together.
    static const Front front[2] = {{"Text35(2)", "Text19", "Text23", "Text24", "Text25", "Combo1(0)", "Combo4(0)"},
                                   {"Text35(3)", "Text3", "Text7", "Text8", "Text9", "Combo1(1)", "Combo4(1)"}};
    declaration::Declaration d = testDeclaration(QStringLiteral("CONTRIBUENTE"), {}, taxCode);
    // An empty text leaves the box out altogether, so the declaration looks like one where nobody
    // typed there and not like one holding an empty value.
    auto put = [](declaration::PageValues &page, const char *box, const QString &value) {
        if (!value.isEmpty())
            page.insert(QString::fromLatin1(box), value);
    };
    for (int i = 0; i < held.size(); ++i) {
        const Back &b = back[i];
        const Held &h = held.at(i);
        declaration::PageValues &sheet = support::backOf(d);
        put(sheet, b.order, h.order);
        put(sheet, b.sheet, h.sheet);
        put(sheet, b.parcel, h.parcel);
        put(sheet, b.sub, h.sub);
        put(sheet, b.share, h.share);
        // The first character goes to the tens box and the rest to the units box: "12" gives 1 and
        // 2, "07" gives 0 and 7. A single digit such as "6" lands in the tens box and leaves the
        // units box empty.
        put(sheet, b.tens, h.months.left(1));
        put(sheet, b.units, h.months.mid(1));
        put(sheet, b.owned, h.owned);
        put(sheet, b.title, h.title);
        put(sheet, b.main, h.main);
    }
    for (int i = 0; i < coOwners.size(); ++i) {
        const Front &f = front[i];
        const CoOwnerTyped &c = coOwners.at(i);
        declaration::PageValues &page = support::frontOf(d);
        put(page, f.order, c.order);
        put(page, f.taxCode, c.taxCode);
        put(page, f.share, c.share);
        put(page, f.tens, c.months.left(1));
        put(page, f.units, c.months.mid(1));
        put(page, f.owned, c.owned);
        put(page, f.main, c.main);
    }
    return d;
}

// The register of holders as stored, a row a line: protocol number, block and holder, then the
// facts, NULL as "-".
QStringList factsOf(support::ArchivePlace &place)
{
    // A line reads 1 1/1/0 14/120/3 and so on: protocol number, then model, block and holder,
    // where holder 0 is the taxpayer and 1 the first co-owner. COALESCE is needed because joining
    // NULL with || makes the whole line NULL. The CASE adds a remark to rows of a superseded
    // revision, so a stale row fails any comparison.
    return place.query(QStringLiteral(
        "SELECT CAST(d.numero AS TEXT) || ' ' || CAST(p.modello AS TEXT) || '/' || CAST(p.quadro AS TEXT) || '/' "
        "|| CAST(p.contitolare AS TEXT) || ' ' || p.immobile || ' ' || p.identita || ' ' || p.contribuente || ' ' "
        "|| p.codice_fiscale || ' ' || COALESCE(CAST(p.quota AS TEXT), '-') || ' ' || COALESCE(CAST(p.mesi AS TEXT), "
        "'-') "
        "|| ' ' || COALESCE(CAST(p.mesi_esclusione AS TEXT), '-') || ' ' || COALESCE(CAST(p.mesi_riduzione AS TEXT), "
        "'-') "
        "|| ' [' || p.posseduto || '] [' || p.titolo || '] [' || p.abitazione_principale || ']' "
        "|| CASE WHEN p.revisione = d.ultima THEN '' ELSE ' (not the latest revision)' END "
        "FROM possessi p JOIN dichiarazioni d ON d.id = p.dichiarazione "
        "ORDER BY d.numero, p.modello, p.quadro, p.contitolare"));
}

const QString kTaxpayer = QStringLiteral("RSSMRA80A01H501U");
const QString kCoOwner = QStringLiteral("VRDLGU70B02H501X");

} // namespace

// What each declaration states of each property, holder by holder, kept as its latest revision
// states it: the co-owners linked to their property by its order number, whatever its zeros.
void TestArchive::propertyFactsFollowTheLatestRevision()
{
    auto a = open();
    // Typed 014 and 0120, the property is stored as 14/120/3. The first co-owner's order 01 ties
    // it to property 1. The second names property 3, which this declaration does not have, and so
    // appears nowhere in the register.
    declaration::Declaration first =
        jointDeclaration(kTaxpayer,
                         {{"1", "014", "0120", "3", "50", "12", "SI", "", "SI"},
                          {"2", "5", "200", "", "100", "07", "SI", "acquisto", ""}},
                         {{"01", kCoOwner, "50", "12", "SI", "NO"}, {"3", "BNCLRA75C43H501Z", "10", "12", "SI", ""}});
    // Months of exemption and of reduction of the second property.
    for (const auto &[box, digit] : {std::pair{"Text37", "0"}, {"Text36", "2"}, {"Text35", "0"}, {"Text34", "3"}})
        support::backOf(first).insert(QString::fromLatin1(box), QString::fromLatin1(digit));
    const Protocol p = a->registerDeclaration(first, kMay2004).protocol;
    // A property block with nothing typed in it adds no row. It still uses protocol number 2,
    // which is why the declaration registered at the end has number 3.
    a->registerDeclaration(testDeclaration("SENZA", {}, {}, {{"", "", "", "", ""}}), kMay2004);
    const QString n = QString::number(p.number);
    // Shares are kept in thousandths of a percent, 50 as 50000 and 100 as 100000, and months as
    // one number, 07 as 7. Months of exemption and reduction not typed stay NULL, shown as "-",
    // while those of the second property are 2 and 3.
    QCOMPARE(factsOf(place_),
             (QStringList{n + " 1/1/0 14/120/3 catasto " + kTaxpayer + ' ' + kTaxpayer + " 50000 12 - - [SI] [] [SI]",
                          n + " 1/1/1 14/120/3 catasto " + kTaxpayer + ' ' + kCoOwner + " 50000 12 - - [SI] [] [NO]",
                          n + " 1/2/0 5/200 catasto " + kTaxpayer + ' ' + kTaxpayer
                              + " 100000 7 2 3 [SI] [acquisto] []"}));

    // A new revision replaces what the declaration stated: the co-owner is gone, the share changed.
    const declaration::Declaration second =
        jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "100", "12", "SI", "", "SI"}});
    QVERIFY(a->saveRevision(p, second, 1).saved);
    // One row is left of three. The second revision has neither the second property nor a
    // co-owner, so their rows are removed and not just left behind under the old revision.
    QCOMPARE(factsOf(place_), (QStringList{n + " 1/1/0 14/120/3 catasto " + kTaxpayer + ' ' + kTaxpayer
                                           + " 100000 12 - - [SI] [] [SI]"}));

    // Registered together, each declaration's own.
    a->registerAll({jointDeclaration(kCoOwner, {{"1", "14", "120", "3", "50", "12", "SI", "", "NO"}})}, kMay2004);
    QCOMPARE(factsOf(place_).size(), 2);
    QCOMPARE(factsOf(place_).constLast(),
             QStringLiteral("3 1/1/0 14/120/3 catasto ") + kCoOwner + ' ' + kCoOwner + " 50000 12 - - [SI] [] [NO]");
}

namespace {

const QString kBuyer = QStringLiteral("BNCLRA75C43H501Z");

// Declarations registered one after the other; the last is the one checked.
struct Situation {
    // The last entry is both registered and handed to the check; those before it are what it is
    // compared with. A situation therefore needs at least one declaration.
    QVector<declaration::Declaration> registered;
    QStringList problems; // kind | protocols | tax codes | text
};

QVector<Situation> situations()
{
    // `sold` has 5 months and `bought` 7, so a sale and its purchase fill the 12 months of the
    // year exactly. `bought` is typed with extra zeros and must still be the same property as the
    // others, while `elsewhere` is a different one.
    const Held whole{"1", "14", "120", "3", "100", "12", "SI", "", "SI"};
    const Held sold{"1", "14", "120", "3", "100", "05", "NO", "cessione", ""};
    const Held bought{"1", "014", "0120", "03", "100", "07", "SI", "acquisto", "SI"};
    const Held elsewhere{"1", "5", "200", "", "100", "12", "SI", "", ""};
    // The order is that of the names in checksAcrossDeclarations_data(). Shares at the year's end:
    // 100 + 50 is 150%, over the whole. Months weighted by share: 12 at 100% and 7 at 100% make
    // 19, over 12, while 12 at 50% and 7 at 50% make 9.5 and raise nothing. Share or months that
    // differ between a co-owner's entry and the co-owner's own declaration are named with both
    // values.
    return {
        {{jointDeclaration(kTaxpayer, {whole}),
          jointDeclaration(kBuyer, {{"1", "14", "120", "3", "50", "12", "SI", "", "NO"}})},
         {"quote | 2004/000001 | " + kTaxpayer
          + " | 14/120/3: le quote possedute al 31 dicembre sommano al 150% con "
            "2004/000001 ("
          + kTaxpayer + ")"}},
        {{jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "100", "12", "NO", "cessione", ""}}),
          jointDeclaration(kBuyer, {bought})},
         {"mesi | 2004/000001 | " + kTaxpayer
          + " | 14/120/3: i mesi di possesso per le quote sommano a 19 mesi al 100%, "
            "oltre i 12 dell'anno con 2004/000001 ("
          + kTaxpayer + ")"}},
        {{jointDeclaration(kBuyer, {elsewhere}), jointDeclaration(kTaxpayer, {sold})},
         {"cessione |  |  | nessuna dichiarazione di acquisto di 14/120/3"}},
        {{jointDeclaration(kTaxpayer, {elsewhere}), jointDeclaration(kBuyer, {bought})},
         {"acquisto |  |  | nessuna dichiarazione di cessione di 14/120/3"}},
        {{jointDeclaration(kTaxpayer, {sold}), jointDeclaration(kBuyer, {bought})}, {}},
        {{jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "50", "12", "SI", "", ""}}),
          jointDeclaration(kBuyer, {{"1", "14", "120", "3", "50", "07", "SI", "acquisto", ""}})},
         {}},
        {{jointDeclaration(kCoOwner, {{"1", "14", "120", "3", "40", "06", "SI", "", "NO"}}),
          jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "50", "12", "SI", "", "SI"}},
                           {{"01", kCoOwner, "50", "12", "SI", "NO"}})},
         {"contitolare | 2004/000001 | " + kCoOwner + " | 14/120/3: questa dichiarazione indica per il contitolare "
          + kCoOwner + " quota 50%, mesi 12; la sua dichiarazione 2004/000001 indica quota 40%, mesi 6"}},
        {{jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "50", "12", "SI", "", "SI"}},
                           {{"1", kCoOwner, "50", "12", "SI", "SI"}}),
          jointDeclaration(kCoOwner, {{"1", "14", "120", "3", "50", "12", "SI", "", "NO"}})},
         {"contitolare | 2004/000001 | " + kTaxpayer + " | 14/120/3: la dichiarazione 2004/000001 di " + kTaxpayer
          + " indica per il contitolare " + kCoOwner
          + " abitazione principale SI; questa dichiarazione indica "
            "abitazione principale NO"}},
        {{jointDeclaration(kTaxpayer, {whole}), jointDeclaration(kTaxpayer, {whole})},
         {"doppia | 2004/000001 | " + kTaxpayer + " | 14/120/3: " + kTaxpayer
          + " lo dichiara anche nella dichiarazione 2004/000001"}},
        {{jointDeclaration(kTaxpayer, {{"1", "014", "0120", "003", "50", "12", "SI", "", ""}}),
          jointDeclaration(kBuyer, {elsewhere}),
          jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "50", "12", "SI", "", ""},
                                       {"2", "5", "200", "", "100", "12", "SI", "", ""}})},
         {"doppia | 2004/000001 | " + kTaxpayer + " | 14/120/3: " + kTaxpayer
              + " lo dichiara anche nella dichiarazione 2004/000001",
          "quote | 2004/000002 | " + kBuyer
              + " | 5/200: le quote possedute al 31 dicembre sommano al 200% con "
                "2004/000002 ("
              + kBuyer + ")"}},
    };
}

QString shown(const archive::RegisterProblem &p)
{
    QStringList protocols;
    for (const Protocol &pr : p.protocols)
        protocols << pr.toString();
    // Lists are joined with commas and may be empty: a cession nobody answers has neither
    // protocols nor tax codes, which leaves two blanks between the bars in the expected text.
    return archive::kindName(p.kind) + " | " + protocols.join(u',') + " | " + p.taxCodes.join(u',') + " | " + p.text;
}

} // namespace

// clang-format off
void TestArchive::checksAcrossDeclarations_data()
{
    QTest::addColumn<int>("situation");
    const char *names[] = {"over 100% at the end of the year",
                           "overlapping months of a sale",
                           "a cession without acquisition",
                           "an acquisition without cession nor earlier holder",
                           "a sale answered by a purchase",
                           "a purchase from a holder who keeps a part",
                           "a co-owner listed otherwise than the co-owner declares",
                           "a co-owner declaring otherwise than listed",
                           "the same file twice",
                           "the same taxpayer twice, with a property over the whole"};
    // Names and situations are tied by position alone. This stops the case when one was added
    // without the other, before an index could point past the end.
    QCOMPARE(std::size(names), size_t(situations().size()));
    for (int i = 0; i < int(std::size(names)); ++i)
        QTest::newRow(names[i]) << i;
}
// clang-format on

// Each situation gives the problems the office is to see, and only those: the declaration
// registered last against the latest revisions of the others.
void TestArchive::checksAcrossDeclarations()
{
    QFETCH(int, situation);
    const Situation s = situations().at(situation);
    auto a = open();
    Protocol last;
    // Ends as the protocol of the declaration checked, which is already stored. The check is given
    // it so that the stored copy is not set against the declaration itself; otherwise a property
    // held at 100% would add up to 200% on its own.
    for (const declaration::Declaration &d : s.registered)
        last = a->registerDeclaration(d, kMay2004).protocol;
    QStringList found;
    for (const archive::RegisterProblem &p : a->checkAcrossDeclarations(s.registered.constLast(), last))
        found << shown(p);
    // The whole list is compared, so a problem too many fails the case as much as one missing, and
    // the order in which problems are told counts too.
    QCOMPARE(found, s.problems);
}

// An archive of the version before the register: opening it builds the register from the latest
// revision of every declaration, in the upgrade's one transaction, telling how far it has come.
void TestArchive::upgradeBuildsTheRegisterOfHolders()
{
    {
        // The inner block closes the archive before its register is dropped below, so no open
        // connection of the program is in the way.
        auto a = open();
        const Protocol p =
            a->registerDeclaration(jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "50", "12", "SI", "", "SI"}},
                                                    {{"1", kCoOwner, "50", "06", "SI", "NO"}}),
                                   kMay2004)
                .protocol;
        // The second revision changes the shares from 50 and 50 to 60 and 40. A register built
        // from the first revision would therefore differ from the one expected.
        QVERIFY(a->saveRevision(p,
                                jointDeclaration(kTaxpayer, {{"1", "14", "120", "3", "60", "12", "SI", "", "SI"}},
                                                 {{"1", kCoOwner, "40", "06", "SI", "NO"}}),
                                1)
                    .saved);
        a->registerDeclaration(testDeclaration("SENZA"), kMay2004);
        a->registerDeclaration(jointDeclaration(kCoOwner, {{"1", "14", "120", "3", "40", "6", "SI", "cessione", "NO"}},
                                                {}),
                               kMay2004);
    }
    // The register as normal saving wrote it, with three rows: taxpayer and co-owner of the first
    // declaration and the seller of the third. The upgrade has to build the very same from the
    // stored declarations.
    const QStringList registered = factsOf(place_);
    QCOMPARE(registered.size(), 3);
    QCOMPARE(place_.query(QStringLiteral("DROP TABLE possessi")), QStringList());
    QCOMPARE(place_.query(QStringLiteral("UPDATE archivio SET valore = '2' WHERE chiave = 'versione'")), QStringList());

    QVector<std::pair<int, int>> heard;
    // The second argument is the password, not needed here; the third hears how far the upgrade
    // has come.
    Archive upgraded(place_.location(), {}, [&heard](int done, int total) { heard.append({done, total}); });
    QCOMPARE(place_.query(QStringLiteral("SELECT valore FROM archivio WHERE chiave = 'versione'")),
             QStringList{QString::number(archive::kSchemaVersion)});
    QCOMPARE(factsOf(place_), registered);
    // The total is 3, the declarations: not the four revisions stored, and not just the two
    // declarations that have a property to enter. It is told once at 0, before the work starts,
    // and at the end with all done.
    QCOMPARE(heard.constFirst(), (std::pair<int, int>{0, 3}));
    QCOMPARE(heard.constLast(), (std::pair<int, int>{3, 3}));
    // An archive already upgraded is opened as it is.
    heard.clear();
    Archive again(place_.location(), {}, [&heard](int done, int total) { heard.append({done, total}); });
    // With the version already current there is no step to take, so progress is not reported at
    // all.
    QVERIFY(heard.isEmpty());
}

// An archive as version 2 left it: without the register of holders.
static void makeVersionTwo(support::ArchivePlace &place)
{
    QCOMPARE(place.query(QStringLiteral("DROP TABLE possessi")), QStringList());
    QCOMPARE(place.query(QStringLiteral("UPDATE archivio SET valore = '2' WHERE chiave = 'versione'")), QStringList());
}

// An archive as version 1 left it: the tables, without the search's indexes.
static void makeVersionOne(support::ArchivePlace &place)
{
    // Goes back one version at a time: first the register is dropped, then the indexes, and the
    // version is set to 1 last. An opening must then go through every step of the upgrade.
    makeVersionTwo(place);
    QCOMPARE(place.query(QStringLiteral("DROP INDEX parole_per_parola")), QStringList());
    QCOMPARE(place.query(QStringLiteral("DROP INDEX immobili_per_foglio")), QStringList());
    QCOMPARE(place.query(QStringLiteral("DROP INDEX dichiarazioni_per_ultima")), QStringList());
    QCOMPARE(place.query(QStringLiteral("UPDATE archivio SET valore = '1' WHERE chiave = 'versione'")), QStringList());
}

static QStringList indexesOf(support::ArchivePlace &place)
{
    const QString names = QStringLiteral("('parole_per_parola', 'immobili_per_foglio', 'dichiarazioni_per_ultima')");
    // Indexes only, as the condition or the catalogue view says: the plain table that
    // failedUpgradeLeavesTheOlderSchema() makes under one of these names must not be counted as
    // one. The names come sorted, for comparing with a list.
    return place.onSqlite()
               ? place.query(
                   QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN %1 ORDER BY name")
                       .arg(names))
               : place.query(QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname IN %1 ORDER BY indexname")
                                 .arg(names));
}

void TestArchive::olderSchemaIsUpgraded()
{
    open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI"), {}, {},
                                                {{QStringLiteral("VIA ROMA"), QStringLiteral("14"),
                                                  QStringLiteral("120"), QStringLiteral(""), QStringLiteral("")}}),
                                kMay2004);
    makeVersionOne(place_);
    // Shows that the way back worked. If the indexes had stayed, finding them after the opening
    // would prove nothing.
    QCOMPARE(indexesOf(place_), QStringList());
    auto a = open();
    QCOMPARE(place_.query(QStringLiteral("SELECT valore FROM archivio WHERE chiave = 'versione'")),
             QStringList{QString::number(archive::kSchemaVersion)});
    QCOMPARE(indexesOf(place_),
             (QStringList{QStringLiteral("dichiarazioni_per_ultima"), QStringLiteral("immobili_per_foglio"),
                          QStringLiteral("parole_per_parola")}));
    // The declaration stored before the upgrade is still found, through the sheet and parcel that
    // one of the new indexes serves.
    QCOMPARE(surnamesOf(a->search({QStringLiteral("14/120")}, 0, 10)), QStringLiteral("ROSSI"));
}

void TestArchive::failedUpgradeLeavesTheOlderSchema()
{
    open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
    makeVersionOne(place_);
    // Something of the second step's name is in the way: the first step's index is made, then
    // the second fails, and the whole upgrade goes back.
    QCOMPARE(place_.query(QStringLiteral("CREATE TABLE immobili_per_foglio (x INTEGER)")), QStringList());
    // Tables and indexes share one space of names in both engines, so the index cannot be made
    // while the table is there, and the opening fails in the middle of the upgrade.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, open());
    QCOMPARE(place_.query(QStringLiteral("SELECT valore FROM archivio WHERE chiave = 'versione'")),
             QStringList{QStringLiteral("1")});
    // The first index had been made before the failure and must be gone again. Both engines can
    // take back the making of an index within a transaction, and the upgrade relies on it.
    QCOMPARE(indexesOf(place_), QStringList());
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM revisioni")), QStringList{QStringLiteral("1")});
}

void TestArchive::newArchiveFileIsPrivate()
{
    if (!place_.onSqlite())
        QSKIP("a PostgreSQL archive has no file of its own");
    const archive::Location home = archive::Location::defaultLocation();
    // Deletes the whole data folder so that opening the archive has to create both folder and
    // file, and the modes checked below are the program's choice. The run needs a data folder of
    // its own for this.
    QDir(archive::Location::dataFolder()).removeRecursively();
    Archive a(home);
    QVERIFY(QFileInfo::exists(home.path));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(archive::Location::dataFolder()).constData(), &st), 0);
    // The mask leaves just the permission bits, as st_mode also holds the kind of file. The folder
    // is open to its owner alone, and the same goes for the file with 0600.
    QCOMPARE(st.st_mode & 0777, 0700u);
    QCOMPARE(::stat(QFile::encodeName(home.path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
    // Writing makes SQLite put the pages in the -wal file first. It holds the same personal data
    // as the database, so it must be just as private; it is looked at while the archive is still
    // open, since closing may remove it.
    a.registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
    QCOMPARE(::stat(QFile::encodeName(home.path + QStringLiteral("-wal")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
}

void TestArchive::serverStoppedDuringASave()
{
    if (place_.onSqlite())
        QSKIP("an SQLite archive has no server to stop");
    archive::ArchiveFront front;
    QSignalSpy opened(&front, &archive::ArchiveFront::opened);
    QSignalSpy registered(&front, &archive::ArchiveFront::registered);
    QSignalSpy saved(&front, &archive::ArchiveFront::saved);
    QSignalSpy failed(&front, &archive::ArchiveFront::failed);
    // Opening and registering are asked one right after the other. The front does its jobs in the
    // order asked, so the second finds the archive open without waiting for the first answer.
    front.open(place_.location());
    front.registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
    QTRY_COMPARE(registered.size(), 1);
    const Protocol p = registered.at(0).at(1).value<archive::Revision>().protocol;

    // The save waits for a row another connection holds, then the server stops under it.
    {
        QSqlDatabase holder = place_.admin();
        QSqlQuery hold(holder);
        // The transaction stays open on purpose: the row locks last until it ends, and the save
        // that needs the row has to wait.
        QVERIFY(hold.exec(QStringLiteral("BEGIN")));
        QVERIFY(hold.exec(QStringLiteral("SELECT id FROM dichiarazioni FOR UPDATE")));
        front.saveRevision(p, testDeclaration(QStringLiteral("BIANCHI")), 1);
        // Waits until the server itself reports one connection held up by a lock. Without this the
        // server might be stopped before the save had reached it, and the case would try a
        // different thing.
        QTRY_COMPARE(place_.server()->query(
                         place_.database(),
                         QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock'")),
                     QStringLiteral("1"));
        QCOMPARE(place_.server()->stopServer(), QString());
        QTRY_COMPARE(failed.size(), 1);
    }
    // The block has ended, so no query or handle of the broken connection is in use any more when
    // the connections are closed. What the case asks later needs a new connection to the restarted
    // server.
    place_.closeAll();
    // Arguments of failed(): the ticket at 0, the kind at 1 and the message at 2. The kind tells a
    // server out of reach from a refusal, so that a caller can offer to try again.
    QCOMPARE(failed.at(0).at(1).value<ErrorKind>(), ErrorKind::Unavailable);
    const QString message = failed.at(0).at(2).toString();
    QVERIFY2(message.contains(QStringLiteral("il server dell'archivio non risponde")), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("Impossibile salvare la dichiarazione 2004/000001")),
             qPrintable(message));
    QCOMPARE(saved.size(), 0);

    // Back up: the same front saves again, and nothing of the failed save is there.
    QCOMPARE(place_.server()->startServer(), QString());
    // Nobody calls open() again: the front connects anew by itself. The save is still based on
    // revision 1, and it can only be accepted as revision 2 if the interrupted one left nothing
    // behind.
    front.saveRevision(p, testDeclaration(QStringLiteral("BIANCHI")), 1);
    // One failure is already counted, so the sum becomes 2 with either answer. A second failure
    // ends the wait at once and the next line prints its message, where waiting for saved alone
    // would run into the time limit without a reason.
    QTRY_COMPARE(saved.size() + failed.size(), 2);
    QVERIFY2(failed.size() == 1, qPrintable(failed.last().at(2).toString()));
    const archive::SaveResult result = saved.at(0).at(1).value<archive::SaveResult>();
    QVERIFY(result.saved);
    QCOMPARE(result.revision.number, 2);
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM revisioni")), QStringList{QStringLiteral("2")});
    // No search words without their revision: those of the interrupted save went back together
    // with it.
    QCOMPARE(place_.query(
                 QStringLiteral("SELECT COUNT(*) FROM parole WHERE revisione NOT IN (SELECT id FROM revisioni)")),
             QStringList{QStringLiteral("0")});
}

void TestArchive::fullDiskRefusesTheFileBeingImported()
{
    if (!place_.onSqlite())
        QSKIP("a full disk is tried on an SQLite file; a server's disk is the server's own");
    // Declared before the archive, so destroyed after it: the archive is closed by the time the
    // disk is unmounted.
    SmallDisk disk;
    if (const QString why = disk.mount(QStringLiteral("2m")); !why.isEmpty())
        QSKIP(qPrintable(why));
    archive::Location l;
    l.path = disk.path(QStringLiteral("archivio.sqlite"));
    Archive a(l);
    // One declaration far bigger than the room left, between two small ones.
    QVector<TestProperty> many;
    // Sixty addresses of over 4000 letters each are about 240 KB, more than the 160 KiB left free
    // below, while the two small declarations fit easily.
    for (int i = 0; i < 60; ++i)
        many.append({QStringLiteral("VIA ") + QString(4000, QChar(u'A' + i % 26)), QString::number(i),
                     QStringLiteral("1"), QStringLiteral(""), QStringLiteral("")});
    const QStringList files = {writeFile(QStringLiteral("piccola.ici"),
                                         declaration::toJson(testDeclaration(QStringLiteral("PRIMA")))),
                               writeFile(QStringLiteral("grande.ici"),
                                         declaration::toJson(testDeclaration(QStringLiteral("GRANDE"), {}, {}, many))),
                               writeFile(QStringLiteral("ultima.ici"),
                                         declaration::toJson(testDeclaration(QStringLiteral("ULTIMA"))))};
    const qint64 room = 160 * 1024;
    // The filler's size is the free space less the room to leave, so there must be more free than
    // that. Otherwise the size would be zero or negative.
    QVERIFY(disk.free() > room);
    QVERIFY(support::writeAll(disk.path(QStringLiteral("riempimento")), QByteArray(disk.free() - room, 'x')));
    const archive::ImportResult result = a.importFiles(files);
    // Stopped there: one line saying how many were not tried, not one refusal per file.
    QCOMPARE(result.registered.size(), 1);
    QCOMPARE(result.refused.size(), 1);
    QCOMPARE(result.refused.at(0).file, files.at(1));
    // The third file would have fitted and was still not tried. Once the disk is full the import
    // stops instead of refusing file after file, and this flag lets the caller tell that from
    // ordinary refusals.
    QVERIFY(result.stoppedFull);
    const QString reason = result.refused.at(0).reason;
    QVERIFY2(reason.contains(QStringLiteral("spazio esaurito"))
                 && reason.endsWith(QStringLiteral("; importazione fermata: 1 file non tentato.")),
             qPrintable(reason));
    // Three files asked for and one registered leaves two not imported: the one refused and the
    // one not tried.
    QCOMPARE(result.summary(3), QStringLiteral("1 registrata, 2 non importate"));
    // The big declaration was taken back whole; the search shows no trace of it, and the archive
    // on the full disk still answers.
    QCOMPARE(surnamesOf(a.search({}, 0, 10)), QStringLiteral("PRIMA"));
}

// An archive that was there, on a disk that has since filled up: SQLite cannot make its
// shared-memory file and says "disk I/O error"; the clerk is told the disk is full.
void TestArchive::fullDiskAtOpeningIsNamed()
{
    if (!place_.onSqlite())
        QSKIP("a full disk is tried on an SQLite file; a server's disk is the server's own");
    SmallDisk disk;
    if (const QString why = disk.mount(QStringLiteral("1m")); !why.isEmpty())
        QSKIP(qPrintable(why));
    archive::Location l;
    l.path = disk.path(QStringLiteral("archivio.sqlite"));
    // A temporary that registers and is closed at once. The archive exists on the disk, but its
    // side files have to be made again at the next opening, which is when the space is missing.
    Archive(l).registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004);
    QFile fill(disk.path(QStringLiteral("riempimento")));
    QVERIFY(fill.open(QIODevice::WriteOnly));
    // flush() belongs in the condition because QFile buffers: write() alone would go on succeeding
    // for a while after the disk is full. The loop ends at the first block that does not reach the
    // disk.
    while (fill.write(QByteArray(4096, 'x')) == 4096 && fill.flush())
        ;
    fill.close();
    QCOMPARE(disk.free(), 0);
    try {
        Archive opened(l);
        QFAIL("the archive opened on a full disk");
    } catch (const ArchiveError &e) {
        // The whole message is compared, since SQLite's own words would send a clerk looking for a
        // broken disk. The kind must be Full too, as code that reacts to a full disk goes by it
        // and not by the text.
        QCOMPARE(
            e.message(),
            QStringLiteral("Impossibile aprire l'archivio «%1»: spazio esaurito sul disco dell'archivio.").arg(l.path));
        QCOMPARE(e.kind(), ErrorKind::Full);
    }
}

void TestArchive::frontLeavesTheCallerFreeWhileTheDatabaseWaits()
{
    const Protocol p = open()->registerDeclaration(testDeclaration(QStringLiteral("ROSSI")), kMay2004).protocol;
    archive::ArchiveFront front;
    QSignalSpy opened(&front, &archive::ArchiveFront::opened);
    QSignalSpy saved(&front, &archive::ArchiveFront::saved);
    QSignalSpy found(&front, &archive::ArchiveFront::found);
    QSignalSpy busy(&front, &archive::ArchiveFront::busyChanged);
    front.open(place_.location());
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(2).toString(), expectedUser());
    {
        // Another program holds what the save needs.
        QSqlDatabase holder = place_.admin();
        QSqlQuery hold(holder);
        // SQLite locks the whole file for writing as soon as BEGIN IMMEDIATE runs. A plain BEGIN
        // on PostgreSQL locks nothing, so the rows are locked by the statement that follows.
        QVERIFY(hold.exec(place_.onSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")));
        if (!place_.onSqlite())
            QVERIFY(hold.exec(QStringLiteral("SELECT id FROM dichiarazioni FOR UPDATE")));
        // Returns at once with a ticket, while the save itself waits in the front's own thread.
        // The answer is matched to the request by this number further down.
        const quint64 ticket = front.saveRevision(p, testDeclaration(QStringLiteral("BIANCHI")), 1);
        QVERIFY(front.isBusy());
        // The caller's thread goes on: events run, and nothing is answered while the database
        // holds the save back (time passes on purpose, for an answer that must not come).
        QTest::qWait(300);
        QCOMPARE(saved.size(), 0);
        // Ends the other program's transaction. The save that was waiting then goes through by
        // itself, without being asked for again.
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.at(0).at(0).toULongLong(), ticket);
        QVERIFY(saved.at(0).at(1).value<archive::SaveResult>().saved);
    }
    place_.closeAll();
    // Jobs answer in the order asked, each with its ticket.
    const quint64 first = front.search({QStringLiteral("bianchi")}, 0, 10);
    const quint64 second = front.search({QStringLiteral("rossi")}, 0, 10);
    QTRY_COMPARE(found.size(), 2);
    QCOMPARE(found.at(0).at(0).toULongLong(), first);
    // The save replaced ROSSI with BIANCHI, so the first search finds one row and the second none.
    // Different answers also show that the two were not swapped.
    QCOMPARE(found.at(0).at(1).value<QVector<archive::SearchRow>>().size(), 1);
    QCOMPARE(found.at(1).at(0).toULongLong(), second);
    QCOMPARE(found.at(1).at(1).value<QVector<archive::SearchRow>>().size(), 0);
    // The front may still be finishing when the last answer arrives, so this waits instead of
    // looking once. The last busyChanged must then say false, or a window would show its busy sign
    // for ever.
    QTRY_VERIFY(!front.isBusy());
    QCOMPARE(busy.last().at(0).toBool(), false);
}

void TestArchive::frontSaysWhatFailed()
{
    archive::ArchiveFront front;
    QSignalSpy failed(&front, &archive::ArchiveFront::failed);
    QSignalSpy opened(&front, &archive::ArchiveFront::opened);
    // Asked before any archive is open. The caller gets a ticket as usual and the reason through
    // failed(), not an exception, so a window needs just one way of hearing about errors.
    const quint64 early = front.search({}, 0, 10);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(0).toULongLong(), early);
    QCOMPARE(failed.at(0).at(2).toString(), QStringLiteral("Nessun archivio aperto."));
    front.open(place_.location());
    QTRY_COMPARE(opened.size(), 1);
    const quint64 missing = front.load(protocol(2004, 77));
    QTRY_COMPARE(failed.size(), 2);
    QCOMPARE(failed.at(1).at(0).toULongLong(), missing);
    QCOMPARE(failed.at(1).at(1).value<ErrorKind>(), ErrorKind::NotFound);
    // Two parts again: what was asked for and why it could not be done, each naming the protocol.
    // The full text is compared, as it is what the clerk reads.
    QCOMPARE(failed.at(1).at(2).toString(),
             QStringLiteral("Impossibile aprire la dichiarazione 2004/000077 dall'archivio: "
                            "nell'archivio non c'è la dichiarazione 2004/000077."));
}

// clang-format off
void TestArchive::refusalsOfTheServerNamed_data()
{
    // The placeholders are filled in when a row runs, since ports, database and paths are not
    // known while the rows are made.
    QTest::addColumn<QString>("address"); // @SSL@ and @PLAIN@ for the ports, @CA@ and @OTHER@ for the authorities
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason"); // empty: the archive opens
    QTest::addColumn<QString>("server"); // the server's or libpq's own words after the reason
    const QString ssl = QStringLiteral("postgresql://postgres@127.0.0.1:@SSL@/@DB@?");
    QTest::newRow("the office's authority") << ssl + QStringLiteral("sslmode=verify-full&sslrootcert=@CA@") << "" << "" << "";
    QTest::newRow("a service of the service file") << "service=ufficio" << "" << "" << "";
    // Handed to libpq whole: a blank or a quote in the name neither ends it nor adds a setting.
    QTest::newRow("the authority's file named with a blank and a quote")
        << ssl + QStringLiteral("sslmode=verify-full&sslrootcert=@CA_NAMED@") << "" << "" << "";
    // The file named is a valid certificate, but of the authority that did not sign the server's.
    // The connection must fail while SSL is being set up, before any role or password counts.
    QTest::newRow("another authority") << ssl + QStringLiteral("sslmode=verify-full&sslrootcert=@OTHER@") << ""
                                       << "il certificato del server non è stato verificato: "
                                       << "certificate verify failed";
    // No file is named, so libpq looks for a root certificate in the home, and the test's home has
    // none. Checking was demanded, so it refuses instead of going on unchecked.
    QTest::newRow("no authority at hand") << ssl + QStringLiteral("sslmode=verify-ca") << ""
                                          << "il certificato del server non è stato verificato: "
                                          << "root certificate file";
    // The server itself listens on this port for everyone, but its rules for TCP are all hostssl.
    // A connection without SSL matches none of them.
    QTest::newRow("plain text where SSL is demanded") << ssl + QStringLiteral("sslmode=disable") << ""
                                                      << "il server rifiuta la connessione (pg_hba.conf): "
                                                      << "no pg_hba.conf entry for host \"127.0.0.1\"";
    // Uses the tests' ordinary server, which has no SSL. There are no words of the server to look
    // for, hence the empty last column.
    QTest::newRow("SSL from a server without")
        << "postgresql://postgres@127.0.0.1:@PLAIN@/@DB@?sslmode=require" << ""
        << "il server non accetta connessioni SSL" << "";
    QTest::newRow("an unknown service") << "service=altro" << ""
                                        << "il servizio «altro» non è definito in ~/.pg_service.conf" << "";
    // sslmode=require encrypts without checking the certificate, so no authority is needed here
    // and the password is the first thing that can be refused.
    QTest::newRow("a wrong password") << "postgresql://impiegato@127.0.0.1:@SSL@/@DB@?sslmode=require"
                                      << "Sbagliata-1" << "la password non è stata accettata: "
                                      << "password authentication failed for user \"impiegato\"";
    // The same address with no password given. The reason differs from that of a wrong one, since
    // what the clerk has to do is different too.
    QTest::newRow("no password") << "postgresql://impiegato@127.0.0.1:@SSL@/@DB@?sslmode=require" << ""
                                 << "manca la password: va indicata in ~/.pgpass" << "";
}
// clang-format on

void TestArchive::refusalsOfTheServerNamed()
{
    if (place_.onSqlite())
        QSKIP("an SQLite archive has no server");
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QFETCH(QString, server);
    // Made at the first row and kept for the others. If the start fails the pointer is emptied
    // again, so the next row tries anew and does not go on with a half-built server.
    if (!ssl_) {
        ssl_ = std::make_unique<SslServer>();
        if (const QString why = ssl_->start(); !why.isEmpty()) {
            ssl_.reset();
            QFAIL(qPrintable(why));
        }
    }
    // libpq looks in the home for its files: a home of the test's own, with no password anywhere.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(ssl_->home()));
    // libpq takes from these variables whatever the address leaves open. A password or a
    // certificate path set on the machine would let a row through that is meant to be refused.
    for (const char *variable :
         {"PGPASSWORD", "PGPASSFILE", "PGSERVICEFILE", "PGSERVICE", "PGSSLMODE", "PGSSLROOTCERT"})
        qunsetenv(variable);
    // Set right after HOME was changed, so that it is put back on every way out, including the
    // return hidden in a failed QVERIFY2.
    const auto restoreHome = qScopeGuard([&home] { qputenv("HOME", home); });
    // Works on this row's own copy of the address. @CA@ does not occur within @CA_NAMED@, because
    // of its closing sign, so the order of the replacements is free. The odd file name is
    // percent-encoded, as a blank in it may not stand in the address as it is.
    address.replace(QStringLiteral("@SSL@"), QString::number(ssl_->port()))
        .replace(QStringLiteral("@PLAIN@"), QString::number(place_.server()->port()))
        .replace(QStringLiteral("@DB@"), ssl_->createDatabase())
        .replace(QStringLiteral("@CA@"), ssl_->file("ca.crt"))
        .replace(QStringLiteral("@OTHER@"), ssl_->file("altra.crt"))
        .replace(QStringLiteral("@CA_NAMED@"),
                 QString::fromLatin1(QUrl::toPercentEncoding(ssl_->file("ca d'ufficio' sslmode=disable.crt"))));
    try {
        Archive a(archive::Location::parse(address), password);
        // An empty reason means that the archive must open, so getting here with one is a failure.
        // Rows that open all connect as postgres.
        QVERIFY2(reason.isEmpty(), "the archive opened");
        QCOMPARE(a.user(), QStringLiteral("postgres"));
    } catch (const ArchiveError &e) {
        QVERIFY2(!reason.isEmpty(), qPrintable(e.message()));
        // The program's own words must come first and the server's or libpq's after them, so the
        // second text is looked for only in what follows the first.
        QVERIFY2(e.reason().startsWith(reason), qPrintable(e.message()));
        QVERIFY2(e.reason().mid(reason.size()).contains(server), qPrintable(e.message()));
        // The password that was tried must not turn up in a message, which may end in a log or on
        // a screen. Looking for a piece of it is enough.
        QVERIFY2(!e.message().contains(QStringLiteral("Sbagliata")), qPrintable(e.message()));
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Failures of both engines are added up, so the second run takes place whatever the first one
    // gave.
    int failed = 0;
    {
        // Each run has a block of its own, so its object with everything it holds is gone before
        // the next one is made.
        TestArchiveOnSqlite onSqlite;
        failed += QTest::qExec(&onSqlite, argc, argv);
    }
    {
        TestArchiveOnPostgres onPostgres;
        failed += QTest::qExec(&onPostgres, argc, argv);
    }
    // The count is reduced to 0 or 1 because an exit status keeps just eight bits: 256 failures
    // would otherwise read as success.
    return failed == 0 ? 0 : 1;
}

#include "test_archive.moc"
