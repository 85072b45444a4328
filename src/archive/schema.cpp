#include "archive/schema.h"

#include "archive/property_facts.h"
#include "archive/record.h"
#include "archive/sql.h"
#include "parametri.h"

#include <QSqlQuery>
#include <QStringList>

namespace archive {

namespace {

// The columns of the keys, all text ('' when nothing was typed), in the order of the keys.
QString keyColumns(const QVector<const pages::FieldKey *> &keys)
{
    QStringList columns;
    for (const pages::FieldKey *key : keys)
        columns << QStringLiteral("  %1 TEXT NOT NULL DEFAULT ''").arg(columnOf(*key));
    return columns.join(QStringLiteral(",\n"));
}

// Each version's statements, in order; `@ID@` and `@ORDERED@` stand for the dialect's identity
// column and ordered text. A version's statements are written once and never changed: a later
// change is a later version.
QStringList versionStatements(int version)
{
    switch (version) {
    case 1:
        return {
            QStringLiteral("CREATE TABLE archivio (chiave TEXT PRIMARY KEY, valore TEXT NOT NULL)"),
            // The last number given in each year of receipt; numbers are never given twice.
            QStringLiteral("CREATE TABLE protocolli (anno INTEGER PRIMARY KEY, ultimo INTEGER NOT NULL)"),
            // The register: a declaration's protocol number and date of receipt, and where its
            // history stands — how many revisions, the latest (ultima) and what the search
            // shows of it, rewritten with each revision so that a search reads this table alone.
            QStringLiteral("CREATE TABLE dichiarazioni (\n"
                           "  id @ID@,\n"
                           "  anno INTEGER NOT NULL,\n"
                           "  numero INTEGER NOT NULL,\n"
                           "  data_ricezione TEXT NOT NULL,\n"
                           "  revisioni INTEGER NOT NULL,\n"
                           "  ultima INTEGER,\n"
                           "  contribuente_codice_fiscale TEXT NOT NULL DEFAULT '',\n"
                           "  contribuente_cognome TEXT NOT NULL DEFAULT '',\n"
                           "  contribuente_nome TEXT NOT NULL DEFAULT '',\n"
                           "  immobili INTEGER NOT NULL DEFAULT 0,\n"
                           "  UNIQUE (anno, numero))"),
            // A revision is written once and never changed: the file's text, when and by whom,
            // and what is read from it — the keys' columns, and the same values as the fields of
            // the CSV for the tax system (csv), so that exporting a season reads rows instead of
            // making them. A change of the keys is a schema version of its own, which rewrites
            // these from the file's text.
            QStringLiteral("CREATE TABLE revisioni (\n"
                           "  id @ID@,\n"
                           "  dichiarazione INTEGER NOT NULL REFERENCES dichiarazioni (id),\n"
                           "  numero INTEGER NOT NULL,\n"
                           "  salvata TEXT NOT NULL,\n"
                           "  autore TEXT NOT NULL,\n"
                           "  contenuto TEXT NOT NULL,\n"
                           "  immobili INTEGER NOT NULL,\n"
                           "  csv TEXT NOT NULL,\n")
                + keyColumns(declarationKeys()) + QStringLiteral(",\n  UNIQUE (dichiarazione, numero))"),
            QStringLiteral("CREATE TABLE immobili (\n"
                           "  revisione INTEGER NOT NULL REFERENCES revisioni (id),\n"
                           "  modello INTEGER NOT NULL,\n"
                           "  quadro INTEGER NOT NULL,\n"
                           "  csv TEXT NOT NULL,\n")
                + keyColumns(propertyKeys())
                + QStringLiteral(",\n"
                                 "  foglio_cerca @ORDERED@ NOT NULL,\n"
                                 "  particella_cerca @ORDERED@ NOT NULL,\n"
                                 "  PRIMARY KEY (revisione, modello, quadro))"),
            QStringLiteral("CREATE TABLE parole (\n"
                           "  parola @ORDERED@ NOT NULL,\n"
                           "  revisione INTEGER NOT NULL REFERENCES revisioni (id))"),
        };
    case 2:
        return {
            QStringLiteral("CREATE INDEX parole_per_parola ON parole (parola, revisione)"),
            QStringLiteral("CREATE INDEX immobili_per_foglio ON immobili (foglio_cerca, particella_cerca)"),
            // Every column a search shows or sorts by: the search reads this index alone.
            QStringLiteral(
                "CREATE INDEX dichiarazioni_per_ultima ON dichiarazioni (ultima, anno, numero, data_ricezione, "
                "contribuente_cognome, contribuente_nome, contribuente_codice_fiscale, immobili, revisioni)"),
        };
    case 3:
        return {
            // The register of who holds which property: what the latest revision of each
            // declaration states of each property it declares, one row for the taxpayer and
            // one for each co-owner the front lists for it (contitolare: the co-owner's block,
            // 0 for the taxpayer), rewritten with each revision (property_facts.h). immobile
            // is the property's identity (property_identity.h), of the kind identita says;
            // quota a share in thousandths of a point; a number not given, or not a number,
            // is NULL.
            QStringLiteral("CREATE TABLE possessi (\n"
                           "  dichiarazione INTEGER NOT NULL REFERENCES dichiarazioni (id),\n"
                           "  revisione INTEGER NOT NULL REFERENCES revisioni (id),\n"
                           "  modello INTEGER NOT NULL,\n"
                           "  quadro INTEGER NOT NULL,\n"
                           "  contitolare INTEGER NOT NULL,\n"
                           "  immobile @ORDERED@ NOT NULL,\n"
                           "  identita TEXT NOT NULL,\n"
                           "  contribuente @ORDERED@ NOT NULL,\n"
                           "  codice_fiscale @ORDERED@ NOT NULL,\n"
                           "  quota INTEGER,\n"
                           "  mesi INTEGER,\n"
                           "  mesi_esclusione INTEGER,\n"
                           "  mesi_riduzione INTEGER,\n"
                           "  posseduto TEXT NOT NULL,\n"
                           "  titolo TEXT NOT NULL,\n"
                           "  abitazione_principale TEXT NOT NULL,\n"
                           "  PRIMARY KEY (dichiarazione, modello, quadro, contitolare))"),
            // A property's holders in every declaration, and a holder's properties.
            QStringLiteral("CREATE INDEX possessi_per_immobile ON possessi (immobile, dichiarazione)"),
            QStringLiteral("CREATE INDEX possessi_per_codice ON possessi (codice_fiscale, immobile)"),
        };
    default:
        return {};
    }
}

QString inDialect(QString statement, const Dialect &dialect)
{
    return statement.replace(QStringLiteral("@ID@"), dialect.identity)
        .replace(QStringLiteral("@ORDERED@"), dialect.orderedText);
}

void setInfo(const Sql &sql, const QString &key, const QString &value)
{
    sql.run(QStringLiteral("INSERT INTO archivio (chiave, valore) VALUES (?, ?) "
                           "ON CONFLICT (chiave) DO UPDATE SET valore = excluded.valore"),
            {key, value});
}

QString info(const Sql &sql, const QString &key)
{
    return sql.value(QStringLiteral("SELECT valore FROM archivio WHERE chiave = ?"), {key}).toString();
}

void build(Sql &sql, int from, int to, const SchemaProgress &progress)
{
    for (int version = from + 1; version <= to; ++version) {
        for (const QString &statement : versionStatements(version))
            sql.run(inDialect(statement, sql.dialect()));
        // The register is built from the declarations already there; a new archive has none.
        if (version == 3 && from > 0)
            buildPropertyFacts(sql, progress);
    }
    setInfo(sql, QStringLiteral("versione"), QString::number(to));
}

// The schema version the database holds: 0 when it holds nothing at all (no table, view, trigger,
// index or sequence), so that the archive may be made in it. Throws, leaving it as it was, when it
// holds anything else than an archive of this program, of this edition, of a version it knows.
int versionHeld(const Sql &sql)
{
    if (sql.value(sql.dialect().countObjects).toInt() == 0)
        return 0;
    const ArchiveError foreign(ErrorKind::NotAnArchive,
                               QStringLiteral("il database non è un archivio di dichiarazioni ICI"));
    QStringList tables;
    {
        QSqlQuery q = sql.run(sql.dialect().listTables);
        while (q.next())
            tables << q.value(0).toString().toLower();
    }
    for (const char *table : {"archivio", "protocolli", "dichiarazioni", "revisioni", "immobili", "parole"})
        if (!tables.contains(QLatin1String(table)))
            throw foreign;
    QString versionText, municipality, year;
    try {
        versionText = info(sql, QStringLiteral("versione"));
        municipality = info(sql, QStringLiteral("comune"));
        year = info(sql, QStringLiteral("anno"));
    } catch (const ArchiveError &e) {
        // A table of that name that is not the program's: its columns are not there.
        if (e.kind() == ErrorKind::Failed)
            throw foreign;
        throw;
    }
    bool ok = false;
    const int version = versionText.toInt(&ok);
    if (!ok || version < 1)
        throw foreign;
    if (version > kSchemaVersion)
        throw ArchiveError(ErrorKind::Newer,
                           QStringLiteral("l'archivio è stato aggiornato da una versione più recente del programma "
                                          "(schema %1; questa versione conosce fino allo schema %2)")
                               .arg(version)
                               .arg(kSchemaVersion));
    if (municipality != Parametri::NomeComune || year != Parametri::AnnoDichiarazione)
        throw ArchiveError(ErrorKind::OtherEdition,
                           QStringLiteral("l'archivio è del Comune di %1, anno %2; questo programma è per il Comune "
                                          "di %3, anno %4")
                               .arg(municipality, year, Parametri::NomeComune, Parametri::AnnoDichiarazione));
    return version;
}

} // namespace

void prepareSchema(QSqlDatabase &db, const Dialect &dialect, const SchemaProgress &progress)
{
    Sql sql(db, dialect);
    // Looked at first without a lock: an archive of this version, as it almost always is, is
    // used as it is, and one that is not an archive is refused without waiting on anyone.
    if (versionHeld(sql) == kSchemaVersion)
        return;
    // Desks starting together on a new or older archive make or upgrade it one at a time: on
    // PostgreSQL BEGIN takes no lock of its own, so the lock is asked for by name.
    Transaction t(sql, Transaction::Write);
    if (!dialect.lockSchema.isEmpty())
        sql.run(dialect.lockSchema);
    // Under the lock: another desk may have made or upgraded it meanwhile.
    const int version = versionHeld(sql);
    if (version < kSchemaVersion) {
        build(sql, version, kSchemaVersion, progress);
        if (version == 0) {
            setInfo(sql, QStringLiteral("comune"), Parametri::NomeComune);
            setInfo(sql, QStringLiteral("anno"), Parametri::AnnoDichiarazione);
        }
    }
    t.commit();
}

} // namespace archive
