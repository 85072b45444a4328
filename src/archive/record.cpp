/*
 * Turns a declaration into the Record the archive stores: its JSON text, the values by key, the
 * same values as CSV fields, and the search words. The key lists set the order of the values and
 * of the CSV fields, and schema.cpp makes its columns from the same lists, so position links a
 * value to its column. Values pass through dataForm() first and csvField() after, which keeps the
 * columns and the CSV in agreement.
 */
#include "archive/record.h"

#include "archive/search_text.h"
#include "declaration/keyed_values.h"

#include <QRegularExpression>

namespace archive {

namespace {

// The pointers lead into the list fieldKeys() gives, and the functions below keep them in statics:
// that list must stay in place as long as the program runs.
QVector<const pages::FieldKey *> keysOf(pages::KeyScope scope)
{
    QVector<const pages::FieldKey *> keys;
    for (const pages::FieldKey &key : pages::fieldKeys())
        if (key.scope == scope)
            keys.append(&key);
    return keys;
}

} // namespace

QString columnOf(const pages::FieldKey &key)
{
    return QString(key.name).replace(u'.', u'_');
}

QVector<const pages::FieldKey *> declarationKeys()
{
    static const QVector<const pages::FieldKey *> keys = keysOf(pages::KeyScope::Declaration);
    return keys;
}

QVector<const pages::FieldKey *> propertyKeys()
{
    static const QVector<const pages::FieldKey *> keys = keysOf(pages::KeyScope::Property);
    return keys;
}

QString dataForm(const pages::FieldKey &key, const QString &typed)
{
    // An amount groups its thousands with points, or not at all; a share has no grouping.
    static const QRegularExpression amount(QStringLiteral("^(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,\\d+)?$"));
    // A group after a point has exactly three digits: "1.234,50" and "1234,50" match, while
    // "12.34" does not and is left alone.
    static const QRegularExpression decimal(QStringLiteral("^\\d+(?:,\\d+)?$"));
    const QString text = typed.trimmed();
    switch (key.form) {
    case pages::KeyForm::Amount:
        // The points go before the comma becomes one: "1.234,50" turns into "1234,50", then
        // "1234.50". The other way round, the decimal point would be removed too and leave
        // "123450".
        if (amount.match(text).hasMatch())
            return QString(text).remove(u'.').replace(u',', u'.');
        break;
    case pages::KeyForm::Decimal:
        if (decimal.match(text).hasMatch())
            return QString(text).replace(u',', u'.');
        break;
    case pages::KeyForm::Text:
        break;
    }
    // What does not match its form is not an error here: it is kept, less the blanks around it.
    return text;
}

// The value a"b becomes "a""b"; an empty value stays empty, without quotes.
QString csvField(const QString &value)
{
    for (const QChar c : value)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return value;
}

namespace {

// Empty values keep their place: an empty one followed by x gives ";x", so the later fields do not
// shift.
QString csvFields(const QStringList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &v : values)
        fields << csvField(v);
    return fields.join(u';');
}

} // namespace

Record recordOf(const declaration::Declaration &d)
{
    Record r;
    declaration::Declaration stored = d;
    stored.origin = {}; // only a recovery copy says where it came from
    r.json = declaration::toJson(stored, declaration::JsonLayout::Compact);
    for (const pages::FieldKey *key : declarationKeys())
        r.declarationValues.append(dataForm(*key, declaration::keyedValue(d, key->name)));
    r.declarationCsv = csvFields(r.declarationValues);
    // These three names must stay in the key table, because the loops below read their name
    // without a test.
    const pages::FieldKey *sheet = pages::findFieldKey(u"immobile.foglio");
    const pages::FieldKey *parcel = pages::findFieldKey(u"immobile.particella");
    const pages::FieldKey *address = pages::findFieldKey(u"immobile.indirizzo");
    const QVector<declaration::KeyedProperty> properties = declaration::keyedProperties(d);
    for (const declaration::KeyedProperty &p : properties) {
        // Filled by position, in the order Record::Property declares its members; the two empty
        // braces are values and csv, set just below.
        Record::Property row{p.model, p.block, {}, {}, cadastralForm(p.value(sheet->name)), cadastralForm(p.value(parcel->name))};
        for (const pages::FieldKey *key : propertyKeys())
            row.values.append(dataForm(*key, p.value(key->name)));
        row.csv = csvFields(row.values);
        r.properties.append(row);
    }
    // Each word is kept once, in order of first appearance: a surname that is also in a street's
    // name gives one entry. The parole table has no key of its own that would stop a repeat.
    for (const char16_t *key : {u"contribuente.codice_fiscale", u"contribuente.cognome", u"contribuente.nome"})
        for (const QString &word : searchWords(declaration::keyedValue(d, key)))
            if (!r.words.contains(word))
                r.words.append(word);
    for (const declaration::KeyedProperty &p : properties)
        for (const QString &word : searchWords(p.value(address->name)))
            if (!r.words.contains(word))
                r.words.append(word);
    return r;
}

} // namespace archive
