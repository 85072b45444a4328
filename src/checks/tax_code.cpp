#include "checks/tax_code.h"

#include "checks/dates.h"

#include <array>

namespace checks {

namespace {

// The month letters of a person's code, January first.
constexpr QStringView monthLetters = u"ABCDEHLMPRST";
// The letters that stand for 0-9 in the digit places of a namesake's code.
constexpr QStringView namesakeLetters = u"LMNPQRSTUV";
constexpr QStringView vowels = u"AEIOU";

bool isLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a digit place: a digit, or the letter a namesake's code puts in its stead.
std::optional<int> digitPlace(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    // The position is the digit: L is 0, M is 1, V is 9.
    const qsizetype at = namesakeLetters.indexOf(c);
    if (at >= 0)
        return int(at);
    return std::nullopt;
}

// Reads the places `at` and `at + 1`, which must both exist. "8M" gives 81.
std::optional<int> twoDigitPlaces(const QString &code, qsizetype at)
{
    const auto tens = digitPlace(code[at]);
    const auto units = digitPlace(code[at + 1]);
    if (!tens || !units)
        return std::nullopt;
    return *tens * 10 + *units;
}

// The weights of the characters at odd places (1st, 3rd, ...), A to Z; a digit weighs as the
// letter of its rank (0 as A, 1 as B, ...).
constexpr std::array<int, 26> oddWeights = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                            20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// The first fifteen characters must already be known to be A-Z or 0-9; any other would give a rank
// outside the weight table.
QChar personalCheckLetter(const QString &code)
{
    int sum = 0;
    for (qsizetype i = 0; i < 15; ++i) {
        const QChar c = code[i];
        // A namesake's letter counts as the letter it is, not the digit it stands for: L ranks 11,
        // not 0. Swapping a digit for its letter can therefore change the check letter.
        const int rank = isDigit(c) ? c.unicode() - u'0' : c.unicode() - u'A';
        // The 1st place is index 0: odd places sit at even indexes.
        sum += i % 2 == 0 ? oddWeights[std::size_t(rank)] : rank;
    }
    return QChar(u'A' + sum % 26);
}

bool allLetters(const QString &code, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (!isLetter(code[i]))
            return false;
    return true;
}

bool validDay(int day)
{
    // A woman's day is written with 40 added, hence the second range.
    return (day >= 1 && day <= 31) || (day >= 41 && day <= 71);
}

// Each character of its kind, in its place: letters, digits or a namesake's letters.
Problem formProblem(const QString &code)
{
    if (!allLetters(code, 0, 3))
        return QStringLiteral("lettere del cognome non valide");
    if (!allLetters(code, 3, 3))
        return QStringLiteral("lettere del nome non valide");
    if (!twoDigitPlaces(code, 6))
        return QStringLiteral("anno di nascita non valido");
    if (!monthLetters.contains(code[8]))
        return QStringLiteral("mese di nascita non valido");
    const auto day = twoDigitPlaces(code, 9);
    if (!day || !validDay(*day))
        return QStringLiteral("giorno di nascita non valido");
    if (!isLetter(code[11]) || !digitPlace(code[12]) || !twoDigitPlaces(code, 13))
        return QStringLiteral("codice del comune di nascita non valido");
    return std::nullopt;
}

Problem checkLetterProblem(const QString &code)
{
    const QChar expected = personalCheckLetter(code);
    if (code[15] != expected)
        return QStringLiteral("carattere di controllo errato (atteso %1)").arg(expected);
    return std::nullopt;
}

// The three letters of a surname or name are its consonants, then its vowels, then X for each
// letter missing: no consonant comes after a vowel, and no vowel after an X that fills. X is
// also a consonant of its own, so it may stand among the consonants.
std::optional<QString> impossibleLetters(QStringView letters)
{
    bool vowelSeen = false, filling = false;
    for (const QChar c : letters) {
        if (vowels.contains(c)) {
            if (filling)
                return QStringLiteral("una vocale dopo una X di riempimento");
            vowelSeen = true;
        } else if (c == u'X' && vowelSeen) {
            filling = true;
        } else if (vowelSeen) {
            return QStringLiteral("una consonante dopo una vocale");
        }
    }
    return std::nullopt;
}

QString monthName(int month)
{
    static const std::array<const char *, 12> names = {"gennaio",   "febbraio", "marzo",    "aprile",
                                                       "maggio",    "giugno",   "luglio",   "agosto",
                                                       "settembre", "ottobre",  "novembre", "dicembre"};
    return QString::fromLatin1(names[std::size_t(month - 1)]);
}

// A day the calendar has. The code's two year digits are read as a year box of two digits is
// (dates.h): only 29 February depends on the century they fall in.
Problem impossibleDay(const QString &code, const QDate &today)
{
    const int month = int(monthLetters.indexOf(code[8])) + 1;
    int day = *twoDigitPlaces(code, 9);
    if (day > 40)
        day -= 40;
    const int yearDigits = *twoDigitPlaces(code, 6);
    const int year = *yearOf(QStringLiteral("%1").arg(yearDigits, 2, 10, QLatin1Char('0')), today);
    if (QDate(year, month, day).isValid())
        return std::nullopt;
    const QString named = QStringLiteral("%1 %2").arg(day).arg(monthName(month));
    if (month == 2 && day == 29)
        return QStringLiteral("giorno di nascita inesistente (%1 %2, anno non bisestile)").arg(named).arg(year);
    return QStringLiteral("giorno di nascita inesistente (%1)").arg(named);
}

// The place of birth: a municipality's code has a letter from A to M, a foreign state's Z, and
// a number from 001. A namesake's code changes the digits of the number, never the letter.
Problem impossiblePlace(const QString &code)
{
    const QChar letter = code[11];
    const int number = *digitPlace(code[12]) * 100 + *twoDigitPlaces(code, 13);
    const QString place = letter + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
    const QString impossible = QStringLiteral("codice del comune di nascita inesistente (%1: %2)");
    if (letter > u'M' && letter != u'Z')
        return impossible.arg(place, QStringLiteral("la lettera %1 non è in uso").arg(letter));
    if (number == 0)
        return impossible.arg(place, QStringLiteral("il numero 000 non è in uso"));
    return std::nullopt;
}

// What no person's code can say, each character being of its kind.
Problem impossibility(const QString &code, const QDate &today)
{
    if (const auto why = impossibleLetters(QStringView(code).mid(0, 3)))
        return QStringLiteral("lettere del cognome impossibili (%1: %2)").arg(code.mid(0, 3), *why);
    if (const auto why = impossibleLetters(QStringView(code).mid(3, 3)))
        return QStringLiteral("lettere del nome impossibili (%1: %2)").arg(code.mid(3, 3), *why);
    if (Problem day = impossibleDay(code, today))
        return day;
    return impossiblePlace(code);
}

// What is impossible comes before the check letter: a one-character slip that makes the code
// impossible is named where it lies, rather than as a check letter to change.
Problem checkPersonalCode(const QString &code, const QDate &today)
{
    if (Problem p = formProblem(code))
        return p;
    if (Problem p = impossibility(code, today))
        return p;
    return checkLetterProblem(code);
}

Problem checkNumericCode(const QString &code)
{
    for (const QChar c : code)
        if (!isDigit(c))
            return QStringLiteral("codice di 11 caratteri con caratteri non numerici");
    // The first seven digits number the holder within its office, from 0000001.
    if (code.startsWith(QStringLiteral("0000000")))
        return QStringLiteral("codice di 11 cifre inesistente (prime sette cifre tutte zero)");
    int total = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        const int digit = code[i].unicode() - u'0';
        if (i % 2 == 0) {
            total += digit;
        } else {
            const int doubled = digit * 2;
            total += doubled > 9 ? doubled - 9 : doubled;
        }
    }
    const int expected = (10 - total % 10) % 10;
    if (code[10].unicode() - u'0' != expected)
        return QStringLiteral("cifra di controllo errata (attesa %1)").arg(expected);
    return std::nullopt;
}

} // namespace

QString normalisedTaxCode(const QString &text)
{
    return text.trimmed().toUpper();
}

Problem checkTaxCode(const QString &text, const QDate &today)
{
    const QString code = normalisedTaxCode(text);
    if (code.isEmpty())
        return std::nullopt;
    if (code.size() == 16)
        return checkPersonalCode(code, today);
    if (code.size() == 11)
        return checkNumericCode(code);
    return QStringLiteral("codice fiscale di lunghezza errata");
}

bool isValidPersonalCode(const QString &text)
{
    const QString code = normalisedTaxCode(text);
    return code.size() == 16 && !formProblem(code) && !checkLetterProblem(code);
}

std::optional<BirthInCode> birthInPersonalCode(const QString &text)
{
    if (!isValidPersonalCode(text))
        return std::nullopt;
    const QString code = normalisedTaxCode(text);
    BirthInCode birth;
    // The code holds just two digits of the year, so the century stays open.
    birth.yearDigits = *twoDigitPlaces(code, 6);
    // H is at index 5 and so gives 6, June.
    birth.month = int(monthLetters.indexOf(code[8])) + 1;
    const int day = *twoDigitPlaces(code, 9);
    // A day of 55 means a woman born on the 15th.
    birth.woman = day > 40;
    birth.day = birth.woman ? day - 40 : day;
    return birth;
}

} // namespace checks
