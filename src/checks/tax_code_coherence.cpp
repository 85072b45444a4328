#include "checks/tax_code_coherence.h"

#include "checks/tax_code.h"

#include <QStringList>

namespace checks {

namespace {

constexpr QStringView vowels = u"AEIOU";

struct Letters {
    QString consonants;
    QString vowels;
};

// The Latin letters that Unicode does not split into a plain letter and an accent, as the
// letters they are written on: a stroke, a bar or a dot in the middle is part of the letter's
// drawing, and a ligature stands for the letters it joins. Thorn, on no Latin letter, is TH as
// the names that hold it are spelt elsewhere; kra counts as the K it looks like.
QString spelledOut(QChar c)
{
    switch (c.unicode()) {
    case u'Æ':
    case u'æ':
        return QStringLiteral("AE");
    case u'Ð':
    case u'ð':
    case u'Đ':
    case u'đ':
        return QStringLiteral("D");
    case u'Ø':
    case u'ø':
        return QStringLiteral("O");
    case u'Þ':
    case u'þ':
        return QStringLiteral("TH");
    case u'ß':
        return QStringLiteral("SS");
    case u'Ħ':
    case u'ħ':
        return QStringLiteral("H");
    case u'ı':
        return QStringLiteral("I");
    case u'Ĳ':
    case u'ĳ':
        return QStringLiteral("IJ");
    case u'ĸ':
        return QStringLiteral("K");
    case u'Ŀ':
    case u'ŀ':
    case u'Ł':
    case u'ł':
        return QStringLiteral("L");
    case u'ŉ':
    case u'Ŋ':
    case u'ŋ':
        return QStringLiteral("N");
    case u'Œ':
    case u'œ':
        return QStringLiteral("OE");
    case u'ſ':
        return QStringLiteral("S");
    case u'Ŧ':
    case u'ŧ':
        return QStringLiteral("T");
    default:
        return QString(c);
    }
}

// The plain letters A-Z of a name: accents are split off their letter and dropped with every
// other sign.
Letters lettersOf(const QString &text)
{
    Letters letters;
    QString plain;
    for (const QChar c : text)
        plain += spelledOut(c);
    const QString decomposed = plain.normalized(QString::NormalizationForm_D).toUpper();
    for (const QChar c : decomposed) {
        if (c < u'A' || c > u'Z')
            continue;
        if (vowels.contains(c))
            letters.vowels += c;
        else
            letters.consonants += c;
    }
    return letters;
}

bool hasLetters(const Letters &letters)
{
    return !letters.consonants.isEmpty() || !letters.vowels.isEmpty();
}

// The padding guarantees three characters: "Fo" gives F, O, then X. No letters at all give "XXX",
// so callers must rule that case out first.
QString threeLetters(const Letters &letters)
{
    return (letters.consonants + letters.vowels + QStringLiteral("XXX")).left(3);
}

Problem compareLetters(const QString &code, qsizetype at, const QString &typed, const QString &given,
                       const QString &what)
{
    if (!isValidPersonalCode(code) || !hasLetters(lettersOf(typed)))
        return std::nullopt;
    const QString inCode = normalisedTaxCode(code).mid(at, 3);
    if (given == inCode)
        return std::nullopt;
    return QStringLiteral("%1 non corrisponde al codice fiscale (%2, nel codice %3)").arg(what, given, inCode);
}

} // namespace

QString surnameLetters(const QString &surname)
{
    return threeLetters(lettersOf(surname));
}

QString nameLetters(const QString &name)
{
    const Letters letters = lettersOf(name);
    // "Gianfranco" has the consonants G N F R N C and gives GFR; "Marco" has just three and takes
    // the common rule, MRC.
    if (letters.consonants.size() >= 4)
        return QString(letters.consonants[0]) + letters.consonants[2] + letters.consonants[3];
    return threeLetters(letters);
}

Problem checkSurnameAgainstTaxCode(const QString &code, const QString &surname)
{
    return compareLetters(code, 0, surname, surnameLetters(surname), QStringLiteral("il cognome"));
}

Problem checkNameAgainstTaxCode(const QString &code, const QString &name)
{
    return compareLetters(code, 3, name, nameLetters(name), QStringLiteral("il nome"));
}

Problem checkBirthDateAgainstTaxCode(const QString &code, const QString &day, const QString &month, const QString &year)
{
    const auto birth = birthInPersonalCode(code);
    if (!birth)
        return std::nullopt;
    QStringList differing;
    if (const auto d = digitsValue(day.trimmed()); d && *d != birth->day)
        differing << QStringLiteral("giorno");
    if (const auto m = digitsValue(month.trimmed()); m && *m != birth->month)
        differing << QStringLiteral("mese");
    // The code keeps only the year's last two digits, whichever way the year was typed.
    if (const auto y = digitsValue(year.trimmed()); y && *y % 100 != birth->yearDigits)
        differing << QStringLiteral("anno");
    if (differing.isEmpty())
        return std::nullopt;
    return QStringLiteral("la data di nascita non corrisponde al codice fiscale (%1)")
        .arg(differing.join(QStringLiteral(", ")));
}

Problem checkSexAgainstTaxCode(const QString &code, const QString &sex)
{
    const auto birth = birthInPersonalCode(code);
    const QString typed = sex.trimmed().toUpper();
    // Any entry other than M or F, in either case, is left uncompared.
    if (!birth || (typed != u"M" && typed != u"F"))
        return std::nullopt;
    const QString inCode = birth->woman ? QStringLiteral("F") : QStringLiteral("M");
    if (typed == inCode)
        return std::nullopt;
    return QStringLiteral("il sesso non corrisponde al codice fiscale (nel codice %1)").arg(inCode);
}

} // namespace checks
