// The archive on the command line, run as a user runs it: the built program in a process of its
// own, with no display, on an SQLite file and on a database of the tests' private PostgreSQL
// server — importing files one by one, finding them, exporting the CSV, printing one from the
// archive, the options refused where they do not belong, and an import killed halfway.

#include "archive/archive.h"
#include "archive_fixture.h"
#include "declaration/keyed_values.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int code = -1;
    QString out, err;
};

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

Run runProgram(const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(withoutDisplay());
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString pdfText(const QString &path)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

class TestArchiveCommands : public QObject {
    Q_OBJECT
public:
    explicit TestArchiveCommands(archive::Engine engine) : place_(engine) {}

private slots:
    void initTestCase();
    void init();
    void cleanup() { place_.closeAll(); }
    void importFindExportPrint();
    void importKilledHalfway();
    void userWhoMayOnlyRead();

protected:
    QString write(const QString &name, const declaration::Declaration &d)
    {
        const QString path = files_->filePath(name);
        support::writeAll(path, declaration::toJson(d));
        return path;
    }
    QString where() const { return place_.location().toString(); }

    support::ArchivePlace place_;
    std::unique_ptr<QTemporaryDir> files_;
};

class TestArchiveCommandsOnSqlite : public TestArchiveCommands {
    Q_OBJECT
public:
    TestArchiveCommandsOnSqlite() : TestArchiveCommands(archive::Engine::SQLite) {}

private slots:
    // Read before any archive is opened: once, whatever the engine.
    void optionsWhereTheyDoNotBelong_data();
    void optionsWhereTheyDoNotBelong();
};

class TestArchiveCommandsOnPostgres : public TestArchiveCommands {
    Q_OBJECT
public:
    TestArchiveCommandsOnPostgres() : TestArchiveCommands(archive::Engine::PostgreSQL) {}

private slots:
    void importToAPausedServer();
};

void TestArchiveCommands::initTestCase()
{
    if (const QString why = place_.prepare(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestArchiveCommands::init()
{
    place_.fresh();
    files_ = std::make_unique<QTemporaryDir>();
}

void TestArchiveCommandsOnSqlite::optionsWhereTheyDoNotBelong_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("a year of receipt alone") << QStringList{"--anno-ricezione", "2004"}
                                             << "--anno-ricezione vale con --esporta-csv o --cerca.";
    QTest::newRow("a year of receipt with an import") << QStringList{"--importa", "a.ici", "--anno-ricezione", "2004"}
                                                      << "--anno-ricezione vale con --esporta-csv o --cerca.";
    QTest::newRow("a protocol number without --pdf") << QStringList{"--protocollo", "2004/1"}
                                                     << "--protocollo vale solo con --pdf.";
    QTest::newRow("a protocol number with --stampa") << QStringList{"--stampa", "--protocollo", "2004/1"}
                                                     << "--protocollo vale solo con --pdf.";
    QTest::newRow("an archive for the window, unreadable") << QStringList{"--archivio", "postgresql://a:b@host/db"}
                                                           << "--archivio:";
    QTest::newRow("an archive with a file's PDF") << QStringList{"--archivio", "x.sqlite", "--pdf", "x.pdf", "x.ici"}
                                                  << "--archivio vale con";
    QTest::newRow("nothing to import") << QStringList{"--importa"} << "manca la dichiarazione da importare (FILE.ici).";
    QTest::newRow("two archive commands") << QStringList{"--cerca", "rossi", "--esporta-csv", "x.csv"}
                                          << "--importa, --cerca e --esporta-csv non vanno insieme.";
    QTest::newRow("an archive command and a PDF") << QStringList{"--esporta-csv", "x.csv", "--pdf", "x.pdf"}
                                                  << "--pdf non va con --importa, --cerca o --esporta-csv.";
    QTest::newRow("files with a search") << QStringList{"--cerca", "rossi", "a.ici"}
                                         << "«a.ici»: i file si indicano solo con --importa.";
    QTest::newRow("a year of two digits") << QStringList{"--esporta-csv", "x.csv", "--anno-ricezione", "04"}
                                          << "--anno-ricezione «04»: l'anno si scrive con quattro cifre.";
    QTest::newRow("an option for a value") << QStringList{"--cerca", "--importa", "a.ici"}
                                           << "--cerca vuole un valore, non l'opzione «--importa».";
    QTest::newRow("a protocol number that is none") << QStringList{"--pdf", "x.pdf", "--protocollo", "2004-1"}
                                                    << "il numero di protocollo si scrive ANNO/NUMERO (2004/000123).";
    QTest::newRow("a file as well as a protocol number") << QStringList{"--pdf", "x.pdf", "--protocollo", "2004/1", "a.ici"}
                                                         << "«a.ici» è di troppo.";
    QTest::newRow("a password in the address")
        << QStringList{"--archivio", "postgresql://tributi:Segreta1@localhost/ici", "--cerca", "rossi"}
        << "contiene una password, che il programma non conserva";
}

void TestArchiveCommandsOnSqlite::optionsWhereTheyDoNotBelong()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runProgram(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("Segreta1")), qPrintable(r.err));
    QCOMPARE(r.out, QString());
}

void TestArchiveCommands::importFindExportPrint()
{
    using support::testDeclaration;
    const QStringList files = {
        write("rossi.ici", testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U", {{"VIA GARIBALDI 12", "14", "120", "1.234,50", "100"}})),
        files_->filePath("mancante.ici"),
        write("bianchi.ici", testDeclaration("BIANCHI", "ANNA", {}, {{"VIA ROMA 1", "3", "5", "", ""}, {"VIA ROMA 2", "3", "6", "", ""}})),
    };
    const Run imported = runProgram(QStringList{"--archivio", where(), "--importa"} + files);
    QCOMPARE(imported.code, 1);
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(imported.out, QStringLiteral("%1/000001\t%2\n%1/000002\t%3\n").arg(year, files.at(0), files.at(2)));
    QVERIFY2(imported.err.contains(QStringLiteral("mancante.ici")) && imported.err.contains(QStringLiteral("il file non esiste")),
             qPrintable(imported.err));
    // Progress lines only on a terminal.
    QVERIFY2(!imported.err.contains(QStringLiteral("1/3")), qPrintable(imported.err));

    const Run found = runProgram({"--archivio", where(), "--cerca", "rossi"});
    QCOMPARE(found.code, 0);
    QCOMPARE(found.out, QStringLiteral("%1/000001\t%2\tRSSMRA80A01H501U\tROSSI MARIO\t1\n")
                            .arg(year, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    const Run both = runProgram({"--archivio", where(), "--cerca", "via roma", "--anno-ricezione", year});
    QCOMPARE(both.code, 0);
    QVERIFY2(both.out.endsWith(QStringLiteral("\tBIANCHI ANNA\t2\n")), qPrintable(both.out));
    const Run none = runProgram({"--archivio", where(), "--cerca", "verdi"});
    QCOMPARE(none.code, 1);
    QCOMPARE(none.out, QString());
    QVERIFY2(none.err.contains(QStringLiteral("nessuna dichiarazione trovata")), qPrintable(none.err));

    const QString csv = files_->filePath(QStringLiteral("tributi.csv"));
    const Run exported = runProgram({"--archivio", where(), "--esporta-csv", csv, "--anno-ricezione", year});
    QCOMPARE(exported.code, 0);
    const QStringList lines = QString::fromUtf8(support::readAll(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), archive::csvHeader().join(u';'));
    QVERIFY2(lines.at(1).contains(QStringLiteral(";1234.50;")), qPrintable(lines.at(1)));
    const Run otherYear = runProgram({"--archivio", where(), "--esporta-csv", csv, "--anno-ricezione", "1999"});
    QCOMPARE(otherYear.code, 0);
    QCOMPARE(QString::fromUtf8(support::readAll(csv)), archive::csvHeader().join(u';') + QStringLiteral("\r\n"));

    const QString pdf = files_->filePath(QStringLiteral("rossi.pdf"));
    const Run printed = runProgram({"--archivio", where(), "--pdf", pdf, "--copie", "contribuente", "--protocollo",
                                    year + QStringLiteral("/1")});
    QCOMPARE(printed.code, 0);
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("ROSSI")), qPrintable(printed.err));
    const Run missing = runProgram({"--archivio", where(), "--pdf", pdf, "--protocollo", year + QStringLiteral("/000099")});
    QCOMPARE(missing.code, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("nell'archivio non c'è la dichiarazione %1/000099").arg(year)),
             qPrintable(missing.err));
}

void TestArchiveCommands::importKilledHalfway()
{
    constexpr int kFiles = 3000;
    QStringList files;
    for (int i = 0; i < kFiles; ++i)
        files << write(QStringLiteral("d%1.ici").arg(i),
                       support::testDeclaration(QStringLiteral("COGNOME%1").arg(i), QStringLiteral("NOME"), {},
                                                {{QStringLiteral("VIA %1").arg(i), QString::number(i % 50), QString::number(i),
                                                  QStringLiteral("1.000,00"), QStringLiteral("100")}}));
    QProcess child;
    child.setProcessEnvironment(withoutDisplay());
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(child.waitForStarted());
    // Killed once some declarations are in, while it is still importing.
    QElapsedTimer waited;
    waited.start();
    int stored = 0;
    while (stored < 50 && waited.elapsed() < 60000 && child.state() == QProcess::Running) {
        const QStringList count = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni"));
        stored = count.isEmpty() ? 0 : count.constFirst().toInt();
        QTest::qWait(5);
    }
    QVERIFY2(child.state() == QProcess::Running, "the import ended before it could be killed");
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The archive opens, and every declaration in it is whole: its revision, its file text, its
    // property and its search words are there together, or none of them.
    archive::Archive a(place_.location());
    const int registered = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")).constFirst().toInt();
    QVERIFY(registered >= 50);
    QVERIFY2(registered < kFiles, "the import was not killed halfway");
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM revisioni")).constFirst().toInt(), registered);
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM immobili")).constFirst().toInt(), registered);
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(DISTINCT revisione) FROM parole")).constFirst().toInt(), registered);
    QVector<int> numbers;
    for (int offset = 0; offset < registered; offset += 500) {
        for (const archive::SearchRow &row : a.search({{}, 0, archive::SortColumn::Protocol, Qt::AscendingOrder}, offset, 500)) {
            const declaration::Declaration d = a.load(row.protocol).declaration;
            QCOMPARE(row.surname, declaration::keyedValue(d, u"contribuente.cognome"));
            QCOMPARE(row.properties, 1);
            QCOMPARE(declaration::keyedProperties(d).size(), 1);
            numbers << row.protocol.number;
        }
    }
    QCOMPARE(numbers.size(), registered);
    QCOMPARE(QSet<int>(numbers.begin(), numbers.end()).size(), registered);
    // And the archive takes more.
    QCOMPARE(a.registerDeclaration(support::testDeclaration("DOPO")).protocol.number, numbers.last() + 1);
}

// Searching works, registering says why it cannot: on SQLite a file its user may not write (the
// program run as nobody, the file root's), on PostgreSQL a user granted only SELECT.
void TestArchiveCommands::userWhoMayOnlyRead()
{
    {
        archive::Archive a(place_.location());
        a.registerDeclaration(support::testDeclaration("ROSSI"));
    }
    const QString file = write(QStringLiteral("bianchi.ici"), support::testDeclaration("BIANCHI"));
    QStringList as;
    QString where = this->where();
    if (place_.onSqlite()) {
        if (geteuid() != 0 || !getpwnam("nobody"))
            QSKIP("running the program as another user needs root and the user nobody");
        // nobody may read the file and keep the archive's shared-memory file beside it, not
        // write the archive.
        QVERIFY(QFile::setPermissions(place_.location().path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther
                                                                  | QFile::ReadGroup));
        ::chmod(QFile::encodeName(place_.folder()).constData(), 0777);
        ::chmod(QFile::encodeName(files_->path()).constData(), 0755);
        as = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
    } else {
        const QString role = place_.database() + QStringLiteral("_lettore");
        QCOMPARE(place_.server()->psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)), QString());
        QCOMPARE(place_.server()->psql(place_.database(), QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)),
                 QString());
        where = place_.server()->location(place_.database(), role).toString();
    }
    auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath());
        p.setProcessEnvironment(env);
        const QStringList all = as + QStringList{QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringLiteral("--archivio"), where} + args;
        p.start(all.constFirst(), all.mid(1));
        p.waitForFinished(120000);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    const Run found = run({QStringLiteral("--cerca"), QStringLiteral("rossi")});
    QVERIFY2(found.code == 0 && found.out.contains(QStringLiteral("ROSSI")), qPrintable(found.err));
    const Run refused = run({QStringLiteral("--importa"), file});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("«%1»: l'archivio è in sola lettura.").arg(file)), qPrintable(refused.err));
    QCOMPARE(archive::Archive(place_.location()).search({}, 0, 10).size(), 1);
}

// The server's process for an import stops (SIGSTOP) while it registers the first file: the
// import gives up after its time limit, says which file was not registered and that it stops
// there, and ends with an error, the archive as it was.
void TestArchiveCommandsOnPostgres::importToAPausedServer()
{
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << write(QStringLiteral("d%1.ici").arg(i), support::testDeclaration(QStringLiteral("COGNOME%1").arg(i)));
    archive::Archive(place_.location()); // the tables, to be locked
    support::PostgresServer *server = place_.server();
    // Holds the first registration on a lock for as long as it takes to stop its process there.
    QProcess holder;
    holder.start(QStringLiteral("psql"), {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(server->port()), "-U",
                                          "postgres", "-d", place_.database(), "-c",
                                          "BEGIN; LOCK TABLE protocolli IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(1); COMMIT;"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server->query(place_.database(), QStringLiteral("SELECT count(*) FROM pg_locks WHERE "
                                                                             "relation = 'protocolli'::regclass AND granted"))
                                 == u"1",
                             10000);
    QProcess child;
    QProcessEnvironment env = withoutDisplay();
    // The import waits 4.5 s (5 s as said), its server 3 s.
    env.insert(QStringLiteral("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS"), QStringLiteral("3000"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(child.waitForStarted());
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = server->query(place_.database(),
                                                  QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = "
                                                                 "'dichiarazione-ici' AND wait_event_type = 'Lock'"))
                                        .toLongLong())
                                 > 0,
                             10000);
    support::PausedBackend paused(pid);
    QVERIFY(paused.paused());
    QVERIFY(holder.waitForFinished(10000));
    // Never waits on the stopped server for ever, whatever the program does.
    const bool ended = child.waitForFinished(30000);
    paused.resume();
    if (!ended) {
        child.kill();
        child.waitForFinished();
    }
    QVERIFY2(ended, "the import waited on the stopped server");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Impossibile registrare «%1»: il server dell'archivio non ha risposto entro 5 "
                                         "secondi; il file non è stato registrato; l'importazione si ferma: 4 file non "
                                         "tentati.")
                              .arg(files.constFirst())),
             qPrintable(err));
    QVERIFY2(child.readAllStandardOutput().isEmpty(), "a file was said registered");
    QTRY_VERIFY_WITH_TIMEOUT(!server->hasBackend(pid), 20000);
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")), QStringList{QStringLiteral("0")});
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        TestArchiveCommandsOnSqlite onSqlite;
        failed += QTest::qExec(&onSqlite, argc, argv);
    }
    {
        TestArchiveCommandsOnPostgres onPostgres;
        failed += QTest::qExec(&onPostgres, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

#include "test_archive_commands.moc"
