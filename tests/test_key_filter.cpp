// The keystroke filters, as a truth table of flags against classes of characters.

#include "pages/key_filter.h"

#include <QtTest>

using namespace pages;

// Runs three keystroke filters and the upper-casing function over tables of inputs and expected
// results. Each filter takes a character code and four switches and answers with a code and a
// moveOn flag; an expected code of 0 means the key is swallowed. Qt Test pairs a slot with the one
// of the same name ending in _data: that one fills the table, then the slot runs once per row and
// fetches the columns by name. The switches travel as a string read by position, so D, A, U and E
// must keep that order.
class TestKeyFilter : public QObject {
    Q_OBJECT
private slots:
    void filter_data();
    void filter();
    void simpleFilterKeepsThePoint_data();
    void simpleFilterKeepsThePoint();
    void filterKeepingPoint_data();
    void filterKeepingPoint();
    void upperCase_data();
    void upperCase();
};

namespace {
// Gives the 16-bit code of a character literal; the table widens it to int, the type its columns
// were declared with.
quint16 code(const char16_t c)
{
    return quint16(c);
}
} // namespace

// clang-format off
void TestKeyFilter::filter_data()
{
    QTest::addColumn<QString>("flags"); // D, A, U, E or dashes
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<bool>("moveOn");
    struct Row {
        const char *name, *flags;
        // Control codes are written as numbers and printable characters as literals, so both fit
        // the same field.
        char16_t in, out;
        bool moveOn;
    };
    // Neighbouring rows differ in one switch or one character, which isolates each rule. Code 13
    // has three outcomes: with E on it passes and moves on; with E off it passes without moving on
    // if A is on, and comes out as 0 if A is off.
    const Row rows[] = {
        {"backspace, digits only", "D-UE", 8, 8, false},
        {"backspace, nothing on", "----", 8, 8, false},
        {"backspace, all", "DAUE", 8, 8, false},
        {"enter moves on", "D-UE", 13, 13, true},
        {"enter moves on, all", "DAUE", 13, 13, true},
        {"enter, E off, A off: swallowed", "D-U-", 13, 0, false},
        {"enter, E off, A on: passes", "DAU-", 13, 13, false},
        {"digit with D", "D-UE", u'7', u'7', false},
        {"digit without D", "-AUE", u'7', 0, false},
        {"comma with D", "D-UE", u',', u',', false},
        {"comma without D", "-AUE", u',', 0, false},
        {"point becomes comma", "D-UE", u'.', u',', false},
        {"point without D", "-AUE", u'.', 0, false},
        {"letter without A", "D-UE", u'a', 0, false},
        {"letter upper-cased", "-AUE", u'a', u'A', false},
        {"letter, U off", "-A-E", u'a', u'a', false},
        {"accented letter upper-cased", "-AUE", u'è', u'È', false},
        {"accented letter without A", "D-UE", u'è', 0, false},
        {"capital stays", "DAUE", u'Q', u'Q', false},
        {"blank without A", "D-UE", u' ', 0, false},
        {"blank with A", "-AUE", u' ', u' ', false},
        {"minus without A", "D-UE", u'-', 0, false},
        {"slash with A", "DAUE", u'/', u'/', false},
        {"paste code without A", "D-UE", 22, 0, false},
        {"paste code with A", "DAUE", 22, 22, false},
        {"digit not changed by U", "DAUE", u'5', u'5', false},
        {"superscript two is no digit", "D-UE", u'²', 0, false},
    };
    // The casts to int are needed: Qt Test checks each streamed value against the type of its
    // column.
    for (const Row &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.flags) << int(r.in) << int(r.out) << r.moveOn;
}
// clang-format on

void TestKeyFilter::filter()
{
    QFETCH(QString, flags);
    QFETCH(int, in);
    // A switch is on only if its own letter stands at its own place, so "D-UE" gives true, false,
    // true, true. The string must have four characters, since each position is read.
    const FilteredKey k =
        FiltraTasto(quint16(in), flags[0] == u'D', flags[1] == u'A', flags[2] == u'U', flags[3] == u'E');
    QTEST(int(k.code), "out");
    QTEST(k.moveOn, "moveOn");
}

// clang-format off
void TestKeyFilter::simpleFilterKeepsThePoint_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("point stays a point") << "DAUE" << int(u'.') << int(u'.');
    QTest::newRow("point without D") << "-AUE" << int(u'.') << 0;
    QTest::newRow("letter upper-cased") << "DAUE" << int(u'b') << int(u'B');
    QTest::newRow("enter moves on") << "DAUE" << 13 << 13;
}
// clang-format on

void TestKeyFilter::simpleFilterKeepsThePoint()
{
    QFETCH(QString, flags);
    QFETCH(int, in);
    const FilteredKey k =
        FiltraTastoSemplice(quint16(in), flags[0] == u'D', flags[1] == u'A', flags[2] == u'U', flags[3] == u'E');
    QTEST(int(k.code), "out");
    // Needs no column because every row here has E on. With E off, FiltraTasto's table shows 13
    // passing without moving on.
    QCOMPARE(k.moveOn, in == 13);
}

// clang-format off
void TestKeyFilter::filterKeepingPoint_data()
{
    QTest::addColumn<QString>("flags");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("point in an address") << "DAUE" << int(u'.') << int(u'.');
    // For the point either D or A is enough, and only with both off is it swallowed; the comma and
    // the digit still depend on D alone.
    QTest::newRow("point in a name, no digits") << "-AUE" << int(u'.') << int(u'.');
    QTest::newRow("point in an amount") << "D-UE" << int(u'.') << int(u'.');
    QTest::newRow("comma still needs D") << "-AUE" << int(u',') << 0;
    QTest::newRow("digit still needs D") << "-AUE" << int(u'4') << 0;
    QTest::newRow("comma in an amount") << "D-UE" << int(u',') << int(u',');
    QTest::newRow("letter in an amount") << "D-UE" << int(u'a') << 0;
    QTest::newRow("letter upper-cased") << "-AUE" << int(u'g') << int(u'G');
    QTest::newRow("nothing on") << "----" << int(u'.') << 0;
    QTest::newRow("enter moves on") << "D-UE" << 13 << 13;
}
// clang-format on

void TestKeyFilter::filterKeepingPoint()
{
    QFETCH(QString, flags);
    QFETCH(int, in);
    // The qualifier is needed: inside the slot the bare name would find the slot itself, which
    // takes no arguments.
    const FilteredKey k =
        pages::filterKeepingPoint(quint16(in), flags[0] == u'D', flags[1] == u'A', flags[2] == u'U', flags[3] == u'E');
    QTEST(int(k.code), "out");
    QCOMPARE(k.moveOn, in == 13);
}

// clang-format off
void TestKeyFilter::upperCase_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("a") << int(code(u'a')) << int(code(u'A'));
    QTest::newRow("è") << int(code(u'è')) << int(code(u'È'));
    QTest::newRow("ÿ to Ÿ, a capital outside Latin-1") << int(code(u'ÿ')) << int(code(u'Ÿ'));
    QTest::newRow("œ") << int(code(u'œ')) << int(code(u'Œ'));
    QTest::newRow("š") << int(code(u'š')) << int(code(u'Š'));
    // Its usual capital form is two letters, which one 16-bit code can't hold, so the input comes
    // back unchanged.
    QTest::newRow("ß has no capital") << int(code(u'ß')) << int(code(u'ß'));
    // Unicode does give this sign and the next one a capital, but the function is expected to
    // leave both alone.
    QTest::newRow("µ keeps its place in the table") << int(code(u'µ')) << int(code(u'µ'));
    QTest::newRow("ƒ keeps its place in the table") << int(code(u'ƒ')) << int(code(u'ƒ'));
    QTest::newRow("Greek alpha, outside the table") << int(code(u'α')) << int(code(u'Α'));
    QTest::newRow("Cyrillic zhe") << int(code(u'ж')) << int(code(u'Ж'));
    QTest::newRow("digit") << int(code(u'3')) << int(code(u'3'));
}
// clang-format on

void TestKeyFilter::upperCase()
{
    QFETCH(int, in);
    QTEST(int(pages::upperCase(quint16(in))), "out");
}

// No application object is created, so the functions under test must work without one.
QTEST_APPLESS_MAIN(TestKeyFilter)
#include "test_key_filter.moc"
