#pragma once
// What a field means to whoever reads a declaration as data — the archive's columns, the CSV for
// the municipality's tax system, a proposed file name — given in the page definitions
// (`key=contribuente.codice_fiscale`), so that no code outside them names an element. The keys
// are the two lists below, each with its meaning; a definition naming any other is refused.
//
// A key is read once in the declaration (the taxpayer's, on the front), once in each property
// block of every back sheet, or once in each co-owner block of the front. A property block
// begins at the field keyed immobile.numero_ordine, a co-owner block at the field keyed
// contitolare.codice_fiscale, and runs down to the next one: a field belongs to the nearest
// opening field of its kind at or above its top. A value
// written over several boxes (the two digits of a month count, the day, month and year of a
// birth date) is keyed on each of its boxes, and read as their texts in keyboard order.

#include <QString>
#include <QVector>

namespace pages {

enum class KeyScope {
    Declaration, // once in the declaration
    Property,    // once in each property block
    CoOwner,     // once in each co-owner block of the front
};

// How the value is written where it leaves the program as data.
enum class KeyForm {
    Text,    // as typed
    Amount,  // an amount as typed ("1.234,50"), written with a decimal point ("1234.50")
    Decimal, // a number with a decimal comma ("50,5"), written with a point ("50.5")
    Count,   // a count of months in a tens and a units box ("06"), written as one number ("6")
    Date,    // a date in day, month and year boxes ("1/1/80"), written in full ("01/01/1980")
};

struct FieldKey {
    QString name;
    KeyScope scope = KeyScope::Declaration;
    int boxes = 1;  // how many boxes hold the value, each keyed alike
    QString joiner; // what goes between the texts of two boxes
    KeyForm form = KeyForm::Text;
    QString meaning; // in Italian, as the tax office names the box
};

// Every key that leaves in the archive's columns and the CSV for the tax system, the taxpayer's
// and declarant's first, then a property's in the order of its boxes.
const QVector<FieldKey> &fieldKeys();
// The keys of a co-owner block, in the order of its boxes: read by the archive's register of who
// holds which property, not written to the CSV.
const QVector<FieldKey> &coOwnerKeys();
// The key of that name, of either list, or nullptr.
const FieldKey *findFieldKey(QStringView name);

// The key whose field opens a property block, and the one that opens a co-owner block.
inline constexpr char16_t kBlockKey[] = u"immobile.numero_ordine";
inline constexpr char16_t kCoOwnerBlockKey[] = u"contitolare.codice_fiscale";
// The key that opens a block of `scope` (Property or CoOwner).
QStringView blockKeyOf(KeyScope scope);

} // namespace pages
