/*
 * Sets one declaration's property facts against those of the other declarations and reports what
 * does not agree. checkAgainstRegister takes each property of the declaration once, gathers the
 * rows about it from both sides as claims, and draws every check from them. The sums of shares and
 * months use one claim for each holder, chosen by oneEach; the other checks look at all the
 * claims. Contradictions are returned as errors, and sales or purchases without a counterpart as
 * leads placed after them. Nothing is read from the database or written to it.
 */
#include "archive/register_checks.h"

#include <algorithm>
#include <map>

namespace archive {

namespace {

// Compared letter for letter with a fact's title, which propertyFacts trims but does not fold.
const QString kAcquisition = QStringLiteral("acquisto");
const QString kCession = QStringLiteral("cessione");

// "150%", "33,333%": a share of thousandths of a point as the office writes it.
QString percent(qint64 share)
{
    QString text = QString::number(share / 1000);
    if (const qint64 decimals = share % 1000; decimals != 0) {
        // The three places keep the zeros that count: 50050 leaves 50 here, written "050" and cut
        // to "05", which gives "50,05%". The remainder is not zero, so the loop below stops at a
        // digit.
        QString digits = QStringLiteral("%1").arg(decimals, 3, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u',' + digits;
    }
    return text + u'%';
}

// A fact of this declaration (no protocol) or of another.
struct Claim {
    // Points into the vectors given to checkAgainstRegister, so a claim must not outlive that
    // call.
    const PropertyFact *fact;
    const Protocol *protocol; // nullptr: this declaration
};

bool ownClaim(const PropertyFact &f)
{
    // True for a taxpayer's row in the taxpayer's own declaration. The holder must have a code, or
    // two declarations without one would pass for the same person's.
    return f.coOwner == 0 && !f.holder.isEmpty() && f.holder == f.taxpayer;
}

// Held at 31 December unless the declaration says it was not, or sold it without saying.
bool heldAtYearEnd(const PropertyFact &f)
{
    if (f.ownedAtYearEnd == u"NO")
        return false;
    // A stated "SI" wins over a cession: the holder still counts. Only a blank answer together
    // with a cession means not held; a blank with any other title means held.
    return !(f.ownedAtYearEnd.isEmpty() && f.title == kCession);
}

// The other declarations among `claims`, each once in protocol order, and their taxpayers.
void name(RegisterProblem &p, const QVector<Claim> &claims)
{
    // The map sorts by protocol and keeps one entry for each, even when several claims come from
    // the same declaration.
    std::map<Protocol, QString> involved;
    for (const Claim &c : claims)
        if (c.protocol)
            involved.emplace(*c.protocol, c.fact->taxpayer);
    for (const auto &[protocol, taxpayer] : involved) {
        p.protocols.append(protocol);
        // A taxpayer with two declarations is listed once and one without a code not at all, so
        // taxCodes and protocols can differ in length and must not be paired by position.
        if (!taxpayer.isEmpty() && !p.taxCodes.contains(taxpayer))
            p.taxCodes.append(taxpayer);
    }
}

// "2004/000003 (RSSMRA80A01H501U), 2004/000007": the other declarations of a problem.
QString named(const QVector<Claim> &claims)
{
    // Claims of this declaration have no protocol and drop out; if there are no others the result
    // is empty, and the callers then leave out " con ".
    std::map<Protocol, QString> involved;
    for (const Claim &c : claims)
        if (c.protocol)
            involved.emplace(*c.protocol, c.fact->taxpayer);
    QStringList each;
    for (const auto &[protocol, taxpayer] : involved)
        each << (taxpayer.isEmpty() ? protocol.toString()
                                    : QStringLiteral("%1 (%2)").arg(protocol.toString(), taxpayer));
    return each.join(QStringLiteral(", "));
}

// One claim for each holder: the holder's own declaration before a listing by someone else, this
// declaration before the others. Holders without a tax code count each on their own.
QVector<Claim> oneEach(const QVector<Claim> &claims)
{
    QVector<Claim> chosen;
    for (const Claim &c : claims) {
        // Without a code nothing shows that two holders are the same person, so neither may
        // replace the other.
        if (c.fact->holder.isEmpty()) {
            chosen.append(c);
            continue;
        }
        auto it = std::find_if(chosen.begin(), chosen.end(),
                               [&c](const Claim &k) { return k.fact->holder == c.fact->holder; });
        // The first claim met stays, unless it is a listing by someone else and the holder's own
        // declaration turns up. If this declaration lists a co-owner at 50% and the co-owner
        // declares 40%, the sum takes 40%. An own claim is never replaced, so the order of the
        // input decides between two of them.
        if (it == chosen.end())
            chosen.append(c);
        else if (!ownClaim(*it->fact) && ownClaim(*c.fact))
            *it = c;
    }
    return chosen;
}

// What differs between a co-owner's part as `listed` and as `own` declares it, as two lists.
std::pair<QStringList, QStringList> differences(const PropertyFact &listed, const PropertyFact &own)
{
    QStringList said, stated;
    // Only what both sides state is compared: a blank on either side is no difference. The two
    // lists grow together, so when one is empty the other is too.
    if (listed.share && own.share && *listed.share != *own.share) {
        said << QStringLiteral("quota %1").arg(percent(*listed.share));
        stated << QStringLiteral("quota %1").arg(percent(*own.share));
    }
    if (listed.months && own.months && *listed.months != *own.months) {
        said << QStringLiteral("mesi %1").arg(*listed.months);
        stated << QStringLiteral("mesi %1").arg(*own.months);
    }
    if (!listed.mainResidence.isEmpty() && !own.mainResidence.isEmpty() && listed.mainResidence != own.mainResidence) {
        said << QStringLiteral("abitazione principale %1").arg(listed.mainResidence);
        stated << QStringLiteral("abitazione principale %1").arg(own.mainResidence);
    }
    return {said, stated};
}

} // namespace

QString kindName(RegisterProblem::Kind kind)
{
    switch (kind) {
    case RegisterProblem::Kind::SharesOverWhole:
        return QStringLiteral("quote");
    case RegisterProblem::Kind::MonthsOverYear:
        return QStringLiteral("mesi");
    case RegisterProblem::Kind::CoOwnerDiffers:
        return QStringLiteral("contitolare");
    case RegisterProblem::Kind::SameTaxpayerTwice:
        return QStringLiteral("doppia");
    case RegisterProblem::Kind::CessionWithoutAcquisition:
        return QStringLiteral("cessione");
    case RegisterProblem::Kind::AcquisitionWithoutCession:
        return QStringLiteral("acquisto");
    }
    return QString();
}

// `others` must not hold the rows of the declaration being checked, for instance its stored
// revision: it would then be reported as declared twice by its own taxpayer.
QVector<RegisterProblem> checkAgainstRegister(const QVector<PropertyFact> &mine, const QVector<StatedFact> &others)
{
    QVector<RegisterProblem> errors, leads;
    QStringList seen;
    for (const PropertyFact &first : mine) {
        const QString &property = first.property.key;
        // A property has a row for each holder, and may fill several blocks; it is checked at the
        // first and skipped afterwards.
        if (seen.contains(property))
            continue;
        seen << property;
        QVector<Claim> here, there;
        for (const PropertyFact &f : mine)
            if (f.property.key == property)
                here.append({&f, nullptr});
        // The key is enough without the kind, since the texts of different kinds never coincide.
        for (const StatedFact &s : others)
            if (s.fact.property.key == property)
                there.append({&s.fact, &s.protocol});

        // The holders' parts, each holder once.
        const QVector<Claim> holders = oneEach(here + there);
        // overYear adds share times months: 50% for 12 months is 50000 * 12 = 600000, and a
        // property wholly held all year gives 1200000.
        qint64 atYearEnd = 0, overYear = 0;
        QVector<Claim> holdingAtYearEnd, holdingMonths;
        for (const Claim &c : holders) {
            // A holder whose share is not known enters neither sum, so a total can only fall short
            // for it, not raise a false excess.
            if (!c.fact->share)
                continue;
            if (heldAtYearEnd(*c.fact)) {
                atYearEnd += *c.fact->share;
                holdingAtYearEnd.append(c);
            }
            // Independent of the year's end: someone who sold in June is left out of the first sum
            // but counts here for the months held.
            if (c.fact->months) {
                overYear += *c.fact->share * *c.fact->months;
                holdingMonths.append(c);
            }
        }
        // Exactly 100% is accepted. Three shares typed "33,333" make 99999 and pass; 60% and 50%
        // make 110000 and are reported as "110%".
        if (atYearEnd > kWholeShare) {
            RegisterProblem p{RegisterProblem::Kind::SharesOverWhole, property, {}, {}, {}};
            name(p, holdingAtYearEnd);
            const QString with = named(holdingAtYearEnd);
            p.text =
                QStringLiteral("%1: le quote possedute al 31 dicembre sommano al %2%3")
                    .arg(property, percent(atYearEnd), with.isEmpty() ? QString() : QStringLiteral(" con ") + with);
            errors.append(p);
        } else if (overYear > kWholeShare * 12) {
            // Shares over the whole at the year's end are over it in its months too: said once.
            RegisterProblem p{RegisterProblem::Kind::MonthsOverYear, property, {}, {}, {}};
            name(p, holdingMonths);
            const QString with = named(holdingMonths);
            // The months held at the whole share, in tenths: "19" for 100% × 12 and 100% × 7.
            const qint64 tenths = overYear * 10 / kWholeShare;
            // Tenths are cut, not rounded: 50% for 12 months and 75% for 9 make 1275000, so 127
            // tenths, written "12,7". A zero tenth is left out.
            const QString months =
                QString::number(tenths / 10) + (tenths % 10 ? u',' + QString::number(tenths % 10) : QString());
            p.text =
                QStringLiteral("%1: i mesi di possesso per le quote sommano a %2 mesi al 100%, oltre i 12 dell'anno%3")
                    .arg(property, months, with.isEmpty() ? QString() : QStringLiteral(" con ") + with);
            errors.append(p);
        }

        // A co-owner this declaration lists, against the co-owner's own declaration; this
        // declaration's own part, against another that lists the taxpayer as a co-owner.
        for (const Claim &h : here) {
            // Every row of this declaration meets every row of the others, so two declarations
            // that disagree with a listing give two problems.
            for (const Claim &t : there) {
                const PropertyFact &a = *h.fact, &b = *t.fact;
                QString text;
                // A code is required of the listed co-owner, since the match with the other
                // declaration rests on it alone.
                if (a.coOwner > 0 && !a.holder.isEmpty() && ownClaim(b) && b.holder == a.holder) {
                    const auto [said, stated] = differences(a, b);
                    if (said.isEmpty())
                        continue;
                    text =
                        QStringLiteral("%1: questa dichiarazione indica per il contitolare %2 %3; la sua dichiarazione "
                                       "%4 indica %5")
                            .arg(property, a.holder, said.join(QStringLiteral(", ")), t.protocol->toString(),
                                 stated.join(QStringLiteral(", ")));
                } else if (ownClaim(a) && b.coOwner > 0 && b.holder == a.holder) {
                    // The arguments change places because here the other declaration does the
                    // listing: `said` is always what the listing says, `stated` what the holder
                    // declares.
                    const auto [said, stated] = differences(b, a);
                    if (said.isEmpty())
                        continue;
                    text = QStringLiteral("%1: la dichiarazione %2 di %3 indica per il contitolare %4 %5; questa "
                                          "dichiarazione indica %6")
                               .arg(property, t.protocol->toString(), b.taxpayer, a.holder,
                                    said.join(QStringLiteral(", ")), stated.join(QStringLiteral(", ")));
                } else {
                    // Two listings of the same person are not compared with each other, and two
                    // own declarations are left to the check for a repeated taxpayer.
                    continue;
                }
                RegisterProblem p{RegisterProblem::Kind::CoOwnerDiffers, property, {}, {}, text};
                name(p, {t});
                errors.append(p);
            }
        }

        // The taxpayer declaring it again.
        QVector<Claim> again;
        // One row's taxpayer serves for all, since the rows of one declaration carry the same
        // code. Without a code there is nobody to look for.
        if (!first.taxpayer.isEmpty())
            for (const Claim &t : there)
                if (ownClaim(*t.fact) && t.fact->taxpayer == first.taxpayer)
                    again.append(t);
        if (!again.isEmpty()) {
            RegisterProblem p{RegisterProblem::Kind::SameTaxpayerTwice, property, {}, {}, {}};
            name(p, again);
            QStringList protocols;
            // Taken from the problem, where each protocol stands once, so two blocks of one
            // declaration still read "nella dichiarazione" in the singular.
            for (const Protocol &pr : std::as_const(p.protocols))
                protocols << pr.toString();
            p.text = QStringLiteral("%1: %2 lo dichiara anche %3 %4")
                         .arg(property, first.taxpayer,
                              protocols.size() == 1 ? QStringLiteral("nella dichiarazione")
                                                    : QStringLiteral("nelle dichiarazioni"),
                              protocols.join(QStringLiteral(", ")));
            errors.append(p);
        }

        // Leads: a sale nobody answers with a purchase; a purchase with no sale and nobody who
        // held it before.
        auto anyThere = [&there](auto &&test) {
            // Looks only at the other declarations: a sale and a purchase of the same property
            // within this one do not answer each other.
            return std::any_of(there.cbegin(), there.cend(), [&test](const Claim &c) { return test(*c.fact); });
        };
        const bool sold =
            std::any_of(here.cbegin(), here.cend(), [](const Claim &c) { return c.fact->title == kCession; });
        const bool bought =
            std::any_of(here.cbegin(), here.cend(), [](const Claim &c) { return c.fact->title == kAcquisition; });
        // A purchase by anyone answers the sale; the buyer's share and code are not looked at.
        if (sold && !anyThere([](const PropertyFact &f) { return f.title == kAcquisition; }))
            leads.append({RegisterProblem::Kind::CessionWithoutAcquisition,
                          property,
                          {},
                          {},
                          QStringLiteral("nessuna dichiarazione di acquisto di %1").arg(property)});
        // Answered by a cession, or by a row under another holder that is not itself a purchase. A
        // row that names this taxpayer as holder does not show a previous owner, so without a
        // cession it leaves the lead standing.
        if (bought && !anyThere([&first](const PropertyFact &f) {
                return f.title == kCession || (f.title != kAcquisition && f.holder != first.taxpayer);
            }))
            leads.append({RegisterProblem::Kind::AcquisitionWithoutCession,
                          property,
                          {},
                          {},
                          QStringLiteral("nessuna dichiarazione di cessione di %1").arg(property)});
    }
    // Errors come before leads for the whole declaration, not property by property; within each
    // group the order is that of the properties in `mine`.
    return errors + leads;
}

} // namespace archive
