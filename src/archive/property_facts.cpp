/*
 * Turns a declaration into one row for each holder of each property it can identify, and keeps
 * those rows in the table possessi. propertyFacts does the reading and touches no database;
 * writePropertyFacts swaps a declaration's old rows for the new ones. buildPropertyFacts runs the
 * two over the latest revisions already in the archive, a page at a time. Neither writer opens a
 * transaction: a caller that has none could leave a declaration with its old rows deleted and the
 * new ones half written.
 */
#include "archive/property_facts.h"

#include "archive/property_identity.h"
#include "archive/search_text.h"
#include "archive/sql.h"
#include "declaration/declaration_file.h"
#include "declaration/keyed_values.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace archive {

namespace {

// Declarations read at a time while the facts are built: their files are held in memory.
constexpr int kBuildBatch = 500;

// Only one or two digits count: "06" gives 6, while "" and "6 mesi" give nothing. The range is not
// tested, so "45" comes back as 45.
std::optional<int> monthsOf(const QString &typed)
{
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    const QString text = typed.trimmed();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    return text.toInt();
}

// An absent number goes in as a typed null, so the table tells "not stated" from a stated 0.
QVariant nullable(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant nullable(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Int));
}

// The toolkit binds a null text as NULL; nothing typed is ''.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

} // namespace

QString taxCodeForm(const QString &text)
{
    // Blanks inside the code go as well as those at its ends, so a code typed in groups equals the
    // same code typed in one run.
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return folded(text).remove(blanks);
}

std::optional<qint64> shareOf(const QString &typed)
{
    // One to three digits, then at most three decimals after a point or a comma. "33,3333" and
    // "-5" give nothing, but "150" passes as 150000: a share over the whole is not refused here.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3})(?:[.,](\\d{1,3}))?$"));
    const QRegularExpressionMatch m = number.match(typed.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Padding on the right makes the decimals thousandths: "50,5" has "5", which becomes "500", so
    // the share is 50 * 1000 + 500 = 50500. Without decimals the padding gives "000".
    const QString decimals = m.captured(2).leftJustified(3, u'0');
    return m.captured(1).toLongLong() * 1000 + decimals.toLongLong();
}

QVector<PropertyFact> propertyFacts(const declaration::Declaration &d)
{
    const QString taxpayer = taxCodeForm(declaration::keyedValue(d, u"contribuente.codice_fiscale"));
    const QVector<declaration::KeyedProperty> coOwners = declaration::keyedCoOwners(d);
    QVector<PropertyFact> facts;
    for (const declaration::KeyedProperty &p : declaration::keyedProperties(d)) {
        const PropertyIdentity identity = propertyIdentity(cadastralDataOf(p));
        if (identity.isNull())
            continue;
        PropertyFact own;
        own.model = p.model;
        own.block = p.block;
        own.property = identity;
        own.taxpayer = taxpayer;
        // The taxpayer's own row carries the same code as holder and as taxpayer, with coOwner
        // left at 0. The register checks recognise a holder's own declaration by exactly this.
        own.holder = taxpayer;
        own.share = shareOf(p.value(QStringLiteral("immobile.percentuale_possesso")));
        own.months = monthsOf(p.value(QStringLiteral("immobile.mesi_possesso")));
        own.exemptMonths = monthsOf(p.value(QStringLiteral("immobile.mesi_esclusione")));
        own.reducedMonths = monthsOf(p.value(QStringLiteral("immobile.mesi_riduzione")));
        own.ownedAtYearEnd = p.value(QStringLiteral("immobile.posseduto")).trimmed();
        own.title = p.value(QStringLiteral("immobile.titolo")).trimmed();
        own.mainResidence = p.value(QStringLiteral("immobile.abitazione_principale")).trimmed();
        facts.append(own);

        // Normalised on both sides, so a property numbered "01" finds a co-owner filed under "1".
        // A property without an order number stops here; otherwise it would take in every co-owner
        // whose number is blank too.
        const QString order = identityComponent(p.value(QStringLiteral("immobile.numero_ordine")));
        if (order.isEmpty())
            continue;
        // All the co-owners are gone through for each property, so one block of the front gives a
        // row under every property that bears its order number.
        for (const declaration::KeyedProperty &c : coOwners) {
            if (identityComponent(c.value(QStringLiteral("contitolare.numero_ordine"))) != order)
                continue;
            // The exempt and reduced months and the title stay unset in a co-owner's row, so it
            // never counts as a sale or a purchase.
            PropertyFact part;
            part.model = p.model;
            part.block = p.block;
            part.coOwner = c.block;
            part.property = identity;
            part.taxpayer = taxpayer;
            part.holder = taxCodeForm(c.value(QStringLiteral("contitolare.codice_fiscale")));
            part.share = shareOf(c.value(QStringLiteral("contitolare.percentuale_possesso")));
            part.months = monthsOf(c.value(QStringLiteral("contitolare.mesi_possesso")));
            part.ownedAtYearEnd = c.value(QStringLiteral("contitolare.posseduto")).trimmed();
            part.mainResidence = c.value(QStringLiteral("contitolare.abitazione_principale")).trimmed();
            facts.append(part);
        }
    }
    return facts;
}

void writePropertyFacts(Sql &sql, qint64 declarationId, qint64 revisionId, const QVector<PropertyFact> &facts)
{
    // Deleting by declaration, not by revision, also clears the rows of earlier revisions. With no
    // facts to insert, the declaration ends up with no rows at all.
    sql.runPrepared(QStringLiteral("DELETE FROM possessi WHERE dichiarazione = ?"), {declarationId}).finish();
    for (const PropertyFact &f : facts)
        sql.runPrepared(QStringLiteral(
                            "INSERT INTO possessi (dichiarazione, revisione, modello, quadro, contitolare, "
                            "immobile, identita, contribuente, codice_fiscale, quota, mesi, mesi_esclusione, "
                            "mesi_riduzione, posseduto, titolo, abitazione_principale) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {declarationId, revisionId, f.model, f.block, f.coOwner, text(f.property.key),
                         text(kindName(f.property.kind)), text(f.taxpayer), text(f.holder), nullable(f.share),
                         nullable(f.months), nullable(f.exemptMonths), nullable(f.reducedMonths),
                         text(f.ownedAtYearEnd), text(f.title), text(f.mainResidence)})
            .finish();
}

void buildPropertyFacts(Sql &sql, const std::function<void(int, int)> &progress)
{
    const int total = sql.value(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni WHERE ultima IS NOT NULL")).toInt();
    int done = 0;
    if (progress)
        progress(done, total);
    // Each page starts after the last id of the one before, so ids must be above 0 for the first
    // page to find them.
    qint64 after = 0;
    for (;;) {
        // A page at a time, read whole before anything is written: the files of a season do
        // not fit in memory at once, and a connection runs one statement at a time.
        struct Latest {
            qint64 declaration, revision;
            QByteArray content;
        };
        QVector<Latest> page;
        {
            // The inner block ends the query's life before the first write on the same connection.
            QSqlQuery q =
                sql.run(QStringLiteral("SELECT d.id, r.id, r.contenuto FROM dichiarazioni d "
                                       "JOIN revisioni r ON r.id = d.ultima WHERE d.id > ? ORDER BY d.id LIMIT ?"),
                        {after, kBuildBatch});
            while (q.next())
                page.append({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().toUtf8()});
            // next() returns false on an error as it does at the end. Without this test a failed
            // read would pass for a short or empty page, and declarations would be left out
            // unnoticed.
            if (q.lastError().isValid())
                sql.fail(q.lastError());
        }
        if (page.isEmpty())
            break;
        for (const Latest &l : std::as_const(page)) {
            declaration::Declaration d;
            try {
                d = declaration::fromJson(l.content);
            } catch (const declaration::DeclarationError &) {
                // A revision that cannot be read is refused when it is opened, saying so; here
                // it states nothing, so that the archive stays open to every other declaration.
                continue;
            }
            writePropertyFacts(sql, l.declaration, l.revision, propertyFacts(d));
        }
        // Moves on by the last id read, whether or not its file could be parsed, so the loop
        // always advances. With 1200 declarations the pages hold 500, 500 and 200, and a fourth,
        // empty one ends it.
        after = page.constLast().declaration;
        // Skipped files are counted too, so an unreadable one does not hold the progress short of
        // the total.
        done += int(page.size());
        if (progress)
            progress(done, total);
    }
}

} // namespace archive
