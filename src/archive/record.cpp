/*
 * Prepares what the archive stores beside a declaration's file text: column values, CSV rows and
 * search words. recordOf drives it, reading each value through its field key and passing it
 * through dataForm, which rewrites a value only when it matches the key's form. Values carry no
 * name of their own: their place in the list is that of their key in declarationKeys() or
 * propertyKeys(), so whoever writes the columns must follow the same order.
 */
#include "archive/record.h"

#include "archive/search_text.h"
#include "checks/dates.h"
#include "declaration/keyed_values.h"

#include <QRegularExpression>

namespace archive {

namespace {

QVector<const pages::FieldKey *> keysOf(pages::KeyScope scope)
{
    // The list points into the table pages::fieldKeys() gives and is kept in a static by the
    // callers, so that table must stay in place for the life of the program. Its order becomes the
    // order of the columns.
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

namespace {

// "6" for "06", "6" or " 6"; a count that is not digits alone stays as typed.
QString countForm(const QString &text)
{
    // Expects text already trimmed, as dataForm passes it. "00" becomes "0"; "123" does not match
    // and stays.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,2}$"));
    return digits.match(text).hasMatch() ? QString::number(text.toInt()) : text;
}

// "01/01/1980" for "1/1/80": a year of two digits read as the checks read it; a date that does
// not exist stays as typed.
QString dateForm(const QString &text, const QDate &today)
{
    static const QRegularExpression date(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = date.match(text);
    if (!m.hasMatch())
        return text;
    const std::optional<int> year = checks::yearOf(m.captured(3), today);
    // QDate takes year, month, day, the reverse of the typed order. "31/02/2004" matches the
    // pattern but makes an invalid date, so the typed text is returned.
    const QDate day = year ? QDate(*year, m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : text;
}

} // namespace

QString dataForm(const pages::FieldKey &key, const QString &typed, const QDate &today)
{
    // An amount groups its thousands with points, or not at all; a share has no grouping.
    static const QRegularExpression amount(QStringLiteral("^(?:\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,\\d+)?$"));
    static const QRegularExpression decimal(QStringLiteral("^\\d+(?:,\\d+)?$"));
    const QString text = typed.trimmed();
    switch (key.form) {
    case pages::KeyForm::Amount:
        // The points must go before the comma turns into one, or the decimal point would be
        // removed with them: "1.234,50" becomes "1234,50", then "1234.50". "12.34" is no grouping
        // of thousands and stays as typed.
        if (amount.match(text).hasMatch())
            return QString(text).remove(u'.').replace(u',', u'.');
        break;
    case pages::KeyForm::Decimal:
        if (decimal.match(text).hasMatch())
            return QString(text).replace(u',', u'.');
        break;
    case pages::KeyForm::Count:
        return countForm(text);
    case pages::KeyForm::Date:
        return dateForm(text, today);
    case pages::KeyForm::Text:
        break;
    }
    // Also reached by amounts and shares that did not match: they leave as typed, but trimmed.
    return text;
}

QString csvField(const QString &value)
{
    // One special character is enough to quote the whole value: a;b"c becomes "a;b""c". The inner
    // quotes are doubled before the outer ones are added, which must stay single.
    for (const QChar c : value)
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return value;
}

namespace {

QString csvFields(const QStringList &values)
{
    QStringList fields;
    fields.reserve(values.size());
    for (const QString &v : values)
        fields << csvField(v);
    return fields.join(u';');
}

} // namespace

Record recordOf(const declaration::Declaration &d, const QDate &today)
{
    Record r;
    // A copy, because the origin is cleared for the stored text only; the caller's declaration
    // keeps it.
    declaration::Declaration stored = d;
    stored.origin = {}; // only a recovery copy says where it came from
    r.json = declaration::toJson(stored, declaration::JsonLayout::Compact);
    for (const pages::FieldKey *key : declarationKeys())
        r.declarationValues.append(dataForm(*key, declaration::keyedValue(d, key->name), today));
    r.declarationCsv = csvFields(r.declarationValues);
    // These three names must stay in the key table: the pointers are dereferenced below for every
    // property.
    const pages::FieldKey *sheet = pages::findFieldKey(u"immobile.foglio");
    const pages::FieldKey *parcel = pages::findFieldKey(u"immobile.particella");
    const pages::FieldKey *address = pages::findFieldKey(u"immobile.indirizzo");
    const QVector<declaration::KeyedProperty> properties = declaration::keyedProperties(d);
    for (const declaration::KeyedProperty &p : properties) {
        // Sheet and parcel are held twice: here in cadastral form for the search, and in the row's
        // values in data form for the columns.
        Record::Property row{
            p.model, p.block, {}, {}, cadastralForm(p.value(sheet->name)), cadastralForm(p.value(parcel->name))};
        for (const pages::FieldKey *key : propertyKeys())
            row.values.append(dataForm(*key, p.value(key->name), today));
        row.csv = csvFields(row.values);
        r.properties.append(row);
    }
    // The taxpayer's words come first, then those of the addresses; a word found again is not
    // added, so each is stored once for the declaration.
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
