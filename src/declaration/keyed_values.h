#pragma once
// A declaration's fields read by what they mean (the keys of pages/field_keys.h, given to the
// fields in the page definitions) instead of by element name: what leaves the program as data —
// the archive's columns, the CSV for the tax system, a proposed file name — is read here.

#include "declaration/declaration.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace declaration {

// The value of a key read once in the declaration ("contribuente.codice_fiscale"): the text
// typed or the item picked, a value of several boxes their texts joined as the key says; empty
// when nothing was typed. A key the program does not have, or a property's, throws
// std::invalid_argument.
QString keyedValue(const Declaration &d, QStringView key);

// One property block of a back sheet, by key. Only keys with a value are present.
struct KeyedProperty {
    int model = 0; // 1-based, the back sheet's place among the models
    int block = 0; // 1-based, top to bottom on its sheet
    QHash<QString, QString> values;
    QString value(const QString &key) const { return values.value(key); }
};

// Every property block of every back sheet that holds a value under some key, model by model,
// block by block: the properties the declaration declares.
QVector<KeyedProperty> keyedProperties(const Declaration &d);

// Every co-owner block of the front that holds a value under some key (model 1, block 1 the
// topmost), read as a property block is: the co-owners the declaration lists, each with the
// order number of the property it holds a part of.
QVector<KeyedProperty> keyedCoOwners(const Declaration &d);

// "ROSSI MARIO": the taxpayer's surname and name as typed, blanks tidied; empty when neither is.
QString taxpayerName(const Declaration &d);

} // namespace declaration
