// The front page as shipped: the drawing of the printed model, its captions and types, the
// field table, and a layout in which every caption can be read.

#include "page_checks.h"
#include "pages/model_factory.h"
#include "pages/page_model.h"
#include "support.h"

#include <QSet>
#include <QtTest>

#include <map>

using namespace pages;
using support::focusRule;
using support::inkInside;
using support::inkOf;
using support::inputRule;
using support::leaveRule;
using support::rectOf;

// QTest keeps each data column as a QVariant, and namedDrawingElements has a FontSpec column. The
// macro specialises a template, so it must stand at global scope, before the anonymous namespace
// opens.
Q_DECLARE_METATYPE(pages::FontSpec)

namespace {

// The one model that the tests share. It is loaded on the first call, kept until the program ends
// and handed out as const, so the pointers and indexes the tests take from it stay good from one
// slot to the next.
const PageModel &front()
{
    static const PageModel model(loadPageDefinition(frontKind().definitionPath));
    return model;
}

// Looks an element up by name and place in its array. An index of -1 stands for an element that
// belongs to no array, as in the tables below: element(u"Text1") against element(u"Text35", 3).
const PageElement &element(QAnyStringView name, int index = -1)
{
    return front().at(front().require(name, index));
}

// These are the elements on the canvas only, fewer than front().elements() holds: the page has 117
// labels and 37 shapes, of which 116 and 36 come back from here. The pointers lead into front()'s
// model.
QVector<const PageElement *> onCanvas(ElementKind kind)
{
    return support::onCanvas(front(), kind);
}

// The big "I", "C", "I" of the heading overlap one another and the titles by design.
bool isLargeLetter(const PageElement &e)
{
    // Three checks make an exception for these names: the one on text colours, the one on overlaps
    // and the one on captions fitting their labels. The last also gives them another face before
    // it measures.
    return e.name == u"Label9" || e.name == u"Label10" || e.name == u"Label11";
}

// Width and height of the page in twips, the unit of every place in this file. Label40(25), for
// one, starts at 7950 and is 3300 wide, so it ends at 11250, 30 past this width.
const QSizeF kCanvas(11220, 18455);

} // namespace

// Each slot compares the shipped page with values written out here. Some go through the whole page
// (counts, captions, types, tags, colours), two take one table row at a time, and the last ones
// work on geometry. No slot changes the shared model, so they do not depend on one another's
// order. A deliberate change to the page usually has to be made in several slots: a new label
// alters the kind count, the type counts and the tag counts.
class TestPage1Definition : public QObject {
    Q_OBJECT
private slots:
    // Must come before the tests that measure ink: the size of a drawn caption depends on the
    // fonts the process can find.
    void initTestCase() { support::registerProgramFonts(); }
    void elementCountsByKind();
    void captionsAreThoseOfTheSheet();
    void labelTypes();
    void tags();
    void backgroundsAlignmentsAndColours();
    void linesAndShapes();
    void fieldTable_data();
    void fieldTable();
    void fieldsWithoutHelpAreNamedForScreenReaders();
    void namedDrawingElements_data();
    void namedDrawingElements();
    void sexMarksLieUnderTheListBox();
    void labelsKeepClearOfFieldsAndOfEachOther();
    void captionsFitTheirLabels_data();
    void captionsFitTheirLabels();
};

// Counts what the definition holds, on the canvas or off it, and so catches an element that was
// added or lost even where no table names it.
void TestPage1Definition::elementCountsByKind()
{
    // Reading a kind that has no element adds an entry of 0, so a kind missing from the page fails
    // its comparison with an actual count of 0.
    std::map<ElementKind, int> counts;
    for (const PageElement &e : front().elements())
        ++counts[e.kind];
    // One more than the 116 labels on the canvas. In the same way the 37 shapes below are one more
    // than the 6 filled and 30 outlined ones that linesAndShapes finds.
    QCOMPARE(counts[ElementKind::Label], 117);
    // These 49 and the 13 list boxes make 62, the number of rows in kFields: 61 fields in keyboard
    // order and the heading box.
    QCOMPARE(counts[ElementKind::TextBox], 49);
    QCOMPARE(counts[ElementKind::ComboBox], 13);
    QCOMPARE(counts[ElementKind::Line], 74);
    QCOMPARE(counts[ElementKind::Shape], 37);
    for (ElementKind k : {ElementKind::Frame, ElementKind::PictureBox, ElementKind::VScrollBar, ElementKind::HScrollBar,
                          ElementKind::CommandButton})
        QCOMPARE(counts[k], 1);
}

// Compares both ways: each label on the canvas must carry a text of the list, and each text of the
// list must be on some label. A text that several labels share is listed once, so this test does
// not notice when one of those labels is lost; the counts in labelTypes do.
void TestPage1Definition::captionsAreThoseOfTheSheet()
{
    // The texts are compared exactly, spaces included: "Situazione al 31 dicembre  2003" has two
    // spaces before the year.
    const QStringList sheet = {
        QStringLiteral("I"), QStringLiteral("C"),
        QStringLiteral("Copia conforme al modello ministeriale 22 aprile 2004"), QStringLiteral("IMPOSTA COMUNALE"),
        QStringLiteral("ESTREMI DI PRESENTAZIONE DELLA DICHIARAZIONE"), QStringLiteral("Riservato all'Ufficio"),
        QStringLiteral("SUGLI IMMOBILI"), QStringLiteral("DICHIARAZIONE PER L'ANNO"), QStringLiteral("2003"),
        QStringLiteral("€"), QStringLiteral("EURO"), QStringLiteral("CONTRIBUENTE"),
        QStringLiteral("(compilare sempre)"), QStringLiteral("PREFISSO"), QStringLiteral("NUMERO"),
        QStringLiteral("Codice fiscale (obbligatorio)"), QStringLiteral("Telefono"), QStringLiteral("Cognome"),
        QStringLiteral("(ovvero Denominazione o Ragione Sociale e Natura Giuridica)"), QStringLiteral("GIORNO"),
        QStringLiteral("MESE"), QStringLiteral("ANNO"), QStringLiteral("M"), QStringLiteral("F"),
        QStringLiteral("Nome"), QStringLiteral("Data di nascita"), QStringLiteral("Sesso"), QStringLiteral("Comune"),
        QStringLiteral("di nascita"), QStringLiteral("Prov."), QStringLiteral("(o Stato Estero)"),
        QStringLiteral("Domicilio Fiscale"), QStringLiteral("(o sede legale)"), QStringLiteral("C.A.P."),
        QStringLiteral("Via, piazza, n. civico"), QStringLiteral("DENUNCIANTE"),
        QStringLiteral("(compilare se diverso dal contribuente)"), QStringLiteral("Codice fiscale"),
        QStringLiteral("Natura della carica"), QStringLiteral("Cognome e nome"),
        QStringLiteral("(ovvero Denominazione o Ragione Sociale)"), QStringLiteral("CONTITOLARI"),
        QStringLiteral("(compilare in caso di dichiarazione congiunta)"), QStringLiteral("Domicilio fiscale"),
        QStringLiteral("d'ordine"), QStringLiteral("N."), QStringLiteral("(1)"),
        QStringLiteral("Situazione al 31 dicembre  2003"), QStringLiteral("Importo"), QStringLiteral("escluso"),
        QStringLiteral("abitazione"), QStringLiteral("FIRMA"), QStringLiteral("% possesso"),
        QStringLiteral("Mesi possesso"), QStringLiteral("detrazione abit. principale"), QStringLiteral("posseduto"),
        QStringLiteral("o esente"), QStringLiteral("riduzione"), QStringLiteral("principale"),
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one text, longer than a line
        QStringLiteral("(1) indicare il numero d'ordine utilizzato per il quadro descrittivo dell'immobile cui si "
                       "riferisce la contitolarità"),
        QStringLiteral("ATTENZIONE: Per le modalità di compilazione leggere attentamente le istruzioni"),
        QStringLiteral("Copia per il contribuente")};
    QSet<QString> used;
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        QVERIFY2(sheet.contains(e->caption),
                 qPrintable(e->displayName() + QStringLiteral(" reads '%1'").arg(e->caption)));
        used.insert(e->caption);
    }
    // The other direction. Without it a caption could vanish from the page, or be replaced by a
    // second copy of another one, and the loop above would still pass.
    for (const QString &caption : sheet)
        QVERIFY2(used.contains(caption), qPrintable(QStringLiteral("no label reads '%1'").arg(caption)));
}

// Groups the labels by type and compares the whole tally at once, so that a label whose type
// changes shows up twice in the difference: one line is a label short and another has one too
// many.
void TestPage1Definition::labelTypes()
{
    QMap<QString, int> counts;
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        const FontSpec &f = e->font;
        // Builds keys such as "Times New Roman 9.75 bold". The size is written in its shortest
        // form, so 18 points gives "18" and not "18.00"; the expected lines must be written the
        // same way.
        ++counts[QStringLiteral("%1 %2%3%4")
                     .arg(f.face)
                     .arg(f.size)
                     .arg(f.bold ? QStringLiteral(" bold") : QStringLiteral(""))
                     .arg(f.italic ? QStringLiteral(" italic") : QStringLiteral(""))];
    }
    QStringList found;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        found << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
    // The counts add up to 116, the labels on the canvas.
    QStringList expected = {
        QStringLiteral("MS Sans Serif 8.25 bold: 1"), // lblCopia
        QStringLiteral("MS Sans Serif 8.25: 1"),      // the toolkit's default type: Label50
        QStringLiteral("MS Sans Serif 9.75: 2"),
        QStringLiteral("MS Serif 6.75: 23"),
        QStringLiteral("MS Serif 6: 1"),
        QStringLiteral("Small Fonts 5.25: 71"),
        QStringLiteral("Times New Roman 11.25: 1"),
        QStringLiteral("Times New Roman 15.75 bold: 3"),
        QStringLiteral("Times New Roman 155.25 bold: 3"),
        QStringLiteral("Times New Roman 18 bold: 1"),
        QStringLiteral("Times New Roman 32.25 bold: 1"),
        QStringLiteral("Times New Roman 8.25 bold: 1"),
        QStringLiteral("Times New Roman 8.25: 1"),
        QStringLiteral("Times New Roman 9.75 bold: 3"),
        QStringLiteral("Times New Roman 9.75 italic: 3"),
    };
    // The map's order is not enough once the counts are appended. As a key "MS Sans Serif 8.25"
    // comes before "MS Sans Serif 8.25 bold", but a space sorts before a colon, so "MS Sans Serif
    // 8.25 bold: 1" comes before "MS Sans Serif 8.25: 1". Sorting both lists also leaves the order
    // of the lines above free.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
    QCOMPARE(element(u"Label50").font, FontSpec{});
    // The tally says how many labels have a type but not which ones. These six account for the
    // three "9.75 bold" and the three "9.75 italic" labels in it.
    for (int i : {0, 1, 2}) {
        QCOMPARE(element(u"Label6", i).font, (FontSpec{QStringLiteral("Times New Roman"), 9.75, true, false}));
        QCOMPARE(element(u"Label7", i).font, (FontSpec{QStringLiteral("Times New Roman"), 9.75, false, true}));
    }
}

// Pins the tag of each label, shape and line. Labels and shapes on the canvas carry "-1" or
// nothing; "-2012" marks the elements that are never printed.
void TestPage1Definition::tags()
{
    // Display names, which give the index in brackets for an element of an array.
    const QSet<QString> untagged = {QStringLiteral("Label50"),    QStringLiteral("Label5"),
                                    QStringLiteral("Label20"),    QStringLiteral("lblCopia"),
                                    QStringLiteral("Label77(0)"), QStringLiteral("Label77(1)"),
                                    QStringLiteral("Label76")};
    int minusOne = 0;
    QSet<QString> without;
    // Each label falls into exactly one of three cases, and any tag but "-1" or an empty one ends
    // the test. The 109 tagged labels and the 7 untagged ones make up the 116 on the canvas.
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        if (e->tag == u"-1")
            ++minusOne;
        else if (e->tag.isEmpty())
            without.insert(e->displayName());
        else
            QFAIL(qPrintable(e->displayName() + QStringLiteral(" carries tag ") + e->tag));
    }
    QCOMPARE(minusOne, 109);
    QCOMPARE(without, untagged);

    QSet<QString> shapesMinusOne;
    for (const PageElement *e : onCanvas(ElementKind::Shape)) {
        QVERIFY2(e->tag.isEmpty() || e->tag == u"-1", qPrintable(e->displayName()));
        if (e->tag == u"-1")
            shapesMinusOne.insert(e->displayName());
    }
    QCOMPARE(shapesMinusOne,
             (QSet<QString>{QStringLiteral("Shape1(0)"), QStringLiteral("Shape1(1)"), QStringLiteral("Shape9"),
                            QStringLiteral("Shape2"), QStringLiteral("Shape8")}));

    // Searches the whole model rather than the canvas, because a label or shape on the canvas with
    // this tag would already have failed in the loops above. Combo3 is the one field among the
    // three.
    QSet<QString> neverPrinted;
    for (const PageElement &e : front().elements())
        if (e.tag == u"-2012")
            neverPrinted.insert(e.displayName());
    QCOMPARE(neverPrinted,
             (QSet<QString>{QStringLiteral("lblCommento"), QStringLiteral("Shape36"), QStringLiteral("Combo3")}));
    for (const PageElement *e : onCanvas(ElementKind::Line))
        QVERIFY2(e->tag.isEmpty(), qPrintable(e->displayName()));
}

void TestPage1Definition::backgroundsAlignmentsAndColours()
{
    // The first set holds display names, the other two hold captions. Labels with the same caption
    // therefore count once in those two.
    QSet<QString> opaque, centred, right;
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        if (e->backStyle != 0) {
            opaque.insert(e->displayName());
            // A system colour, not a fixed one: the opaque labels take the palette's Base colour,
            // where the green bands have an RGB value of their own.
            QCOMPARE(e->backColor, std::optional(Colour::system(QPalette::Base)));
        }
        if (e->alignment == AlignCenter)
            centred.insert(e->caption);
        else if (e->alignment == AlignRight)
            right.insert(e->caption);
        // No colour set means the default text colour. The large letters are left out here; their
        // greens are checked in namedDrawingElements.
        if (!isLargeLetter(*e))
            QVERIFY2(!e->foreColor, qPrintable(e->displayName() + QStringLiteral(" has a colour")));
    }
    QCOMPARE(opaque, (QSet<QString>{QStringLiteral("Label50"), QStringLiteral("Label5"), QStringLiteral("Label20")}));
    QCOMPARE(centred, (QSet<QString>{QStringLiteral("Situazione al 31 dicembre  2003"), QStringLiteral("EURO")}));
    QCOMPARE(right, QSet<QString>{QStringLiteral("€")});
    // The set of centred captions has two entries but four labels are centred, so the labels are
    // counted as well. Otherwise one of those with a repeated caption could lose its alignment
    // unnoticed.
    int centredLabels = 0;
    for (const PageElement *e : onCanvas(ElementKind::Label))
        centredLabels += e->alignment == AlignCenter;
    QCOMPARE(centredLabels, 4);
}

void TestPage1Definition::linesAndShapes()
{
    // Every line shows but the strokes of the sex crosses, which are drawn only on paper.
    const QSet<QString> crosses = {QStringLiteral("LineX1"), QStringLiteral("LineX2"), QStringLiteral("LineY1"),
                                   QStringLiteral("LineY2")};
    for (const PageElement *e : onCanvas(ElementKind::Line)) {
        QVERIFY2(!e->borderColor && e->borderWidth == 1, qPrintable(e->displayName()));
        // An equality, so it works both ways: a cross stroke that shows on the page fails, and so
        // does any other line that is hidden.
        QCOMPARE(e->visible, !crosses.contains(e->name));
        // A line whose two ends coincide would leave nothing to see.
        QVERIFY2(QLineF(e->x1, e->y1, e->x2, e->y2).length() > 0, qPrintable(e->displayName()));
    }
    const QSet<QString> filled = {QStringLiteral("Shape1(0)"), QStringLiteral("Shape9"),  QStringLiteral("Shape1(1)"),
                                  QStringLiteral("Shape26"),   QStringLiteral("Shape16"), QStringLiteral("Shape17")};
    const std::optional<Colour> green = Colour::fixed(QColor(192, 255, 192));
    int outlines = 0;
    for (const PageElement *e : onCanvas(ElementKind::Shape)) {
        // The bands have a border of the same green as their fill, so no edge stands out. A shape
        // that is not in the set must be a plain outline: no fill, no border colour of its own,
        // width 1.
        if (filled.contains(e->displayName())) {
            QCOMPARE(e->backStyle, 1);
            QCOMPARE(e->backColor, green);
            QCOMPARE(e->borderColor, green);
        } else {
            QVERIFY2(e->backStyle == 0 && !e->borderColor && e->borderWidth == 1, qPrintable(e->displayName()));
            ++outlines;
        }
    }
    // With the 6 filled shapes this makes 36 on the canvas. The count keeps the loop from passing
    // when an outline is missing.
    QCOMPARE(outlines, 30);
}

// One row for each field of the page, in keyboard order, and the heading box.
struct FieldRow {
    // As the page spells it, without the index.
    const char *name;
    // Place in an array, or -1 for an element outside any. Text31 with 0 and Text31 with 1 are
    // separate fields, with limits of 40 and 30 characters.
    int index;
    // Left, top, width and height in twips.
    QRectF place;
    // Most characters the field takes; 0 for the list boxes and the heading box.
    int max;
    // The field's input rule in the form inputRule() writes it, compared as plain text, so a
    // changed spelling there means changing this column.
    const char *input;
    // Null for a text box. fieldTable also reads the expected kind of the element from this: a
    // list here means a ComboBox.
    const char *items; // "|"-separated, for list boxes
    // Position in the keyboard order, running from 0 to 60 without a gap; -1 for the heading box,
    // which is not part of it.
    int order;
    // What happens on entering the field, as focusRule() writes it: steps in order, parted by ";
    // ", or "none".
    const char *focus;
    // The same for leaving the field, as leaveRule() writes it. The last field, Combo4(2), is the
    // one that also shows the other page.
    const char *leave;
    // The tooltip, in UTF-8. Where it is empty, a field in the keyboard order needs an accessible
    // name instead, which fieldsWithoutHelpAreNamedForScreenReaders checks.
    const char *help;
};

namespace {
// Splits into three items, of which the first is a single space and not an empty text. It lets a
// clerk go back to a blank answer.
const char *const kYesNo = " |SI|NO";
// Shared by Text35(2), Text35(3) and Text35(4), the order number boxes of the three joint owners.
// The accented letter is why the help column is read as UTF-8 while the others are read as
// Latin-1.
const char *const kH16 = "indicare il numero d'ordine utilizzato per il quadro descrittivo "
                         "dell'immobile cui si riferisce la contitolarità";

// The three joint owner blocks repeat the same run of thirteen fields, at orders 22 to 34, 35 to
// 47 and 48 to 60. They are not copies of one another: places, help texts and focus rules differ
// in details, and each row states what its own field has.
const FieldRow kFields[] = {
    {"Text1",
     -1,
     {2250, 4890, 4425, 285},
     16,
     "DAUE",
     nullptr,
     0,
     "scroll 0.2; help",
     "none",
     "Codice fiscale contribuente"},
    {"Text38", -1, {8730, 4815, 510, 285}, 5, "D-UE", nullptr, 1, "help", "none", "Prefisso"},
    {"Text39", -1, {9315, 4815, 1455, 285}, 15, "D-UE", nullptr, 2, "help", "none", "Telefono"},
    {"Text27",
     -1,
     {1215, 5310, 9510, 285},
     70,
     "DAUE",
     nullptr,
     3,
     "help",
     "none",
     "Cognome ovvero denominazione o ragione sociale e natura giuridica"},
    {"Text28", -1, {945, 5850, 5775, 240}, 40, "DAUE", nullptr, 4, "help", "none", ""},
    {"Text35", 0, {8340, 5850, 330, 240}, 2, "D-UE", nullptr, 5, "help", "hide help", "Data di nascita"},
    {"Text36", -1, {8775, 5850, 285, 240}, 2, "D-UE", nullptr, 6, "none", "none", "Data di nascita mese"},
    {"Text37", -1, {9180, 5850, 315, 240}, 2, "D-UE", nullptr, 7, "none", "none", "Data di nascita anno"},
    {"Combo3", -1, {10260, 5700, 585, 360}, 0, "-AUE", "M|F", 8, "help", "none", "Sesso"},
    {"Text29", -1, {2430, 6255, 4335, 285}, 35, "-AUE", nullptr, 9, "help", "none", "Comune di nascita"},
    {"Text30", -1, {10305, 6210, 465, 285}, 2, "-AUE", nullptr, 10, "help", "none", "Provincia di nascita"},
    {"Text31",
     0,
     {540, 7200, 5595, 285},
     40,
     "DAUE",
     nullptr,
     11,
     "help",
     "none",
     "Domicilio Fiscale Frazione,via,piazza,civico"},
    {"Text32", 0, {6330, 7200, 510, 285}, 5, "D-UE", nullptr, 12, "help", "none", " C.A.P."},
    {"Text33", 0, {6975, 7200, 3210, 285}, 22, "-AUE", nullptr, 13, "help", "none", "Comune di residenza"},
    {"Text34",
     0,
     {10320, 7200, 420, 285},
     2,
     "-AUE",
     nullptr,
     14,
     "scroll 0.2; help",
     "none",
     "Provincia di residenza"},
    {"Text2", -1, {1485, 8595, 4425, 285}, 16, "DAUE", nullptr, 15, "scroll 0.5; help", "none", ""},
    {"Text40", -1, {7530, 8550, 3255, 285}, 30, "-AUE", nullptr, 16, "help", "none", "Natura della carica"},
    {"Text41", -1, {1665, 9045, 9105, 285}, 80, "-AUE", nullptr, 17, "help", "none", ""},
    {"Text31", 1, {540, 10215, 5595, 285}, 30, "DAUE", nullptr, 18, "help", "none", ""},
    {"Text32", 1, {6255, 10215, 510, 285}, 5, "D-UE", nullptr, 19, "help", "none", ""},
    {"Text33", 1, {6975, 10215, 3210, 285}, 25, "-AUE", nullptr, 20, "help", "none", ""},
    {"Text35", 1, {10305, 10215, 420, 285}, 2, "-AUE", nullptr, 21, "help", "hide help", ""},
    {"Text35", 2, {450, 11835, 330, 330}, 2, "D-UE", nullptr, 22, "scroll 0.8; help", "hide help", kH16},
    {"Text19", -1, {990, 11655, 3525, 285}, 16, "DAUE", nullptr, 23, "scroll 0.8", "none", ""},
    {"Text20", -1, {4800, 11655, 2715, 285}, 20, "DAUE", nullptr, 24, "help", "none", "Frazione , via, piazza,civico"},
    {"Text21", -1, {7650, 11655, 555, 285}, 5, "D-UE", nullptr, 25, "help", "none", "C.A.P."},
    {"Text22", -1, {8325, 11655, 2400, 285}, 20, "-AUE", nullptr, 26, "help", "none", "Comune residenza"},
    {"Text23", -1, {1035, 12600, 645, 285}, 5, "D-UE", nullptr, 27, "help", "cap 100", "% di possesso"},
    {"Text24", -1, {1890, 12600, 285, 285}, 1, "D-UE", nullptr, 28, "help", "none", "mesi di possesso"},
    {"Text25", -1, {2250, 12600, 285, 285}, 1, "D-UE", nullptr, 29, "none", "none", "mesi di possesso"},
    {"Text26",
     -1,
     {2760, 12630, 1005, 285},
     11,
     "D-UE",
     nullptr,
     30,
     "help",
     "none",
     "importo detrazione abitazione principale"},
    {"Combo1", 0, {5040, 12540, 570, 315}, 0, "-AUE", kYesNo, 31, "help", "none", "Posseduto"},
    {"Combo2", 0, {5700, 12540, 570, 315}, 0, "-AUE", kYesNo, 32, "help", "none", "Escluso o esente"},
    {"Combo5", 0, {6300, 12540, 570, 315}, 0, "-AUE", kYesNo, 33, "help", "none", "Riduzione"},
    {"Combo4",
     0,
     {6960, 12540, 570, 315},
     0,
     "-AUE",
     kYesNo,
     34,
     "scroll 0.8; help",
     "hide help",
     "abitazione principale"},
    {"Text35", 3, {450, 13500, 330, 285}, 2, "D-UE", nullptr, 35, "help", "hide help", kH16},
    {"Text3", -1, {990, 13260, 3525, 285}, 16, "DAUE", nullptr, 36, "none", "none", ""},
    {"Text4", -1, {4770, 13275, 2715, 285}, 20, "DAUE", nullptr, 37, "none", "none", ""},
    {"Text5", -1, {7650, 13275, 555, 285}, 5, "D-UE", nullptr, 38, "none", "none", ""},
    {"Text6", -1, {8325, 13275, 2400, 285}, 20, "-AUE", nullptr, 39, "none", "none", ""},
    {"Text7", -1, {1050, 14220, 645, 285}, 5, "D-UE", nullptr, 40, "none", "cap 100", ""},
    {"Text8", -1, {1890, 14220, 285, 285}, 1, "D-UE", nullptr, 41, "none", "none", ""},
    {"Text9", -1, {2280, 14220, 285, 285}, 1, "D-UE", nullptr, 42, "none", "none", ""},
    {"Text10", -1, {2760, 14220, 1005, 285}, 11, "D-UE", nullptr, 43, "none", "none", ""},
    {"Combo1", 1, {5040, 14160, 570, 315}, 0, "-AUE", kYesNo, 44, "help", "none", "Posseduto"},
    {"Combo2", 1, {5670, 14160, 570, 315}, 0, "-AUE", kYesNo, 45, "help", "none", "Esente o escluso"},
    {"Combo5", 1, {6300, 14160, 570, 315}, 0, "-AUE", kYesNo, 46, "help", "none", "Riduzione"},
    {"Combo4",
     1,
     {6960, 14160, 570, 315},
     0,
     "-AUE",
     kYesNo,
     47,
     "scroll 0.8; help",
     "hide help",
     "abitazione principale"},
    {"Text35", 4, {450, 15120, 330, 285}, 2, "D-UE", nullptr, 48, "help", "hide help", kH16},
    {"Text11", -1, {990, 14895, 3525, 285}, 16, "DAUE", nullptr, 49, "none", "none", ""},
    {"Text12", -1, {4770, 14895, 2715, 285}, 20, "DAUE", nullptr, 50, "none", "none", ""},
    {"Text13", -1, {7650, 14895, 555, 285}, 5, "D-UE", nullptr, 51, "none", "none", ""},
    {"Text14", -1, {8325, 14895, 2400, 285}, 20, "-AUE", nullptr, 52, "none", "none", ""},
    {"Text15", -1, {1035, 15840, 645, 285}, 5, "D-UE", nullptr, 53, "none", "cap 100", ""},
    {"Text16", -1, {1890, 15840, 285, 285}, 1, "D-UE", nullptr, 54, "none", "none", ""},
    {"Text17", -1, {2280, 15840, 240, 285}, 1, "D-UE", nullptr, 55, "none", "none", ""},
    {"Text18", -1, {2730, 15840, 1005, 285}, 11, "D-UE", nullptr, 56, "none", "none", ""},
    {"Combo1", 2, {5040, 15780, 570, 315}, 0, "-AUE", kYesNo, 57, "help", "none", "Posseduto"},
    {"Combo2", 2, {5670, 15780, 570, 315}, 0, "-AUE", kYesNo, 58, "help", "none", "Esente o escluso"},
    {"Combo5", 2, {6300, 15780, 570, 315}, 0, "-AUE", kYesNo, 59, "help", "none", "Riduzione"},
    {"Combo4",
     2,
     {6960, 15780, 570, 315},
     0,
     "-AUE",
     kYesNo,
     60,
     "scroll 0.8; help",
     "hide help; show other page",
     "Abitazione Principale"},
    {"testoprova", -1, {3600, 3040, 6345, 330}, 0, "none", nullptr, -1, "none", "none", ""},
};
} // namespace

// clang-format off
void TestPage1Definition::fieldTable_data()
{
    // The column carries a position in kFields, so FieldRow need not be a type QVariant knows.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const FieldRow &f = kFields[i];
        // The row is called "Text1" or "Text35(3)", which is also the name to give on the command
        // line to run that row alone.
        const QString name = f.index < 0 ? QString::fromLatin1(f.name)
                                         : QStringLiteral("%1(%2)").arg(QLatin1String(f.name)).arg(f.index);
        QTest::newRow(qPrintable(name)) << i;
    }
}
// clang-format on

void TestPage1Definition::fieldTable()
{
    QFETCH(int, row);
    const FieldRow &f = kFields[row];
    const PageElement &e = element(QLatin1String(f.name), f.index);
    // Checked first, so that a mix-up between a text box and a list box is reported as such and
    // not as a difference in length or items.
    QCOMPARE(e.kind, f.items ? ElementKind::ComboBox : ElementKind::TextBox);
    QCOMPARE(rectOf(e), f.place);
    QCOMPARE(e.maxLength, f.max);
    QCOMPARE(inputRule(e.field), QString::fromLatin1(f.input));
    QCOMPARE(e.field.simpleFilter, false);
    // A text box must have no items at all. For Combo3, "M|F" becomes the two items "M" and "F".
    QCOMPARE(e.items, f.items ? QString::fromLatin1(f.items).split(u'|') : QStringList());
    QCOMPARE(e.field.order, f.order);
    QCOMPARE(focusRule(e.field), QString::fromLatin1(f.focus));
    QCOMPARE(leaveRule(e.field), QString::fromLatin1(f.leave));
    QCOMPARE(e.toolTip, QString::fromUtf8(f.help));

    // Each field starts empty, in the default type and without a border of its own, except the
    // sex list, which is never printed, and the heading box.
    QVERIFY(e.text.isEmpty() && e.listIndex == -1 && e.enabled && e.visible && !e.bordered);
    // These two exceptions have a type of their own, and Combo3 also has the tag of the elements
    // that are never printed. Any other field must have neither.
    if (e.name == u"Combo3") {
        QCOMPARE(e.font, (FontSpec{QStringLiteral("MS Sans Serif"), 9.75, true, false}));
        QCOMPARE(e.tag, QStringLiteral("-2012"));
    } else if (e.name == u"testoprova") {
        QCOMPARE(e.font, (FontSpec{QStringLiteral("Times New Roman"), 14.25, true, false}));
        QCOMPARE(e.tag, QString());
    } else {
        QCOMPARE(e.font, FontSpec{});
        QCOMPARE(e.tag, QString());
    }
}

// Walks the fields as the Tab key would. A field with a tooltip is passed over; one without must
// have an accessible name, and no two of those names may be the same, since a listener has nothing
// else to tell the boxes apart.
void TestPage1Definition::fieldsWithoutHelpAreNamedForScreenReaders()
{
    QSet<QString> names;
    int fields = 0;
    for (int i : front().keyboardOrder()) {
        const PageElement &e = front().at(i);
        ++fields;
        // The names are compared only among fields without a tooltip, so this must come before the
        // uniqueness check.
        if (!e.toolTip.isEmpty())
            continue;
        QVERIFY2(!e.accessibleName.isEmpty(), qPrintable(e.displayName()));
        QVERIFY2(!names.contains(e.accessibleName), qPrintable(e.accessibleName));
        names.insert(e.accessibleName);
    }
    // All 62 rows of kFields but the heading box, whose order is -1. The count also keeps the test
    // from passing when the keyboard order comes back empty.
    QCOMPARE(fields, 61);
    QCOMPARE(element(u"Text28").accessibleName, QStringLiteral("Nome"));
    QCOMPARE(element(u"Text3").accessibleName, QStringLiteral("Codice fiscale contitolare 2"));
}

// clang-format off
void TestPage1Definition::namedDrawingElements_data()
{
    // Rows for drawing elements whose exact place matters: the heading, the green bands, the
    // section frames and the marks for the sex. Three helpers fill the columns, leaving default
    // values in those that a kind does not use.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRectF>("place"); // lines: from the top-left to the bottom-right corner
    QTest::addColumn<QString>("caption");
    QTest::addColumn<FontSpec>("font");
    QTest::addColumn<QColor>("colour"); // a label's text, a band's fill and border; none: invalid

    const FontSpec heading{QStringLiteral("Times New Roman"), 15.75, true, false};
    const FontSpec letter{QStringLiteral("Times New Roman"), 155.25, true, false};
    const QColor green(192, 255, 192);
    // The first argument names the test row and may contain an index, as in "Label6(0)"; the
    // second is the bare name used for the lookup. With no colour given, QColor is invalid and the
    // label is expected to have none.
    auto label = [](const char *tag, const char *name, int index, QRectF r, const char *caption,
                    const FontSpec &font, QColor colour = {}) {
        QTest::newRow(tag) << QString::fromLatin1(name) << index << r << QString::fromUtf8(caption)
                           << font << colour;
    };
    auto shape = [](const char *tag, const char *name, int index, QRectF r, QColor colour = {}) {
        QTest::newRow(tag) << QString::fromLatin1(name) << index << r << QString() << FontSpec{} << colour;
    };
    // The rectangle holds the two ends in the order they are drawn, so it may have a negative
    // size: LineY1 goes from x 10470 to 10260, a width of -210. The test builds its rectangle in
    // the same way, and a line with its ends swapped fails.
    auto line = [](const char *name, QPointF from, QPointF to) {
        QTest::newRow(name) << QString::fromLatin1(name) << -1 << QRectF(from, to) << QString() << FontSpec{}
                            << QColor();
    };
    // These boxes overlap slightly: Label1 ends at 1080 + 330 = 1410, while Label2 starts at 1370.
    // Such pairs are listed in inkOnly further down.
    label("Label1", "Label1", -1, {3600, 1080, 4020, 330}, "IMPOSTA COMUNALE", heading);
    label("Label2", "Label2", -1, {3600, 1370, 4065, 330}, "SUGLI IMMOBILI", heading);
    label("Label3", "Label3", -1, {3600, 1680, 3930, 330}, "DICHIARAZIONE PER L'ANNO",
          {QStringLiteral("Times New Roman"), 11.25, false, false});
    label("Label4", "Label4", -1, {3600, 1920, 3780, 330}, "2003", heading);
    label("Label5", "Label5", -1, {9480, 2520, 1095, 495}, "EURO", {QStringLiteral("Times New Roman"), 18, true, false});
    label("Label20", "Label20", -1, {10560, 2370, 495, 735}, "€", {QStringLiteral("Times New Roman"), 32.25, true, false});
    // The letters' boxes overlap widely. This one reaches 150 + 1995 = 2145, past the 900 where
    // Label11 begins, and Label11 reaches 2895, past the 2640 where Label10 begins.
    label("Label9", "Label9", -1, {150, 330, 1995, 3210}, "I", letter, green);
    label("Label11", "Label11", -1, {900, 360, 1995, 3210}, "C", letter, QColor(0, 255, 0));
    label("Label10", "Label10", -1, {2640, 330, 1125, 3510}, "I", letter, green);
    label("Label40(25)", "Label40", 25, {7950, 1110, 3300, 330},
          "ESTREMI DI PRESENTAZIONE DELLA DICHIARAZIONE", {QStringLiteral("Small Fonts"), 5.25, false, false});
    label("Label50", "Label50", -1, {3600, 480, 4215, 255},
          "Copia conforme al modello ministeriale 22 aprile 2004", FontSpec{});
    label("lblCopia", "lblCopia", -1, {4560, 16746, 4965, 195}, "Copia per il contribuente",
          {QStringLiteral("MS Sans Serif"), 8.25, true, false});
    label("Label6(0)", "Label6", 0, {480, 4290, 1800, 255}, "CONTRIBUENTE",
          {QStringLiteral("Times New Roman"), 9.75, true, false});
    // The three wide bands that head the sections, 375 high; the three narrow ones after them
    // stand at the left of the joint owner blocks.
    shape("Shape1(0)", "Shape1", 0, {360, 4230, 10635, 375}, green);
    shape("Shape9", "Shape9", -1, {360, 7980, 10635, 375}, green);
    shape("Shape1(1)", "Shape1", 1, {360, 10980, 10575, 375}, green);
    shape("Shape26", "Shape26", -1, {375, 12180, 420, 690}, green);
    shape("Shape16", "Shape16", -1, {375, 13800, 420, 690}, green);
    shape("Shape17", "Shape17", -1, {375, 15516, 420, 690}, green);
    // The section frames run from the foot of their band to the end of their section.
    shape("Shape2", "Shape2", -1, {360, 4605, 10635, 2985});
    // The band Shape9 starts at 7980 and is 375 high, so its foot is at 8355, the top of this
    // frame. Moving a band means moving its frame too.
    shape("Shape8", "Shape8", -1, {360, 8355, 10635, 2295});
    shape("Shape35", "Shape35", -1, {360, 11355, 10635, 4860});
    shape("Shape3", "Shape3", -1, {10260, 5715, 240, 420});
    shape("Shape4", "Shape4", -1, {10575, 5715, 240, 420});
    // LineY1 and LineY2 cross the box Shape3, where "M" stands; LineX1 and LineX2 cross Shape4,
    // where "F" stands.
    line("LineY1", QPointF(10470, 5730), QPointF(10260, 6120));
    line("LineY2", QPointF(10260, 5730), QPointF(10470, 6120));
    line("LineX1", QPointF(10590, 5730), QPointF(10800, 6120));
    line("LineX2", QPointF(10800, 5715), QPointF(10575, 6120));
}
// clang-format on

void TestPage1Definition::namedDrawingElements()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRectF, place);
    QFETCH(QString, caption);
    QFETCH(FontSpec, font);
    QFETCH(QColor, colour);
    const PageElement &e = element(name, index);
    // The sex crosses are drawn only on paper, for the copy being printed.
    QCOMPARE(e.visible, !name.startsWith(u"Line"));
    // A line has its ends and no rectangle, caption or type, so its row is done here.
    if (e.kind == ElementKind::Line) {
        QCOMPARE(QRectF(QPointF(e.x1, e.y1), QPointF(e.x2, e.y2)), place);
        return;
    }
    QCOMPARE(rectOf(e), place);
    if (e.kind == ElementKind::Label) {
        QCOMPARE(e.caption, caption);
        QCOMPARE(e.font, font);
        // Stays empty when the row gives no colour, and the comparison then demands that the label
        // has none either.
        std::optional<Colour> expected;
        if (colour.isValid())
            expected = Colour::fixed(colour);
        QCOMPARE(e.foreColor, expected);
    } else {
        QCOMPARE(e.kind, ElementKind::Shape);
        // A shape with no colour in its row must be unfilled; its border is checked in
        // linesAndShapes.
        QCOMPARE(e.backStyle, colour.isValid() ? 1 : 0);
        if (colour.isValid())
            QCOMPARE(e.backColor, std::optional(Colour::fixed(colour)));
    }
}

void TestPage1Definition::sexMarksLieUnderTheListBox()
{
    // The list covers 10260 to 10845 across and 5700 to 6060 down. It must hide both letters
    // whole, but not their boxes, which reach down to 6135.
    const QRectF list = rectOf(element(u"Combo3"));
    QCOMPARE(element(u"Label77", 0).caption, QStringLiteral("M"));
    QCOMPARE(element(u"Label77", 1).caption, QStringLiteral("F"));
    for (int i : {0, 1}) {
        QCOMPARE(element(u"Label77", i).font, (FontSpec{QStringLiteral("MS Sans Serif"), 9.75, false, false}));
        QVERIFY(list.contains(rectOf(element(u"Label77", i))));
    }
    // Each letter stands in its box.
    QVERIFY(rectOf(element(u"Shape3")).contains(rectOf(element(u"Label77", 0))));
    QVERIFY(rectOf(element(u"Shape4")).contains(rectOf(element(u"Label77", 1))));
}

// No label may cross a field, and no two labels may cross each other. QRectF::intersects() does
// not count rectangles that merely touch along an edge, so a label may end exactly where a field
// begins.
void TestPage1Definition::labelsKeepClearOfFieldsAndOfEachOther()
{
    QVector<const PageElement *> labels;
    for (const PageElement *e : onCanvas(ElementKind::Label))
        if (!isLargeLetter(*e))
            labels.append(e);
    const QVector<const PageElement *> fields = onCanvas(ElementKind::TextBox) + onCanvas(ElementKind::ComboBox);
    for (const PageElement *l : labels) {
        for (const PageElement *f : fields) {
            // "M" and "F" lie under the sex list box, which hides them while the page is shown.
            if (l->name == u"Label77" && f->name == u"Combo3")
                continue;
            QVERIFY2(!rectOf(*l).intersects(rectOf(*f)),
                     qPrintable(l->displayName() + QStringLiteral(" crosses ") + f->displayName()));
        }
    }
    // The model stacks its title lines and puts "EURO" against the euro sign a little closer
    // than their boxes: there only the ink must stay apart.
    const QSet<QSet<QString>> inkOnly = {{QStringLiteral("Label1"), QStringLiteral("Label2")},
                                         {QStringLiteral("Label2"), QStringLiteral("Label3")},
                                         {QStringLiteral("Label3"), QStringLiteral("Label4")},
                                         {QStringLiteral("Label5"), QStringLiteral("Label20")}};
    // Starting j after i takes each pair once and never compares a label with itself.
    for (int i = 0; i < labels.size(); ++i) {
        for (int j = i + 1; j < labels.size(); ++j) {
            const PageElement &a = *labels[i];
            const PageElement &b = *labels[j];
            // The pair is looked up as a set, so it is found whichever of the two labels comes
            // first on the page.
            const bool close = inkOnly.contains({a.displayName(), b.displayName()});
            const bool crossing = close ? inkOf(a).intersects(inkOf(b)) : rectOf(a).intersects(rectOf(b));
            QVERIFY2(!crossing, qPrintable(a.displayName() + QStringLiteral(" crosses ") + b.displayName()));
        }
    }
}

// clang-format off
void TestPage1Definition::captionsFitTheirLabels_data()
{
    // Holds the element's index in front(), not a pointer. The test function fetches it into a
    // variable called "element", which hides the helper function of that name there.
    QTest::addColumn<int>("element");
    for (const PageElement *e : onCanvas(ElementKind::Label))
        QTest::newRow(qPrintable(e->displayName())) << front().find(e->name, e->index);
}
// clang-format on

void TestPage1Definition::captionsFitTheirLabels()
{
    QFETCH(int, element);
    // A copy, because the type may be replaced below and the model is shared with the other tests.
    PageElement e = front().at(element);
    // The large letters are never shown in the type they are designed in: loading the page
    // gives them the Futura face, in which the heading was laid out.
    if (isLargeLetter(e))
        e.font = FontSpec{QStringLiteral("Futura Md BT"), e.font.size, true, false};
    // The area the drawn text covers, as opposed to the label's box. A caption that is too long or
    // too large shows here, though its box is unchanged.
    const QRectF ink = inkOf(e);
    QVERIFY2(!ink.isEmpty(), "the caption leaves no ink");
    const QByteArray where = support::describeInk(e, ink);
    // The text must lie within its own label and, in the check after this, within the page. The
    // second does not follow from the first, as a label may itself reach past the page's edge.
    QVERIFY2(inkInside(ink, rectOf(e)), where.constData());
    QVERIFY2(QRectF(QPointF(0, 0), kCanvas).contains(ink), where.constData());
    // The heading's "ESTREMI ..." label is given 30 twips wider than the sheet; its text is not.
    if (e.displayName() != u"Label40(25)")
        QVERIFY2(QRectF(QPointF(0, 0), kCanvas).contains(rectOf(e)), where.constData());
}

// Supplies main(), which runs the slots in the order they are declared. The class has Q_OBJECT in
// a .cpp file, so the .moc include below is needed for the program to link.
QTEST_MAIN(TestPage1Definition)
#include "test_page1_definition.moc"
