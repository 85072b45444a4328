// The page definition files and their loader.

#include "pages/page_factory.h"
#include "pages/page_model.h"

#include <QtTest>

using namespace pages;

class TestPageModel : public QObject {
    Q_OBJECT
private slots:
    void shippedPagesLoad_data();
    void shippedPagesLoad();
    void elementsKeepPageOrderDepthFirst();
    void groupMembersAreToldApartByIndex();
    void templatesArePlacedLowerWithRaisedIndexes();
    void malformedFilesAreRefused_data();
    void malformedFilesAreRefused();
    void missingFileIsNamed();
};

void TestPageModel::shippedPagesLoad_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("canvas");
    QTest::addColumn<QSizeF>("canvasSize");
    QTest::addColumn<QPointF>("copyCaptionAt");
    QTest::newRow("front") << int(PageId::Front) << "picCanvas" << QSizeF(11220, 18455)
                           << QPointF(4560, 16746);
    QTest::newRow("back") << int(PageId::Back) << "piccanvas" << QSizeF(11265, 18155)
                          << QPointF(4800, 16080);
}

void TestPageModel::shippedPagesLoad()
{
    QFETCH(int, page);
    QFETCH(QString, canvas);
    QFETCH(QSizeF, canvasSize);
    QFETCH(QPointF, copyCaptionAt);
    const PageDefinition def = loadPageDefinition(definitionPath(PageId(page)));
    PageModel m(def);
    const PageElement &c = m.at(m.require(canvas));
    QCOMPARE(c.kind, ElementKind::PictureBox);
    QCOMPARE(QSizeF(c.width, c.height), canvasSize);
    const PageElement &copy = m.at(m.require(u"lblCopia"));
    QCOMPARE(QPointF(copy.left, copy.top), copyCaptionAt);
    QCOMPARE(copy.caption, QStringLiteral("Copia per il contribuente"));
    // The balloon is hidden as loaded and its label and border never print.
    QVERIFY(!m.at(m.require(u"frmCommento")).visible);
    QCOMPARE(m.at(m.require(u"lblCommento")).tag, QStringLiteral("-2012"));
    QCOMPARE(m.at(m.require(u"Shape36")).tag, QStringLiteral("-2012"));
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
)"), QStringLiteral("fixture.def"));
    QStringList names;
    for (const PageElement &e : def.elements)
        names << e.name;
    QCOMPARE(names, QStringList({"pic", "A", "F", "B", "C", "V"}));
    QCOMPARE(def.elements[3].parent, 2); // B inside F
    QCOMPARE(def.elements[4].parent, 0); // C back on the canvas
}

void TestPageModel::groupMembersAreToldApartByIndex()
{
    const PageDefinition def = parsePageDefinition(QStringLiteral(R"(
page caption="x" window=100x100
balloon short=1,1,1 tall=2,2,2
PictureBox pic size=100x100 {
  Label L(1000) at=0,0 size=1x1
  Label L(0) at=0,0 size=1x1
  Label M at=0,0 size=1x1
}
)"), QStringLiteral("fixture.def"));
    PageModel m(def);
    QCOMPARE(m.find(u"L", 1000), 1);
    QCOMPARE(m.find(u"L", 0), 2);
    QCOMPARE(m.find(u"L"), -1);
    QCOMPARE(m.find(u"M"), 3);
    QCOMPARE(m.at(1).displayName(), QStringLiteral("L(1000)"));
}

void TestPageModel::templatesArePlacedLowerWithRaisedIndexes()
{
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
)"), QStringLiteral("fixture.def"));
    QCOMPARE(def.windowName, QStringLiteral("frmX"));
    QCOMPARE(def.rules, QStringLiteral("back"));
    QStringList placed;
    for (const PageElement &e : def.elements)
        placed << QStringLiteral("%1 %2,%3 %4,%5").arg(e.displayName()).arg(e.top).arg(e.y1).arg(e.y2).arg(e.parent);
    QCOMPARE(placed, QStringList({"pic 0,0 0,-1", "L(1) 20,0 0,0", "R(0) 0,5 5,0", "M 0,0 0,0",
                                  "L(101) 70,0 0,0", "R(100) 0,55 55,0"}));
    // Left, size and every other property stay as written.
    const PageElement &copy = def.elements[4];
    QCOMPARE(QRectF(copy.left, copy.top, copy.width, copy.height), QRectF(10, 70, 30, 40));
    QCOMPARE(copy.caption, QStringLiteral("a"));
    QCOMPARE(copy.font.size, 5.25);
}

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
    QTest::newRow("gap in the order")
        << "TextBox T1 at=0,0 size=1x1 order=0\nTextBox T2 at=0,0 size=1x1 order=2"
        << "element T2: keyboard order 2 follows a gap";
    QTest::newRow("order taken") << "TextBox T1 at=0,0 size=1x1 order=0\nTextBox T2 at=0,0 size=1x1 order=0"
                                 << "element T2: keyboard order 0 is taken by T1 too";
    QTest::newRow("undefined help") << "TextBox T1 at=0,0 size=1x1 help=H9" << "element T1: help text H9 is not defined";
    QTest::newRow("list without items") << "ComboBox C1 at=0,0 size=1x1" << "element C1: a list box needs its items";
    QTest::newRow("bad focus rule") << "TextBox T1 at=0,0 size=1x1 focus=\"scrol 0.2\""
                                    << "element T1: unknown focus rule 'scrol 0.2'";
    QTest::newRow("bad number") << "Label L1 at=0,zero size=1x1" << "element L1: 'zero' is not a number";
    QTest::newRow("unterminated text") << "Label L1 at=0,0 size=1x1 caption=\"abc"
                                       << "element L1: unterminated quoted text";
    QTest::newRow("index beyond 16 bits") << "Label L(40000) at=0,0 size=1x1"
                                          << "index 40000 is not a 16-bit number";
    QTest::newRow("scroll bar on the canvas") << "VScrollBar V1"
                                              << "element V1: belongs to the page window";
    QTest::newRow("field rule on a label") << "Label L1 at=0,0 size=1x1 order=0"
                                           << "element L1: field properties on an element that is not a field";
    QTest::newRow("unclosed container") << "Frame F1 at=0,0 size=1x1 {" << "pic is never closed";
    QTest::newRow("template inside the canvas") << "template t {\n}"
                                                << "a template is defined outside the canvas";
    QTest::newRow("unknown template") << "place nothing" << "template nothing is not defined";
    QTest::newRow("placed twice with the same indexes") << "place t1\nplace t1"
                                                        << "fixture.def:5: element L(1): defined twice (placed by line 12)";
    QTest::newRow("single element in a template") << "place t2"
                                                  << "element S: an element of a template must be a group member";
    QTest::newRow("placed beyond 16 bits") << "place t1 index=32767"
                                           << "element L(1): index 32768 is not a 16-bit number";
    QTest::newRow("unknown place property") << "place t1 dx=5" << "unknown place property 'dx'";
}

void TestPageModel::malformedFilesAreRefused()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    // Two templates for the placing cases; the canvas's contents start at line 11.
    const QString text = QStringLiteral("page caption=\"x\" window=100x100\n"
                                        "balloon short=1,1,1 tall=2,2,2\n"
                                        "help H1 \"a\"\n"
                                        "template t1 {\n"
                                        "  Label L(1) at=0,0 size=1x1\n"
                                        "}\n"
                                        "template t2 {\n"
                                        "  Shape S at=0,0 size=1x1\n"
                                        "}\n"
                                        "PictureBox pic size=100x100 {\n")
                         + body + QStringLiteral("\n}\n");
    try {
        parsePageDefinition(text, QStringLiteral("fixture.def"));
        QFAIL("a malformed file was accepted");
    } catch (const PageDefinitionError &e) {
        const QString what = QString::fromStdString(e.what());
        QVERIFY2(what.contains(message), qPrintable(what));
        QVERIFY2(what.startsWith(QStringLiteral("fixture.def:")), qPrintable(what));
    }
}

void TestPageModel::missingFileIsNamed()
{
    try {
        loadPageDefinition(QStringLiteral("/nonexistent/page9.def"));
        QFAIL("a missing file was accepted");
    } catch (const PageDefinitionError &e) {
        QVERIFY(QString::fromStdString(e.what()).startsWith(QStringLiteral("/nonexistent/page9.def")));
    }
}

QTEST_MAIN(TestPageModel)
#include "test_page_model.moc"
