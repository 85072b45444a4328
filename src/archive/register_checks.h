#pragma once
// The checks across declarations: what one declaration states of its properties set against what
// every other declaration in the archive states of the same properties (the register of
// property_facts.h). Like the checks of one declaration they warn and never block. Errors are
// facts that cannot all be true; leads are what the office should look for (a sale whose buyer
// has not declared yet). Pure functions over the facts; the archive reads the facts.

#include "archive/property_facts.h"
#include "archive/search_text.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace archive {

// A fact as another declaration in the archive states it.
struct StatedFact {
    Protocol protocol;
    PropertyFact fact;
};

struct RegisterProblem {
    enum class Kind {
        SharesOverWhole,           // the shares held at 31 December add up to more than 100%
        MonthsOverYear,            // share × months over all holders above 100% × 12
        CoOwnerDiffers,            // a co-owner's part, as listed, not as the co-owner declares it
        SameTaxpayerTwice,         // the taxpayer declares the property in another declaration too
        CessionWithoutAcquisition, // a lead: nobody declares having bought it
        AcquisitionWithoutCession, // a lead: nobody declares having sold it, nor held it before
    };
    Kind kind;
    QString property;            // the property's identity
    QVector<Protocol> protocols; // the other declarations involved, in order
    QStringList taxCodes;        // their taxpayers, in the same order, each once
    QString text;                // in Italian, starting in lower case or with the property

    bool isLead() const { return kind == Kind::CessionWithoutAcquisition || kind == Kind::AcquisitionWithoutCession; }
    bool operator==(const RegisterProblem &) const = default;
};

// The name of a kind, as exported and filtered by: "quote", "mesi", "contitolare", "doppia",
// "cessione", "acquisto".
QString kindName(RegisterProblem::Kind kind);

// What `mine` (the facts of one declaration) meets in `others` (the facts of the other
// declarations stating the same properties): errors first, then leads, property by property in
// the order `mine` declares them.
QVector<RegisterProblem> checkAgainstRegister(const QVector<PropertyFact> &mine, const QVector<StatedFact> &others);

} // namespace archive
