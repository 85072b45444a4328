// The archive on the command line, run as a user runs it: the built program in a process of its
// own, with no display, on an SQLite file and on a database of the tests' private PostgreSQL
// server — importing files one by one, finding them, exporting the CSV, printing one from the
// archive, the options refused where they do not belong, and an import killed halfway.

#include "archive/archive.h"
#include "archive/schema.h"
#include "archive_fixture.h"
#include "declaration/keyed_values.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <csignal>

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
    void checkAgainstTheArchive();
    void importKilledHalfway();
    void importStoppedBySignal_data();
    void importStoppedBySignal();
    void importNamesTheFieldsAsTheSheetCaptionsThem();
    void importSummaryWithStandardOutputFull();
    void userWhoMayOnlyRead();
    void signalLeavesNoTemporaries_data();
    void signalLeavesNoTemporaries();
    void eightDesksStartingTogether_data();
    void eightDesksStartingTogether();
    void searchForNothing_data();
    void searchForNothing();
    void csvIntoWhatIsNoFile_data();
    void csvIntoWhatIsNoFile();

protected:
    QString write(const QString &name, const declaration::Declaration &d)
    {
        const QString path = files_->filePath(name);
        support::writeAll(path, declaration::toJson(d));
        return path;
    }
    QString where() const { return place_.location().toString(); }
    // The declarations registered so far, as another desk sees them.
    int stored()
    {
        const QStringList count = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni"));
        return count.isEmpty() ? 0 : count.constFirst().toInt();
    }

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
    // Files are SQLite's alone: the guard of what every output must never replace.
    void outputsNeverReplaceTheArchiveOrAnInput_data();
    void outputsNeverReplaceTheArchiveOrAnInput();
    void madeFilesAreTheOwnersAlone_data();
    void madeFilesAreTheOwnersAlone();
    // A file, not a server: tried as a user who is not root, whom file modes bind.
    void readOnlyArchiveIsRead_data();
    void readOnlyArchiveIsRead();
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

// clang-format off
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
// clang-format on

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

// clang-format off
void TestArchiveCommandsOnSqlite::outputsNeverReplaceTheArchiveOrAnInput_data()
{
    QTest::addColumn<QString>("output"); // the option that writes a file
    QTest::addColumn<QString>("file");   // what the output is aimed at: archive, -wal, -shm, -journal, input
    QTest::addColumn<QString>("way");    // itself, another path, link, hard link
    const QStringList outputs = {"--pdf --protocollo", "--esporta-csv", "--pdf", "--pdf-dir"};
    const QList<std::pair<QString, QString>> aims = {
        {"archive", "itself"}, {"archive", "another path"}, {"archive", "link"}, {"archive", "hard link"},
        {"-wal", "itself"},    {"-wal", "link"},            {"-shm", "itself"},  {"-shm", "hard link"},
        // Not there while the archive is in WAL mode: known by its place.
        {"-journal", "itself"}, {"-journal", "another path"},
        {"input", "itself"},   {"input", "link"},           {"input", "hard link"},
    };
    for (const QString &output : outputs)
        for (const auto &[file, way] : aims) {
            // The archive's exports read no declaration file; a folder's PDFs are named by the
            // folder and the declaration, so only a link can stand in their place.
            if (file == u"input" && output != u"--pdf" && output != u"--pdf-dir")
                continue;
            if (output == u"--pdf-dir" && !way.contains(u"link"))
                continue;
            QTest::addRow("%s over %s, %s", qPrintable(output), qPrintable(file), qPrintable(way)) << output << file << way;
        }
}
// clang-format on

// --pdf over the archive would have put a PDF in its place. No output takes the place of the
// archive's file, its -wal and -shm (nor the -journal SQLite may make), or of the declaration
// read, however it reaches them; the refusal names the file, and all stays as it was.
void TestArchiveCommandsOnSqlite::outputsNeverReplaceTheArchiveOrAnInput()
{
    QFETCH(QString, output);
    QFETCH(QString, file);
    QFETCH(QString, way);
    // The archive's commands work on the archive named; a declaration's PDFs keep off this
    // desk's own.
    const bool named = output == u"--esporta-csv" || output.contains(QLatin1String("--protocollo"));
    const archive::Location location = named ? place_.location() : archive::Location::defaultLocation();
    QVERIFY(QDir().mkpath(QFileInfo(location.path).path()));
    const auto cleanup = qScopeGuard([&] {
        if (!named)
            QDir(archive::Location::dataFolder()).removeRecursively();
    });
    const QString input = write(QStringLiteral("rossi.ici"), support::testDeclaration("ROSSI"));
    // Held open, so that its -wal and -shm are there.
    archive::Archive a(location);
    const archive::Protocol protocol = a.registerDeclaration(support::testDeclaration("BIANCHI")).protocol;
    const QString aimed = file == u"input" ? input : file == u"archive" ? location.path : location.path + file;
    const QString folder = QFileInfo(aimed).path();
    // A link stands at the name the output is given: in the file's own folder, where a hard link
    // can be made.
    QString target = aimed;
    if (way.contains(u"link")) {
        target = folder + QStringLiteral("/rossi.pdf");
        QFile::remove(target); // an earlier case's
    }
    if (way == u"another path") {
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sotto")));
        target = folder + QStringLiteral("/sotto/../") + QFileInfo(aimed).fileName();
    } else if (way == u"link") {
        QVERIFY(QFile::link(aimed, target));
    } else if (way == u"hard link") {
        QCOMPARE(::link(QFile::encodeName(aimed).constData(), QFile::encodeName(target).constData()), 0);
    }
    const auto contents = [&] {
        QStringList all;
        for (const QString &f :
             {location.path, location.path + "-wal", location.path + "-shm", location.path + "-journal", input})
            all << f + u' ' + QString::number(QFileInfo::exists(f)) + u' '
                       + QString::fromLatin1(
                           QCryptographicHash::hash(support::readAll(f), QCryptographicHash::Sha256).toHex());
        return all;
    };
    const QStringList before = contents();

    QStringList args;
    if (output == u"--pdf --protocollo")
        args = {"--archivio", location.toString(), "--pdf", target, "--protocollo", protocol.toString()};
    else if (output == u"--esporta-csv")
        args = {"--archivio", location.toString(), "--esporta-csv", target};
    else if (output == u"--pdf")
        args = {"--pdf", target, input};
    else
        args = {"--pdf-dir", folder, input};
    const Run r = runProgram(args);
    QCOMPARE(r.code, 1);
    const QString why = file == u"input"
                            ? QStringLiteral("è il file da cui si legge: non viene sovrascritto")
                            : QStringLiteral("è un file dell'archivio delle dichiarazioni: non viene sovrascritto");
    const QString shown = output == u"--pdf-dir" ? QDir(folder).filePath(QStringLiteral("rossi.pdf")) : target;
    QCOMPARE(r.err, QStringLiteral("dichiarazione-ici: Impossibile scrivere «%1»: %2\n").arg(shown, why));
    QCOMPARE(contents(), before);
    QCOMPARE(declaration::keyedValue(a.load(protocol).declaration, u"contribuente.cognome"), QStringLiteral("BIANCHI"));
}

// clang-format off
void TestArchiveCommandsOnSqlite::madeFilesAreTheOwnersAlone_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("existing"); // the mode of a file already at the output's name; -1: none
    QTest::newRow("--esporta-csv") << "--esporta-csv" << -1;
    QTest::newRow("--esporta-csv over a file") << "--esporta-csv" << 0644;
    QTest::newRow("--pdf") << "--pdf" << -1;
    QTest::newRow("--pdf over a file") << "--pdf" << 0640;
    QTest::newRow("--pdf --protocollo") << "--pdf --protocollo" << -1;
    QTest::newRow("--pdf-dir") << "--pdf-dir" << -1;
    QTest::newRow("--importa into a home without folders") << "--importa" << -1;
}
// clang-format on

// Every file the program makes holds taxpayers' particulars: 0600 each, and each folder it makes
// 0700, even under a mask that takes nothing away; a file it replaces keeps its own mode.
void TestArchiveCommandsOnSqlite::madeFilesAreTheOwnersAlone()
{
    QFETCH(QString, command);
    QFETCH(int, existing);
    const QString input = write(QStringLiteral("rossi.ici"), support::testDeclaration("ROSSI"));
    QTemporaryDir home;
    {
        archive::Archive a(place_.location());
        a.registerDeclaration(support::testDeclaration("BIANCHI"));
    }
    const QString out =
        files_->filePath(command == u"--esporta-csv" ? QStringLiteral("tributi.csv") : QStringLiteral("rossi.pdf"));
    if (existing >= 0) {
        QVERIFY(support::writeAll(out, "vecchio"));
        QCOMPARE(::chmod(QFile::encodeName(out).constData(), mode_t(existing)), 0);
    }
    QStringList args;
    if (command == u"--esporta-csv")
        args = {"--archivio", where(), "--esporta-csv", out};
    else if (command == u"--pdf")
        args = {"--pdf", out, input};
    else if (command == u"--pdf --protocollo")
        args = {"--archivio", where(),        "--pdf",
                out,          "--protocollo", QString::number(QDate::currentDate().year()) + "/1"};
    else if (command == u"--pdf-dir")
        args = {"--pdf-dir", files_->path(), input};
    else
        args = {"--importa", input};
    // A home with nothing in it yet: the data folder, and those above it, are the program's to make.
    QProcessEnvironment env = withoutDisplay();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    QProcess p;
    p.setProcessEnvironment(env);
    const mode_t mask = ::umask(0);
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), args);
    ::umask(mask);
    QVERIFY(p.waitForFinished(120000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    if (command == u"--importa") {
        for (const char *folder : {"/.local", "/.local/share", "/.local/share/dichiarazione-ici"})
            QCOMPARE(modeOf(home.path() + QLatin1String(folder)), 0700);
        QCOMPARE(modeOf(home.path() + QStringLiteral("/.local/share/dichiarazione-ici/archivio.sqlite")), 0600);
        return;
    }
    QCOMPARE(modeOf(out), existing >= 0 ? existing : 0600);
}

void TestArchiveCommands::importFindExportPrint()
{
    using support::testDeclaration;
    const QStringList files = {
        write("rossi.ici", testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U",
                                           {{"VIA GARIBALDI 12", "14", "120", "1.234,50", "100"}})),
        files_->filePath("mancante.ici"),
        write("bianchi.ici", testDeclaration("BIANCHI", "ANNA", {},
                                             {{"VIA ROMA 1", "3", "5", "", ""}, {"VIA ROMA 2", "3", "6", "", ""}})),
    };
    const Run imported = runProgram(QStringList{"--archivio", where(), "--importa"} + files);
    QCOMPARE(imported.code, 1);
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(imported.out, QStringLiteral("%1/000001\t%2\n%1/000002\t%3\n2 registrate, 1 non importata.\n")
                               .arg(year, files.at(0), files.at(2)));
    QVERIFY2(imported.err.contains(QStringLiteral("mancante.ici"))
                 && imported.err.contains(QStringLiteral("il file non esiste")),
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
    const QStringList lines =
        QString::fromUtf8(support::readAll(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), archive::csvHeader().join(u';'));
    QVERIFY2(lines.at(1).contains(QStringLiteral(";1234.50;")), qPrintable(lines.at(1)));
    const Run otherYear = runProgram({"--archivio", where(), "--esporta-csv", csv, "--anno-ricezione", "1999"});
    QCOMPARE(otherYear.code, 0);
    QCOMPARE(QString::fromUtf8(support::readAll(csv)), archive::csvHeader().join(u';') + QStringLiteral("\r\n"));

    const QString pdf = files_->filePath(QStringLiteral("rossi.pdf"));
    const Run printed = runProgram(
        {"--archivio", where(), "--pdf", pdf, "--copie", "contribuente", "--protocollo", year + QStringLiteral("/1")});
    QCOMPARE(printed.code, 0);
    QVERIFY2(pdfText(pdf).contains(QStringLiteral("ROSSI")), qPrintable(printed.err));
    const Run missing =
        runProgram({"--archivio", where(), "--pdf", pdf, "--protocollo", year + QStringLiteral("/000099")});
    QCOMPARE(missing.code, 1);
    QVERIFY2(missing.err.contains(QStringLiteral("nell'archivio non c'è la dichiarazione %1/000099").arg(year)),
             qPrintable(missing.err));
}

// --controlla --archivio: each file's own problems, then what it meets in the archive, the
// errors and then the leads; without --archivio, the file's own alone.
void TestArchiveCommands::checkAgainstTheArchive()
{
    using support::testDeclaration;
    const QString rossi = write("rossi.ici", testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U",
                                                             {{"VIA GARIBALDI 12", "14", "120", "", "100"}}));
    QCOMPARE(runProgram({"--archivio", where(), "--importa", rossi}).code, 0);
    declaration::Declaration sale =
        testDeclaration("ESPOSITO", "GINA", "SPSGNI70A41H501X",
                        {{"VIA GARIBALDI 12", "014", "0120", "", "50"}, {"VIA ROMA 1", "5", "200", "", "100"}});
    support::backOf(sale).insert(QStringLiteral("Combo3(2)"), QStringLiteral("cessione"));
    const QString esposito = write("esposito.ici", sale);

    const Run alone = runProgram({"--controlla", esposito});
    const Run checked = runProgram({"--archivio", where(), "--controlla", esposito});
    QCOMPARE(checked.code, 1);
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(checked.out, alone.out + esposito
                              + QStringLiteral(": archivio: 14/120: le quote possedute al 31 dicembre "
                                               "sommano al 150% con %1/000001 (RSSMRA80A01H501U)\n")
                                    .arg(year)
                              + esposito + QStringLiteral(": pista: nessuna dichiarazione di acquisto di 5/200\n"));
    QVERIFY2(!alone.out.contains(QStringLiteral(": archivio: ")), qPrintable(alone.out));
    // A file of a property nobody else declares adds nothing to its own problems.
    const QString other = write("bianchi.ici", testDeclaration("BIANCHI", "ANNA", "BNCNNA75C43H501Z",
                                                               {{"VIA ROMA 1", "9", "9", "", "100"}}));
    const Run otherChecked = runProgram({"--archivio", where(), "--controlla", other});
    QCOMPARE(otherChecked.out, runProgram({"--controlla", other}).out);
    QVERIFY2(!otherChecked.out.contains(QStringLiteral(": archivio: ")), qPrintable(otherChecked.out));
}

void TestArchiveCommands::importKilledHalfway()
{
    constexpr int kFiles = 3000;
    QStringList files;
    for (int i = 0; i < kFiles; ++i)
        files << write(QStringLiteral("d%1.ici").arg(i),
                       support::testDeclaration(QStringLiteral("COGNOME%1").arg(i), QStringLiteral("NOME"), {},
                                                {{QStringLiteral("VIA %1").arg(i), QString::number(i % 50),
                                                  QString::number(i), QStringLiteral("1.000,00"),
                                                  QStringLiteral("100")}}));
    QProcess child;
    child.setProcessEnvironment(withoutDisplay());
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
                QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(child.waitForStarted());
    // Killed once some declarations are in, while it is still importing.
    QVERIFY(QTest::qWaitFor([&] { return stored() >= 50 || child.state() != QProcess::Running; }, 60000));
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
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(DISTINCT revisione) FROM parole")).constFirst().toInt(),
             registered);
    QVector<int> numbers;
    for (int offset = 0; offset < registered; offset += 500) {
        for (const archive::SearchRow &row :
             a.search({{}, 0, archive::SortColumn::Protocol, Qt::AscendingOrder}, offset, 500)) {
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

// clang-format off
void TestArchiveCommands::importStoppedBySignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("after"); // declarations registered before it comes
    // Past a thousand, the counts are written with the Italian thousands separator.
    QTest::newRow("SIGTERM") << SIGTERM << 1000;
    QTest::newRow("SIGINT") << SIGINT << 50;
}
// clang-format on

// Stopped from outside, the import finishes the file in hand and says what it registered: one
// line per file, each printed as its file was committed, and the summary; the archive holds
// exactly those.
void TestArchiveCommands::importStoppedBySignal()
{
    QFETCH(int, signal);
    QFETCH(int, after);
    constexpr int kFiles = 3000;
    QStringList files;
    // A name with a line break and a colon stays on its own line, escaped.
    files << write(QStringLiteral("a capo\ne: due punti.ici"), support::testDeclaration(QStringLiteral("PRIMO")));
    for (int i = 1; i < kFiles; ++i)
        files << write(QStringLiteral("d%1.ici").arg(i), support::testDeclaration(QStringLiteral("COGNOME%1").arg(i)));
    QProcess child;
    child.setProcessEnvironment(withoutDisplay());
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
                QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(child.waitForStarted());
    QVERIFY(QTest::qWaitFor([&] { return stored() >= after || child.state() != QProcess::Running; }, 120000));
    QVERIFY2(child.state() == QProcess::Running, "the import ended before it could be stopped");
    ::kill(pid_t(child.processId()), signal);
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);

    const int registered = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")).constFirst().toInt();
    QVERIFY2(registered >= after && registered < kFiles, qPrintable(QString::number(registered)));
    QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
    QCOMPARE(lines.takeLast(), QString()); // every line ends
    const QString summary = lines.takeLast();
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QCOMPARE(summary, QStringLiteral("importazione interrotta: %1 registrate, %2 non importate.")
                          .arg(italian.toString(registered), italian.toString(kFiles - registered)));
    QCOMPARE(lines.size(), registered);
    archive::Archive a(place_.location());
    const QString year = QString::number(QDate::currentDate().year());
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = i == 0 ? files_->filePath(QStringLiteral("a capo\\ne\\: due punti.ici")) : files.at(i);
        QCOMPARE(lines.at(i), QStringLiteral("%1/%2\t%3").arg(year).arg(i + 1, 6, 10, QLatin1Char('0')).arg(name));
        QCOMPARE(declaration::taxpayerName(a.load(archive::Protocol{year.toInt(), i + 1}).declaration),
                 i == 0 ? QStringLiteral("PRIMO") : QStringLiteral("COGNOME%1").arg(i));
    }
}

// A file refused and a value the rules changed are both said of the field as the sheet
// captions it, where a clerk finds it.
void TestArchiveCommands::importNamesTheFieldsAsTheSheetCaptionsThem()
{
    declaration::Declaration letter = support::testDeclaration("ROSSI", {}, {}, {{"VIA ROMA 1", "1", "2", "", ""}});
    support::backOf(letter, 0).insert(QStringLiteral("Text99(0)"), QStringLiteral("12a"));
    declaration::Declaration share =
        support::testDeclaration("BIANCHI", {}, {}, {{"VIA ROMA 2", "1", "3", "", "99999"}});
    const QStringList files = {write(QStringLiteral("lettera.ici"), letter), write(QStringLiteral("quota.ici"), share)};
    const Run r = runProgram(QStringList{"--archivio", where(), "--importa"} + files);
    QCOMPARE(r.code, 1);
    const QString year = QString::number(QDate::currentDate().year());
    QCOMPARE(r.out, QStringLiteral(
                        "%1/000001\t%2\n1 registrata, 1 non importata; 1 valore cambiato dalle regole del modulo.\n")
                        .arg(year, files.at(1)));
    QCOMPARE(r.err.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{
                 QStringLiteral("dichiarazione-ici: Impossibile aprire «%1»: il campo «Retro – modello 1, immobile 1, "
                                "Valore» (Text99(0)) contiene un carattere che non ammette: «a».")
                     .arg(files.at(0)),
                 QStringLiteral("%1: Retro – modello 1, immobile 1, % POSSESSO: 99999 diventa 100").arg(files.at(1))}));
    const QString csv = files_->filePath(QStringLiteral("tributi.csv"));
    QCOMPARE(runProgram({"--archivio", where(), "--esporta-csv", csv}).code, 0);
    const QStringList lines =
        QString::fromUtf8(support::readAll(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).split(u';').at(archive::csvHeader().indexOf(QStringLiteral("immobile.percentuale_possesso"))),
             QStringLiteral("100"));
}

// The lines cannot be written: the import goes on, and its summary is said on standard error.
void TestArchiveCommands::importSummaryWithStandardOutputFull()
{
    const QStringList files = {write(QStringLiteral("a.ici"), support::testDeclaration("ROSSI")),
                               write(QStringLiteral("b.ici"), support::testDeclaration("BIANCHI"))};
    QProcess p;
    p.setProcessEnvironment(withoutDisplay());
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.endsWith(QStringLiteral("dichiarazione-ici: 2 registrate, 0 non importate.\n")), qPrintable(err));
    QCOMPARE(place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")), QStringList{"2"});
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
        QVERIFY(QFile::setPermissions(place_.location().path,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup));
        ::chmod(QFile::encodeName(place_.folder()).constData(), 0777);
        ::chmod(QFile::encodeName(files_->path()).constData(), 0755);
        as = {QStringLiteral("runuser"), QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--")};
    } else {
        const QString role = place_.database() + QStringLiteral("_lettore");
        QCOMPARE(place_.server()->psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)),
                 QString());
        QCOMPARE(place_.server()->psql(place_.database(),
                                       QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)),
                 QString());
        where = place_.server()->location(place_.database(), role).toString();
    }
    auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QDir::tempPath());
        p.setProcessEnvironment(env);
        const QStringList all =
            as + QStringList{QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringLiteral("--archivio"), where}
            + args;
        p.start(all.constFirst(), all.mid(1));
        p.waitForFinished(120000);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
    };
    const Run found = run({QStringLiteral("--cerca"), QStringLiteral("rossi")});
    QVERIFY2(found.code == 0 && found.out.contains(QStringLiteral("ROSSI")), qPrintable(found.err));
    const Run refused = run({QStringLiteral("--importa"), file});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("«%1»: l'archivio è in sola lettura.").arg(file)),
             qPrintable(refused.err));
    QCOMPARE(archive::Archive(place_.location()).search({}, 0, 10).size(), 1);
}

// clang-format off
void TestArchiveCommands::signalLeavesNoTemporaries_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("signal");
    QTest::newRow("--pdf-dir, SIGTERM") << "--pdf-dir" << SIGTERM;
    QTest::newRow("--pdf-dir, SIGINT") << "--pdf-dir" << SIGINT;
    QTest::newRow("--esporta-csv, SIGTERM") << "--esporta-csv" << SIGTERM;
    QTest::newRow("--esporta-csv, SIGINT") << "--esporta-csv" << SIGINT;
}
// clang-format on

// Ended by a signal while it writes, the program takes its unfinished files with it: no copy of
// taxpayers' particulars stays behind under a temporary name.
void TestArchiveCommands::signalLeavesNoTemporaries()
{
    QFETCH(QString, command);
    QFETCH(int, signal);
    // The PDFs need no archive; an export is kept at work by a session that holds the tables,
    // which only a server allows.
    if (command == u"--pdf-dir" && !place_.onSqlite())
        QSKIP("the PDFs of files are the same whatever the archive");
    if (command == u"--esporta-csv" && place_.onSqlite())
        QSKIP("only a server's lock holds an export in the middle of its work");
    const QString out = files_->filePath(QStringLiteral("uscita"));
    QVERIFY(QDir().mkpath(out));
    QStringList args;
    QProcess holder;
    if (command == u"--pdf-dir") {
        args = {"--pdf-dir", out};
        for (int i = 0; i < 40; ++i)
            args << write(QStringLiteral("d%1.ici").arg(i),
                          support::testDeclaration(QStringLiteral("COGNOME%1").arg(i)));
    } else {
        archive::Archive(place_.location()).registerDeclaration(support::testDeclaration("ROSSI"));
        holder.start(
            QStringLiteral("psql"),
            {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(place_.server()->port()), "-U", "postgres", "-d",
             place_.database(), "-c",
             "BEGIN; LOCK TABLE dichiarazioni, revisioni IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(60); COMMIT;"});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(place_.server()
                                         ->query(QStringLiteral("postgres"),
                                                 QStringLiteral("SELECT count(*) FROM pg_locks WHERE mode = "
                                                                "'AccessExclusiveLock' AND granted AND relation "
                                                                "IS NOT NULL"))
                                         .toInt()
                                     >= 2,
                                 10000);
        args = {"--archivio", where(), "--esporta-csv", out + QStringLiteral("/tributi.csv")};
    }
    const auto temporaries = [&out] {
        return QDir(out).entryList({QStringLiteral(".dici-tmp-*")}, QDir::Files | QDir::Hidden);
    };
    QProcess child;
    child.setProcessEnvironment(withoutDisplay());
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), args);
    QVERIFY(child.waitForStarted());
    // Waited on the process itself between looks at the folder, so that its end is seen when it
    // comes and not when the event loop gets to it; the limit is a hang's, not a pace.
    QElapsedTimer waited;
    waited.start();
    while (temporaries().isEmpty() && !child.waitForFinished(10) && waited.elapsed() < 300000) {
    }
    QVERIFY2(child.state() == QProcess::Running,
             qPrintable(QStringLiteral("the work ended before the signal: %1")
                            .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
    QVERIFY2(!temporaries().isEmpty(), "no file was begun in five minutes");
    QCOMPARE(::kill(pid_t(child.processId()), signal), 0);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(temporaries(), QStringList());
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished(10000);
    }
}

// Desks that start at once on an archive that is not there yet, or of an older schema: one makes
// or upgrades it, the others wait and find it made, and every one of them registers its file.
// clang-format off
void TestArchiveCommands::eightDesksStartingTogether_data()
{
    QTest::addColumn<bool>("older");
    QTest::newRow("a new archive") << false;
    QTest::newRow("an archive of the older schema") << true;
}
// clang-format on

void TestArchiveCommands::eightDesksStartingTogether()
{
    QFETCH(bool, older);
    constexpr int kDesks = 8;
    int before = 0;
    if (older) {
        // Enough declarations that making the indexes takes longer than starting a desk.
        QVector<declaration::Declaration> stored;
        for (int i = 0; i < 3000; ++i)
            stored << support::testDeclaration(QStringLiteral("PRIMA%1").arg(i), QStringLiteral("NOME"), {},
                                               {{QStringLiteral("VIA %1").arg(i), QString::number(i % 50),
                                                 QString::number(i), "", ""}});
        archive::Archive(place_.location()).registerAll(stored);
        before = int(stored.size());
        for (const char *index : {"parole_per_parola", "immobili_per_foglio", "dichiarazioni_per_ultima"})
            QCOMPARE(place_.query(QStringLiteral("DROP INDEX %1").arg(QLatin1String(index))), QStringList());
        // Nor the register of holders of version 3.
        QCOMPARE(place_.query(QStringLiteral("DROP TABLE possessi")), QStringList());
        QCOMPARE(place_.query(QStringLiteral("UPDATE archivio SET valore = '1' WHERE chiave = 'versione'")),
                 QStringList());
    }
    std::vector<std::unique_ptr<QProcess>> desks;
    for (int i = 0; i < kDesks; ++i) {
        const QString file =
            write(QStringLiteral("d%1.ici").arg(i), support::testDeclaration(QStringLiteral("DESK%1").arg(i)));
        desks.push_back(std::make_unique<QProcess>());
        desks.back()->setProcessEnvironment(withoutDisplay());
        desks.back()->start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
                            {"--archivio", where(), "--importa", file});
    }
    for (const auto &desk : desks) {
        QVERIFY(desk->waitForFinished(120000));
        QVERIFY2(desk->exitStatus() == QProcess::NormalExit && desk->exitCode() == 0,
                 qPrintable(QString::fromUtf8(desk->readAllStandardError())));
    }
    QCOMPARE(place_.query(QStringLiteral("SELECT valore FROM archivio WHERE chiave = 'versione'")),
             QStringList{QString::number(archive::kSchemaVersion)});
    QStringList numbers;
    for (int n = 1; n <= before + kDesks; ++n)
        numbers << QString::number(n);
    QCOMPARE(place_.query(QStringLiteral("SELECT numero FROM dichiarazioni ORDER BY numero")), numbers);
}

// clang-format off
void TestArchiveCommands::searchForNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a percent sign") << "%";
    QTest::newRow("an underscore") << "_";
    QTest::newRow("a backslash") << "\\";
    QTest::newRow("an apostrophe") << "'";
    QTest::newRow("an emoji") << "\U0001F600";
}
// clang-format on

// Text with no letter or digit finds nothing, and says why, however many declarations there are.
void TestArchiveCommands::searchForNothing()
{
    QFETCH(QString, text);
    archive::Archive(place_.location())
        .registerAll({support::testDeclaration("ROSSI"), support::testDeclaration("BIANCHI")});
    const Run found = runProgram({"--archivio", where(), "--cerca", text});
    QCOMPARE(found.code, 1);
    QCOMPARE(found.out, QString());
    QCOMPARE(found.err, QStringLiteral("dichiarazione-ici: il testo cercato non ha lettere né cifre: non trova nessuna "
                                       "dichiarazione.\n"));
}

// clang-format off
void TestArchiveCommands::csvIntoWhatIsNoFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("standard output, a pipe") << "/dev/stdout" << "è una FIFO, non un file: non viene sostituita";
    QTest::newRow("a device") << "/dev/null" << "è un dispositivo, non un file: non viene sostituito";
}
// clang-format on

// One sentence that names what the place is, never the system's "no such file".
void TestArchiveCommands::csvIntoWhatIsNoFile()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    archive::Archive(place_.location()).registerDeclaration(support::testDeclaration("ROSSI"));
    const Run exported = runProgram({"--archivio", where(), "--esporta-csv", path});
    QCOMPARE(exported.code, 1);
    QCOMPARE(exported.out, QString());
    QCOMPARE(exported.err, QStringLiteral("dichiarazione-ici: Impossibile scrivere «%1»: %2\n").arg(path, reason));
    // A PDF is refused there by the same words.
    const Run pdf = runProgram({"--pdf", path, write(QStringLiteral("rossi.ici"), support::testDeclaration("ROSSI"))});
    QCOMPARE(pdf.code, 1);
    QCOMPARE(pdf.err, QStringLiteral("dichiarazione-ici: Impossibile scrivere «%1»: %2\n").arg(path, reason));
}

// An archive nobody may change: searching, opening, the PDF and the CSV work, registering says
// the archive is read-only, and the file stays as it was, with nothing new beside it.
// clang-format off
void TestArchiveCommandsOnSqlite::readOnlyArchiveIsRead_data()
{
    QTest::addColumn<bool>("ownFile");   // the file is the user's own (else root's)
    QTest::addColumn<bool>("ownFolder"); // the folder is the user's own, made read-only (else root's)
    QTest::addColumn<int>("fileMode");
    QTest::newRow("a file of another user") << false << false << 0644;
    QTest::newRow("a file the user may write, in a folder of another user") << false << false << 0666;
    QTest::newRow("the user's own folder, made read-only") << true << true << 0644;
}
// clang-format on

void TestArchiveCommandsOnSqlite::readOnlyArchiveIsRead()
{
    QFETCH(bool, ownFile);
    QFETCH(bool, ownFolder);
    QFETCH(int, fileMode);
    const passwd *nobody = getpwnam("nobody");
    if (geteuid() != 0 || !nobody)
        QSKIP("running the program as another user needs root and the user nobody");
    // A folder of its own for the archive, where root leaves nothing but the file.
    const QString folder = files_->filePath(QStringLiteral("archivio"));
    QVERIFY(QDir().mkdir(folder));
    archive::Location l;
    l.path = folder + QStringLiteral("/archivio.sqlite");
    const QString year = QString::number(QDate::currentDate().year());
    archive::Archive(l).registerDeclaration(
        support::testDeclaration("ROSSI", "MARIO", {}, {{"VIA ROMA 1", "3", "5", "", ""}}));
    const QByteArray file = QFile::encodeName(l.path);
    QCOMPARE(::chmod(file.constData(), mode_t(fileMode)), 0);
    if (ownFile)
        QCOMPARE(::chown(file.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    if (ownFolder)
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), ownFolder ? 0555 : 0755), 0);
    ::chmod(QFile::encodeName(files_->path()).constData(), 0755);
    // Where nobody writes what it makes, and keeps its home.
    const QString out = files_->filePath(QStringLiteral("uscita"));
    QVERIFY(QDir().mkdir(out));
    QCOMPARE(::chown(QFile::encodeName(out).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    const QByteArray bytes = support::readAll(l.path);
    const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    auto run = [&](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = withoutDisplay();
        env.insert(QStringLiteral("HOME"), out);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), out);
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("runuser"),
                QStringList{"-u", "nobody", "--", QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), "--archivio",
                            l.path}
                    + args);
        p.waitForFinished(120000);
        return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                   QString::fromUtf8(p.readAllStandardError())};
    };
    const Run found = run({"--cerca", "rossi"});
    QVERIFY2(found.code == 0 && found.out.contains(QStringLiteral("ROSSI MARIO")), qPrintable(found.err));
    const Run printed = run({"--pdf", out + "/rossi.pdf", "--copie", "contribuente", "--protocollo", year + "/1"});
    QVERIFY2(printed.code == 0, qPrintable(printed.err));
    QVERIFY(pdfText(out + "/rossi.pdf").contains(QStringLiteral("ROSSI")));
    const Run exported = run({"--esporta-csv", out + "/tributi.csv"});
    QVERIFY2(exported.code == 0, qPrintable(exported.err));
    QCOMPARE(QString::fromUtf8(support::readAll(out + "/tributi.csv")).count(QStringLiteral("\r\n")), 2);
    const QString ici = write(QStringLiteral("bianchi.ici"), support::testDeclaration("BIANCHI"));
    const Run refused = run({"--importa", ici});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("«%1»: l'archivio è in sola lettura.").arg(ici)),
             qPrintable(refused.err));

    QCOMPARE(support::readAll(l.path), bytes);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), beside);
}

// The server's process for an import stops (SIGSTOP) while it registers the first file: the
// import gives up after its time limit, says which file was not registered and that it stops
// there, and ends with an error, the archive as it was.
void TestArchiveCommandsOnPostgres::importToAPausedServer()
{
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << write(QStringLiteral("d%1.ici").arg(i), support::testDeclaration(QStringLiteral("COGNOME%1").arg(i)));
    {
        const archive::Archive tables(place_.location()); // made, to be locked
    }
    support::PostgresServer *server = place_.server();
    // Holds the first registration on a lock for as long as it takes to stop its process there.
    QProcess holder;
    holder.start(QStringLiteral("psql"),
                 {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(server->port()), "-U", "postgres", "-d",
                  place_.database(), "-c",
                  "BEGIN; LOCK TABLE protocolli IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(1); COMMIT;"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(server->query(place_.database(),
                                           QStringLiteral("SELECT count(*) FROM pg_locks WHERE "
                                                          "relation = 'protocolli'::regclass AND granted"))
                                 == u"1",
                             10000);
    QProcess child;
    QProcessEnvironment env = withoutDisplay();
    // The import waits 4.5 s (5 s as said), its server 3 s.
    env.insert(QStringLiteral("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS"), QStringLiteral("3000"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
                QStringList{"--archivio", where(), "--importa"} + files);
    QVERIFY(child.waitForStarted());
    qint64 pid = 0;
    QTRY_VERIFY_WITH_TIMEOUT((pid = server
                                        ->query(place_.database(),
                                                QStringLiteral(
                                                    "SELECT pid FROM pg_stat_activity WHERE application_name = "
                                                    "'dichiarazione-ici' AND wait_event_type = 'Lock' "
                                                    "AND datname = current_database()"))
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
    // No PROTOCOLLO<tab>FILE line: only the summary.
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(!out.contains(u'\t'), qPrintable(out));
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
