// The page renderer and page printing, on the recording surface and on an image.

#include "pages/page_model.h"
#include "pages/page_window.h"
#include "pages/typefaces.h"
#include "pages/view_preferences.h"
#include "pages/window_factory.h"
#include "printing/page_printing.h"
#include "printing/painter_surface.h"
#include "printing/renderer.h"
#include "recording_surface.h"
#include "support.h"

#include <QImage>
#include <QMdiArea>
#include <QtTest>

#include <cmath>

using namespace pages;
using namespace printing;

namespace {

// A page of these elements; `rules` names the page's own rules, as a page's definition does.
PageDefinition fixture(const QString &elements, const QString &rules = {})
{
    const QString page = rules.isEmpty() ? QStringLiteral("page caption=\"x\" window=100x100\n")
                                         : QStringLiteral("page caption=\"x\" window=100x100 rules=%1\n").arg(rules);
    return parsePageDefinition(page
                                   + QStringLiteral("balloon short=1,1,1 tall=2,2,2\n"
                                                    "PictureBox pic size=12000x18000 {\n")
                                   + elements + QStringLiteral("\n}\nVScrollBar VScroll1\n"),
                               QStringLiteral("fixture.def"));
}

// Two fixture pages standing in for the window's, the front with the front page's rules.
class FixturePages : public PageSource {
public:
    FixturePages(const QString &front, const QString &back)
        : front_(fixture(front, QStringLiteral("front"))), back_(fixture(back))
    {}
    int pageCount() const override { return 2; }
    const PageKind &kindOf(int index) const override { return pageKinds().at(index); }
    PageModel &page(int index) override { return index == 0 ? front_ : back_; }

private:
    PageModel front_, back_;
};

QStringList drawn(const QString &elements, double dx = 0, double dy = 0)
{
    PageModel page(fixture(elements));
    RecordingSurface printer;
    StampaForm(page, printer, dx, dy);
    return printer.log();
}

// The front page's sex list, its four cross lines, the EURO label and the copy caption.
const char *const kFrontWithSex = R"(
  Label Label5 at=9480,2520 size=1095x495 caption="EURO" align=center
  Label M at=10300,5760 size=100x200 caption="M" tag=-1
  Line LineY1 from=10470,5730 to=10260,6120
  Line LineY2 from=10260,5730 to=10470,6120
  Line LineX1 from=10590,5730 to=10800,6120
  Line LineX2 from=10800,5715 to=10575,6120
  ComboBox Combo3 at=10260,5700 size=585x360 item="M" item="F" tag=-2012
  Label lblCopia at=4560,16746 size=4965x195 caption="Copia per il contribuente" bold
)";

} // namespace

class TestRenderer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void passesInPageOrderWithOffsets();
    void whatReachesThePaper_data();
    void whatReachesThePaper();
    void fieldTextsAreCutToTheField_data();
    void fieldTextsAreCutToTheField();
    void longTextIsCutInAFewMeasurements();
    void euroLabelIsRightAlignedAtEveryCall();
    void sexBecomesACross_data();
    void sexBecomesACross();
    void pagePrintingSetsUpThePrinter_data();
    void pagePrintingSetsUpThePrinter();
    void paperSpansThePrintableAreaAndTypeKeepsItsSize();
    void linesAreAsThickOnEveryDevice_data();
    void linesAreAsThickOnEveryDevice();
    void shorterPaperTakesTheWholeSheet_data();
    void shorterPaperTakesTheWholeSheet();
    void screenMarksNeverReachThePaper();
    void problemsNeverReachThePaper();
};

// Every fill over every line, every text over every fill, whatever the page order; offsets
// move positions, never sizes.
void TestRenderer::passesInPageOrderWithOffsets()
{
    const QStringList log = drawn(QStringLiteral(R"(
  Label A at=100,200 size=50x50 caption="Alfa"
  Shape Band at=0,1000 size=5000x300 opaque back=#93C6E0
  Line L1 from=0,1100 to=5000,1100
  Shape Box at=10,20 size=30x40
  TextBox T at=300,400 size=2000x285 text="12"
  Line L2 from=7,8 to=9,10
)"),
                                  250, -200);
    QCOMPARE(log, QStringList({
                      QStringLiteral("line 250,900 5250,900"),
                      QStringLiteral("rect 260,-180 30x40"),
                      QStringLiteral("line 257,-192 259,-190"),
                      QStringLiteral("fill 250,800 5000x300 #93c6e0"),
                      QStringLiteral("text 350,0 Alfa"),
                      QStringLiteral("text 550,200 12"),
                  }));
}

// clang-format off
void TestRenderer::whatReachesThePaper_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<int>("listIndex"); // for a list box; -1 for no choice
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    QTest::newRow("hidden line") << "Line L from=1,2 to=3,4 hidden" << -1 << none;
    QTest::newRow("hidden outline") << "Shape S at=1,2 size=3x4 hidden" << -1 << none;
    QTest::newRow("hidden fill") << "Shape S at=1,2 size=3x4 opaque back=#FF0000 hidden" << -1
                                 << none;
    QTest::newRow("hidden text box")
        << "TextBox T at=1,2 size=900x9 text=\"AB\" hidden" << -1 << QStringList{QStringLiteral("text 1,2 AB")};
    QTest::newRow("hidden label") << "Label L at=1,2 size=3x4 caption=\"Nota\" hidden" << -1
                                  << QStringList{QStringLiteral("text 1,2 Nota")};
    QTest::newRow("line -2012") << "Line L from=1,2 to=3,4 tag=-2012" << -1 << none;
    QTest::newRow("outline -2012") << "Shape S at=1,2 size=3x4 tag=-2012" << -1 << none;
    QTest::newRow("fill -2012") << "Shape S at=1,2 size=3x4 opaque back=#FF0000 tag=-2012" << -1
                                << none;
    QTest::newRow("label -2012") << "Label L at=1,2 size=3x4 caption=\"Aiuto\" tag=-2012" << -1
                                 << none;
    QTest::newRow("text box -2012")
        << "TextBox T at=1,2 size=900x9 text=\"AB\" tag=-2012" << -1 << none;
    QTest::newRow("chosen list -2012")
        << "ComboBox C at=1,2 size=900x9 item=\"M\" tag=-2012" << 0 << none;
    QTest::newRow("label -1") << "Label L at=1,2 size=3x4 caption=\"Quadro\" tag=-1" << -1
                              << QStringList{QStringLiteral("text 1,2 Quadro")};
    QTest::newRow("fill -1") << "Shape S at=1,2 size=3x4 opaque back=#00FF00 tag=-1" << -1
                             << QStringList{QStringLiteral("fill 1,2 3x4 #00ff00")};
    QTest::newRow("list, no choice")
        << "ComboBox C at=1,2 size=900x9 item=\"SI\" item=\"NO\"" << -1 << none;
    QTest::newRow("list, chosen") << "ComboBox C at=1,2 size=900x9 item=\"SI\" item=\"NO\"" << 1
                                  << QStringList{QStringLiteral("text 1,2 NO")};
    QTest::newRow("empty text box") << "TextBox T at=1,2 size=900x9" << -1 << none;
    QTest::newRow("frame") << "Frame F at=1,2 size=3x4 back=#FF0000" << -1 << none;
}
// clang-format on

void TestRenderer::whatReachesThePaper()
{
    QFETCH(QString, element);
    QFETCH(int, listIndex);
    QFETCH(QStringList, expected);
    PageModel page(fixture(element));
    if (listIndex >= 0)
        page.setListIndex(1, listIndex);
    RecordingSurface printer;
    StampaForm(page, printer, 0, 0);
    QCOMPARE(printer.log(), expected);
}

// Every character is 100 units wide on the recording surface.
// clang-format off
void TestRenderer::fieldTextsAreCutToTheField_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("printed");
    QTest::newRow("exactly as wide") << "TextBox T at=0,0 size=300x9 text=\"ABC\""
                                     << "ABC";
    QTest::newRow("wider") << "TextBox T at=0,0 size=300x9 text=\"ABCDE\""
                           << "ABC";
    QTest::newRow("one unit short") << "TextBox T at=0,0 size=299x9 text=\"ABC\""
                                    << "AB";
    QTest::newRow("first character too wide") << "TextBox T at=0,0 size=99x9 text=\"ABC\""
                                              << "";
    QTest::newRow("list item cut") << "ComboBox C at=0,0 size=100x9 item=\"SI\""
                                   << "S";
    QTest::newRow("caption whole") << "Label L at=0,0 size=100x9 caption=\"Comune di\""
                                   << "Comune di";
    // Three units of room: cutting there would part the e from its accent.
    QTest::newRow("a letter keeps its accent") << "TextBox T at=0,0 size=300x9 text=\"ABe\u0301\""
                                               << "AB";
    // Two units of room: cutting there would leave half of the face.
    QTest::newRow("a character beyond 16 bits stays whole")
        << QString::fromUtf8("TextBox T at=0,0 size=200x9 text=\"A\xF0\x9F\x98\x80" "B\"") << "A";
}
// clang-format on

void TestRenderer::fieldTextsAreCutToTheField()
{
    QFETCH(QString, element);
    QFETCH(QString, printed);
    PageModel page(fixture(element));
    if (page.at(1).kind == ElementKind::ComboBox)
        page.setListIndex(1, 0);
    const PageElement before = page.at(1);
    RecordingSurface printer(100);
    StampaForm(page, printer, 0, 0);
    QCOMPARE(printer.log(), printed.isEmpty() ? QStringList() : QStringList{QStringLiteral("text 0,0 ") + printed});
    // Only the paper gets the shortened text.
    QCOMPARE(page.at(1).currentText(), before.currentText());
    QCOMPARE(page.at(1).caption, before.caption);
}

// A field holding as much as a field can takes a handful of measurements to fit, not one per
// character: 32,767 characters once stalled printing for minutes.
void TestRenderer::longTextIsCutInAFewMeasurements()
{
    RecordingSurface printer(100);
    const QString text(32767, u'W');
    QCOMPARE(TroncaTesto(printer, text, 1000), QString(10, u'W'));
    QVERIFY2(printer.measured() <= 20, qPrintable(QString::number(printer.measured())));
    QCOMPARE(TroncaTesto(printer, QStringLiteral("ABC"), 300), QStringLiteral("ABC"));
}

// Printing any page sets the front's "EURO" right-aligned on screen, and only that label.
void TestRenderer::euroLabelIsRightAlignedAtEveryCall()
{
    FixturePages pages(QString::fromLatin1(kFrontWithSex),
                       QStringLiteral("Label lblCopia at=0,0 size=1x1\n"
                                      "Label Label5 at=0,0 size=600x200 caption=\"X\" align=center"));
    PageModel &front = pages.page(0);
    PageModel &back = pages.page(1);
    const int euro = front.require(u"Label5");
    QSignalSpy changes(&front, &PageModel::changed);
    RecordingSurface printer;
    StampaPagina(pages, 1, printer, QStringLiteral("Copia per il Comune"));
    QCOMPARE(front.at(euro).alignment, int(AlignRight));
    const auto alignments = std::count_if(changes.cbegin(), changes.cend(), [](const QList<QVariant> &c) {
        return c.at(1).value<Property>() == Property::Alignment;
    });
    QCOMPARE(alignments, 1); // announced, so the screen shows it
    QCOMPARE(back.at(back.require(u"Label5")).alignment, int(AlignCenter));
    front.setAlignment(euro, AlignCenter);
    StampaPagina(pages, 0, printer, QStringLiteral("Copia per il Comune"));
    QCOMPARE(front.at(euro).alignment, int(AlignRight));
}

// clang-format off
void TestRenderer::sexBecomesACross_data()
{
    QTest::addColumn<int>("choice"); // list index, -1 for none
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << -1 << QStringList();
    QTest::newRow("M") << 0
                       << QStringList{QStringLiteral("line 10720,5530 10510,5920"), QStringLiteral("line 10510,5530 10720,5920")};
    QTest::newRow("F") << 1
                       << QStringList{QStringLiteral("line 10840,5530 11050,5920"), QStringLiteral("line 11050,5515 10825,5920")};
}
// clang-format on

void TestRenderer::sexBecomesACross()
{
    QFETCH(int, choice);
    QFETCH(QStringList, lines);
    FixturePages pages(QString::fromLatin1(kFrontWithSex), QStringLiteral("Label lblCopia at=0,0 size=1x1"));
    PageModel &front = pages.page(0);
    const int list = front.require(u"Combo3");
    front.setListIndex(list, choice);
    RecordingSurface printer;
    StampaPagina(pages, 0, printer, QStringLiteral("Copia per il Comune"));
    QStringList printedLines = printer.log().filter(QRegularExpression(QStringLiteral("^line ")));
    QCOMPARE(printedLines, lines);
    // The list's own text never reaches the paper; the box letter and the caption do.
    QCOMPARE(printer.log().filter(QRegularExpression(QStringLiteral("^text "))),
             QStringList({QStringLiteral("text 9730,2320 EURO"), QStringLiteral("text 10550,5560 M"),
                          QStringLiteral("text 4810,16546 Copia per il Comune")}));
    QVERIFY(front.at(list).visible);
    QCOMPARE(front.at(list).listIndex, qint16(choice));
    // On screen the crosses would stick out under the list: they show only on paper.
    for (const char *line : {"LineX1", "LineX2", "LineY1", "LineY2"})
        QVERIFY(!front.at(front.require(QLatin1String(line))).visible);
    // Printed again with no choice, the earlier cross goes.
    front.setListIndex(list, -1);
    RecordingSurface again;
    StampaPagina(pages, 0, again, QStringLiteral("Copia per il Contribuente"));
    QVERIFY(again.log().filter(QRegularExpression(QStringLiteral("^line "))).isEmpty());
    QCOMPARE(front.at(front.require(u"lblCopia")).caption, QStringLiteral("Copia per il Contribuente"));
}

// clang-format off
void TestRenderer::pagePrintingSetsUpThePrinter_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("caption");
    QTest::newRow("front") << 0 << "text 4810,16546 Copia per il Comune";
    QTest::newRow("back") << 1 << "text 5050,16580 Copia per il Comune";
}
// clang-format on

void TestRenderer::pagePrintingSetsUpThePrinter()
{
    QFETCH(int, side);
    QFETCH(QString, caption);
    FixturePages pages(QString::fromLatin1(kFrontWithSex),
                       QStringLiteral("Label lblCopia at=4800,16080 size=4965x195 caption=\"x\" bold"));
    RecordingSurface printer(100, QSizeF(11905.5, 16837.8));
    printer.setScale(100, 100, 50, 50);
    StampaPagina(pages, side, printer, QStringLiteral("Copia per il Comune"));
    QCOMPARE(printer.lineWidth(), 2);
    QCOMPARE(QRectF(printer.scaleLeft(), printer.scaleTop(), printer.scaleWidth(), printer.scaleHeight()),
             QRectF(0, 0, 11905, 16837));
    QVERIFY(printer.log().contains(caption));
    QVERIFY(printer.texts().last().font.bold);
}

// On a device of its own resolution, the whole sheet in twips spans the printable area, while
// type keeps its size in points and fields are fitted in the device's font.
void TestRenderer::paperSpansThePrintableAreaAndTypeKeepsItsSize()
{
    QImage image(800, 1100, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(120 / 0.0254));
    image.setDotsPerMeterY(qRound(120 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterSurface surface(painter, QSizeF(11906, 16838), QSizeF(image.size()));
    surface.setScale(0, 0, 11906, 16838);
    surface.setLineWidth(2);
    surface.filledRectangle(11906 / 2.0, 16838 / 2.0, 11906 / 2.0, 16838 / 2.0, Qt::red);
    FontSpec type;
    type.face = QStringLiteral("Times New Roman");
    type.size = 10;
    surface.setFont(type);
    const QFontMetricsF onDevice(QFont(fontFor(type), &image), &image);
    const double perDot = 11906.0 / image.width();
    QCOMPARE(qRound(surface.textWidth(QStringLiteral("DICHIARAZIONE")) / perDot),
             qRound(onDevice.horizontalAdvance(QStringLiteral("DICHIARAZIONE"))));
    // A text box 1000 units wide holds as many letters as fit in 1000 units' worth of dots.
    const QString fitted = TroncaTesto(surface, QStringLiteral("WWWWWWWWWWWWWWWWWWWW"), 1000);
    QVERIFY(!fitted.isEmpty());
    QVERIFY(onDevice.horizontalAdvance(fitted) <= 1000 / perDot + 0.01);
    QVERIFY(onDevice.horizontalAdvance(fitted + QStringLiteral("W")) > 1000 / perDot);
    painter.end();
    QCOMPARE(image.pixelColor(image.width() - 3, image.height() - 3), QColor(Qt::red));
    QCOMPARE(image.pixelColor(image.width() / 2 + 3, image.height() / 2 + 3), QColor(Qt::red));
    QCOMPARE(image.pixelColor(image.width() / 2 - 4, image.height() / 2 - 4), QColor(Qt::white));
}

// clang-format off
void TestRenderer::linesAreAsThickOnEveryDevice_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("600 dpi") << 600;
    QTest::newRow("1200 dpi") << 1200;
}
// clang-format on

// The line width of 2 is taken at 600 dpi: 2/600 inch on every device, never a hairline.
void TestRenderer::linesAreAsThickOnEveryDevice()
{
    QFETCH(int, dpi);
    QImage image(200, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    const double twips = 200 * 1440.0 / dpi;
    PainterSurface surface(painter, QSizeF(twips, twips), QSizeF(image.size()));
    surface.setScale(0, 0, twips, twips);
    surface.setLineWidth(2);
    surface.setForeColor(Qt::black);
    surface.line(0, twips / 2, twips, twips / 2);
    painter.end();
    int thickness = 0;
    for (int y = 0; y < image.height(); ++y)
        thickness += image.pixelColor(100, y) == QColor(Qt::black);
    QCOMPARE(thickness, 2 * dpi / 600);
}

// clang-format off
void TestRenderer::shorterPaperTakesTheWholeSheet_data()
{
    QTest::addColumn<QSizeF>("paper"); // twips
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("A4, as the sheet") << QSizeF(11906, 16838) << false;
    // The size a queue's A4 comes in: whole points, 595 x 842.
    QTest::newRow("A4, in whole points") << QSizeF(11900, 16840) << false;
    QTest::newRow("a little more than a millimetre narrower") << QSizeF(11840, 16838) << true;
    QTest::newRow("Letter, shorter") << QSizeF(12240, 15840) << true;
    QTest::newRow("A5, smaller both ways") << QSizeF(8391, 11906) << true;
}
// clang-format on

// On paper shorter or narrower than the sheet, the copy's caption, the lowest element, still
// lands inside the printable area, the sheet shrunk alike in both directions; A4 prints as the
// sheet is laid out.
void TestRenderer::shorterPaperTakesTheWholeSheet()
{
    QFETCH(QSizeF, paper);
    QFETCH(bool, shrunk);
    FixturePages pages(QString::fromLatin1(kFrontWithSex), QStringLiteral("Label lblCopia at=0,0 size=1x1"));
    RecordingSurface printer(100, paper);
    StampaPagina(pages, 0, printer, QStringLiteral("Copia per il Comune"));
    const RecordingSurface::Text caption = printer.texts().last();
    QCOMPARE(caption.text, QStringLiteral("Copia per il Comune"));
    QVERIFY(caption.y + printer.textHeight(caption.text) <= printer.scaleTop() + printer.scaleHeight());
    QVERIFY(caption.x + printer.textWidth(caption.text) <= printer.scaleLeft() + printer.scaleWidth());
    const QSizeF area = printer.printableArea();
    if (shrunk)
        QCOMPARE(printer.scaleWidth() / area.width(), printer.scaleHeight() / area.height());
    else
        QCOMPARE(QSizeF(printer.scaleWidth(), printer.scaleHeight()),
                 QSizeF(std::floor(paper.width()), std::floor(paper.height())));
}

// The front in a window of its own, maximised in `area`, shown and active.
static PageWindow *showFront(QMdiArea &area)
{
    area.resize(1000, 700);
    PageWindow *page = createPage(frontKind());
    area.addSubWindow(page);
    page->showMaximized();
    area.show();
    area.activateWindow();
    return page;
}

// The page on screen, zoomed and with the keyboard in a field that shows it has it, prints as
// the same page with no window at all: neither the highlight of the focused field nor the zoom
// reaches the paper.
void TestRenderer::screenMarksNeverReachThePaper()
{
    ViewPreferences::instance().setZoom(1.5);
    QMdiArea area;
    PageWindow *page = showFront(area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    const int surname = page->model().require(u"Text27");
    QWidget *field = page->canvas()->widgetFor(surname);
    field->setFocus(Qt::TabFocusReason);
    support::type(field, QStringLiteral("rossi"));
    support::settle();
    QVERIFY(field->hasFocus());
    // The mark is there on screen: the field's background, right of its text, is tinted.
    const QImage drawn = field->grab().toImage();
    QVERIFY(drawn.pixelColor(drawn.width() - 3, drawn.height() / 2) != page->canvas()->palette().color(QPalette::Base));
    // And it goes with the keyboard.
    page->canvas()->widgetFor(page->model().require(u"Text1"))->setFocus(Qt::TabFocusReason);
    const QImage left = field->grab().toImage();
    QCOMPARE(left.pixelColor(left.width() - 3, left.height() / 2), page->canvas()->palette().color(QPalette::Base));
    field->setFocus(Qt::TabFocusReason);

    const std::unique_ptr<PageModel> plain = createModel(frontKind());
    plain->setText(plain->require(u"Text27"), QStringLiteral("ROSSI"));
    RecordingSurface shown, unshown;
    StampaForm(page->model(), shown, 0, 0);
    StampaForm(*plain, unshown, 0, 0);
    ViewPreferences::instance().setZoom(1.0);
    QCOMPARE(page->model().at(surname).text, QStringLiteral("ROSSI"));
    QCOMPARE(shown.log(), unshown.log());
}

// A field its checks marked on screen, red underline and all, prints as the same field unmarked:
// the problem is kept beside the page's elements, which are all that paper is drawn from.
void TestRenderer::problemsNeverReachThePaper()
{
    QMdiArea area;
    PageWindow *page = showFront(area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    const int code = page->model().require(u"Text1");
    QWidget *field = page->canvas()->widgetFor(code);
    field->setFocus(Qt::TabFocusReason);
    support::type(field, QStringLiteral("RSSMRA80A01H501X"));
    page->canvas()->widgetFor(page->model().require(u"Text38"))->setFocus(Qt::TabFocusReason);
    support::settle();
    QCOMPARE(page->model().problem(code), QStringLiteral("carattere di controllo errato (atteso U)"));
    const QImage shown = field->grab().toImage();
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() - 1), QColor(220, 0, 0));

    const std::unique_ptr<PageModel> plain = createModel(frontKind());
    plain->setText(plain->require(u"Text1"), QStringLiteral("RSSMRA80A01H501X"));
    QVERIFY(!plain->problem(plain->require(u"Text1")));
    RecordingSurface marked, unmarked;
    StampaForm(page->model(), marked, 0, 0);
    StampaForm(*plain, unmarked, 0, 0);
    // The code itself prints, as typed.
    QVERIFY(marked.log().join(u'\n').contains(QStringLiteral("RSSMRA80A01H501X")));
    QCOMPARE(marked.log(), unmarked.log());
}

QTEST_MAIN(TestRenderer)
#include "test_renderer.moc"
