#pragma once
// How the archive knows a declared property again in another declaration: by its cadastral data,
// normalised, so that "014", "14" and " 14 " are one sheet and "a" and "A" one section. A
// building is known by section, sheet, parcel and sub-unit ("14/120/3"), farmland and building
// land by sheet and parcel alone (they have no sub-units); a building not yet in the land
// register by the number and year of its registration request (boxes 9 and 10); with neither, by
// its address, which is a weak identity: two ways of writing one street are two properties, one
// street written alike for two flats is one. Pure functions.

#include "declaration/keyed_values.h"

#include <QString>

namespace archive {

// What a property block says of where the property is, as typed.
struct CadastralData {
    QString characteristics; // box 1: 1 farmland, 2 building land, 3 and 4 buildings
    QString section, sheet, parcel, subUnit;
    QString requestNumber, requestYear; // boxes 9 and 10
    QString address;
};

struct PropertyIdentity {
    enum class Kind {
        None,      // nothing to know it by
        Cadastral, // "14/120/3", "14/120", "sez. A 14/120/3"
        Request,   // "accatastamento 1234/2003"
        Address,   // "VIA ROMA 1": weak
    };
    Kind kind = Kind::None;
    // The identity as stored, compared and shown; the texts of different kinds never meet.
    QString key;

    bool weak() const { return kind == Kind::Address; }
    bool isNull() const { return kind == Kind::None; }
    bool operator==(const PropertyIdentity &) const = default;
};

// A cadastral reference or an order number as compared: folded, only its letters and digits,
// the zeros before a number dropped ("014" and "14" are one sheet, "01" and "1" one order).
QString identityComponent(const QString &text);

// The identity of the property `data` describes.
PropertyIdentity propertyIdentity(const CadastralData &data);

// The cadastral data of a property block, read through its keys.
CadastralData cadastralDataOf(const declaration::KeyedProperty &property);

// The name of a kind as the archive stores it: "catasto", "accatastamento", "indirizzo", "".
QString kindName(PropertyIdentity::Kind kind);
// The kind of that name; None for any other.
PropertyIdentity::Kind identityKindOf(const QString &name);

} // namespace archive
