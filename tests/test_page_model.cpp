// The page definition files and their loader.

#include "pages/model_factory.h"
#include "pages/page_model.h"
#include "pages/page_window.h"
#include "pages/settled_value.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pages;

// Feeds small page definitions, mostly written inline, to the parser and compares what comes back.
// Accepted text yields a PageDefinition whose elements form one flat list linked by parent
// positions, and some tests wrap it in a PageModel to look elements up by name. Refused text must
// end in a PageDefinitionError whose message is checked. Slots ending in _data fill a table, and
// Qt Test runs the slot of the same name once for each row. The class holds no state, so the tests
// do not depend on their order; the shipped pages, the encoding test and the missing file go
// through loadPageDefinition, the rest through parsePageDefinition.
class TestPageModel : public QObject {
    Q_OBJECT
private slots:
    void shippedPagesLoad_data();
    void shippedPagesLoad();
    void elementsKeepPageOrderDepthFirst();
    void groupMembersAreToldApartByIndex();
    void templatesArePlacedLowerWithRaisedIndexes();
    void stylesBuildOnTheStylesAbove();
    void numbersReadAsWritten_data();
    void numbersReadAsWritten();
    void fieldsNameTheirChecks_data();
    void fieldsNameTheirChecks();
    void fieldsNameTheirKeys_data();
    void fieldsNameTheirKeys();
    void leaveFormatsSettleTheValue_data();
    void leaveFormatsSettleTheValue();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void textThatIsNotUtf8IsRefused_data();
    void textThatIsNotUtf8IsRefused();
    void pageWindowNeedsItsOwnParts_data();
    void pageWindowNeedsItsOwnParts();
    void missingFileIsNamed();
};

// clang-format off
void TestPageModel::shippedPagesLoad_data()
{
    QTest::addColumn<int>("page");
    // The canvas name is a column because the two pages spell it differently, picCanvas on the
    // front and piccanvas on the back. The test asks for each as it is spelled here.
    QTest::addColumn<QString>("canvas");
    QTest::addColumn<QSizeF>("canvasSize");
    // Left and top of lblCopia, in the same units as the definition. Together with the canvas size
    // this catches a page file swapped for the other, as both values differ between front and
    // back.
    QTest::addColumn<QPointF>("copyCaptionAt");
    QTest::newRow("front") << frontKind().index << "picCanvas" << QSizeF(11220, 18455)
                           << QPointF(4560, 16746);
    QTest::newRow("back") << backKind().index << "piccanvas" << QSizeF(11265, 18155)
                          << QPointF(4800, 16080);
}
// clang-format on

void TestPageModel::shippedPagesLoad()
{
    QFETCH(int, page);
    QFETCH(QString, canvas);
    QFETCH(QSizeF, canvasSize);
    QFETCH(QPointF, copyCaptionAt);
    // The row's index is used as a position in pageKinds(), so the index held by frontKind() and
    // backKind() has to match their place in that list.
    const PageDefinition def = loadPageDefinition(pageKinds().at(page).definitionPath);
    PageModel m(def);
    // require() is used rather than find() because its result goes straight into at(), while
    // find() answers -1 for a name that is not there.
    const PageElement &c = m.at(m.require(canvas));
    QCOMPARE(c.kind, ElementKind::PictureBox);
    QCOMPARE(QSizeF(c.width, c.height), canvasSize);
    const PageElement &copy = m.at(m.require(u"lblCopia"));
    QCOMPARE(QPointF(copy.left, copy.top), copyCaptionAt);
    QCOMPARE(copy.caption, QStringLiteral("Copia per il contribuente"));
    // The balloon is hidden as loaded and its label and border never print.
    QVERIFY(!m.at(m.require(u"frmCommento")).visible);
    // Tags stay text even when they look like numbers, so the comparison is with a string.
    QCOMPARE(m.at(m.require(u"lblCommento")).tag, QStringLiteral("-2012"));
    QCOMPARE(m.at(m.require(u"Shape36")).tag, QStringLiteral("-2012"));
    // Parent -1 means the element lies in no container. The scroll bars and the corner button
    // belong to the window itself, beside the canvas, not on it.
    for (const char *own : {"VScroll1", "HScroll1", "cmdFiller"})
        QCOMPARE(m.at(m.require(QLatin1String(own))).parent, -1);
    QCOMPARE(def.caption, QStringLiteral("Dichiarazione ICI"));
}

void TestPageModel::elementsKeepPageOrderDepthFirst()
{
    const PageDefinition def = parsePageDefinition(QStringLiteral(R"(
page caption="x" window=100x100
balloon short=1,1,1 tall=2,2,2
PictureBox pic size=100x100 {
  Label A at=0,0 size=1x1
  Frame F at=0,0 size=10x10 {
    Label B at=0,0 size=1x1
  }
  Label C at=0,0 size=1x1
}
VScrollBar V
)"),
                                                   QStringLiteral("fixture.def"));
    // The names alone show the order: each container comes first, then its contents, then whatever
    // follows its closing brace. B therefore stands between F and C although it is one level
    // deeper.
    QStringList names;
    for (const PageElement &e : def.elements)
        names << e.name;
    QCOMPARE(names, QStringList({QStringLiteral("pic"), QStringLiteral("A"), QStringLiteral("F"), QStringLiteral("B"),
                                 QStringLiteral("C"), QStringLiteral("V")}));
    // A parent is a position in the same list. Here pic is 0, A is 1, F is 2 and B is 3, so B
    // points at 2, and C at 4 points back at 0 once F is closed.
    QCOMPARE(def.elements[3].parent, 2); // B inside F
    QCOMPARE(def.elements[4].parent, 0); // C back on the canvas
}

// clang-format off
void TestPageModel::numbersReadAsWritten_data()
{
    // The number exactly as it stands in the file; the test puts it into the left part of an at=
    // property.
    QTest::addColumn<QString>("written");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "120" << 120.0;
    QTest::newRow("negative") << "-120" << -120.0;
    // Leading zeros do not change the base: 0050 is fifty, not an octal number.
    QTest::newRow("leading zeros") << "0050" << 50.0;
    // The limit itself is still accepted. Places run from -100000 to 100000, and the rows of
    // malformedFilesAreRefused cover what lies beyond.
    QTest::newRow("the farthest place") << "-100000" << -100000.0;
    QTest::newRow("fraction") << "12.5" << 12.5;
    QTest::newRow("negative fraction") << "-0.25" << -0.25;
    // An exponent, a fraction or a plus sign cannot be taken by a reader of plain digits, so these
    // rows exercise the longer way.
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
}
// clang-format on

// Whole numbers, most of a definition, are read by a shorter way than the rest: both give the
// value as written.
void TestPageModel::numbersReadAsWritten()
{
    QFETCH(QString, written);
    QFETCH(double, value);
    // Only the left place varies; the top stays 0 so that a failure can come from the row's number
    // alone.
    const PageDefinition def = parsePageDefinition(QStringLiteral("page caption=\"x\" window=100x100\n"
                                                                  "balloon short=1,1,1 tall=2,2,2\n"
                                                                  "PictureBox pic size=100x100 {\n"
                                                                  "  Label A at=%1,0 size=1x1\n"
                                                                  "}\n")
                                                       .arg(written),
                                                   QStringLiteral("fixture.def"));
    // Element 0 is the canvas, so the label is element 1. QCOMPARE compares doubles with a small
    // relative tolerance, which suits these rows because none of them expects 0.
    QCOMPARE(def.elements[1].left, value);
}

void TestPageModel::groupMembersAreToldApartByIndex()
{
    // L(1000) is written before L(0) on purpose: positions follow the text, not the index, so a
    // lookup that sorted or counted members would give the wrong answer.
    const PageDefinition def = parsePageDefinition(QStringLiteral(R"(
page caption="x" window=100x100
balloon short=1,1,1 tall=2,2,2
PictureBox pic size=100x100 {
  Label L(1000) at=0,0 size=1x1
  Label L(0) at=0,0 size=1x1
  Label M at=0,0 size=1x1
}
)"),
                                                   QStringLiteral("fixture.def"));
    PageModel m(def);
    QCOMPARE(m.find(u"L", 1000), 1);
    QCOMPARE(m.find(u"L", 0), 2);
    // Leaving the index out is not the same as asking for index 0. L exists only as a group, so
    // the bare name finds nothing, while M, which has no index, is found by its bare name.
    QCOMPARE(m.find(u"L"), -1);
    QCOMPARE(m.find(u"M"), 3);
    // The display name adds the index in parentheses. Error messages use the same form, for
    // instance L(1).
    QCOMPARE(m.at(1).displayName(), QStringLiteral("L(1000)"));
}

void TestPageModel::templatesArePlacedLowerWithRaisedIndexes()
{
    // The template holds one boxed element and one line, because the two keep their height in
    // different fields: a label in top, a line in y1 and y2. The first placing changes nothing,
    // the second raises indexes by 100 and moves everything down by 50.
    const PageDefinition def = parsePageDefinition(QStringLiteral(R"(
page name=frmX caption="x" window=100x100 rules=back
balloon short=1,1,1 tall=2,2,2
style small pt=5.25
template row {
  Label L(1) at=10,20 size=30x40 caption="a" style=small
  Line R(0) from=0,5 to=90,5
}
PictureBox pic size=100x100 {
  place row
  Label M at=0,0 size=1x1
  place row index=100 dy=50
}
)"),
                                                   QStringLiteral("fixture.def"));
    // name= and rules= on the page statement are kept as plain text in the definition.
    QCOMPARE(def.windowName, QStringLiteral("frmX"));
    QCOMPARE(def.rules, QStringLiteral("back"));
    // Each element becomes one string of display name, top, y1, y2 and parent, so that a single
    // comparison covers order, indexes, vertical places and nesting.
    QStringList placed;
    for (const PageElement &e : def.elements)
        placed << QStringLiteral("%1 %2,%3 %4,%5").arg(e.displayName()).arg(e.top).arg(e.y1).arg(e.y2).arg(e.parent);
    // The template adds no element where it is defined, only where it is placed. L(1) at top 20
    // becomes L(101) at 70, and R(0) from 5 to 5 becomes R(100) from 55 to 55. The unused vertical
    // fields stay 0 rather than taking the shift, and the placed elements get the canvas, position
    // 0, as parent.
    QCOMPARE(placed, QStringList({QStringLiteral("pic 0,0 0,-1"), QStringLiteral("L(1) 20,0 0,0"),
                                  QStringLiteral("R(0) 0,5 5,0"), QStringLiteral("M 0,0 0,0"),
                                  QStringLiteral("L(101) 70,0 0,0"), QStringLiteral("R(100) 0,55 55,0")}));
    // Left, size and every other property stay as written.
    const PageElement &copy = def.elements[4];
    // Position 4 is the second copy of the label, after pic, L(1), R(0) and M. Only its top
    // differs from the template: 20 + 50 = 70.
    QCOMPARE(QRectF(copy.left, copy.top, copy.width, copy.height), QRectF(10, 70, 30, 40));
    QCOMPARE(copy.caption, QStringLiteral("a"));
    // The size comes from the style named inside the template, so styles reach placed copies too.
    QCOMPARE(copy.font.size, 5.25);
}

void TestPageModel::stylesBuildOnTheStylesAbove()
{
    // The style caption takes its font and size from small and adds bold and a tag; band gives
    // only the background. The label may name both because no property comes from two sides, and
    // it adds italic of its own.
    const PageDefinition def = parsePageDefinition(QStringLiteral(R"(
page caption="x" window=100x100
balloon short=1,1,1 tall=2,2,2
style small font="Small Fonts" pt=5.25
style band opaque back=#C0FFC0
style caption style=small bold tag=-1
PictureBox pic size=100x100 {
  Label L at=0,0 size=1x1 style=caption style=band italic
}
)"),
                                                   QStringLiteral("fixture.def"));
    const PageElement &l = def.elements[1];
    // Family and size arrive through two steps, small to caption to the label. Bold comes from
    // caption, and italic is written on the label.
    QCOMPARE(l.font, (FontSpec{QStringLiteral("Small Fonts"), 5.25, true, true}));
    QCOMPARE(l.tag, QStringLiteral("-1"));
    // The word opaque in band is what sets the back style to 1; the colour is a separate property.
    QCOMPARE(l.backStyle, 1);
    QCOMPARE(l.backColor, Colour::fixed(QColor(0xC0, 0xFF, 0xC0)));
}

// clang-format off
void TestPageModel::fieldsNameTheirChecks_data()
{
    // One or more whole statements, placed inside the canvas. The field under test has to be the
    // last of them, because the test reads the last element.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("checks");
    QTest::newRow("none") << "TextBox T1 at=0,0 size=1x1" << QStringList();
    QTest::newRow("one") << "TextBox T1 at=0,0 size=1x1 check=taxcode" << QStringList{QStringLiteral("taxcode")};
    // The comma separates check names, and their order is kept, so the expected list is compared
    // in sequence rather than as a set.
    QTest::newRow("two, in the order written")
        << "TextBox T1 at=0,0 size=1x1 check=within-possession,months" << QStringList{QStringLiteral("within-possession"), QStringLiteral("months")};
    // The two items are needed for the row to parse at all: a list box without items is refused.
    QTest::newRow("a list box") << "ComboBox C1 at=0,0 size=1x1 item=M item=F check=sex-in-code"
                                << QStringList{QStringLiteral("sex-in-code")};
    // The style statement stands inside the canvas and makes no element, so the text box is still
    // the last one. It shows that check= can be given by a style like other properties.
    QTest::newRow("through a style") << "style code check=taxcode\nTextBox T1 at=0,0 size=1x1 style=code"
                                     << QStringList{QStringLiteral("taxcode")};
}
// clang-format on

void TestPageModel::fieldsNameTheirChecks()
{
    QFETCH(QString, row);
    const PageDefinition def =
        parsePageDefinition(QStringLiteral("page caption=\"x\" window=100x100\nballoon short=1,1,1 tall=2,2,2\n"
                                           "PictureBox pic size=100x100 {\n")
                                + row + QStringLiteral("\n}\n"),
                            QStringLiteral("fixture.def"));
    // QTEST compares with the column of that name in the current row, so the expected list needs
    // no QFETCH.
    QTEST(def.elements.last().field.checks, "checks");
}

// clang-format off
void TestPageModel::leaveFormatsSettleTheValue_data()
{
    // The value of leave= as it stands in the file. Rules that contain a blank bring their own
    // quotes, since the test inserts this text unchanged.
    QTest::addColumn<QString>("leave");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("settled");
    QTest::newRow("none") << "none" << "1234" << "1234";
    // The amount format groups thousands with a dot and writes two decimals after a comma.
    QTest::newRow("amount") << "amount" << "1234" << "1.234,00";
    QTest::newRow("a share above its cap") << "\"cap 100\"" << "150" << "100";
    // Only a value above the cap is replaced. 100,0 equals 100, so it stays as typed and is not
    // rewritten to 100.
    QTest::newRow("a share at its cap") << "\"cap 100\"" << "100,0" << "100,0";
    // The comma is read as the decimal sign: 50,5 is above 50 and becomes the cap. In the next row
    // 49,9 is below it and is kept.
    QTest::newRow("another cap") << "\"cap 50\"" << "50,5" << "50";
    QTest::newRow("below another cap") << "\"cap 50\"" << "49,9" << "49,9";
    // Eight digits typed without separators are read as day, month and year, and get their
    // slashes.
    QTest::newRow("a date") << "date" << "20032004" << "20/03/2004";
    // Parameters are separated by a semicolon. One that does not concern the value, such as hide
    // help, must not keep the cap from working: 250 still becomes 100.
    QTest::newRow("beside the help's rule") << "\"hide help; cap 100\"" << "250" << "100";
    // Named twice, the last parameter holds.
    QTest::newRow("named twice") << "\"cap 100; cap 10\"" << "50" << "10";
}
// clang-format on

// What a field's value becomes when it is left, as its leave column names the format.
void TestPageModel::leaveFormatsSettleTheValue()
{
    QFETCH(QString, leave);
    QFETCH(QString, typed);
    PageDefinition def =
        parsePageDefinition(QStringLiteral("page caption=\"x\" window=100x100\nballoon short=1,1,1 tall=2,2,2\n"
                                           "PictureBox pic size=100x100 {\nTextBox T1 at=0,0 size=1x1 leave=%1\n}\n")
                                .arg(leave),
                            QStringLiteral("fixture.def"));
    // The test works on its own copy of the element and sets the text directly, so the format is
    // tried without a window or any typing. The definition itself stays as parsed.
    PageElement e = def.elements.last();
    e.text = typed;
    QTEST(settledValue(e), "settled");
}

// clang-format off
void TestPageModel::fieldsNameTheirKeys_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("keyed"); // "name key block", in page order
    // A key that belongs to no repeated block reports block 0; blocks are counted from 1.
    QTest::newRow("a key read once")
        << "TextBox T1 at=0,0 size=1x1 key=contribuente.codice_fiscale" << QStringList{QStringLiteral("T1 contribuente.codice_fiscale 0")};
    // This key has two boxes, so two fields may carry it, and must: the rows for refused files
    // show that one or three are errors.
    QTest::newRow("a value of two boxes")
        << "TextBox T1 at=0,0 size=1x1 key=contribuente.telefono\nTextBox T2 at=5,0 size=1x1 key=contribuente.telefono"
        << QStringList{QStringLiteral("T1 contribuente.telefono 0"), QStringLiteral("T2 contribuente.telefono 0")};
    // A block runs from its order number down to the next, wherever its fields are written.
    QTest::newRow("property blocks by their order numbers")
        << "TextBox N1 at=0,10 size=1x1 key=immobile.numero_ordine\n"
           "TextBox F2 at=5,55 size=1x1 key=immobile.foglio\n"
           "TextBox F1 at=5,10 size=1x1 key=immobile.foglio\n"
           "TextBox N2 at=0,50 size=1x1 key=immobile.numero_ordine\n"
           "TextBox T1 at=0,90 size=1x1"
        << QStringList{QStringLiteral("N1 immobile.numero_ordine 1"), QStringLiteral("F2 immobile.foglio 2"), QStringLiteral("F1 immobile.foglio 1"),
                       QStringLiteral("N2 immobile.numero_ordine 2")};
    // A co-owner's block by the co-owner's tax code, apart from the property blocks of the page.
    QTest::newRow("co-owner blocks by their tax codes")
        << "TextBox C1 at=0,10 size=1x1 key=contitolare.codice_fiscale\n"
           "TextBox O1 at=0,20 size=1x1 key=contitolare.numero_ordine\n"
           "TextBox N1 at=0,30 size=1x1 key=immobile.numero_ordine\n"
           "TextBox C2 at=0,50 size=1x1 key=contitolare.codice_fiscale\n"
           "TextBox O2 at=0,60 size=1x1 key=contitolare.numero_ordine"
        << QStringList{QStringLiteral("C1 contitolare.codice_fiscale 1"), QStringLiteral("O1 contitolare.numero_ordine 1"), QStringLiteral("N1 immobile.numero_ordine 1"),
                       QStringLiteral("C2 contitolare.codice_fiscale 2"), QStringLiteral("O2 contitolare.numero_ordine 2")};
}
// clang-format on

void TestPageModel::fieldsNameTheirKeys()
{
    QFETCH(QString, body);
    const PageDefinition def =
        parsePageDefinition(QStringLiteral("page caption=\"x\" window=100x100\nballoon short=1,1,1 tall=2,2,2\n"
                                           "PictureBox pic size=100x100 {\n")
                                + body + QStringLiteral("\n}\n"),
                            QStringLiteral("fixture.def"));
    QStringList keyed;
    // The canvas and fields without a key are left out, so each row lists only what it is about.
    // The order is that of the elements, not that of the blocks.
    for (const PageElement &e : def.elements)
        if (!e.field.key.isEmpty())
            keyed << QStringLiteral("%1 %2 %3").arg(e.displayName(), e.field.key).arg(e.field.block);
    QTEST(keyed, "keyed");
}

// clang-format off
void TestPageModel::malformedFilesAreRefused_data()
{
    QTest::addColumn<QString>("body"); // the canvas's contents
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown property")
        << "Label L1 at=0,0 size=1x1 colour=red" << "fixture.def:11: element L1: unknown property 'colour'";
    QTest::newRow("unknown kind") << "Button B1 at=0,0 size=1x1" << "fixture.def:11: unknown statement 'Button'";
    QTest::newRow("no size") << "Shape S1 at=0,0" << "element S1: needs a size";
    QTest::newRow("line with a size") << "Line L2 size=1x1" << "element L2: a line is given by from= and to=";
    QTest::newRow("twice") << "Label L1 at=0,0 size=1x1\nLabel L1 at=0,0 size=1x1"
                           << "fixture.def:12: element L1: defined twice";
    QTest::newRow("bad input rule") << "TextBox T1 at=0,0 size=1x1 order=0 input=DAXE"
                                    << "element T1: input rule 'DAXE'";
    // Keyboard orders have to run without holes. After 0 the next must be 1, so the field with 2
    // is named.
    QTest::newRow("gap in the order")
        << "TextBox T1 at=0,0 size=1x1 order=0\nTextBox T2 at=0,0 size=1x1 order=2"
        << "element T2: keyboard order 2 follows a gap";
    QTest::newRow("order taken") << "TextBox T1 at=0,0 size=1x1 order=0\nTextBox T2 at=0,0 size=1x1 order=0"
                                 << "element T2: keyboard order 0 is taken by T1 too";
    // The text around the body defines only H1, which makes H9 an unknown help text.
    QTest::newRow("undefined help") << "TextBox T1 at=0,0 size=1x1 help=H9" << "element T1: help text H9 is not defined";
    QTest::newRow("list without items") << "ComboBox C1 at=0,0 size=1x1" << "element C1: a list box needs its items";
    QTest::newRow("bad focus rule") << "TextBox T1 at=0,0 size=1x1 focus=\"scrol 0.2\""
                                    << "element T1: unknown focus rule 'scrol 0.2'";
    QTest::newRow("bad number") << "Label L1 at=0,zero size=1x1" << "element L1: 'zero' is not a number";
    // This row and the two after it guard the shorter way of reading whole numbers: a minus counts
    // only once, in front, and with at least one digit behind it.
    QTest::newRow("a minus alone") << "Label L1 at=0,- size=1x1" << "element L1: '-' is not a number";
    QTest::newRow("a minus inside") << "Label L1 at=0,1-2 size=1x1" << "element L1: '1-2' is not a number";
    QTest::newRow("two minuses") << "Label L1 at=0,--2 size=1x1" << "element L1: '--2' is not a number";
    // Nine and ten digits are still numbers, so they must fail on the range of places, with the
    // property quoted as written, and not as something that is not a number.
    QTest::newRow("nine digits") << "Label L1 at=0,123456789 size=1x1" << "element L1: at=0,123456789:";
    QTest::newRow("ten digits") << "Label L1 at=0,1234567890 size=1x1" << "element L1: at=0,1234567890:";
    QTest::newRow("unterminated text") << "Label L1 at=0,0 size=1x1 caption=\"abc"
                                       << "element L1: unterminated quoted text";
    // Indexes are limited to 16 signed bits, up to 32767.
    QTest::newRow("index beyond 16 bits") << "Label L(40000) at=0,0 size=1x1"
                                          << "index 40000 is not a 16-bit number";
    // A scroll bar is valid only outside the canvas, as in the page used by
    // pageWindowNeedsItsOwnParts.
    QTest::newRow("scroll bar on the canvas") << "VScrollBar V1"
                                              << "element V1: belongs to the page window";
    QTest::newRow("field rule on a label") << "Label L1 at=0,0 size=1x1 order=0"
                                           << "element L1: field properties on an element that is not a field";
    QTest::newRow("unknown leave rule") << "TextBox T1 at=0,0 size=1x1 leave=amounts"
                                        << "element T1: unknown leave rule 'amounts'";
    QTest::newRow("a cap without its number") << "TextBox T1 at=0,0 size=1x1 leave=cap"
                                              << "element T1: unknown leave rule 'cap'";
    QTest::newRow("a cap that is not a number") << "TextBox T1 at=0,0 size=1x1 leave=\"cap cento\""
                                                << "element T1: unknown leave rule 'cap cento'";
    // The rule and its number are separated by exactly one blank; the message repeats the text
    // with both blanks, so nothing is trimmed on the way.
    QTest::newRow("a cap two blanks away") << "TextBox T1 at=0,0 size=1x1 leave=\"cap  100\""
                                           << "element T1: unknown leave rule 'cap  100'";
    QTest::newRow("a parameter where none is taken") << "TextBox T1 at=0,0 size=1x1 leave=\"amount 2\""
                                                     << "element T1: unknown leave rule 'amount 2'";
    QTest::newRow("unknown check") << "TextBox T1 at=0,0 size=1x1 check=taxcod"
                                   << "fixture.def:11: element T1: unknown check 'taxcod'";
    // Each name in the list is looked up, and the message quotes only the unknown one, not the
    // whole list.
    QTest::newRow("unknown check after a known one") << "TextBox T1 at=0,0 size=1x1 check=months,within"
                                                     << "element T1: unknown check 'within'";
    // A comma at the end leaves an empty name behind it, which is refused like any other unknown
    // name.
    QTest::newRow("empty check name") << "TextBox T1 at=0,0 size=1x1 check=taxcode," << "element T1: unknown check ''";
    QTest::newRow("check named twice") << "TextBox T1 at=0,0 size=1x1 check=province,province"
                                       << "element T1: check 'province' named twice";
    QTest::newRow("check on a label") << "Label L1 at=0,0 size=1x1 check=taxcode"
                                      << "element L1: field properties on an element that is not a field";

    // Keys: known ones only, on fields, on as many fields as they have boxes, a property's in
    // every block and below an order number.
    QTest::newRow("unknown key") << "TextBox T1 at=0,0 size=1x1 key=contribuente.codicefiscale"
                                 << "fixture.def:11: element T1: unknown key 'contribuente.codicefiscale'";
    QTest::newRow("key on a label") << "Label L1 at=0,0 size=1x1 key=contribuente.nome"
                                    << "element L1: field properties on an element that is not a field";
    // The field that goes beyond the number of boxes is blamed, and the message lists every field
    // with the key so that the right one can be removed.
    QTest::newRow("key on two fields")
        << "TextBox T1 at=0,0 size=1x1 key=contribuente.nome\nTextBox T2 at=0,5 size=1x1 key=contribuente.nome"
        << "element T2: key contribuente.nome is given to 2 fields (T1, T2); it has one box";
    QTest::newRow("key on more fields than its boxes")
        << "TextBox T1 at=0,0 size=1x1 key=contribuente.telefono\nTextBox T2 at=0,5 size=1x1 key=contribuente.telefono\n"
           "TextBox T3 at=0,9 size=1x1 key=contribuente.telefono"
        << "element T3: key contribuente.telefono is given to 3 fields (T1, T2, T3); it has 2 boxes";
    // Too few fields is a fault of the page rather than of one element, so the message gives the
    // key first and names the fields found in parentheses.
    QTest::newRow("key on fewer fields than its boxes")
        << "TextBox T1 at=0,0 size=1x1 key=contribuente.telefono"
        << "key contribuente.telefono is given to 1 of its 2 boxes in the page (T1)";
    QTest::newRow("property key on a page without blocks")
        << "TextBox F1 at=0,0 size=1x1 key=immobile.foglio"
        << "element F1: key immobile.foglio belongs to a property block, and the page has no order number";
    // N1 opens the first block at 50, and F1 at 10 lies above it, so no block can claim it
    // although N1 is written first.
    QTest::newRow("property key above the first block")
        << "TextBox N1 at=0,50 size=1x1 key=immobile.numero_ordine\nTextBox F1 at=0,10 size=1x1 key=immobile.foglio"
        << "element F1: key immobile.foglio belongs to a property block, and the field lies above every order number";
    // Fields are counted within a block. Block 1 runs from 10 to just above 50 and holds both F1
    // and F2; F3 at 60 is alone in block 2 and is no part of the fault.
    QTest::newRow("property key twice in a block")
        << "TextBox N1 at=0,10 size=1x1 key=immobile.numero_ordine\nTextBox F1 at=0,20 size=1x1 key=immobile.foglio\n"
           "TextBox F2 at=0,30 size=1x1 key=immobile.foglio\nTextBox N2 at=0,50 size=1x1 key=immobile.numero_ordine\n"
           "TextBox F3 at=0,60 size=1x1 key=immobile.foglio"
        << "element F2: key immobile.foglio is given to 2 fields in property block 1 (F1, F2); it has one box";
    // N1 at 0 lies above O1, but an order number opens only property blocks. O1 at 10 still has no
    // tax code above it, as C1 is at 50.
    QTest::newRow("co-owner key above the first co-owner block")
        << "TextBox N1 at=0,0 size=1x1 key=immobile.numero_ordine\n"
           "TextBox C1 at=0,50 size=1x1 key=contitolare.codice_fiscale\nTextBox O1 at=0,10 size=1x1 key=contitolare.numero_ordine"
        << "element O1: key contitolare.numero_ordine belongs to a co-owner block, and the field lies above every "
           "co-owner's tax code";
    // Blocks of one kind must carry the same keys. Block 1 has an order number in O1, block 2 has
    // only its tax code, and the message names O1 as the field to compare with.
    QTest::newRow("co-owner key missing from a block")
        << "TextBox C1 at=0,10 size=1x1 key=contitolare.codice_fiscale\nTextBox O1 at=0,20 size=1x1 key=contitolare.numero_ordine\n"
           "TextBox C2 at=0,50 size=1x1 key=contitolare.codice_fiscale"
        << "co-owner block 2 has no field with key contitolare.numero_ordine, which O1 has";
    QTest::newRow("property key missing from a block")
        << "TextBox N1 at=0,10 size=1x1 key=immobile.numero_ordine\nTextBox F1 at=0,20 size=1x1 key=immobile.foglio\n"
           "TextBox N2 at=0,50 size=1x1 key=immobile.numero_ordine"
        << "property block 2 has no field with key immobile.foglio, which F1 has";
    // The closing brace that the test adds after the body closes F1 here, so it is the canvas that
    // stays open and is named.
    QTest::newRow("unclosed container") << "Frame F1 at=0,0 size=1x1 {" << "pic is never closed";
    QTest::newRow("template inside the canvas") << "template t {\n}"
                                                << "a template is defined outside the canvas";
    QTest::newRow("unknown template") << "place nothing" << "template nothing is not defined";
    QTest::newRow("placed twice with the same indexes") << "place t1\nplace t1"
                                                        << "fixture.def:5: element L(1): defined twice (placed by line 12)";
    // Template elements must carry an index so that a placement can raise it. S in t2 has none.
    QTest::newRow("single element in a template") << "place t2"
                                                  << "element S: an element of a template must be a group member";
    // L(1) raised by 32767 gives 32768, one above the limit, though both numbers are allowed on
    // their own.
    QTest::newRow("placed beyond 16 bits") << "place t1 index=32767"
                                           << "element L(1): index 32768 is not a 16-bit number";
    QTest::newRow("unknown place property") << "place t1 dx=5" << "unknown place property 'dx'";

    // Styles, and properties given once.
    QTest::newRow("style using itself") << "style a pt=5 style=a" << "fixture.def:11: style a uses itself";
    QTest::newRow("styles using each other") << "style a style=b\nstyle b style=a"
                                             << "fixture.def:11: style b is not defined above style a";
    QTest::newRow("style defined twice") << "style a pt=5\nstyle a pt=6" << "fixture.def:12: style a defined twice";
    QTest::newRow("property given twice") << "Label L1 at=0,0 at=5,5 size=1x1"
                                          << "fixture.def:11: element L1: at= given twice";
    QTest::newRow("word given twice") << "Label L1 at=0,0 size=1x1 bold bold" << "element L1: bold given twice";
    // A property on the element does not override the one from its style; the clash is refused,
    // and the message names the style that gives it too.
    QTest::newRow("style, then the same property")
        << "style a pt=5\nLabel L1 at=0,0 size=1x1 style=a pt=6"
        << "fixture.def:12: element L1: pt= given twice (style a gives it too)";
    QTest::newRow("two styles giving one property")
        << "style a pt=5\nstyle b pt=6 bold\nLabel L1 at=0,0 size=1x1 style=a style=b"
        << "fixture.def:13: element L1: pt= given twice (by style a and by style b)";
    // The same rule holds between styles. The message has no element name, because the fault is in
    // the style statement itself.
    QTest::newRow("style building on one that gives the same")
        << "style a pt=5\nstyle b style=a pt=6" << "fixture.def:12: pt= given twice (style a gives it too)";
    QTest::newRow("style applied twice") << "style a pt=5\nLabel L1 at=0,0 size=1x1 style=a style=a"
                                         << "element L1: style=a given twice";
    // The values of a style are checked where it is written, even when no element uses it.
    QTest::newRow("fault inside a style") << "style a pt=big" << "fixture.def:11: 'big' is not a number";
    QTest::newRow("second balloon") << "balloon short=1,1,1 tall=2,2,2" << "fixture.def:11: a second balloon statement";
    // The text already has a balloon statement, so this is also a second one. The expected message
    // is about the property, which means that the properties are read before the repeated
    // statement is refused. Later rows for bad balloon heights and window sizes rely on the same
    // order.
    QTest::newRow("balloon property twice") << "balloon short=1,1,1 tall=2,2,2 short=1,1,1"
                                            << "fixture.def:11: short= given twice";
    QTest::newRow("balloon without its tall heights") << "balloon short=1,1,1"
                                                      << "fixture.def:11: the balloon needs both its heights";
    QTest::newRow("second page") << "page caption=\"y\" window=100x100" << "fixture.def:11: a second page statement";
    QTest::newRow("page without a window size") << "page caption=\"y\"" << "fixture.def:11: the page statement needs the window's size";

    // Numbers: finite, in range, whole where they become counts.
    QTest::newRow("place beyond the sheet") << "Label L1 at=0,200000 size=1x1"
                                            << "element L1: at=0,200000: places lie from -100000 to 100000 twips";
    QTest::newRow("place far to the left") << "Line L2 from=-1e300,0 to=1,1"
                                           << "element L2: from=-1e300,0: places lie from -100000";
    // Many number readers accept the words nan and inf. Here they are refused as not being
    // numbers, before any range is looked at, since a comparison with nan is false whichever limit
    // it is tested against.
    QTest::newRow("nan place") << "Line L2 from=nan,0 to=1,1" << "element L2: 'nan' is not a number";
    QTest::newRow("infinite place") << "Line L2 from=0,0 to=inf,1" << "element L2: 'inf' is not a number";
    // A width or height of 0 is refused as well as a negative one, and either side alone is
    // enough, as the next row with 1x0 shows.
    QTest::newRow("negative size") << "Label L1 at=0,0 size=-5x1"
                                   << "element L1: size=-5x1: sizes are above 0 and at most 100000 twips";
    QTest::newRow("zero size") << "Shape S1 at=0,0 size=1x0" << "element S1: size=1x0: sizes are above 0";
    // The size is split at its x, and the second part may still have an exponent: 1e9 is read as a
    // number and then fails the limit.
    QTest::newRow("huge size") << "Shape S1 at=0,0 size=1x1e9" << "element S1: size=1x1e9: sizes are above 0";
    QTest::newRow("nan size") << "Shape S1 at=0,0 size=nanx1" << "element S1: 'nan' is not a number";
    QTest::newRow("zero type size") << "Label L1 at=0,0 size=1x1 pt=0"
                                    << "element L1: pt=0: type sizes are above 0 and at most 1000 points";
    QTest::newRow("huge type size") << "Label L1 at=0,0 size=1x1 pt=1e6" << "element L1: pt=1e6: type sizes";
    QTest::newRow("negative maximum length") << "TextBox T1 at=0,0 size=1x1 max=-1"
                                             << "element T1: max=-1: a maximum length is a whole number from 0 to 32767";
    QTest::newRow("maximum length beyond 16 bits") << "TextBox T1 at=0,0 size=1x1 max=40000"
                                                   << "element T1: max=40000: a maximum length";
    // In C++, converting a double that does not fit into an int is undefined, so the range has to
    // be checked on the double before it becomes a length.
    QTest::newRow("maximum length beyond int") << "TextBox T1 at=0,0 size=1x1 max=1e300"
                                               << "element T1: max=1e300: a maximum length";
    QTest::newRow("fractional maximum length") << "TextBox T1 at=0,0 size=1x1 max=2.5"
                                               << "element T1: max=2.5: a maximum length";
    QTest::newRow("negative border width") << "Shape S1 at=0,0 size=1x1 border-width=-3"
                                           << "element S1: border-width=-3: a border width is a whole number from 0 to 100";
    QTest::newRow("huge border width") << "Shape S1 at=0,0 size=1x1 border-width=1e12"
                                       << "element S1: border-width=1e12: a border width";
    QTest::newRow("negative keyboard order") << "TextBox T1 at=0,0 size=1x1 order=-1"
                                             << "element T1: order=-1: a keyboard order is a whole number from 0 to 32767";
    QTest::newRow("huge keyboard order") << "TextBox T1 at=0,0 size=1x1 order=1e300" << "element T1: order=1e300";
    QTest::newRow("nan scroll fraction") << "TextBox T1 at=0,0 size=1x1 focus=\"scroll nan\""
                                         << "element T1: 'nan' is not a number";
    QTest::newRow("nan balloon height") << "balloon short=1,nan,1 tall=2,2,2" << "fixture.def:11: 'nan' is not a number";
    QTest::newRow("negative balloon height") << "balloon short=1,1,1 tall=2,-2,2"
                                             << "fixture.def:11: tall=2,-2,2: sizes are above 0";
    QTest::newRow("huge balloon height") << "balloon short=1e99,1,1 tall=2,2,2" << "fixture.def:11: short=1e99,1,1: sizes";
    QTest::newRow("zero window") << "page caption=\"y\" window=0x100" << "fixture.def:11: window=0x100: sizes are above 0";
    QTest::newRow("huge window") << "page caption=\"y\" window=100x1e40" << "fixture.def:11: window=100x1e40: sizes";
    // The index is quoted as written, with all its digits, so it must not pass through an int that
    // would wrap it to another number.
    QTest::newRow("index beyond int") << "Label L(99999999999) at=0,0 size=1x1"
                                      << "fixture.def:11: element L(99999999999): index 99999999999 is not a 16-bit number";
    // The amount by which a placement raises indexes has its own limit, checked on the place
    // statement itself. The row with index 32768 covers the case where only the sum is too large.
    QTest::newRow("placement raising beyond int") << "place t1 index=1e12"
                                                  << "fixture.def:11: index=1e12: a placement raises indexes by a whole number from 0 to 32767";
    QTest::newRow("placement lowering indexes") << "place t1 index=-1" << "fixture.def:11: index=-1: a placement raises";
    QTest::newRow("placement moving far") << "place t1 dy=1e300" << "fixture.def:11: dy=1e300: places lie";
    // 99995 is an allowed shift, but 10 + 99995 = 100005 is beyond the sheet. The result is
    // checked again after placing, and both the template's line and the place statement's line are
    // given.
    QTest::newRow("placed beyond the sheet") << "place t1 dy=99995"
                                             << "fixture.def:5: element L(1): placed at 100005: places lie from -100000 to 100000 twips (placed by line 11)";
    QTest::newRow("placement property twice") << "place t1 dy=5 dy=5" << "fixture.def:11: dy= given twice";
}
// clang-format on

void TestPageModel::malformedFilesAreRefused()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    // Two templates for the placing cases; the canvas's contents start at line 11.
    const QString text = QStringLiteral("page caption=\"x\" window=100x100\n"
                                        "balloon short=1,1,1 tall=2,2,2\n"
                                        "help H1 \"a\"\n"
                                        "template t1 {\n"
                                        "  Label L(1) at=0,10 size=1x1\n"
                                        "}\n"
                                        "template t2 {\n"
                                        "  Shape S at=0,0 size=1x1\n"
                                        "}\n"
                                        "PictureBox pic size=100x100 {\n")
                         + body + QStringLiteral("\n}\n");
    // QFAIL records the failure and returns from the slot, so a text that is wrongly accepted ends
    // the row there.
    try {
        parsePageDefinition(text, QStringLiteral("fixture.def"));
        QFAIL("a malformed file was accepted");
    } catch (const PageDefinitionError &e) {
        const QString what = QString::fromStdString(e.what());
        // Containing the message is enough, which lets a row name just the part it cares about.
        // The full text is printed on failure, since a bare mismatch would not show what was said.
        QVERIFY2(what.contains(message), qPrintable(what));
        // Whatever the fault, the message has to begin with the file's name and a colon, including
        // those that belong to the whole page and not to one line.
        QVERIFY2(what.startsWith(QStringLiteral("fixture.def:")), qPrintable(what));
    }
}

// clang-format off
void TestPageModel::textThatIsNotUtf8IsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray head = "page caption=\"x\" window=100x100\nballoon short=1,1,1 tall=2,2,2\n";
    // E0 would open a sequence of three bytes in UTF-8, but a quote follows it instead of a
    // continuation byte.
    QTest::newRow("Latin-1 accent") << head + "help H1 \"citt\xE0\"\n" << ":3: the text is not UTF-8";
    // The bad byte stands in a comment line: the encoding is checked for the whole file, not only
    // for text that is used.
    QTest::newRow("stray continuation byte") << head + "# \x80\n" << ":3: the text is not UTF-8";
    QTest::newRow("encoded surrogate") << head + "\n# \xED\xA0\x80\n" << ":4: the text is not UTF-8";
    QTest::newRow("overlong slash") << QByteArray("# \xC0\xAF\n") + head << ":1: the text is not UTF-8";
    // C3 opens a sequence of two bytes and the file ends there, without a line break. The end of
    // the text has to count as a fault too.
    QTest::newRow("cut short at the end") << head + "# \xC3" << ":3: the text is not UTF-8";
}
// clang-format on

void TestPageModel::textThatIsNotUtf8IsRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Through a file, as the shipped pages are read.
    QTemporaryDir dir;
    // The temporary folder is removed with its contents when dir goes out of scope, so each row
    // starts with a new file.
    const QString path = dir.filePath(QStringLiteral("page9.def"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what is still buffered; without it the loader could read an empty or
    // shortened file.
    file.close();
    try {
        loadPageDefinition(path);
        QFAIL("text that is not UTF-8 was accepted");
    } catch (const PageDefinitionError &e) {
        // The whole message is compared here, path included, so nothing may be added after it.
        QCOMPARE(QString::fromStdString(e.what()), path + message);
    }
}

// clang-format off
void TestPageModel::pageWindowNeedsItsOwnParts_data()
{
    // The line has to match the page text in full, with its indentation, as in the row for
    // Shape36.
    QTest::addColumn<QString>("line"); // a line of the page below
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message");
    QTest::newRow("no vertical bar") << "VScrollBar VScroll1" << "" << "fixture.def: the page has no element VScroll1";
    QTest::newRow("no horizontal bar") << "HScrollBar HScroll1" << "" << "fixture.def: the page has no element HScroll1";
    QTest::newRow("no corner button") << "CommandButton cmdFiller size=300x300" << ""
                                      << "fixture.def: the page has no element cmdFiller";
    // Having the right name is not enough: the kind is checked too, and the message gives both
    // kinds.
    QTest::newRow("a button for a bar") << "VScrollBar VScroll1" << "CommandButton VScroll1 size=300x300"
                                        << "fixture.def: element VScroll1 is a CommandButton, not a VScrollBar";
    QTest::newRow("no balloon border") << "    Shape Shape36 at=0,0 size=50x50" << ""
                                       << "fixture.def: the page has no element Shape36";
}
// clang-format on

void TestPageModel::pageWindowNeedsItsOwnParts()
{
    QFETCH(QString, line);
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    QString text = QStringLiteral(R"(page caption="x" window=100x100
balloon short=1,1,1 tall=2,2,2
PictureBox pic size=100x100 {
  Frame frmCommento at=0,0 size=50x50 hidden {
    Label lblCommento at=0,0 size=40x40
    Shape Shape36 at=0,0 size=50x50
  }
}
VScrollBar VScroll1
HScrollBar HScroll1
CommandButton cmdFiller size=300x300
)");
    // Guards the test itself. If the page text changed and the line were no longer in it, the
    // replacement would do nothing and the row would fail for a misleading reason.
    QVERIFY(text.contains(line + u'\n'));
    // The line break is part of the match, so a name that only begins the same way is not touched.
    // An empty replacement leaves a blank line, which the parser accepts.
    text.replace(line + u'\n', replacement + u'\n');
    // Parsing stands outside the try block because it must succeed: a page without these parts is
    // a valid definition. Only making a PageWindow from it requires them.
    const PageDefinition def = parsePageDefinition(text, QStringLiteral("fixture.def"));
    try {
        PageWindow page(def);
        QFAIL("a page window was made without its parts");
    } catch (const PageDefinitionError &e) {
        // The messages have no line number, since a missing part has no line to point at; they
        // begin with the source name alone.
        QCOMPARE(QString::fromStdString(e.what()), message);
    }
}

void TestPageModel::missingFileIsNamed()
{
    // The path has to be in the message because a caller that loads several pages could not
    // otherwise tell which one failed. Only the beginning is compared, leaving the reason after it
    // free.
    try {
        loadPageDefinition(QStringLiteral("/nonexistent/page9.def"));
        QFAIL("a missing file was accepted");
    } catch (const PageDefinitionError &e) {
        QVERIFY(QString::fromStdString(e.what()).startsWith(QStringLiteral("/nonexistent/page9.def")));
    }
}

// Supplies main() and the application object that the window test needs. The include below it
// brings in the moc output, required because a class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestPageModel)
#include "test_page_model.moc"
