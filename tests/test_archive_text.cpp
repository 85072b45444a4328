// What the archive reads from text: where the archive is (a path, a PostgreSQL address, a
// service) and what of it may be kept and shown; what a clerk types in the search box; the form
// in which amounts and shares leave the program as data; and the identity a property is known
// by across declarations, with the shares added up across them.

#include "archive/archive_error.h"
#include "archive/location.h"
#include "archive/property_facts.h"
#include "archive/property_identity.h"
#include "archive/record.h"
#include "archive/search_text.h"

#include <QDir>
#include <QtTest>

using archive::Engine;
using archive::Location;

namespace {

// Builds the Location a row expects. What a row leaves out stays at "not given": -1 for port and
// timeout, empty for the texts. The certificate files, application name and keepalives have no
// argument here, so rows that need them set them on the result.
Location postgres(const QString &host, int port, const QString &database, const QString &user,
                  const QString &sslMode = {}, const QString &service = {}, int timeout = -1)
{
    Location l;
    l.engine = Engine::PostgreSQL;
    l.host = host;
    l.port = port;
    l.database = database;
    l.user = user;
    l.sslMode = sslMode;
    l.service = service;
    l.connectTimeout = timeout;
    return l;
}

// Sets the path and nothing else, so the engine stays what a new Location starts with. The path
// rows therefore also hold parse to that default engine.
Location sqlite(const QString &path)
{
    Location l;
    l.path = path;
    return l;
}

} // namespace

// Lets a Location be a column of a test table and be fetched back by type. The macro has to stand
// outside the namespaces and before the first use of the type.
Q_DECLARE_METATYPE(archive::Location)

class TestArchiveText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: it runs locationsRead_data first to fill the table, then
    // locationsRead once for each row. Renaming one of a pair without the other leaves the test
    // without its rows.
    void locationsRead_data();
    void locationsRead();
    void locationsRefused_data();
    void locationsRefused();
    void libpqSettingsAreQuoted();
    void theDefaultArchiveIsInTheDataFolder();
    void searchTextRead_data();
    void searchTextRead();
    void searchForNothing_data();
    void searchForNothing();
    void protocolNumbers_data();
    void protocolNumbers();
    void prefixRanges_data();
    void prefixRanges();
    void dataForms_data();
    void dataForms();
    void propertyIdentities_data();
    void propertyIdentities();
    void sharesRead_data();
    void sharesRead();
};

// clang-format off
void TestArchiveText::locationsRead_data()
{
    // The values streamed into a row must follow the order and types of these columns. A plain
    // literal is stored as a QString, so it fits here, while a Location has to be built.
    QTest::addColumn<QString>("written");
    QTest::addColumn<Location>("expected");
    QTest::addColumn<QString>("shown"); // as kept in the settings and shown
    QTest::newRow("absolute path") << "/srv/ici/archivio.sqlite" << sqlite(QStringLiteral("/srv/ici/archivio.sqlite"))
                                   << "/srv/ici/archivio.sqlite";
    // The expected path is the working folder joined to the text with the step through "dati/.."
    // folded away. This test makes no such folder, so the path is tidied as text and not looked up
    // on disk.
    QTest::newRow("relative path") << "dati/../archivio.sqlite" << sqlite(QDir::currentPath() + QStringLiteral("/archivio.sqlite"))
                                   << QDir::currentPath() + QStringLiteral("/archivio.sqlite");
    // The colon after "2004" must not make the start of the path pass for the scheme of an
    // address.
    QTest::newRow("a path with blanks and a colon")
        << "/srv/ici/anno 2004: archivio.sqlite" << sqlite(QStringLiteral("/srv/ici/anno 2004: archivio.sqlite"))
        << "/srv/ici/anno 2004: archivio.sqlite";
    QTest::newRow("server, port, database, user, ssl")
        << "postgresql://tributi@db.comune.it:5433/ici?sslmode=require"
        << postgres(QStringLiteral("db.comune.it"), 5433, QStringLiteral("ici"), QStringLiteral("tributi"), QStringLiteral("require"))
        << "postgresql://tributi@db.comune.it:5433/ici?sslmode=require";
    // Both schemes are read, but only the long one is written back. A port not given stays -1 and
    // is left out, not filled in with the usual 5432.
    QTest::newRow("the short scheme, no port") << "postgres://tributi@db/ici" << postgres(QStringLiteral("db"), -1, QStringLiteral("ici"), QStringLiteral("tributi"))
                                                << "postgresql://tributi@db/ici";
    // The three empty arguments are user, sslMode and service; the 5 is the timeout.
    QTest::newRow("no user") << "postgresql://db/ici?connect_timeout=5" << postgres(QStringLiteral("db"), -1, QStringLiteral("ici"), {}, {}, {}, 5)
                             << "postgresql://db/ici?connect_timeout=5";
    // The brackets belong to the address and not to the host: parse takes them off, and toString
    // must put them back or the colons of ::1 would run into the port.
    QTest::newRow("IPv6 server") << "postgresql://tributi@[::1]:5432/ici" << postgres(QStringLiteral("::1"), 5432, QStringLiteral("ici"), QStringLiteral("tributi"))
                                 << "postgresql://tributi@[::1]:5432/ici";
    // Held decoded and escaped again when written: a bare @ inside the user would otherwise be
    // read as the end of the user part.
    QTest::newRow("escaped user and database")
        << "postgresql://uff%40tributi@db/ici%20rossi" << postgres(QStringLiteral("db"), -1, QStringLiteral("ici rossi"), QStringLiteral("uff@tributi"))
        << "postgresql://uff%40tributi@db/ici%20rossi";
    // Three slashes mean neither server nor database. The parameters come back in the program's
    // own order, sslmode before service, however they were typed, so equal locations give equal
    // texts.
    QTest::newRow("a service and a mode")
        << "postgresql:///?service=ufficio&sslmode=verify-full" << postgres({}, -1, {}, {}, QStringLiteral("verify-full"), QStringLiteral("ufficio"))
        << "postgresql:///?sslmode=verify-full&service=ufficio";
    // With nothing but a service the short form is read and written back without a scheme. One
    // more setting, like the mode in the row above, and the full address is used.
    QTest::newRow("a service alone") << "service=ufficio-tributi" << postgres({}, -1, {}, {}, {}, QStringLiteral("ufficio-tributi"))
                                     << "service=ufficio-tributi";
    Location certified = postgres(QStringLiteral("db"), -1, QStringLiteral("ici"), QStringLiteral("tributi"), QStringLiteral("verify-full"));
    certified.sslRootCert = QStringLiteral("/etc/ssl/ufficio.crt");
    // Slashes in a parameter may be typed plain but come back as %2F. Both forms must read alike,
    // since locationsRead parses the shown text again.
    QTest::newRow("a root certificate") << "postgresql://tributi@db/ici?sslmode=verify-full&sslrootcert=/etc/ssl/ufficio.crt"
                                        << certified
                                        << "postgresql://tributi@db/ici?sslmode=verify-full&sslrootcert=%2Fetc%2Fssl%2Fufficio.crt";
    // Server and service are both given here, and neither pushes the other out.
    Location everything = postgres(QStringLiteral("db"), -1, QStringLiteral("ici"), {}, QStringLiteral("verify-ca"), QStringLiteral("ufficio"), 7);
    everything.sslRootCert = QStringLiteral("/etc/ssl/ca d'ufficio.crt");
    everything.sslCert = QStringLiteral("/home/mario/.postgresql/postgresql.crt");
    everything.sslKey = QStringLiteral("/home/mario/.postgresql/postgresql.key");
    everything.sslCrl = QStringLiteral("/etc/ssl/revocati.crl");
    everything.applicationName = QStringLiteral("sportello 2");
    everything.keepalivesIdle = 30;
    // The shown order differs from the typed one: service and connect_timeout, typed last and
    // seventh, move up behind sslmode. The apostrophe comes back as %27 and the blank as %20. A
    // new setting of Location belongs in this row, on all three sides.
    QTest::newRow("every setting of libpq")
        << "postgresql://db/ici?sslmode=verify-ca&sslrootcert=/etc/ssl/ca%20d'ufficio.crt"
           "&sslcert=/home/mario/.postgresql/postgresql.crt&sslkey=/home/mario/.postgresql/postgresql.key"
           "&sslcrl=/etc/ssl/revocati.crl&application_name=sportello%202&connect_timeout=7&keepalives_idle=30"
           "&service=ufficio"
        << everything
        << "postgresql://db/ici?sslmode=verify-ca&service=ufficio&connect_timeout=7&sslrootcert=%2Fetc%2Fssl%2Fca%20d%27ufficio.crt"
           "&sslcert=%2Fhome%2Fmario%2F.postgresql%2Fpostgresql.crt&sslkey=%2Fhome%2Fmario%2F.postgresql%2Fpostgresql.key"
           "&sslcrl=%2Fetc%2Fssl%2Frevocati.crl&application_name=sportello%202&keepalives_idle=30";
}
// clang-format on

void TestArchiveText::locationsRead()
{
    QFETCH(QString, written);
    QFETCH(Location, expected);
    QFETCH(QString, shown);
    const Location read = Location::parse(written);
    // A failed QCOMPARE leaves the slot at once, so the written form is looked at only for a
    // location that was read correctly.
    QCOMPARE(read, expected);
    QCOMPARE(read.toString(), shown);
    // What is kept reads back as the same archive.
    QCOMPARE(Location::parse(read.toString()), read);
}

// clang-format off
void TestArchiveText::locationsRefused_data()
{
    QTest::addColumn<QString>("written");
    // Only a part of the message: locationsRefused looks for it inside the reason, so a row may
    // stop before the wording that it does not care about.
    QTest::addColumn<QString>("reason");
    const QString password = QStringLiteral("contiene una password, che il programma non conserva: indicarla in "
                                            "~/.pgpass, nella variabile PGPASSWORD o in un file di servizio");
    QTest::newRow("a password") << "postgresql://tributi:Segreta1@db/ici" << password;
    // The colon after the user is enough, even with nothing behind it.
    QTest::newRow("an empty password") << "postgresql://tributi:@db/ici" << password;
    // Must give the password reason and not the one for unknown parameters, which repeats what it
    // refuses.
    QTest::newRow("a password in the parameters") << "postgresql://tributi@db/ici?password=Segreta1" << password;
    // Two faults at once: the password has to be reported, not the port. An answer about the
    // address as a whole would not tell the clerk where the password belongs.
    QTest::newRow("a password and a bad port") << "postgresql://tributi:Segreta1@db:porta/ici" << password;
    QTest::newRow("unknown parameter") << "postgresql://db/ici?options=-csearch_path%3Dx"
                                       << "ha il parametro sconosciuto «options»";
    QTest::newRow("unknown ssl mode") << "postgresql://db/ici?sslmode=sempre" << "ha sslmode «sempre», che non è tra quelli ammessi";
    // The name decodes to "a host=altro", which in a list of settings divided by blanks would read
    // as a service and a host. The check therefore has to work on the decoded text, as the quoted
    // name in the reason shows.
    QTest::newRow("a service that would add a setting")
        << "postgresql://db/ici?service=a%20host%3Daltro" << "nomina il servizio «a host=altro», ma il nome di un servizio può contenere solo";
    // A repeated parameter is refused and neither value wins; otherwise "require" could be quietly
    // undone by a later "disable".
    QTest::newRow("a parameter twice") << "postgresql://db/ici?sslmode=require&sslmode=disable"
                                       << "indica due volte il parametro «sslmode»";
    QTest::newRow("a timeout that is no number") << "postgresql://db/ici?connect_timeout=presto"
                                                 << "connect_timeout è un numero di secondi";
    // %3B is a semicolon, so the value decodes to "/etc/a.crt;sslmode=disable". As with the
    // service name, it is the decoded value that is judged.
    QTest::newRow("a certificate file that would end the setting")
        << "postgresql://db/ici?sslrootcert=/etc/a.crt%3Bsslmode%3Ddisable" << "il valore di sslrootcert è vuoto o contiene «;»";
    QTest::newRow("an empty key file") << "postgresql://db/ici?sslkey=" << "il valore di sslkey è vuoto";
    // %0A is a line break; control characters are refused along with the semicolon.
    QTest::newRow("a name with a line break") << "postgresql://db/ici?application_name=a%0Ahost%3Dx"
                                              << "il valore di application_name è vuoto o contiene «;» o un carattere";
    // One below the lowest value taken: the range starts at 0, so -1 cannot be typed to mean "not
    // given".
    QTest::newRow("keepalives that are no number") << "postgresql://db/ici?keepalives_idle=-1"
                                                   << "keepalives_idle è un numero di secondi da 0 a 86400";
    QTest::newRow("a bad port") << "postgresql://db:porta/ici" << "non è un indirizzo PostgreSQL valido";
    QTest::newRow("a database with a slash") << "postgresql://db/ici/altro" << "non può contenere «/»";
    // Blanks alone count as no address and get their own reason, not that of a bad path.
    QTest::newRow("nothing") << "  " << "manca l'indirizzo dell'archivio";
}
// clang-format on

void TestArchiveText::locationsRefused()
{
    QFETCH(QString, written);
    QFETCH(QString, reason);
    try {
        Location::parse(written);
        // Reached only when parse returns instead of throwing. An exception other than
        // ArchiveError is not caught below and fails the test as well.
        QFAIL("an address the program does not take was read");
    } catch (const archive::ArchiveError &e) {
        QCOMPARE(e.kind(), archive::ErrorKind::Location);
        // The whole reason is printed on failure, since the row holds only a fragment of it.
        QVERIFY2(e.reason().contains(reason), qPrintable(e.reason()));
        // Never repeated back: what was written may hold a password.
        QVERIFY2(!e.message().contains(QStringLiteral("Segreta1")), qPrintable(e.message()));
    }
}

// What reaches libpq: each value whole between quotes, whatever it holds.
void TestArchiveText::libpqSettingsAreQuoted()
{
    // Decoded, the certificate path is /srv/ca nuova/it's\x.crt: it holds a blank, a quote and a
    // backslash, the characters that matter to libpq's quoting.
    const Location l = Location::parse(QStringLiteral("postgresql://db/ici?sslmode=verify-full&service=ufficio"
                                                      "&sslrootcert=/srv/ca%20nuova/it's%5Cx.crt&connect_timeout=5"
                                                      "&application_name=a%20host%3Daltro"));
    QCOMPARE(l.libpqSettings(),
             (QStringList{QStringLiteral("service='ufficio'"), QStringLiteral("sslmode='verify-full'"),
                          QStringLiteral("sslrootcert='/srv/ca nuova/it\\'s\\\\x.crt'"),
                          QStringLiteral("application_name='a host=altro'"), QStringLiteral("connect_timeout='5'")}));
}

void TestArchiveText::theDefaultArchiveIsInTheDataFolder()
{
    const Location l = Location::defaultLocation();
    QCOMPARE(l.engine, Engine::SQLite);
    // XDG_DATA_HOME must be set for the run: unset, it reads as empty and the expected path would
    // begin at the root.
    QCOMPARE(l.path, qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dichiarazione-ici/archivio.sqlite"));
}

// clang-format off
void TestArchiveText::searchTextRead_data()
{
    QTest::addColumn<QString>("typed");
    // The protocol in its written form, empty when the text is not a protocol number.
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("parcel");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("a surname, any case") << "Rossi" << "" << "" << "" << QStringList{QStringLiteral("ROSSI")};
    QTest::newRow("accents taken off") << "Niccolò Però" << "" << "" << "" << QStringList{QStringLiteral("NICCOLO"), QStringLiteral("PERO")};
    QTest::newRow("an apostrophe splits") << "D'Àrpino" << "" << "" << "" << QStringList{QStringLiteral("D"), QStringLiteral("ARPINO")};
    QTest::newRow("a tax code") << "rssmra80a01h501u" << "" << "" << "" << QStringList{QStringLiteral("RSSMRA80A01H501U")};
    // The second "via" is dropped and the order of first appearance kept.
    QTest::newRow("a word once") << "via via roma" << "" << "" << "" << QStringList{QStringLiteral("VIA"), QStringLiteral("ROMA")};
    // No protocol here: a protocol number needs a year of four digits, and 14 has two.
    QTest::newRow("sheet/parcel") << "14/120" << "" << "14" << "120" << QStringList();
    QTest::newRow("sheet / parcel with blanks") << " 14 / 120a " << "" << "14" << "120A" << QStringList();
    // The naming words are used up: "foglio" and "particella" do not turn up among the words to
    // look for.
    QTest::newRow("sheet and parcel named") << "foglio 14 particella 120" << "" << "14" << "120" << QStringList();
    // Zeros in front are taken off both numbers, 014 to 14 and 0120 to 120, so the search does not
    // depend on how they were padded.
    QTest::newRow("abbreviated, zeros before") << "Fg. 014 part. 0120" << "" << "14" << "120" << QStringList();
    QTest::newRow("sheet and map number") << "f 7, mapp. 33" << "" << "7" << "33" << QStringList();
    QTest::newRow("a sheet alone") << "foglio 14" << "" << "14" << "" << QStringList();
    // The text can mean two things and both are kept: protocol 2004/000123, and sheet 2004 with
    // parcel 123.
    QTest::newRow("a protocol number") << "2004/000123" << "2004/000123" << "2004" << "123" << QStringList();
    QTest::newRow("a short protocol number") << "2004/12" << "2004/000012" << "2004" << "12" << QStringList();
    // "FG" abbreviates the sheet only as a word of its own; with letters straight after it the
    // text stays a word.
    QTest::newRow("a tax code prefix that starts like a sheet") << "FGRMRA" << "" << "" << "" << QStringList{QStringLiteral("FGRMRA")};
    // Quotes, brackets, semicolon and dashes only divide words; what remains is looked for as
    // plain text.
    QTest::newRow("the words of an injection")
        << "O'BRIEN'); DROP TABLE dichiarazioni; --" << "" << "" << ""
        << QStringList{QStringLiteral("O"), QStringLiteral("BRIEN"), QStringLiteral("DROP"), QStringLiteral("TABLE"), QStringLiteral("DICHIARAZIONI")};
    QTest::newRow("nothing") << "  " << "" << "" << "" << QStringList();
}
// clang-format on

void TestArchiveText::searchTextRead()
{
    QFETCH(QString, typed);
    const archive::SearchCriteria c = archive::readSearchText(typed);
    // Protocol is optional, so none is turned into the empty text of the column. QTEST takes the
    // expected value from the column named, which is why those columns need no QFETCH.
    QTEST(c.protocol ? c.protocol->toString() : QString(), "protocol");
    QTEST(c.sheet, "sheet");
    QTEST(c.parcel, "parcel");
    QTEST(c.words, "words");
}

// clang-format off
void TestArchiveText::searchForNothing_data()
{
    QTest::addColumn<QString>("typed");
    // True when something was typed but no letter or digit is in it; blanks alone do not count as
    // typed.
    QTest::addColumn<bool>("nothing");
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("note");
    const QString none = QStringLiteral("il testo cercato non ha lettere né cifre: non trova nessuna dichiarazione.");
    QTest::newRow("a percent sign") << "%" << true << 0 << none;
    QTest::newRow("an underscore") << "_" << true << 0 << none;
    QTest::newRow("a backslash") << "\\" << true << 0 << none;
    QTest::newRow("an apostrophe") << "'" << true << 0 << none;
    // Lies beyond 16 bits and so takes two QChars; neither half may pass for a letter.
    QTest::newRow("an emoji") << "\U0001F600" << true << 0 << none;
    QTest::newRow("signs and blanks") << " %_ '' -- " << true << 0 << none;
    // Unlike the rows above, an empty box is no failed search: it matches everything and has no
    // note.
    QTest::newRow("nothing typed") << "   " << false << 0 << "";
    QTest::newRow("a letter among signs") << "%r%" << false << 1 << "";
    // Thirty different words, since a repeated word counts once. The row tests the limit only
    // while kMostSearchWords is below thirty.
    QStringList many;
    for (int i = 1; i <= 30; ++i)
        many << QStringLiteral("parola%1").arg(i);
    QTest::newRow("more words than are looked for")
        << many.join(u' ') << false << archive::kMostSearchWords
        << QStringLiteral("si cercano solo le prime %1 parole del testo; le altre non sono state cercate (10).")
               .arg(archive::kMostSearchWords);
}
// clang-format on

void TestArchiveText::searchForNothing()
{
    QFETCH(QString, typed);
    const archive::SearchCriteria c = archive::readSearchText(typed);
    QTEST(c.nothingToFind, "nothing");
    // Only blank text may list the whole archive. A lone "%" has no words either, but must find
    // nothing instead of everything.
    QCOMPARE(c.matchesEverything(), typed.trimmed().isEmpty());
    // The cast matches the int column; QTEST compares values of the same type.
    QTEST(int(c.words.size()), "words");
    QTEST(c.note(), "note");
}

// clang-format off
void TestArchiveText::protocolNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // empty: not a protocol number
    QTest::newRow("as written") << "2004/000123" << "2004/000123";
    // The number is filled up to six digits: 7 becomes 000007.
    QTest::newRow("short") << "2004/7" << "2004/000007";
    QTest::newRow("blanks") << " 2005 / 000001 " << "2005/000001";
    // Well formed, yet refused: numbers start at 1.
    QTest::newRow("number zero") << "2004/000000" << "";
    // Seven digits are too many even though the zeros in front would leave 1234.
    QTest::newRow("too many digits") << "2004/0001234" << "";
    QTest::newRow("a year of two digits") << "04/000123" << "";
    QTest::newRow("no number") << "2004/" << "";
}
// clang-format on

void TestArchiveText::protocolNumbers()
{
    QFETCH(QString, text);
    const auto p = archive::Protocol::parse(text);
    QTEST(p ? p->toString() : QString(), "read");
}

// clang-format off
void TestArchiveText::prefixRanges_data()
{
    QTest::addColumn<QString>("prefix");
    // The first text after those that begin with the prefix, for a range from the prefix up to but
    // not including the end. With ROSS and ROST, "ROSSI" falls inside and "ROST" outside.
    QTest::addColumn<QString>("end");
    QTest::newRow("letters") << "ROSS" << "ROST";
    // The step follows character codes and not the alphabet: the colon comes directly after 9.
    QTest::newRow("a nine") << "RSS9" << "RSS:";
    // The last character is a pair of QChars and must be raised as one code point, from 1D400 to
    // 1D401.
    QTest::newRow("beyond 16 bits") << QString::fromUcs4(U"A\U0001D400") << QString::fromUcs4(U"A\U0001D401");
    // Nothing comes after 10FFFF, so it is dropped and the character before it raised instead: A
    // becomes B.
    QTest::newRow("the last code point") << QString::fromUcs4(U"A\U0010FFFF") << "B";
}
// clang-format on

void TestArchiveText::prefixRanges()
{
    QFETCH(QString, prefix);
    QTEST(archive::prefixEnd(prefix), "end");
}

// clang-format off
void TestArchiveText::dataForms_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("data");
    // The points that group thousands go and the decimal comma becomes a point.
    QTest::newRow("an amount") << "immobile.valore" << "1.234,50" << "1234.50";
    QTest::newRow("millions") << "immobile.valore" << "12.345.678,90" << "12345678.90";
    // Decimals are kept as typed: 1234,5 gives 1234.5 and is not filled up to two places.
    QTest::newRow("no grouping") << "immobile.valore" << "1234,5" << "1234.5";
    QTest::newRow("whole") << "immobile.detrazione_abitazione_principale" << "200" << "200";
    // The whole part is 2 to the 53rd plus 1, the first whole number a double cannot hold. Going
    // through a double would change the amount, so the conversion has to work on the text.
    QTest::newRow("more decimals than a float keeps") << "immobile.valore" << "9.007.199.254.740.993,01"
                                                      << "9007199254740993.01";
    // A group of two digits after the point is no thousands grouping, so the text is passed on
    // unchanged and not guessed at.
    QTest::newRow("not an amount stays as typed") << "immobile.valore" << "1.23,4" << "1.23,4";
    QTest::newRow("a share") << "immobile.percentuale_possesso" << "50,5" << "50.5";
    QTest::newRow("a whole share") << "immobile.percentuale_possesso" << "100" << "100";
    // The field decides, not the look of the value: a sheet is text, so its comma stays a comma.
    QTest::newRow("text stays") << "immobile.foglio" << "14,2" << "14,2";
    QTest::newRow("blanks around go") << "contribuente.cognome" << " ROSSI " << "ROSSI";
}
// clang-format on

void TestArchiveText::dataForms()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    const pages::FieldKey *k = pages::findFieldKey(key);
    // A misspelt key in a row stops here, before the pointer is followed.
    QVERIFY(k);
    QTEST(archive::dataForm(*k, typed), "data");
}

// clang-format off
void TestArchiveText::propertyIdentities_data()
{
    using Kind = archive::PropertyIdentity::Kind;
    QTest::addColumn<QString>("characteristics");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("parcel");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("address");
    // The kind is stored as an int and the result cast to match it.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    const int cadastral = int(Kind::Cadastral), request = int(Kind::Request), address = int(Kind::Address);
    // The address is filled in as well but plays no part once sheet and parcel are known.
    QTest::newRow("a building") << "3" << "" << "14" << "120" << "3" << "" << "" << "VIA ROMA 1" << cadastral << "14/120/3";
    QTest::newRow("zeros before the numbers") << "3" << "" << "014" << "0120" << "003" << "" << "" << "" << cadastral
                                              << "14/120/3";
    QTest::newRow("blanks and case") << "" << "" << " 14 " << "12 0a" << " 3" << "" << "" << "" << cadastral << "14/120A/3";
    // Stripping zeros leaves one standing. An empty result would make sub-unit 00 look like no
    // sub-unit, giving 14/120, the key of another property.
    QTest::newRow("a zero sub-unit stays") << "3" << "" << "14" << "120" << "00" << "" << "" << "" << cadastral
                                           << "14/120/0";
    QTest::newRow("a building without sub-unit") << "4" << "" << "14" << "120" << "" << "" << "" << "" << cadastral
                                                 << "14/120";
    // With characteristics 1 the sub-unit is left out of the key, though one is typed.
    QTest::newRow("farmland by sheet and parcel") << "1" << "" << "5" << "200" << "1" << "" << "" << "" << cadastral
                                                  << "5/200";
    // "02" counts as 2: zeros before the code do not matter, and the sub-unit is left out here
    // too.
    QTest::newRow("building land by sheet and parcel") << "02" << "" << "5" << "200" << "7" << "" << "" << ""
                                                       << cadastral << "5/200";
    QTest::newRow("a section, folded") << "3" << "b" << "14" << "120" << "3" << "" << "" << "" << cadastral
                                       << "sez. B 14/120/3";
    // Stray marks must go before the parts are joined by slashes; the one in "120/" would
    // otherwise add an empty part to the key.
    QTest::newRow("marks in the references") << "3" << "" << "14-" << "120/" << "3." << "" << "" << "" << cadastral
                                             << "14/120/3";
    QTest::newRow("the land register before the request") << "3" << "" << "14" << "120" << "" << "998" << "2003"
                                                          << "" << cadastral << "14/120";
    // The word in front keeps request 998/2003 apart from sheet 998, parcel 2003.
    QTest::newRow("a registration request") << "3" << "" << "" << "" << "" << "00998" << "2003" << "VIA ROMA 1"
                                            << request << "accatastamento 998/2003";
    QTest::newRow("a request of a year of two digits") << "3" << "" << "" << "" << "" << "998" << "03" << ""
                                                       << request << "accatastamento 998/2003";
    // Two digits are given a century: 98 becomes 1998, while 03 in the row above becomes 2003.
    QTest::newRow("a request of the last century") << "3" << "" << "" << "" << "" << "998" << "98" << ""
                                                   << request << "accatastamento 998/1998";
    // Sheet and parcel are needed together; a sheet alone is passed over and the request is used.
    QTest::newRow("a sheet without parcel goes by the request") << "3" << "" << "14" << "" << "" << "998" << "2003"
                                                                << "" << request << "accatastamento 998/2003";
    QTest::newRow("a request without year goes by the address")
        << "3" << "" << "" << "" << "" << "998" << "" << "Via Roma, 1" << address << "VIA ROMA 1";
    // Accents, case, marks and doubled blanks go, and 007 becomes 7. The slash turns into a blank,
    // so "007/B" gives "7 B".
    QTest::newRow("an address, folded and tidied") << "" << "" << "" << "" << "" << "" << ""
                                                   << "  via  Niccolò  Tommaseo n.  007/B " << address
                                                   << "VIA NICCOLO TOMMASEO N 7 B";
    // An address of marks alone leaves nothing once tidied, so the kind is None and the key empty.
    QTest::newRow("nothing to know it by") << "3" << "" << "" << "" << "" << "" << "" << " , " << int(Kind::None) << "";
}
// clang-format on

// Each property known by what the office would look it up by, whatever the zeros, case and
// blanks; the kinds of identity never share a text.
void TestArchiveText::propertyIdentities()
{
    QFETCH(QString, characteristics);
    QFETCH(QString, section);
    QFETCH(QString, sheet);
    QFETCH(QString, parcel);
    QFETCH(QString, sub);
    QFETCH(QString, request);
    QFETCH(QString, year);
    QFETCH(QString, address);
    QFETCH(int, kind);
    QFETCH(QString, key);
    const archive::PropertyIdentity identity =
        archive::propertyIdentity({characteristics, section, sheet, parcel, sub, request, year, address});
    QCOMPARE(int(identity.kind), kind);
    QCOMPARE(identity.key, key);
    // Only identity by address is weak; None is not weak, so it has to be asked about separately.
    QCOMPARE(identity.weak(), kind == int(archive::PropertyIdentity::Kind::Address));
}

// clang-format off
void TestArchiveText::sharesRead_data()
{
    QTest::addColumn<QString>("typed");
    // Thousandths of a percent: 50,5 is 50500 and the whole is 100000. The values are cast because
    // a bare int does not fit a qint64 column.
    QTest::addColumn<qint64>("share"); // -1: none
    QTest::newRow("whole") << "100" << qint64(100000);
    QTest::newRow("a decimal comma") << "50,5" << qint64(50500);
    // Here a point marks decimals, as the comma does: 33.333 is a third and not thirty-three
    // thousand.
    QTest::newRow("a decimal point") << "33.333" << qint64(33333);
    QTest::newRow("blanks around") << " 25 " << qint64(25000);
    // Zero is a share like any other and must stay distinct from no share at all.
    QTest::newRow("zero") << "0" << qint64(0);
    QTest::newRow("nothing") << "" << qint64(-1);
    QTest::newRow("not a number") << "META" << qint64(-1);
    // Finer than a thousandth, so it is refused and not rounded to 33333.
    QTest::newRow("four decimals") << "33,3333" << qint64(-1);
}
// clang-format on

// Shares added up exactly: three thirds typed as 33,333 fall short of 100%, never over it.
void TestArchiveText::sharesRead()
{
    QFETCH(QString, typed);
    QFETCH(qint64, share);
    const std::optional<qint64> read = archive::shareOf(typed);
    // No share becomes -1, which no valid row uses, so a missing share cannot pass for zero. Three
    // times 33333 makes 99999, one short of 100000.
    QCOMPARE(read.value_or(-1), share);
}

// Supplies main, which runs the private slots in turn. The class is declared in a .cpp, so the moc
// output is included below it; without that, what Q_OBJECT declares would have no definition at
// link time.
QTEST_MAIN(TestArchiveText)
#include "test_archive_text.moc"
