// The back page as shipped: the drawing of the printed model in three identical property
// blocks, its captions, types and tags, the bands and the crosses, the field table, and a
// layout in which every caption can be read.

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

namespace {

// The static local loads the page definition on the first call and hands out the same model from
// then on. Pointers gathered by onCanvas and references returned by element point into it, so they
// stay valid until the program ends, across all the test functions and their data functions. No
// test may change the model, which is why it is returned const.
const PageModel &back()
{
    static const PageModel model(loadPageDefinition(backKind().definitionPath));
    return model;
}

// The default index -1 stands for an element that is not a member of a control array. Members are
// asked for by name and index together, as in element(u"Combo3", 2).
const PageElement &element(QAnyStringView name, int index = -1)
{
    return back().at(back().require(name, index));
}

// Fixes the page to the back one, so the tests name nothing but the kind. Elements that sit in
// another container, such as the label and shape of the help balloon, are left out; the totals
// here are therefore one lower for labels and shapes than those in elementCountsByKind.
QVector<const PageElement *> onCanvas(ElementKind kind)
{
    return support::onCanvas(back(), kind);
}

// Decided by name alone: the index plays no part, so a new member of one of these four arrays
// counts as a cross at once. It would then drop out of the rules counted in outlinesAndRules and
// out of the block comparison, and needs a row in crosses_data instead.
bool isCross(const PageElement &e)
{
    return e.name == u"Liney1" || e.name == u"LineX1" || e.name == u"Line13" || e.name == u"LineT1";
}

// A fill is what separates the green bands from the boxes, which are shapes too. A box given a
// back style would move from the 80 outlines to the 11 bands and upset both counts.
bool isBand(const PageElement &e)
{
    return e.kind == ElementKind::Shape && e.backStyle != 0;
}

// Size of the drawing in twips. Boxes, fields and captions are all checked to lie inside the
// rectangle that starts at 0,0 and has this size.
const QSizeF kCanvas(11265, 18155);
const QColor kDesignGreen(192, 255, 192);

// The three property blocks run from the top of the sheet to these depths.
constexpr double kBlockEnds[] = {4410, 8610, 12840};
// Distance by which the drawing repeats, kept apart from kBlockEnds because the depths do not
// follow it exactly: 8610 - 4410 is 4200, but 12840 - 8610 is 4230.
constexpr double kBlockStep = 4200;

// Returns 0, 1 or 2 for the three blocks and -1 for anything that starts at 12840 or lower, such
// as the annotations and the foot. A depth belongs to the block after it: a top of 4409 gives 0, a
// top of 4410 gives 1. Callers must test for -1 before they use the result as an index.
int blockOf(double top)
{
    for (int b = 0; b < 3; ++b)
        if (top < kBlockEnds[b])
            return b;
    return -1;
}

// A line has no top of its own in the model, just two ends in either order, so the higher end is
// taken. Liney1(1) runs from y 4230 up to 4020 and yields 4020. Using y1 alone could put a rising
// line near a block's end into the wrong block.
double topOf(const PageElement &e)
{
    return e.kind == ElementKind::Line ? std::min(e.y1, e.y2) : e.top;
}

// The help texts, word for word: H13 with its quotes, H16, H24, H25 and H13 with their trailing
// spaces, H20 with its double space. The months and title texts name 2003, the year of this
// declaration; H30, shown only as a label's tooltip, keeps the year it was written with.
const char *const kHelp[] = {
    "",
    "N° d'ordine progressivo immobile",
    "CARATTERISTICHE; indicare 1) se si tratta di terreno agricolo 2) se si tratta di area "
    "fabbricabile 3) se si tratta di fabbricato con valore determinato sulla base della rendita "
    "catastale 4) se si tratta di fabbricato interamente appartenente ad impresa e distintamente "
    "contabilizzato, classificabile nel gruppo D e sfornito di rendita catastale.",
    "INDIRIZZO; indicare l'esatta ubicazione dell'immobile (località, via o piazza, numero civico, "
    "ecc.)",
    "SEZIONE; indicare la sezione (ove esistente) del fabbricato.",
    "FOGLIO; indicare il foglio del fabbricato.",
    "PARTICELLA; indicare la particella del fabbricato (in mancanza il numero).",
    "SUBALTERNO; Indicare il subalterno del fabbricato.",
    "CATEGORIA / QUALITA'; indicare la categoria catastale per i fabbricati, o la qualità per i "
    "terreni ( es. seminativo, vigneto, seminativo arboreo, e così via).",
    "CLASSE; classe dei fabbricati.",
    "N° PROTOCOLLO; numero di protocollo della domanda di accatastamento (da indicare in mancanza "
    "degli estremi catastali).",
    "ANNO: anno di presentazione della domanda di accatastamento (da indicare in mancanza degli "
    "estremi catastali).",
    "IMMOBILE STORICO; da barrare se si tratta di immobile storico o artistico ai sensi dell'art. "
    "6, comma 1, del D. Lgs. 29/10/1999, n° 490.",
    "Applicare alla rendita catastale, rivalutata del 5%, i moltiplicatori: \"100\" per i gruppi "
    "catastali A, B e C esclusi A/10 e C/1; \"50\" per i gruppi D e A/10; \"34\" per il gruppo "
    "C/1;  Per i Terreni: moltiplicare il reddito dominicale (rivalutato del 25 %) per il "
    "coefficiente 75; per le Aree Fabbricabili riportare il valore commerciale. ",
    "VALORE PROVVISORIO; da barrare se si tratta di immobile con valore provvisorio.",
    "% POSSESSO; quota di possesso espressa in percentuale.",
    "MESI POSSESSO; mesi di possesso nel corso dell'anno 2003. Il mese nel quale la titolarità si "
    "è protratta solo in parte è computato per intero in capo al soggetto che ha posseduto per "
    "più di 14 giorni, mentre non è computato in capo al soggetto che ha posseduto per meno di "
    "15 giorni. ",
    "MESI ESCLUSIONE OD ESENZIONE; mesi durante i quali per l'immobile descritto si sono "
    "eventualmente verificate condizione di esclusione od esenzione dall'imposta.",
    "MESI RIDUZIONE (INAGIBILITA' O CONDUZIONE AGRICOLA DIRETTA); mesi durante i quali per "
    "l'immobile descritto si sono eventualmente verificate condizioni per l'applicazione di "
    "riduzioni.",
    "IMPORTO DETRAZIONE ABITAZIONE PRINCIPALE; importo della detrazione spettante per "
    "l'abitazione principale descritta nel quadro.",
    "POSSEDUTO; va indicato SI o NO a seconda che l'immobile sia  posseduto o non alla data del "
    "31/12/2003. Se non è posseduto, vanno lasciati in bianco i rispettivi campi.",
    "ESCLUSO OD ESENTE; se è posseduto va indicato SI o NO a seconda che l'immobile, alla data "
    "del 31/12/2003, sia escluso od esente dall'imposta oppure no.",
    "RIDUZIONE: se non è escluso od esente, va indicato, SI o NO a seconda che competa o non la "
    "riduzione di imposta prevista per i fabbricati dichiarati inagibili o inabitabili e di fatto "
    "non utilizzati, ovvero per i terreni agricoli posseduti da coltivatori diretti o da "
    "imprenditori agricoli a titolo principale e dai medesimi condotti.",
    "ABITAZIONE PRINCIPALE; va indicato SI o NO a seconda che si tratti o non di abitazione "
    "principale.",
    "ESTREMI DEL TITOLO; indicare acquisto o cessione. ",
    "ESTREMI DEL TITOLO; indicare, in questo spazio, l'Ufficio delle entrate presso il quale è "
    "stato registrato o dichiarato il trasferimento o la costituzione di diritti generanti "
    "l'acquisto o la perdita della soggettività passiva ICI nel corso dell'anno 2003. In "
    "mancanza, vanno indicati gli estremi dell'atto, contratto o concessione.",
    "ESTREMI DEL TITOLO; indicare acquisto o cessione.",
    "ESTREMI DEL TITOLO; indicare l'Ufficio delle entrate presso il quale è stato registrato o "
    "dichiarato il trasferimento o la costituzione di diritti generanti l'acquisto o la perdita "
    "della soggettività passiva ICI nel corso dell'anno 2003. In mancanza, vanno indicati gli "
    "estremi dell'atto, contratto o concessione.",
    "Numero Progressivo di modello",
    "Totale modelli Utilizzati",
    "ESTREMI DEL TITOLO; indicare l'Ufficio delle entrate presso il quale è stato registrato o "
    "dichiarato il trasferimento o la costituzione di diritti generanti l'acquisto o la perdita "
    "della soggettività passiva ICI nel corso dell'anno 2001. In mancanza, vanno indicati gli "
    "estremi dell'atto, contratto o concessione.",
};

// The argument is an index into kHelp, from 0 to 30, and is not range-checked. Entry 0 is the
// empty text, so a field without help can be compared in the same way as the others. The texts
// hold accented letters and the degree sign, hence fromUtf8 here where plain ASCII names use
// fromLatin1. Entries 24 and 26 differ by one trailing space and must not be merged: block 1 uses
// the first, blocks 2 and 3 the second.
QString help(int label)
{
    return QString::fromUtf8(kHelp[label]);
}

// Breaks off in mid-sentence because the sheet carries the note on two labels; the second goes on
// with "determinato sulla base delle scritture contabili". The runs of spaces belong to the
// caption and are compared exactly. Shared by the caption list and the list of untagged labels,
// which must agree.
const QString kFootnote =
    QStringLiteral("(*)Indicare:        1 Se si tratta di terreno agricolo.     2 Se si tratta di area "
                   "fabbricabile.     3 Se si tratta di fabbricato con valore determinato sulla base della "
                   "rendita catastale.     4 Se si tratta di fabbricato con valore");

} // namespace

// The macro has to stand at global scope, outside the unnamed namespace, and takes the type with
// its full qualification.
Q_DECLARE_METATYPE(pages::FontSpec)

class TestPage2Definition : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots. The fonts have to be registered before
    // captionsFitTheirLabels measures any ink, since a substituted face would have other widths
    // and make the result meaningless.
    void initTestCase() { support::registerProgramFonts(); }
    void elementCountsByKind();
    void pageAndBalloonAsDesigned();
    void captionsAreThoseOfTheSheet();
    void labelTypesTagsAndAlignment();
    void everyBlockNumbersItsBoxesOneToTwentyFour();
    void theThreeBlocksAreDrawnAlike();
    // Qt Test pairs a slot with its table by the "_data" suffix and runs the test once for each
    // row. The two names must be kept in step when either is renamed.
    void bands_data();
    void bands();
    void outlinesAndRules();
    void crosses_data();
    void crosses();
    void fieldTable_data();
    void fieldTable();
    void fieldsAreNamedForScreenReaders();
    void labelsKeepClearOfFieldsAndOfEachOther();
    void captionsFitTheirLabels_data();
    void captionsFitTheirLabels();
};

// Counts the whole model, inside the canvas or not. The other tests count parts of it, so the
// totals here show whether some element has escaped them. Asking the map for a kind that never
// occurred yields 0, so an absent kind fails the comparison like any wrong number.
void TestPage2Definition::elementCountsByKind()
{
    std::map<ElementKind, int> counts;
    for (const PageElement &e : back().elements())
        ++counts[e.kind];
    // 188 of these are the canvas labels tallied by type in labelTypesTagsAndAlignment: 60 in each
    // block and 8 below them. One more lies off the canvas.
    QCOMPARE(counts[ElementKind::Label], 189);
    // 21 in each of the three blocks, plus the four annotation lines, the two model numbers and
    // the date. With the 21 lists, seven to a block, that makes the 91 rows of kFields.
    QCOMPARE(counts[ElementKind::TextBox], 70);
    QCOMPARE(counts[ElementKind::ComboBox], 21);
    // 24 strokes of crosses, one for each row of crosses_data, and the 25 rules of
    // outlinesAndRules.
    QCOMPARE(counts[ElementKind::Line], 49);
    // 11 bands and 80 outlines on the canvas, and one shape off it.
    QCOMPARE(counts[ElementKind::Shape], 92);
    for (ElementKind k : {ElementKind::Frame, ElementKind::PictureBox, ElementKind::VScrollBar, ElementKind::HScrollBar,
                          ElementKind::CommandButton})
        QCOMPARE(counts[k], 1);
}

// Covers what lies outside the drawing: the window and the balloon with its two sets of heights.
// Of the drawing itself it checks the copy notice alone.
void TestPage2Definition::pageAndBalloonAsDesigned()
{
    const PageDefinition &d = back().definition();
    QCOMPARE(d.windowName, QStringLiteral("frmPage2"));
    QCOMPARE(QSizeF(d.windowWidth, d.windowHeight), QSizeF(11520, 12555));
    // A sheet of the declaration, not a window of its own: nothing on its frame shrinks it.
    QVERIFY(!d.minMaxButtons);
    // In the tall set the parts nest from the inside out: the label's 940 fits the shape's 1075,
    // which fits the frame's 1095. Changing one height means looking at the others.
    QCOMPARE(d.balloon.shortHeights.frame, 595.0);
    QCOMPARE(d.balloon.tallHeights.label, 940.0);
    QCOMPARE(d.balloon.tallHeights.shape, 1075.0);
    QCOMPARE(d.balloon.tallHeights.frame, 1095.0);
    // On the canvas, whereas the label and the shape below are placed from the frame's own corner.
    // The label therefore ends at 105 + 5895 = 6000 across and 90 + 1200 = 1290 down, within the
    // shape's 6105 by 1335.
    QCOMPARE(rectOf(element(u"frmCommento")), QRectF(720, 2640, 6135, 1335));
    // The text stands clear of the 3-pixel red border, inside it.
    QCOMPARE(rectOf(element(u"lblCommento")), QRectF(105, 90, 5895, 1200));
    // The extra parentheses around the FontSpec are needed: the preprocessor does not treat braces
    // as grouping, and would split the macro's arguments at the commas inside them. The QSet
    // values further down are wrapped for the same reason.
    QCOMPARE(element(u"lblCommento").font, (FontSpec{QStringLiteral("MS Sans Serif"), 8.25, true, false}));
    QCOMPARE(rectOf(element(u"Shape36")), QRectF(0, 0, 6105, 1335));
    const PageElement &copy = element(u"lblCopia");
    QCOMPARE(rectOf(copy), QRectF(4800, 16080, 4965, 195));
    QCOMPARE(copy.font, (FontSpec{QStringLiteral("MS Sans Serif"), 8.25, true, false}));
    QVERIFY(copy.tag.isEmpty());
}

// Compares wording in both directions, labels against the list and the list against labels.
// Repeats are not counted here: a caption drawn in all three blocks appears once in the list. How
// many labels there are is left to the block comparison and the totals. Spacing matters, as in the
// double space before 2003.
void TestPage2Definition::captionsAreThoseOfTheSheet()
{
    const QStringList sheet = {QStringLiteral("N."),
                               QStringLiteral("Caratteristiche (*)"),
                               QStringLiteral("d'ordine"),
                               QStringLiteral("INDIRIZZO"),
                               QStringLiteral("1"),
                               QStringLiteral("2"),
                               QStringLiteral("Dati identificativi catastali immobili"),
                               QStringLiteral("sezione"),
                               QStringLiteral("foglio"),
                               QStringLiteral("particella"),
                               QStringLiteral("subalterno"),
                               QStringLiteral("categoria / qualità"),
                               QStringLiteral("classe"),
                               QStringLiteral("n. protocollo"),
                               QStringLiteral("anno"),
                               QStringLiteral("3"),
                               QStringLiteral("4"),
                               QStringLiteral("5"),
                               QStringLiteral("6"),
                               QStringLiteral("7"),
                               QStringLiteral("8"),
                               QStringLiteral("9"),
                               QStringLiteral("10"),
                               QStringLiteral("Valore"),
                               QStringLiteral("Immobile"),
                               QStringLiteral("Mesi esclusione"),
                               QStringLiteral("% possesso"),
                               QStringLiteral("Mesi possesso"),
                               QStringLiteral("storico"),
                               QStringLiteral("provvisorio"),
                               QStringLiteral("o esenzione"),
                               QStringLiteral("11"),
                               QStringLiteral("12"),
                               QStringLiteral("13"),
                               QStringLiteral("14"),
                               QStringLiteral("15"),
                               QStringLiteral("16"),
                               QStringLiteral("Situazione al 31 dicembre  2003"),
                               QStringLiteral("Mesi riduzione (inagibilità"),
                               QStringLiteral("Importo detrazione abitazione"),
                               QStringLiteral("escluso"),
                               QStringLiteral("abitazione"),
                               QStringLiteral("posseduto"),
                               QStringLiteral("o esente"),
                               QStringLiteral("riduzione"),
                               QStringLiteral("principale"),
                               QStringLiteral("o conduzione agricola diretta)"),
                               QStringLiteral("19"),
                               QStringLiteral("20"),
                               QStringLiteral("21"),
                               QStringLiteral("22"),
                               QStringLiteral("17"),
                               QStringLiteral("18"),
                               QStringLiteral("Estremi del titolo :"),
                               QStringLiteral("di acquisto"),
                               QStringLiteral("di cessione"),
                               QStringLiteral("23"),
                               QStringLiteral("24"),
                               QStringLiteral("Annotazioni"),
                               kFootnote,
                               QStringLiteral("determinato sulla base delle scritture contabili"),
                               QStringLiteral("MODELLO N."),
                               QStringLiteral("TOTALE MODELLI UTILIZZATI N."),
                               QStringLiteral("Data"),
                               QStringLiteral("Firma"),
                               QStringLiteral("Copia per il contribuente")};
    // Filled by the first loop and read by the second. The first loop finds a label with unknown
    // wording; without the second, a caption that had vanished from the sheet would go unnoticed.
    QSet<QString> used;
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        QVERIFY2(sheet.contains(e->caption),
                 qPrintable(e->displayName() + QStringLiteral(" reads '%1'").arg(e->caption)));
        used.insert(e->caption);
    }
    for (const QString &caption : sheet)
        QVERIFY2(used.contains(caption), qPrintable(QStringLiteral("no label reads '%1'").arg(caption)));
}

// Walks the canvas labels once, gathering types, tags, alignments and tooltips, and compares the
// collections afterwards. Points that hold for all of them, such as no italics and no colour of
// their own, are checked inside the loop, where the failing label can be named.
void TestPage2Definition::labelTypesTagsAndAlignment()
{
    QMap<QString, int> types;
    QSet<QString> untagged, rightAligned, withTips;
    int minusOne = 0;
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        // The type is turned into a key such as "Futura Lt BT 5.25" or "MS Sans Serif 8.25 bold".
        // A whole size prints without decimals, so the expected key says "6" and not "6.0".
        const FontSpec &f = e->font;
        ++types[QStringLiteral("%1 %2%3").arg(f.face).arg(f.size).arg(f.bold ? QStringLiteral(" bold")
                                                                             : QStringLiteral(""))];
        QVERIFY2(!f.italic && e->backStyle == 0 && !e->foreColor, qPrintable(e->displayName()));
        // Two values are allowed, "-1" and empty. Anything else ends the test here, so the count
        // of 180 and the set of untagged captions between them account for all the labels.
        if (e->tag == u"-1")
            ++minusOne;
        else if (e->tag.isEmpty())
            untagged.insert(e->caption);
        else
            QFAIL(qPrintable(e->displayName() + QStringLiteral(" carries tag ") + e->tag));
        // Display names are stored, not captions: the three right-aligned labels share one caption
        // and would shrink to a single entry in a set. The same goes for withTips.
        if (e->alignment == AlignRight)
            rightAligned.insert(e->displayName());
        else
            QCOMPARE(e->alignment, int(AlignLeft));
        // A tooltip may appear on the "Estremi del titolo :" labels and nowhere else among the
        // labels. Its text is entry 30, which names 2001, while entries 25 and 27, the similar
        // texts for the fields, name 2003.
        if (!e->toolTip.isEmpty()) {
            QCOMPARE(e->caption, QStringLiteral("Estremi del titolo :"));
            QCOMPARE(e->toolTip, help(30));
            withTips.insert(e->displayName());
        }
    }
    // The four numbers add up to 188, the labels on the canvas. A label set in another type adds a
    // key and fails the comparison, even if the sum stays the same.
    const QMap<QString, int> expected = {{QStringLiteral("Futura Lt BT 5.25"), 174},
                                         {QStringLiteral("Futura Lt BT 6"), 9},
                                         {QStringLiteral("Futura Lt BT 6.75"), 4},
                                         {QStringLiteral("MS Sans Serif 8.25 bold"), 1}};
    QCOMPARE(types, expected);
    // Three blocks of 60 labels. The remaining eight, listed next by caption, stand below the
    // blocks and have no tag.
    QCOMPARE(minusOne, 180);
    QCOMPARE(untagged, (QSet<QString>{QStringLiteral("Annotazioni"), kFootnote,
                                      QStringLiteral("determinato sulla base delle scritture contabili"),
                                      QStringLiteral("MODELLO N."), QStringLiteral("TOTALE MODELLI UTILIZZATI N."),
                                      QStringLiteral("Data"), QStringLiteral("Firma"),
                                      QStringLiteral("Copia per il contribuente")}));
    QCOMPARE(rightAligned.size(), 3);
    // The set kept names alone, so each label is looked up again to read its caption. The names
    // came from the same list, so the search finds one and the pointer is set before it is used.
    for (const QString &name : rightAligned) {
        const PageElement *e = nullptr;
        for (const PageElement *l : onCanvas(ElementKind::Label))
            if (l->displayName() == name)
                e = l;
        QCOMPARE(e->caption, QStringLiteral("Situazione al 31 dicembre  2003"));
    }
    QCOMPARE(withTips.size(), 3);
}

// The numbers 1 to 24, each once in each block, and nothing else of the drawing numbered.
void TestPage2Definition::everyBlockNumbersItsBoxesOneToTwentyFour()
{
    QVector<QStringList> numbers(3);
    for (const PageElement *e : onCanvas(ElementKind::Label)) {
        bool isNumber = false;
        // toInt accepts a caption only if the whole of it is a number, so "24" is taken while
        // "d'ordine" and the line ending in 2003 are passed over.
        e->caption.toInt(&isNumber);
        if (!isNumber)
            continue;
        const int b = blockOf(e->top);
        // Must come before the indexing below, as blockOf gives -1 for a number drawn beneath the
        // blocks. Such a number is an error in any case.
        QVERIFY2(b >= 0, qPrintable(e->displayName()));
        numbers[b] << e->caption;
    }
    QStringList oneToTwentyFour;
    for (int n = 1; n <= 24; ++n)
        oneToTwentyFour << QString::number(n);
    for (QStringList &block : numbers) {
        // Sorted by value, since as text "10" would come before "2". The order in which the model
        // stores the numbers is thus left free. Comparing whole lists then shows a gap as well as
        // a number used twice.
        std::sort(block.begin(), block.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(block, oneToTwentyFour);
    }
}

// Blocks 2 and 3 are block 1 moved down 4200 and 8400 twips: every caption, box, rule and
// divider, in the same order. The bands, strips and crosses are drawn where the model has them.
void TestPage2Definition::theThreeBlocksAreDrawnAlike()
{
    // The parent test below needs this index. Elements in another container are placed from that
    // container's corner, so the balloon's label, with its top at 90, would otherwise be taken for
    // part of block 1.
    const int canvas = back().require(u"piccanvas");
    QVector<QStringList> blocks(3);
    for (const PageElement &e : back().elements()) {
        const bool artwork = e.kind == ElementKind::Label || (e.kind == ElementKind::Shape && !isBand(e))
                             || (e.kind == ElementKind::Line && !isCross(e));
        const int b = blockOf(topOf(e));
        if (!artwork || e.parent != canvas || b < 0)
            continue;
        // Moved back up to where block 1 has it.
        PageElement up = e;
        // A line is placed by its two ends and the other kinds by their top, so different members
        // have to be shifted. An element of block 3 with its top at 8900 becomes 8900 - 2 * 4200 =
        // 500. The shift is made on a copy, which leaves the shared model as it was.
        if (e.kind == ElementKind::Line) {
            up.y1 -= b * kBlockStep;
            up.y2 -= b * kBlockStep;
        } else {
            up.top -= b * kBlockStep;
        }
        // The text carries all the compared properties, so a failure shows what differs. Kind and
        // caption go in with one call; the later arg() calls search the caption as well, but "%
        // possesso" has no digit after its percent sign and is left alone. A tooltip is reduced to
        // "tip", its wording being checked in labelTypesTagsAndAlignment.
        blocks[b] << QStringLiteral("%1 '%2' %3,%4 %5x%6 %7,%8-%9,%10 %11 %12 %13 %14 %15")
                         .arg(kindName(up.kind), up.caption)
                         .arg(up.left)
                         .arg(up.top)
                         .arg(up.width)
                         .arg(up.height)
                         .arg(up.x1)
                         .arg(up.y1)
                         .arg(up.x2)
                         .arg(up.y2)
                         .arg(up.font.face)
                         .arg(up.font.size)
                         .arg(up.tag)
                         .arg(up.alignment)
                         .arg(up.toolTip.isEmpty() ? QString() : QStringLiteral("tip"));
    }
    // Checked first, because three empty or equally incomplete lists would also match one another.
    QCOMPARE(blocks[0].size(), 60 + 25 + 6); // captions and numbers, boxes, rules and dividers
    QCOMPARE(blocks[1], blocks[0]);
    QCOMPARE(blocks[2], blocks[0]);
}

// clang-format off
void TestPage2Definition::bands_data()
{
    // Eleven rows, the number of filled shapes that outlinesAndRules finds on the canvas. A band
    // added to the page therefore needs a row here and a new count there.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRectF>("place");
    // The index does not follow the order on the sheet: member 1 is the topmost band and member 0
    // the one between blocks 1 and 2.
    QTest::newRow("Shape1(1)") << "Shape1" << 1 << QRectF(180, 210, 10545, 195);
    QTest::newRow("Shape1(0)") << "Shape1" << 0 << QRectF(150, 4410, 10545, 195);
    QTest::newRow("Shape1(2)") << "Shape1" << 2 << QRectF(150, 8610, 10545, 195);
    QTest::newRow("Shape1(3)") << "Shape1" << 3 << QRectF(150, 12840, 10575, 225);
    // The strips down the left edge run on into the band below them, so no gap shows. This one
    // ends at 1080 + 3490 = 4570, inside the band from 4410 to 4605; members 4 and 7 end at 8770
    // and 12975, inside the next two.
    QTest::newRow("Shape26(0)") << "Shape26" << 0 << QRectF(150, 1080, 450, 3490);
    // Starts at 405, exactly where the top band ends (210 + 195), and reaches 13020, inside the
    // lowest band.
    QTest::newRow("Shape26(1)") << "Shape26" << 1 << QRectF(10530, 405, 195, 12615);
    QTest::newRow("Shape26(2)") << "Shape26" << 2 << QRectF(570, 315, 150, 2850);
    QTest::newRow("Shape26(3)") << "Shape26" << 3 << QRectF(570, 3075, 150, 3450);
    QTest::newRow("Shape26(4)") << "Shape26" << 4 << QRectF(150, 5280, 570, 3490);
    QTest::newRow("Shape26(5)") << "Shape26" << 5 << QRectF(570, 7755, 150, 2850);
    QTest::newRow("Shape26(7)") << "Shape26" << 7 << QRectF(150, 9480, 570, 3495);
}
// clang-format on

// Filled, in the model's design colour until the page is loaded; only the four bands across
// the sheet carry the Tag -1.
void TestPage2Definition::bands()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QRectF, place);
    const PageElement &band = element(name, index);
    QCOMPARE(rectOf(band), place);
    QCOMPARE(band.backStyle, 1);
    // The model's colours are optional, so the expected value is wrapped as well. A band with no
    // colour set then fails the comparison instead of passing as some default.
    QCOMPARE(band.backColor, std::optional(Colour::fixed(kDesignGreen)));
    QCOMPARE(band.borderColor, std::optional(Colour::fixed(kDesignGreen)));
    QCOMPARE(band.tag, name == u"Shape1" ? QStringLiteral("-1") : QString());
}

// Takes the shapes and lines that have no table of their own. Bands and crosses are recognised and
// set aside, since bands() and crosses() check them row by row; what is left must be plain,
// visible and untagged, with a border one unit wide.
void TestPage2Definition::outlinesAndRules()
{
    int bands = 0, outlines = 0;
    for (const PageElement *e : onCanvas(ElementKind::Shape)) {
        if (isBand(*e)) {
            ++bands;
            continue;
        }
        ++outlines;
        QVERIFY2(e->tag.isEmpty() && !e->borderColor && e->borderWidth == 1 && e->visible,
                 qPrintable(e->displayName()));
        QVERIFY2(QRectF(QPointF(0, 0), kCanvas).contains(rectOf(*e)), qPrintable(e->displayName()));
    }
    // The 80 outlines are 25 boxes in each of the three blocks and five more below them.
    QCOMPARE(bands, 11);
    QCOMPARE(outlines, 80);

    QSet<double> annotationRules;
    int rules = 0;
    for (const PageElement *e : onCanvas(ElementKind::Line)) {
        if (isCross(*e))
            continue;
        ++rules;
        QVERIFY2(e->visible && e->tag.isEmpty() && !e->borderColor && e->borderWidth == 1,
                 qPrintable(e->displayName()));
        QVERIFY2(QLineF(e->x1, e->y1, e->x2, e->y2).length() > 0, qPrintable(e->displayName()));
        // Picks the horizontal rules between the end of block 3 and 15000. The limit keeps out the
        // rules for date and signature at 15840, which are checked by name below. Exact comparison
        // of doubles is sound here, as the places are whole numbers.
        if (e->y1 == e->y2 && e->y1 > kBlockEnds[2] && e->y1 < 15000)
            annotationRules.insert(e->y1);
    }
    // Six in each block and seven beneath: those for the annotations, date and signature among
    // them.
    QCOMPARE(rules, 25);
    // One depth for each annotation line, 480 apart. The field above ends at its rule or just
    // short of it: Text14(8) at 13080 + 315 = 13395, Text14(5) exactly at 14400.
    QCOMPARE(annotationRules, (QSet<double>{13440, 13920, 14400, 14880}));
    // The date field Text65 lies over this rule, from 5175 to 6405, so the rule shows 45 twips
    // beyond it on either side.
    const PageElement &date = element(u"Line10");
    QCOMPARE(QLineF(date.x1, date.y1, date.x2, date.y2), QLineF(5130, 15840, 6450, 15840));
    const PageElement &signature = element(u"Line11");
    QCOMPARE(QLineF(signature.x1, signature.y1, signature.x2, signature.y2), QLineF(7410, 15840, 10620, 15840));
}

// clang-format off
void TestPage2Definition::crosses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<bool>("visibleAsDesigned");
    // Names each row after its element, as in "Line13(0)", so a failure points straight at the
    // stroke. The same two values are then used to find it in the model.
    auto row = [](const char *name, int index, QLineF line, bool visible) {
        QTest::addRow("%s(%d)", name, index) << QString::fromLatin1(name) << index << line << visible;
    };
    // Line13 and LineT1 with the same index are the two strokes of one cross, hidden in the
    // design. Liney1 and LineX1 further down make their crosses from two neighbouring members of
    // one array, 0 with 1, 2 with 3, 4 with 5, and are visible in the design.
    row("Line13", 0, {870, 2280, 1140, 2640}, false);
    row("LineT1", 0, {1140, 2280, 870, 2640}, false);
    row("Line13", 1, {870, 6480, 1140, 6840}, false);
    row("LineT1", 1, {1140, 6480, 870, 6840}, false);
    row("Line13", 2, {870, 10680, 1140, 11040}, false);
    row("LineT1", 2, {1140, 10680, 870, 11040}, false);
    row("Line13", 3, {4995, 2265, 5445, 2580}, false);
    row("LineT1", 3, {5445, 2265, 4995, 2580}, false);
    row("Line13", 4, {4995, 6480, 5445, 6795}, false);
    row("LineT1", 4, {5445, 6480, 4995, 6795}, false);
    row("Line13", 5, {4995, 10695, 5445, 10965}, false);
    // Not the mirror image of its partner: it starts 45 twips higher and ends 45 further right.
    // The places are pinned as they stand in the model, so the pair must not be evened out here.
    row("LineT1", 5, {5445, 10650, 5040, 10965}, false);
    row("Liney1", 0, {2100, 4020, 1860, 4230}, true);
    row("Liney1", 1, {2100, 4230, 1860, 4020}, true);
    row("LineX1", 0, {2580, 4230, 2820, 4020}, true);
    row("LineX1", 1, {2550, 4020, 2790, 4230}, true);
    // Members 4 and 5 belong to block 2, and 2 and 3 to block 3. Combo3 is numbered in the same
    // way, with member 2 in block 2 and member 1 in block 3.
    row("Liney1", 4, {2100, 8220, 1860, 8430}, true);
    row("Liney1", 5, {2100, 8430, 1860, 8220}, true);
    row("LineX1", 4, {2550, 8220, 2790, 8430}, true);
    row("LineX1", 5, {2580, 8430, 2820, 8220}, true);
    row("Liney1", 2, {2100, 12420, 1860, 12630}, true);
    row("Liney1", 3, {2100, 12630, 1860, 12420}, true);
    row("LineX1", 2, {2550, 12420, 2790, 12630}, true);
    row("LineX1", 3, {2580, 12630, 2820, 12420}, true);
}
// clang-format on

// Each cross lies beneath the list that sets it.
void TestPage2Definition::crosses()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QLineF, line);
    QFETCH(bool, visibleAsDesigned);
    const PageElement &e = element(name, index);
    QCOMPARE(QLineF(e.x1, e.y1, e.x2, e.y2), line);
    QCOMPARE(e.visible, visibleAsDesigned);
    QVERIFY(e.tag.isEmpty());
    const bool title = name == u"Liney1" || name == u"LineX1";
    // Two strokes share one title list, so the index is halved: Liney1(4) and Liney1(5) both lead
    // to Combo3(2), at 8220 in block 2. The other crosses have the index of their list, from 0 to
    // 5.
    const PageElement &list = title ? element(u"Combo3", index / 2) : element(u"ComboStor", index);
    // The list is widened by 60 twips on each side, since some strokes stick out a little:
    // LineT1(5) starts at 10650, 45 above its list at 10695. normalized() is needed because many
    // strokes run from right to left or upwards, which would give a rectangle of negative width or
    // height.
    QVERIFY2(rectOf(list).adjusted(-60, -60, 60, 60).contains(QRectF(line.p1(), line.p2()).normalized()),
             qPrintable(list.displayName()));
}

// One row for each field of the page, in keyboard order.
struct FieldRow {
    const char *name;
    // -1 for a field that is not in a control array; fieldTable_data then leaves the brackets out
    // of the row's name.
    int index;
    QRectF place;
    int max;
    const char *input; // "DAUE simple": the filter that keeps a typed point
    // Also decides the expected kind: a row with items must be a list box, a row with a null
    // pointer a text box.
    const char *items; // "|"-separated, for list boxes
    const char *focus;
    const char *leave;
    int help; // label of the help text, 0 for none
    // False for the ComboStor and Combo3 lists, the ones with crosses lying beneath them. Such a
    // field must carry the tag "-2012", the others none.
    bool printed;
};

namespace {
// The first item is a single space, not an empty text, and split() keeps it: the lists have three
// items, the first of them blank.
const char *const kYesNo = " |SI|NO";
const char *const kTitle = " |acquisto|cessione";

// A row's position is the expected field order, counted from 0, so a row inserted or moved changes
// the expectation for all that follow. There are 28 rows for each block and 7 for the foot. The
// Text14 members of the annotations come as 8, 9, 5, 7, which is their order down the sheet.
// Scrolling on focus is expected of the first two fields and the title list in each block, and of
// the first annotation line.
const FieldRow kFields[] = {
    // Block 1
    {"Text64", 2, {270, 675, 270, 360}, 3, "DAUE simple", nullptr, "scroll 0; help", "none", 1, true},
    {"Text16", -1, {930, 720, 495, 225}, 0, "D-UE", nullptr, "scroll 0; help", "none", 2, true},
    {"Text19", -1, {1740, 690, 8700, 285}, 0, "DAUE", nullptr, "help", "none", 3, true},
    {"Text5", -1, {960, 1350, 635, 240}, 0, "DAUE", nullptr, "help", "none", 4, true},
    {"Text6", -1, {1950, 1350, 635, 240}, 0, "DAUE", nullptr, "help", "none", 5, true},
    {"Text7", -1, {2760, 1350, 635, 255}, 0, "DAUE", nullptr, "help", "none", 6, true},
    {"Text8", -1, {3645, 1350, 635, 240}, 0, "DAUE", nullptr, "help", "none", 7, true},
    {"Text11", -1, {4530, 1350, 2035, 240}, 0, "DAUE", nullptr, "help", "none", 8, true},
    {"Text12", -1, {6760, 1350, 635, 240}, 0, "DAUE", nullptr, "help", "none", 9, true},
    {"Text9", -1, {7650, 1350, 1675, 240}, 0, "DAUE", nullptr, "help", "none", 10, true},
    {"Text10", -1, {9720, 1350, 635, 240}, 0, "DAUE", nullptr, "help", "none", 11, true},
    {"ComboStor", 0, {840, 2310, 525, 315}, 0, "-AUE", kYesNo, "help", "hide help", 12, false},
    {"Text99", 0, {1620, 2280, 2565, 315}, 0, "D-UE", nullptr, "help", "amount", 13, true},
    {"ComboStor", 3, {4995, 2265, 525, 315}, 0, "-AUE", kYesNo, "help", "hide help", 14, false},
    {"Text23", -1, {6225, 2310, 645, 240}, 5, "D-UE", nullptr, "help", "cap 100", 15, true},
    {"Text24", -1, {7920, 2310, 240, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    // The second digits of block 1 show their help as their twins in the other blocks do.
    {"Text25", -1, {8250, 2310, 240, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    {"Text1", -1, {9720, 2310, 285, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text2", -1, {10050, 2310, 240, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text3", -1, {900, 3270, 285, 240}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text4", -1, {1260, 3270, 240, 240}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text20", -1, {2580, 3240, 1575, 285}, 0, "D-UE", nullptr, "help", "amount", 19, true},
    {"Combo1", 0, {7890, 3240, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 20, true},
    {"Combo2", 0, {8490, 3225, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 21, true},
    {"Combo5", 0, {9165, 3225, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 22, true},
    {"Combo4", 0, {9720, 3225, 570, 315}, 0, "-AUE", kYesNo, "help", "hide help", 23, true},
    {"Combo3", 0, {1680, 4020, 1335, 315}, 0, "-AUE", kTitle, "scroll 0; help", "hide help", 24, false},
    {"Text14", 1, {3240, 4020, 7110, 315}, 0, "DAUE", nullptr, "help", "none", 25, true},
    // Block 2
    {"Text64", 1, {225, 4845, 315, 360}, 3, "DAUE simple", nullptr, "scroll 0.3; help", "none", 1, true},
    {"Text17", -1, {930, 4890, 495, 285}, 0, "D-UE", nullptr, "scroll 0.3; help", "none", 2, true},
    {"Text38", -1, {1770, 4860, 8700, 285}, 0, "DAUE", nullptr, "help", "none", 3, true},
    {"Text33", -1, {960, 5550, 635, 240}, 0, "DAUE", nullptr, "help", "none", 4, true},
    {"Text32", -1, {1950, 5550, 635, 240}, 0, "DAUE", nullptr, "help", "none", 5, true},
    {"Text31", -1, {2775, 5550, 635, 195}, 0, "DAUE", nullptr, "help", "none", 6, true},
    {"Text30", -1, {3645, 5550, 635, 240}, 0, "DAUE", nullptr, "help", "none", 7, true},
    {"Text27", -1, {4530, 5550, 2035, 240}, 0, "DAUE", nullptr, "help", "none", 8, true},
    {"Text26", -1, {6760, 5550, 635, 240}, 0, "DAUE", nullptr, "help", "none", 9, true},
    {"Text29", -1, {7650, 5550, 1675, 240}, 0, "DAUE", nullptr, "help", "none", 10, true},
    {"Text28", -1, {9720, 5550, 635, 240}, 0, "DAUE", nullptr, "help", "none", 11, true},
    {"ComboStor", 1, {870, 6510, 495, 315}, 0, "-AUE", kYesNo, "help", "hide help", 12, false},
    {"Text21", -1, {1620, 6480, 2565, 315}, 0, "D-UE", nullptr, "help", "amount", 13, true},
    {"ComboStor", 4, {4995, 6480, 525, 315}, 0, "-AUE", kYesNo, "help", "hide help", 14, false},
    {"Text40", -1, {6225, 6510, 645, 240}, 5, "D-UE", nullptr, "help", "cap 100", 15, true},
    {"Text41", -1, {7920, 6510, 240, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    {"Text42", -1, {8280, 6510, 240, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    {"Text37", -1, {9690, 6510, 285, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text36", -1, {10050, 6510, 240, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text35", -1, {900, 7470, 285, 240}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text34", -1, {1260, 7470, 240, 240}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text39", -1, {2580, 7440, 1575, 285}, 0, "D-UE", nullptr, "help", "amount", 19, true},
    {"Combo1", 2, {7785, 7440, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 20, true},
    {"Combo2", 2, {8490, 7440, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 21, true},
    {"Combo5", 2, {9120, 7440, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 22, true},
    {"Combo4", 2, {9750, 7440, 570, 315}, 0, "-AUE", kYesNo, "help", "hide help", 23, true},
    {"Combo3", 2, {1710, 8220, 1335, 315}, 0, "-AUE", kTitle, "scroll 0.3; help", "hide help", 26, false},
    {"Text14", 2, {3240, 8220, 7110, 315}, 0, "DAUE", nullptr, "help", "none", 27, true},
    // Block 3
    {"Text64", 0, {225, 9060, 300, 270}, 3, "DAUE simple", nullptr, "scroll 0.5; help", "none", 1, true},
    {"Text43", -1, {930, 9090, 495, 285}, 0, "D-UE", nullptr, "scroll 0.5; help", "none", 2, true},
    {"Text59", -1, {1770, 9060, 8700, 285}, 0, "DAUE", nullptr, "help", "none", 3, true},
    {"Text54", -1, {960, 9750, 635, 240}, 0, "DAUE", nullptr, "help", "none", 4, true},
    {"Text53", -1, {1950, 9750, 635, 240}, 0, "DAUE", nullptr, "help", "none", 5, true},
    {"Text52", -1, {2775, 9750, 635, 225}, 0, "DAUE", nullptr, "help", "none", 6, true},
    {"Text51", -1, {3645, 9750, 635, 240}, 0, "DAUE", nullptr, "help", "none", 7, true},
    {"Text48", -1, {4530, 9750, 2035, 240}, 0, "DAUE", nullptr, "help", "none", 8, true},
    {"Text47", -1, {6760, 9750, 635, 240}, 0, "DAUE", nullptr, "help", "none", 9, true},
    {"Text50", -1, {7650, 9720, 1675, 240}, 0, "DAUE", nullptr, "help", "none", 10, true},
    {"Text49", -1, {9720, 9750, 625, 240}, 0, "DAUE", nullptr, "help", "none", 11, true},
    {"ComboStor", 2, {870, 10710, 495, 315}, 0, "-AUE", kYesNo, "help", "hide help", 12, false},
    {"Text45", -1, {1620, 10680, 2565, 315}, 0, "D-UE", nullptr, "help", "amount", 13, true},
    {"ComboStor", 5, {4995, 10695, 525, 315}, 0, "-AUE", kYesNo, "help", "hide help", 14, false},
    {"Text61", -1, {6225, 10710, 645, 240}, 5, "D-UE", nullptr, "help", "cap 100", 15, true},
    {"Text62", -1, {7920, 10710, 285, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    {"Text63", -1, {8280, 10710, 240, 240}, 1, "D-UE", nullptr, "help", "none", 16, true},
    {"Text58", -1, {9690, 10710, 285, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text57", -1, {10050, 10710, 240, 240}, 1, "D-UE", nullptr, "help", "none", 17, true},
    {"Text56", -1, {900, 11670, 165, 195}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text55", -1, {1260, 11670, 240, 240}, 1, "D-UE", nullptr, "help", "none", 18, true},
    {"Text60", -1, {2580, 11640, 1575, 285}, 0, "D-UE", nullptr, "help", "amount", 19, true},
    {"Combo1", 1, {7905, 11655, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 20, true},
    {"Combo2", 1, {8490, 11655, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 21, true},
    {"Combo5", 1, {9120, 11655, 570, 315}, 0, "-AUE", kYesNo, "help", "none", 22, true},
    {"Combo4", 1, {9750, 11655, 570, 315}, 0, "-AUE", kYesNo, "help", "hide help", 23, true},
    {"Combo3", 1, {1710, 12390, 1335, 315}, 0, "-AUE", kTitle, "scroll 0.5; help", "hide help", 26, false},
    {"Text14", 3, {3150, 12390, 7110, 315}, 0, "DAUE", nullptr, "help", "none", 27, true},
    // Annotations and foot
    {"Text14", 8, {960, 13080, 9660, 315}, 100, "DAUE", nullptr, "scroll 0.8; help", "none", 0, true},
    {"Text14", 9, {240, 13560, 10395, 315}, 0, "DAUE", nullptr, "help", "none", 0, true},
    {"Text14", 5, {225, 14085, 10350, 315}, 0, "DAUE", nullptr, "help", "none", 0, true},
    {"Text14", 7, {240, 14520, 10305, 315}, 0, "DAUE", nullptr, "help", "none", 0, true},
    {"Text46", -1, {900, 15650, 330, 195}, 0, "D-UE", nullptr, "help", "none", 28, true},
    {"Text22", -1, {3105, 15650, 285, 195}, 0, "D-UE", nullptr, "help", "none", 29, true},
    {"Text65", -1, {5175, 15570, 1230, 285}, 10, "D--- simple", nullptr, "none", "date", 0, true},
};
} // namespace

// clang-format off
void TestPage2Definition::fieldTable_data()
{
    // The row number is passed on, and not the FieldRow itself, because fieldTable needs it as the
    // expected order too. It also begins the row's name, as in "0 Text64(2)".
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        const FieldRow &f = kFields[i];
        if (f.index < 0)
            QTest::addRow("%d %s", i, f.name) << i;
        else
            QTest::addRow("%d %s(%d)", i, f.name, f.index) << i;
    }
}
// clang-format on

void TestPage2Definition::fieldTable()
{
    QFETCH(int, row);
    const FieldRow &f = kFields[row];
    const PageElement &e = element(QLatin1String(f.name), f.index);
    // With 91 rows expecting 0 to 90, no two fields can share a place in the keyboard order.
    QCOMPARE(e.field.order, row);
    QCOMPARE(e.kind, f.items ? ElementKind::ComboBox : ElementKind::TextBox);
    QCOMPARE(rectOf(e), f.place);
    QCOMPARE(e.maxLength, f.max);
    const QString input = QString::fromLatin1(f.input);
    // The first word is the filter and an optional second word the simple flag: "DAUE simple" is
    // compared as "DAUE" with the flag set, "D-UE" as itself with the flag clear.
    QCOMPARE(inputRule(e.field), input.section(u' ', 0, 0));
    QCOMPARE(e.field.simpleFilter, input.endsWith(QStringLiteral(" simple")));
    QCOMPARE(e.items, f.items ? QString::fromLatin1(f.items).split(u'|') : QStringList());
    QCOMPARE(focusRule(e.field), QString::fromLatin1(f.focus));
    QCOMPARE(leaveRule(e.field), QString::fromLatin1(f.leave));
    // A row with help 0 must have an empty tooltip. fieldsAreNamedForScreenReaders relies on that
    // to pick out the fields that need a name of their own.
    QCOMPARE(e.toolTip, help(f.help));
    QCOMPARE(e.tag, f.printed ? QString() : QStringLiteral("-2012"));
    // Every field starts empty and enabled, in the default type; only the date keeps a border.
    QVERIFY(e.text.isEmpty() && e.listIndex == -1 && e.enabled && e.visible);
    QCOMPARE(e.font, FontSpec{});
    QCOMPARE(e.bordered, e.name == u"Text65");
    QVERIFY(QRectF(QPointF(0, 0), kCanvas).contains(rectOf(e)));
}

// A field's name for a screen reader is its help text or, where it has none, its box's caption.
void TestPage2Definition::fieldsAreNamedForScreenReaders()
{
    // Ties the table to the model: a field added to the page but not to kFields would pass
    // fieldTable unseen and is caught by this count.
    QCOMPARE(back().keyboardOrder().size(), int(std::size(kFields)));
    std::map<QString, QString> withoutHelp;
    for (int i : back().keyboardOrder()) {
        const PageElement &e = back().at(i);
        if (e.toolTip.isEmpty())
            withoutHelp[e.displayName()] = e.accessibleName;
    }
    // The five rows of kFields with help 0. The map sorts by display name on both sides, so the
    // order in which the fields are visited does not matter; the line numbers in the names follow
    // the sheet, not the array index.
    const std::map<QString, QString> expected = {{QStringLiteral("Text14(8)"), QStringLiteral("Annotazioni, riga 1")},
                                                 {QStringLiteral("Text14(9)"), QStringLiteral("Annotazioni, riga 2")},
                                                 {QStringLiteral("Text14(5)"), QStringLiteral("Annotazioni, riga 3")},
                                                 {QStringLiteral("Text14(7)"), QStringLiteral("Annotazioni, riga 4")},
                                                 {QStringLiteral("Text65"), QStringLiteral("Data")}};
    QCOMPARE(withoutHelp, expected);
}

// Compares whole rectangles, not just the ink, which is stricter than the eye would be. Rectangles
// that merely share an edge do not intersect for QRectF, so a label may adjoin a field or another
// label exactly.
void TestPage2Definition::labelsKeepClearOfFieldsAndOfEachOther()
{
    const QVector<const PageElement *> labels = onCanvas(ElementKind::Label);
    const QVector<const PageElement *> fields = onCanvas(ElementKind::TextBox) + onCanvas(ElementKind::ComboBox);
    for (const PageElement *l : labels)
        for (const PageElement *f : fields)
            QVERIFY2(!rectOf(*l).intersects(rectOf(*f)),
                     qPrintable(l->displayName() + QStringLiteral(" crosses ") + f->displayName()));
    // Starting j at i + 1 tests each pair once and keeps a label from being compared with itself,
    // which would always count as crossing.
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j)
            QVERIFY2(!rectOf(*labels[i]).intersects(rectOf(*labels[j])),
                     qPrintable(labels[i]->displayName() + QStringLiteral(" crosses ") + labels[j]->displayName()));
}

// clang-format off
void TestPage2Definition::captionsFitTheirLabels_data()
{
    // Holds the element's index in the model, so the test can fetch it directly. Each canvas label
    // gets its own row: one caption that is too wide does not hide the next.
    QTest::addColumn<int>("element");
    for (const PageElement *e : onCanvas(ElementKind::Label))
        QTest::newRow(qPrintable(e->displayName())) << back().find(e->name, e->index);
}
// clang-format on

void TestPage2Definition::captionsFitTheirLabels()
{
    // This local hides the helper function of the same name, so the element is fetched through
    // back().at().
    QFETCH(int, element);
    const PageElement &e = back().at(element);
    const QRectF ink = inkOf(e);
    // Checked before the fit, because an empty rectangle says nothing about whether a caption can
    // be read.
    QVERIFY2(!ink.isEmpty(), "the caption leaves no ink");
    // Kept in a variable of its own, since both checks below pass a pointer into its data.
    const QByteArray where = support::describeInk(e, ink);
    QVERIFY2(inkInside(ink, rectOf(e)), where.constData());
    QVERIFY2(QRectF(QPointF(0, 0), kCanvas).contains(rectOf(e)), where.constData());
}

// Supplies main() with the Qt application object that fonts and drawing need. The moc file has to
// be included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestPage2Definition)
#include "test_page2_definition.moc"
