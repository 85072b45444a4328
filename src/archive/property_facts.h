#pragma once
// What a declaration states about each property it declares, holder by holder: the taxpayer on
// the property's own block of the back, and each co-owner the front lists for it (linked by the
// property's order number). The archive keeps these facts of the latest revision of every
// declaration (table possessi), written in the same transaction as the revision that states
// them, so that declarations can be set against each other without reading their files.

#include "archive/property_identity.h"
#include "declaration/declaration.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace archive {

class Sql;

// A share of possession in thousandths of a percentage point: 100% is 100000, "33,3" 33300, so
// that shares add up exactly.
inline constexpr qint64 kWholeShare = 100000;

struct PropertyFact {
    int model = 0, block = 0; // the property's block on the back sheets, 1-based
    int coOwner = 0;          // 0 for the taxpayer, else the co-owner's block on the front
    PropertyIdentity property;
    QString taxpayer;            // the declaration's taxpayer, by tax code
    QString holder;              // who holds this part: the taxpayer, or the co-owner, by tax code
    std::optional<qint64> share; // nothing when not given, or not a number
    std::optional<int> months, exemptMonths, reducedMonths;
    QString ownedAtYearEnd; // "SI", "NO" or ""
    QString title;          // "acquisto", "cessione" or ""
    QString mainResidence;  // "SI", "NO" or ""
    bool operator==(const PropertyFact &) const = default;
};

// The facts of `d`, property by property in the order of the blocks, each property's taxpayer
// first and then its co-owners in the order of the front. A property block whose identity is
// null (nothing says where it is) states nothing the archive can set against another.
QVector<PropertyFact> propertyFacts(const declaration::Declaration &d);

// A tax code as compared: folded, its blanks dropped.
QString taxCodeForm(const QString &text);
// A share as typed ("50", "50,5", "33.333"), in thousandths of a point; nothing for anything else.
std::optional<qint64> shareOf(const QString &typed);

// Replaces what the archive keeps of the declaration `declarationId` with the facts of its
// revision `revisionId`, within the caller's transaction.
void writePropertyFacts(Sql &sql, qint64 declarationId, qint64 revisionId, const QVector<PropertyFact> &facts);

// Writes the facts of the latest revision of every declaration, within the caller's transaction
// (the schema upgrade that brings the table); `progress` hears how many of `total` are done.
void buildPropertyFacts(Sql &sql, const std::function<void(int done, int total)> &progress = {});

} // namespace archive
