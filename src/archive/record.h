#pragma once
// A declaration as the archive stores it: its file text whole, and beside it, read through the
// fields' keys, the columns it is found and exported by — the taxpayer's and declarant's values
// once, each declared property's values on a row of its own — and the words the search looks up.
// Values leave in their data form: amounts and shares with a decimal point ("1234.50").

#include "declaration/declaration.h"
#include "pages/field_keys.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace archive {

// The column that holds a key's value: "contribuente.codice_fiscale" is contribuente_codice_fiscale.
QString columnOf(const pages::FieldKey &key);
// The keys read once in a declaration, and those of a property, in the order of their columns.
QVector<const pages::FieldKey *> declarationKeys();
QVector<const pages::FieldKey *> propertyKeys();

// A value as it leaves the program: an amount "1.234,50" as "1234.50", a share "50,5" as "50.5",
// digit for digit; a count "06" as "6"; a date "1/1/80" in full, "01/01/1980", its year of two
// digits read as the checks read it on `today`; any other text, or one that does not read as
// its form says, as typed.
QString dataForm(const pages::FieldKey &key, const QString &typed, const QDate &today = QDate::currentDate());

// A value as a field of the CSV (RFC 4180, ';' between fields): quoted, its quotes doubled, when
// it holds a quote, a ';' or a line break.
QString csvField(const QString &value);

struct Record {
    QByteArray json;               // the declaration file's text, without blanks
    QStringList declarationValues; // one per declarationKeys()
    QString declarationCsv;        // the same as fields of a CSV row, joined by ';'
    struct Property {
        int model = 0, block = 0;
        QStringList values;    // one per propertyKeys()
        QString csv;           // the same as fields of a CSV row
        QString sheet, parcel; // cadastral forms, for the search
    };
    QVector<Property> properties;
    // Tax code, surname, name and every property's address, as search words.
    QStringList words;
};

// `today`: the day the record is made, for the dates of two-digit years.
Record recordOf(const declaration::Declaration &d, const QDate &today = QDate::currentDate());

} // namespace archive
