// Amount formatting, the cap on shares of possession and dates written from their digits.

#include "pages/amount.h"

#include <QLocale>
#include <QtTest>

using namespace pages;

// Qt Test pairs each slot with the `_data` slot of the same name, calls that one first, then runs
// the test once for each row. A new case is therefore a new row. QFETCH and QTEST find columns by
// name, so a renamed column must be renamed in both slots.
class TestAmount : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void formatIgnoresTheMachineLocale_data();
    void formatIgnoresTheMachineLocale();
    void leavingTwiceChangesNothing_data();
    void leavingTwiceChangesNothing();
    void doubledSeparatorsAreLeftOut_data();
    void doubledSeparatorsAreLeftOut();
    void capPercent_data();
    void capPercent();
    void dateFromDigits_data();
    void dateFromDigits();
};

// clang-format off
void TestAmount::format_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    // An amount other than zero is shown with points between thousands and exactly two decimals.
    QTest::newRow("1234") << "1234" << "1.234,00";
    QTest::newRow("1234,5") << "1234,5" << "1.234,50";
    QTest::newRow("0,5") << "0,5" << "0,50";
    // ",5" is a half, as "0,5" is.
    QTest::newRow("leading comma: a zero before it") << ",5" << "0,50";
    QTest::newRow("leading comma, two decimals") << ",75" << "0,75";
    QTest::newRow("leading comma, half a cent") << ",005" << "0,01";
    // 0.001 rounds to zero, and zero is shown as a bare "0", without decimals.
    QTest::newRow("leading comma, below half a cent") << ",001" << "0";
    QTest::newRow("leading comma, not an amount") << ",5a" << ",5a";
    // The first comma is the decimal mark; the digits after the second one join the decimals, so 3
    // and 4 become ",34".
    QTest::newRow("second comma dropped") << "12,3,4" << "12,34";
    QTest::newRow("zero") << "0" << "0";
    QTest::newRow("zero with decimals") << "0,00" << "0";
    // Without a single digit there is no amount, so the result is empty rather than "0".
    QTest::newRow("comma alone") << "," << "";
    QTest::newRow("only separators") << ",.,," << "";
    QTest::newRow("already formatted") << "1.234,00" << "1.234,00";
    QTest::newRow("already formatted, millions") << "12.345.678,90" << "12.345.678,90";
    // A point followed by exactly three digits groups thousands, so this is one thousand two
    // hundred and thirty-four, not 1,23.
    QTest::newRow("grouped without decimals") << "1.234" << "1.234,00";
    QTest::newRow("grouped, one decimal") << "1.234,5" << "1.234,50";
    // Rounding half to even would give 0,12 here, so this row pins down the rule for ties.
    QTest::newRow("half a cent rounds away from zero") << "0,125" << "0,13";
    QTest::newRow("below half a cent rounds down") << "0,124" << "0,12";
    QTest::newRow("rounding carries") << "999,995" << "1.000,00";
    // More digits than a double or a 64-bit integer can hold, so a conversion through either would
    // change the last ones.
    QTest::newRow("25 digits exactly")
        << "1234567890123456789012345" << "1.234.567.890.123.456.789.012.345,00";
    // The third decimal carries through both cents and all 25 nines, giving a number one digit
    // longer.
    QTest::newRow("25 digits with cents")
        << "9999999999999999999999999,999" << "10.000.000.000.000.000.000.000.000,00";
    QTest::newRow("leading zeros") << "007" << "7,00";
    QTest::newRow("below half a cent is zero") << "0,001" << "0";
    // Rounding must happen in one step: going first to 0,005 and then to cents would give 0,01.
    QTest::newRow("just below half a cent is zero") << "0,00499" << "0";
    QTest::newRow("half a cent is a cent") << "0,005" << "0,01";
    QTest::newRow("not an amount is left as it is") << "12a" << "12a";
    QTest::newRow("thousands point") << "125.000" << "125.000,00";
    QTest::newRow("thousands points and decimal comma") << "1.234.567,89" << "1.234.567,89";
    QTest::newRow("a point that groups nothing is the decimal mark") << "12.5" << "12,50";
    QTest::newRow("four digits after a point: decimal") << "1.2345" << "1,23";
    QTest::newRow("two digits after a point: decimal") << "1.50" << "1,50";
    // Each point is judged by what follows it: three digits after the first make it a group, one
    // digit after the second makes it decimal, hence 1000,5.
    QTest::newRow("grouping point, then a decimal point") << "1.000.5" << "1.000,50";
    QTest::newRow("grouping point before a comma") << "125.000,5" << "125.000,50";
    QTest::newRow("leading point: a zero before it") << ".5" << "0,50";
    // Three digits follow the point, but with no digit before it there are no thousands to group,
    // so it is read as 0,500.
    QTest::newRow("leading point groups nothing") << ".500" << "0,50";
    QTest::newRow("sign is left as it is") << "-5" << "-5";
}
// clang-format on

void TestAmount::format()
{
    QFETCH(QString, typed);
    QTEST(FormattaImporto(typed), "shown");
}

// clang-format off
void TestAmount::formatIgnoresTheMachineLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << "de_DE";
    QTest::newRow("US") << "en_US";
    QTest::newRow("Italian") << "it_IT";
}
// clang-format on

void TestAmount::formatIgnoresTheMachineLocale()
{
    QFETCH(QString, locale);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    // One input with only a comma and one with both marks: under en_US the two marks have swapped
    // roles, so any use of the default locale would show.
    const QString a = FormattaImporto(QStringLiteral("1234,5"));
    const QString b = FormattaImporto(QStringLiteral("1.234,00"));
    // The default locale belongs to the whole process. It is put back before the comparisons
    // because a failing QCOMPARE returns at once and would leave it changed for the tests that
    // follow.
    QLocale::setDefault(before);
    QCOMPARE(a, QStringLiteral("1.234,50"));
    QCOMPARE(b, QStringLiteral("1.234,00"));
}

// clang-format off
void TestAmount::leavingTwiceChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    // The inputs cover both marks, rounding and carrying: "999999,999" becomes "1.000.000,00",
    // whose points and comma must then be read back as the same amount. "12a.500" is not an amount
    // and must stay stable too.
    for (const char *t : {"1234", "1234,5", "0,5", ",5", "12,3,4", "0", "999999,999", "1000000", "0,001", "0,005",
                          "125.000", "1.234.567,89", "12.5", "1.000.5", "1.2345", "12a.500"})
        QTest::newRow(t) << QString::fromLatin1(t);
}
// clang-format on

void TestAmount::leavingTwiceChangesNothing()
{
    QFETCH(QString, typed);
    const QString once = FormattaImporto(typed);
    QCOMPARE(FormattaImporto(once), once);
}

// clang-format off
void TestAmount::doubledSeparatorsAreLeftOut_data()
{
    QTest::addColumn<QString>("before"); // the field's text before the caret
    QTest::addColumn<QString>("typed");  // a key's character, or text pasted
    QTest::addColumn<QString>("after");  // and after it
    QTest::addColumn<QString>("kept");
    // Typed a key at a time: "1..2" would read as 1,20 with two points shown.
    QTest::newRow("point after a point") << "1." << "." << "" << "";
    QTest::newRow("comma after a comma") << "1," << "," << "" << "";
    QTest::newRow("comma after a point") << "1." << "," << "" << "";
    QTest::newRow("point after a comma") << "1," << "." << "" << "";
    // The text after the caret counts as well: a point typed here would stand right before the one
    // already in ".2".
    QTest::newRow("point before a point") << "1" << "." << ".2" << "";
    QTest::newRow("comma before a point") << "1" << "," << ".2" << "";
    QTest::newRow("separator after a digit") << "1" << "," << "" << ",";
    QTest::newRow("separator between digits") << "1" << "." << "2" << ".";
    QTest::newRow("a leading separator") << "" << "," << "" << ",";
    QTest::newRow("digit after a separator") << "1," << "5" << "" << "5";
    QTest::newRow("the next group point") << "1.234" << "." << "" << ".";
    // Pasted or dropped in one piece.
    QTest::newRow("pasted 1..2") << "" << "1..2" << "" << "1.2";
    QTest::newRow("pasted 1,,2") << "" << "1,,2" << "" << "1,2";
    // In a run of mixed separators the first one is kept, whichever it is: here the point stays
    // and the comma goes.
    QTest::newRow("pasted 1.,2") << "" << "1.,2" << "" << "1.2";
    QTest::newRow("pasted 1,.2") << "" << "1,.2" << "" << "1,2";
    // Only the comma is dropped, as it would follow the one already in the field; the rest of the
    // pasted text is kept.
    QTest::newRow("pasted after a comma") << "1," << ",5" << "" << "5";
    // The last comma would touch the point after the caret, so it goes although nothing in the
    // pasted text itself is doubled.
    QTest::newRow("pasted up to a point") << "" << "12," << ".5" << "12";
    QTest::newRow("a grouped amount pasted whole") << "" << "1.234.567,89" << "" << "1.234.567,89";
}
// clang-format on

void TestAmount::doubledSeparatorsAreLeftOut()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QTEST(withoutDoubledSeparators(before, typed, after), "kept");
}

// clang-format off
void TestAmount::capPercent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("150") << "150" << "100";
    QTest::newRow("100 stays") << "100" << "100";
    QTest::newRow("99,99 stays") << "99,99" << "99,99";
    // A value not above 100 comes back exactly as typed, without being rewritten as "100".
    QTest::newRow("100,0 stays") << "100,0" << "100,0";
    // The decimals count in the comparison: the whole part alone, 100, would not be over the cap.
    QTest::newRow("100,5 is over") << "100,5" << "100";
    QTest::newRow("100,01 is over") << "100,01" << "100";
    QTest::newRow("empty stays") << "" << "";
    QTest::newRow("1000") << "1000" << "100";
    QTest::newRow("leading zeros") << "0150" << "100";
    QTest::newRow("leading blanks") << "  101" << "100";
    QTest::newRow("50,5") << "50,5" << "50,5";
    // No zero is put before the comma here, unlike in FormattaImporto, which turns ",5" into
    // "0,50".
    QTest::newRow("comma first") << ",5" << ",5";
}
// clang-format on

void TestAmount::capPercent()
{
    QFETCH(QString, typed);
    // The `pages::` is needed in spite of the using directive: inside the class the slot of the
    // same name hides the free function.
    QTEST(pages::capPercent(typed), "kept");
}

// clang-format off
void TestAmount::dateFromDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("8 digits") << "20032004" << "20/03/2004";
    // Six digits split two by two, and the year keeps its two digits; no century is added.
    QTest::newRow("6 digits") << "200304" << "20/03/04";
    // The digits are only split by position, so 31 February gets its slashes like any other date.
    QTest::newRow("a day that does not exist is for the checks") << "31022004" << "31/02/2004";
    // Only six or eight digits split into day, month and year; text of another length is returned
    // unchanged.
    QTest::newRow("7 digits stay") << "2003200" << "2003200";
    QTest::newRow("5 digits stay") << "20032" << "20032";
    QTest::newRow("9 digits stay") << "200320041" << "200320041";
    QTest::newRow("4 digits stay") << "2003" << "2003";
    QTest::newRow("written out already") << "20/03/2004" << "20/03/2004";
    QTest::newRow("with points") << "20.03.2004" << "20.03.2004";
    QTest::newRow("empty") << "" << "";
}
// clang-format on

void TestAmount::dateFromDigits()
{
    QFETCH(QString, typed);
    QTEST(pages::dateFromDigits(typed), "kept");
}

// The tests run without an application object, so code that needs one or an event loop cannot be
// tested here.
QTEST_APPLESS_MAIN(TestAmount)
#include "test_amount.moc"
