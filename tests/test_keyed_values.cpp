// A declaration's fields read by their keys: every key of the list is given in the shipped
// definitions, each to the boxes of the sheet that mean it, and reads back from a declaration of
// two models what was typed there — the taxpayer's once, each property's block by block, values
// of several boxes joined — and nothing from blocks left empty; and the co-owners' keys, block by
// block on the front.

#include "declaration/keyed_values.h"
#include "pages/field_keys.h"
#include "pages/model_factory.h"
#include "support.h"

#include <QtTest>

#include <cmath>
#include <stdexcept>

using declaration::Declaration;
using declaration::KeyedProperty;

namespace {

// The boxes each key means on the sheet, by the element names of the definition files: the
// front once, the back block by block (top to bottom).
struct Boxes {
    // Latin-1 text that serves twice: as the name of the test row and, once converted to QString,
    // as the key to look up.
    const char *key;
    // Filled only for keys read once per declaration. The tests tell the two sorts of key apart by
    // whether this list is empty, so a key of the blocks must leave it so.
    QStringList front;
    // Index 0 is the top block, while elements and KeyedProperty number their blocks from 1; hence
    // the block - 1 wherever this is indexed. Several names in one block are listed in the order
    // in which their texts are joined.
    QStringList blocks[3];
};

// A box name means something only together with its page: Text27 is the taxpayer's surname on the
// front and the category of the middle block on the back. The numbers in the names don't follow
// the blocks either, as immobile.numero_ordine runs from Text64(2) at the top down to Text64(0).
const QVector<Boxes> &sheetBoxes()
{
    // Built once, at the first call, and shared by the tests, which refer to entries by index. The
    // order inside a block has to follow the sheet and not the numbers: for
    // immobile.mesi_esclusione the middle block reads Text37 before Text36.
    static const QVector<Boxes> boxes = {
        {"contribuente.codice_fiscale", {QStringLiteral("Text1")}, {}},
        {"contribuente.cognome", {QStringLiteral("Text27")}, {}},
        {"contribuente.nome", {QStringLiteral("Text28")}, {}},
        {"contribuente.data_nascita",
         {QStringLiteral("Text35(0)"), QStringLiteral("Text36"), QStringLiteral("Text37")},
         {}},
        {"contribuente.sesso", {QStringLiteral("Combo3")}, {}},
        {"contribuente.comune_nascita", {QStringLiteral("Text29")}, {}},
        {"contribuente.provincia_nascita", {QStringLiteral("Text30")}, {}},
        {"contribuente.telefono", {QStringLiteral("Text38"), QStringLiteral("Text39")}, {}},
        {"contribuente.domicilio", {QStringLiteral("Text31(0)")}, {}},
        {"contribuente.cap", {QStringLiteral("Text32(0)")}, {}},
        {"contribuente.comune", {QStringLiteral("Text33(0)")}, {}},
        {"contribuente.provincia", {QStringLiteral("Text34(0)")}, {}},
        {"denunciante.codice_fiscale", {QStringLiteral("Text2")}, {}},
        {"denunciante.carica", {QStringLiteral("Text40")}, {}},
        {"denunciante.cognome_nome", {QStringLiteral("Text41")}, {}},
        {"denunciante.domicilio", {QStringLiteral("Text31(1)")}, {}},
        {"denunciante.cap", {QStringLiteral("Text32(1)")}, {}},
        {"denunciante.comune", {QStringLiteral("Text33(1)")}, {}},
        {"denunciante.provincia", {QStringLiteral("Text35(1)")}, {}},
        {"immobile.numero_ordine",
         {},
         {{QStringLiteral("Text64(2)")}, {QStringLiteral("Text64(1)")}, {QStringLiteral("Text64(0)")}}},
        {"immobile.caratteristiche",
         {},
         {{QStringLiteral("Text16")}, {QStringLiteral("Text17")}, {QStringLiteral("Text43")}}},
        {"immobile.indirizzo",
         {},
         {{QStringLiteral("Text19")}, {QStringLiteral("Text38")}, {QStringLiteral("Text59")}}},
        {"immobile.sezione", {}, {{QStringLiteral("Text5")}, {QStringLiteral("Text33")}, {QStringLiteral("Text54")}}},
        {"immobile.foglio", {}, {{QStringLiteral("Text6")}, {QStringLiteral("Text32")}, {QStringLiteral("Text53")}}},
        {"immobile.particella",
         {},
         {{QStringLiteral("Text7")}, {QStringLiteral("Text31")}, {QStringLiteral("Text52")}}},
        {"immobile.subalterno",
         {},
         {{QStringLiteral("Text8")}, {QStringLiteral("Text30")}, {QStringLiteral("Text51")}}},
        {"immobile.categoria",
         {},
         {{QStringLiteral("Text11")}, {QStringLiteral("Text27")}, {QStringLiteral("Text48")}}},
        {"immobile.classe", {}, {{QStringLiteral("Text12")}, {QStringLiteral("Text26")}, {QStringLiteral("Text47")}}},
        {"immobile.protocollo_accatastamento",
         {},
         {{QStringLiteral("Text9")}, {QStringLiteral("Text29")}, {QStringLiteral("Text50")}}},
        {"immobile.anno_accatastamento",
         {},
         {{QStringLiteral("Text10")}, {QStringLiteral("Text28")}, {QStringLiteral("Text49")}}},
        {"immobile.storico",
         {},
         {{QStringLiteral("ComboStor(0)")}, {QStringLiteral("ComboStor(1)")}, {QStringLiteral("ComboStor(2)")}}},
        {"immobile.valore",
         {},
         {{QStringLiteral("Text99(0)")}, {QStringLiteral("Text21")}, {QStringLiteral("Text45")}}},
        {"immobile.valore_provvisorio",
         {},
         {{QStringLiteral("ComboStor(3)")}, {QStringLiteral("ComboStor(4)")}, {QStringLiteral("ComboStor(5)")}}},
        {"immobile.percentuale_possesso",
         {},
         {{QStringLiteral("Text23")}, {QStringLiteral("Text40")}, {QStringLiteral("Text61")}}},
        {"immobile.mesi_possesso",
         {},
         {{QStringLiteral("Text24"), QStringLiteral("Text25")},
          {QStringLiteral("Text41"), QStringLiteral("Text42")},
          {QStringLiteral("Text62"), QStringLiteral("Text63")}}},
        {"immobile.mesi_esclusione",
         {},
         {{QStringLiteral("Text1"), QStringLiteral("Text2")},
          {QStringLiteral("Text37"), QStringLiteral("Text36")},
          {QStringLiteral("Text58"), QStringLiteral("Text57")}}},
        {"immobile.mesi_riduzione",
         {},
         {{QStringLiteral("Text3"), QStringLiteral("Text4")},
          {QStringLiteral("Text35"), QStringLiteral("Text34")},
          {QStringLiteral("Text56"), QStringLiteral("Text55")}}},
        {"immobile.detrazione_abitazione_principale",
         {},
         {{QStringLiteral("Text20")}, {QStringLiteral("Text39")}, {QStringLiteral("Text60")}}},
        {"immobile.posseduto",
         {},
         {{QStringLiteral("Combo1(0)")}, {QStringLiteral("Combo1(2)")}, {QStringLiteral("Combo1(1)")}}},
        {"immobile.escluso_esente",
         {},
         {{QStringLiteral("Combo2(0)")}, {QStringLiteral("Combo2(2)")}, {QStringLiteral("Combo2(1)")}}},
        {"immobile.riduzione",
         {},
         {{QStringLiteral("Combo5(0)")}, {QStringLiteral("Combo5(2)")}, {QStringLiteral("Combo5(1)")}}},
        {"immobile.abitazione_principale",
         {},
         {{QStringLiteral("Combo4(0)")}, {QStringLiteral("Combo4(2)")}, {QStringLiteral("Combo4(1)")}}},
        {"immobile.titolo",
         {},
         {{QStringLiteral("Combo3(0)")}, {QStringLiteral("Combo3(2)")}, {QStringLiteral("Combo3(1)")}}},
        {"immobile.estremi_titolo",
         {},
         {{QStringLiteral("Text14(1)")}, {QStringLiteral("Text14(2)")}, {QStringLiteral("Text14(3)")}}},
    };
    return boxes;
}

// The boxes each co-owner key means on the front, block by block (top to bottom).
const QVector<Boxes> &coOwnerBoxes()
{
    // The names under blocks are boxes of the front here, not of the back as in sheetBoxes: Text19
    // is a co-owner's tax code in this list and a property's address in the other. The front list
    // stays empty because these keys repeat by block.
    static const QVector<Boxes> boxes = {
        {"contitolare.codice_fiscale", {}, {{"Text19"}, {"Text3"}, {"Text11"}}},
        {"contitolare.numero_ordine", {}, {{"Text35(2)"}, {"Text35(3)"}, {"Text35(4)"}}},
        {"contitolare.domicilio", {}, {{"Text20"}, {"Text4"}, {"Text12"}}},
        {"contitolare.cap", {}, {{"Text21"}, {"Text5"}, {"Text13"}}},
        {"contitolare.comune", {}, {{"Text22"}, {"Text6"}, {"Text14"}}},
        {"contitolare.percentuale_possesso", {}, {{"Text23"}, {"Text7"}, {"Text15"}}},
        {"contitolare.mesi_possesso", {}, {{"Text24", "Text25"}, {"Text8", "Text9"}, {"Text16", "Text17"}}},
        {"contitolare.detrazione_abitazione_principale", {}, {{"Text26"}, {"Text10"}, {"Text18"}}},
        {"contitolare.posseduto", {}, {{"Combo1(0)"}, {"Combo1(1)"}, {"Combo1(2)"}}},
        {"contitolare.escluso_esente", {}, {{"Combo2(0)"}, {"Combo2(1)"}, {"Combo2(2)"}}},
        {"contitolare.riduzione", {}, {{"Combo5(0)"}, {"Combo5(1)"}, {"Combo5(2)"}}},
        {"contitolare.abitazione_principale", {}, {{"Combo4(0)"}, {"Combo4(1)"}, {"Combo4(2)"}}},
    };
    return boxes;
}

// A value the box takes, telling the box apart: a list's item, digits in a box of digits,
// letters elsewhere, as short as the box's length asks.
QString valueFor(const pages::PageElement &e, int model, int block, int box)
{
    // Item 0 is never chosen, since the remainder is taken over the other items and then shifted
    // by 1. With three items, model 1, block 2 and box 0 give 1 + 3 % 2 = 2, the last one. The
    // list must have at least two items, or the remainder would be by zero.
    if (e.kind == pages::ElementKind::ComboBox)
        return e.items.at(1 + (model + block + box) % (int(e.items.size()) - 1));
    // A box with both flags set gets the lettered text further down.
    if (e.field.flags.digits && !e.field.flags.all) {
        // Short boxes of digits still differ from block to block and box to box.
        const int n = model * 137 + block * 11 + box * 5;
        // Ten to the power of maxLength is the first number too long for the box, so the remainder
        // fits: 164 becomes 64 in two places and 4 in one. From four places on the number stays
        // whole, as the tests don't go beyond 2 * 137 + 3 * 11 + 5 = 312. A maxLength of 0 or less
        // counts as no limit.
        return QString::number(e.maxLength > 0 && e.maxLength < 4 ? n % int(std::pow(10, e.maxLength)) : n);
    }
    const QString text = QStringLiteral("M%1B%2X%3").arg(model).arg(block).arg(box);
    // A short box keeps the end of the text, where the box number is, since the start is the same
    // for a whole model: M2B3X1 becomes X1 in two places and 3X1 in three.
    return e.maxLength > 0 ? text.right(e.maxLength) : text;
}

// The page has to be fixed by the caller's choice of function, as both pages use the same names:
// Text1 is the taxpayer's tax code here and part of a month count on the back.
const pages::PageElement &frontElement(const QString &name)
{
    const pages::PageModel &m = pages::freshModel(pages::frontKind());
    return m.at(support::element(m, name));
}

// Counterpart of frontElement, for the names listed under blocks in sheetBoxes.
const pages::PageElement &backElement(const QString &name)
{
    const pages::PageModel &m = pages::freshModel(pages::backKind());
    return m.at(support::element(m, name));
}

// What the key reads when `texts` are in its boxes, in keyboard order.
QString joined(const char *key, const QStringList &texts)
{
    // The joiner is taken from the key's own definition, so this expectation follows whatever is
    // defined there; the literal results are pinned by boxesOfOneValue. The lookup is used
    // unchecked, so the key must be one that findFieldKey knows.
    return texts.join(pages::findFieldKey(QString::fromLatin1(key))->joiner);
}

} // namespace

// Two kinds of check work together. The first compares the page definitions with the box lists
// above, from the page to the list and back; the second types texts into a Declaration and reads
// them through keyedValue, keyedProperties and keyedCoOwners. Each test builds its own
// Declaration, so none depends on the order in which they run.
class TestKeyedValues : public QObject {
    Q_OBJECT
private slots:
    void everyKeyIsOnTheBoxesThatMeanIt_data();
    void everyKeyIsOnTheBoxesThatMeanIt();
    void everyKeyReadsBackFromTwoModels();
    void boxesOfOneValue_data();
    void boxesOfOneValue();
    void emptyBlocksAreNoProperty();
    void taxpayerName_data();
    void taxpayerName();
    void onlyKeysReadOnceAreReadOnce();
    void coOwnerKeysAreOnTheirBlocks_data();
    void coOwnerKeysAreOnTheirBlocks();
    void coOwnersReadBack();
};

// clang-format off
void TestKeyedValues::everyKeyIsOnTheBoxesThatMeanIt_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < sheetBoxes().size(); ++i)
        QTest::newRow(sheetBoxes().at(i).key) << i;
    // Closes the gap the rows leave: they prove that each listed key is known, and the equal count
    // then means that no known key is missing from the list, provided none is listed twice. A new
    // key therefore needs an entry in sheetBoxes as well.
    QCOMPARE(sheetBoxes().size(), pages::fieldKeys().size());
}
// clang-format on

// Each key on exactly its boxes, on the page it belongs to, in the block it belongs to; and no
// other box carries it.
void TestKeyedValues::everyKeyIsOnTheBoxesThatMeanIt()
{
    QFETCH(int, row);
    const Boxes &b = sheetBoxes().at(row);
    const QString key = QString::fromLatin1(b.key);
    const pages::FieldKey *known = pages::findFieldKey(key);
    QVERIFY(known);
    // Compares two truth values, so it fails both for a once-only key without front boxes and for
    // any other key that has some.
    QCOMPARE(known->scope == pages::KeyScope::Declaration, !b.front.isEmpty());
    for (const pages::PageKind *kind : {&pages::frontKind(), &pages::backKind()}) {
        const pages::PageModel &m = pages::freshModel(*kind);
        for (int i = 0; i < m.size(); ++i) {
            const pages::PageElement &e = m.at(i);
            // The page is recognised by address, which relies on frontKind() giving the same
            // object at each call.
            const bool front = kind == &pages::frontKind();
            // On the front the name alone decides. On the back the block is tested before it is
            // used as an index, because an element outside the blocks, with block 0, would
            // otherwise read blocks[-1].
            const bool expected = front ? b.front.contains(e.displayName())
                                        : e.field.block > 0 && b.blocks[e.field.block - 1].contains(e.displayName());
            // Fails in both directions, for a listed box without the key and for an unlisted box
            // that has it, and names the box in the message.
            QVERIFY2((e.field.key == key) == expected, qPrintable(e.displayName()));
        }
    }
    // Goes from the list to the page. The walk above starts from the elements, so a listed box
    // with neither block nor key would pass it unnoticed. For a key of the front the lists are
    // empty and nothing is checked here.
    for (int block = 0; block < 3; ++block)
        for (const QString &name : b.blocks[block])
            QCOMPARE(backElement(name).field.block, block + 1);
}

void TestKeyedValues::everyKeyReadsBackFromTwoModels()
{
    Declaration d = declaration::emptyDeclaration(2);
    for (const Boxes &b : sheetBoxes()) {
        // These boxes belong to no model or block, so 0 stands for both and the text varies with
        // the box number alone. The same zeros must be used again when the expected text is worked
        // out.
        for (int box = 0; box < b.front.size(); ++box)
            support::frontOf(d).insert(b.front.at(box), valueFor(frontElement(b.front.at(box)), 0, 0, box));
        // Models and blocks count from 1, as KeyedProperty reports them, while backOf and the
        // blocks array count from 0; hence the two subtractions below.
        for (int model = 1; model <= 2; ++model)
            for (int block = 1; block <= 3; ++block)
                for (int box = 0; box < b.blocks[block - 1].size(); ++box) {
                    const QString &name = b.blocks[block - 1].at(box);
                    support::backOf(d, model - 1).insert(name, valueFor(backElement(name), model, block, box));
                }
    }
    const QVector<KeyedProperty> properties = declaration::keyedProperties(d);
    // Two models of three filled blocks each. Another count ends the test here, which keeps
    // properties[5] below within range.
    QCOMPARE(properties.size(), 6);
    for (const Boxes &b : sheetBoxes()) {
        const QString key = QString::fromLatin1(b.key);
        // Keys read once go through keyedValue on the whole declaration, then skip the loop over
        // properties, where their empty block lists would give them nothing to compare.
        if (!b.front.isEmpty()) {
            QStringList texts;
            for (int box = 0; box < b.front.size(); ++box)
                texts << valueFor(frontElement(b.front.at(box)), 0, 0, box);
            QCOMPARE(declaration::keyedValue(d, key), joined(b.key, texts));
            continue;
        }
        // The expected text is worked out from the model and block that the property itself
        // reports, so a value filed under the wrong block shows up wherever the two texts differ.
        // The order of the list is left to the last check.
        for (const KeyedProperty &p : properties) {
            QStringList texts;
            const QStringList &names = b.blocks[p.block - 1];
            for (int box = 0; box < names.size(); ++box)
                texts << valueFor(backElement(names.at(box)), p.model, p.block, box);
            // The message carries key, model and block, which two differing texts alone would not
            // reveal.
            QVERIFY2(
                p.value(key) == joined(b.key, texts),
                qPrintable(
                    QStringLiteral("%1, model %2, block %3: %4").arg(key).arg(p.model).arg(p.block).arg(p.value(key))));
        }
    }
    // The blocks of the first model come before those of the second; the first, second and last
    // entries are enough to show it. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE((QVector<std::pair<int, int>>{{properties[0].model, properties[0].block},
                                           {properties[1].model, properties[1].block},
                                           {properties[5].model, properties[5].block}}),
             (QVector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 3}}));
}

// clang-format off
void TestKeyedValues::boxesOfOneValue_data()
{
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("months");
    QTest::newRow("both") << "1" << "2" << "12";
    QTest::newRow("units only") << "" << "6" << "6";
    // The boxes are joined as text and not added up as tens and units, so a lone 1 in the first
    // box reads 1 and not 10.
    QTest::newRow("tens only") << "1" << "" << "1";
    // Blanks are dropped from each box before joining: " 1" and "0 " give 10, with no gap in the
    // middle.
    QTest::newRow("blanks around") << " 1" << "0 " << "10";
    QTest::newRow("neither") << "" << "" << "";
}
// clang-format on

void TestKeyedValues::boxesOfOneValue()
{
    QFETCH(QString, tens);
    QFETCH(QString, units);
    Declaration d = declaration::emptyDeclaration();
    support::backOf(d).insert(QStringLiteral("Text41"), tens);
    support::backOf(d).insert(QStringLiteral("Text42"), units);
    // Fills another box of the same block, so that the row with both month boxes empty still
    // yields a property to ask; its months then read as an empty text.
    support::backOf(d).insert(QStringLiteral("Text38"), QStringLiteral("VIA ROMA 1"));
    const QVector<KeyedProperty> properties = declaration::keyedProperties(d);
    QCOMPARE(properties.size(), 1);
    // Text38, Text41 and Text42 all lie in the middle block, and the empty top block doesn't shift
    // its number.
    QCOMPARE(properties.constFirst().block, 2);
    QTEST(properties.constFirst().value(QStringLiteral("immobile.mesi_possesso")), "months");
}

// Only the bottom block of the third model is filled. It must keep its own numbers, model 3 and
// block 3, although it is the only entry, and the surname on the front must not produce a
// property.
void TestKeyedValues::emptyBlocksAreNoProperty()
{
    Declaration d = declaration::emptyDeclaration(3);
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    // Index 2 is the third model, and Text53 is the sheet number of the bottom block.
    support::backOf(d, 2).insert(QStringLiteral("Text53"), QStringLiteral("14"));
    const QVector<KeyedProperty> properties = declaration::keyedProperties(d);
    QCOMPARE(properties.size(), 1);
    QCOMPARE(properties.constFirst().model, 3);
    QCOMPARE(properties.constFirst().block, 3);
    // The whole map is compared, so a key stored with an empty text would fail here too: only
    // boxes with something in them leave an entry.
    QCOMPARE(properties.constFirst().values,
             (QHash<QString, QString>{{QStringLiteral("immobile.foglio"), QStringLiteral("14")}}));
}

// clang-format off
void TestKeyedValues::taxpayerName_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both") << "ROSSI" << "MARIO" << "ROSSI MARIO";
    // The double blank inside the surname shrinks to one, and the missing name leaves no blank at
    // the end.
    QTest::newRow("a company") << "IMMOBILIARE  ALFA S.R.L." << "" << "IMMOBILIARE ALFA S.R.L.";
    QTest::newRow("name only") << "" << "MARIO" << "MARIO";
    QTest::newRow("nothing") << "" << "" << "";
}
// clang-format on

void TestKeyedValues::taxpayerName()
{
    QFETCH(QString, surname);
    QFETCH(QString, name);
    Declaration d = declaration::emptyDeclaration();
    support::frontOf(d).insert(QStringLiteral("Text27"), surname);
    support::frontOf(d).insert(QStringLiteral("Text28"), name);
    QTEST(declaration::taxpayerName(d), "expected");
}

// A known key that repeats by block and a misspelt one, here without its underscore, are refused
// alike. An empty answer instead would look the same as a box left blank.
void TestKeyedValues::onlyKeysReadOnceAreReadOnce()
{
    const Declaration d = declaration::emptyDeclaration();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, declaration::keyedValue(d, u"immobile.foglio"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, declaration::keyedValue(d, u"contribuente.codicefiscale"));
}

// clang-format off
void TestKeyedValues::coOwnerKeysAreOnTheirBlocks_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < coOwnerBoxes().size(); ++i)
        QTest::newRow(coOwnerBoxes().at(i).key) << i;
    // Co-owner keys are counted against a list of their own, apart from fieldKeys, so an addition
    // there needs an entry in coOwnerBoxes.
    QCOMPARE(coOwnerBoxes().size(), pages::coOwnerKeys().size());
}
// clang-format on

// Each co-owner key on exactly its boxes of the front, in its block, and on no box of the back;
// the order-number box, lower than the tax code that opens the block, in the block still.
void TestKeyedValues::coOwnerKeysAreOnTheirBlocks()
{
    QFETCH(int, row);
    const Boxes &b = coOwnerBoxes().at(row);
    const QString key = QString::fromLatin1(b.key);
    const pages::FieldKey *known = pages::findFieldKey(key);
    QVERIFY(known);
    QCOMPARE(known->scope, pages::KeyScope::CoOwner);
    for (const pages::PageKind *kind : {&pages::frontKind(), &pages::backKind()}) {
        const pages::PageModel &m = pages::freshModel(*kind);
        for (int i = 0; i < m.size(); ++i) {
            const pages::PageElement &e = m.at(i);
            // The page has to be tested along with the block, because the back numbers its blocks
            // the same way and reuses names: Text19 lies in block 1 of both pages, with another
            // meaning on each.
            const bool expected = kind == &pages::frontKind() && e.field.block > 0
                                  && b.blocks[e.field.block - 1].contains(e.displayName());
            QVERIFY2((e.field.key == key) == expected, qPrintable(e.displayName()));
        }
    }
    // Starts from the listed names, to catch a box that has lost both its key and its block and so
    // looks right to the walk above.
    for (int block = 0; block < 3; ++block)
        for (const QString &name : b.blocks[block])
            QCOMPARE(frontElement(name).field.block, block + 1);
}

// The co-owners a front lists, block by block, each with what was typed in its boxes; a block
// left empty is no co-owner, and the taxpayer's fields are no co-owner's.
void TestKeyedValues::coOwnersReadBack()
{
    Declaration d = declaration::emptyDeclaration();
    // Lies outside the co-owner blocks, so it must not add an entry to the two expected below.
    support::frontOf(d).insert(QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501U"));
    // The middle block is skipped on purpose: the second entry must then report block 3, which a
    // plain running count would give as 2.
    for (const Boxes &b : coOwnerBoxes())
        for (int block : {1, 3})
            for (int box = 0; box < b.blocks[block - 1].size(); ++box) {
                const QString &name = b.blocks[block - 1].at(box);
                support::frontOf(d).insert(name, valueFor(frontElement(name), 1, block, box));
            }
    const QVector<KeyedProperty> coOwners = declaration::keyedCoOwners(d);
    QCOMPARE(coOwners.size(), 2);
    QCOMPARE(coOwners.at(0).block, 1);
    QCOMPARE(coOwners.at(1).block, 3);
    // The model passed to valueFor must again be 1, as when the boxes were filled; only the block
    // is taken from the entry read back.
    for (const KeyedProperty &c : coOwners)
        for (const Boxes &b : coOwnerBoxes()) {
            QStringList texts;
            const QStringList &names = b.blocks[c.block - 1];
            for (int box = 0; box < names.size(); ++box)
                texts << valueFor(frontElement(names.at(box)), 1, c.block, box);
            QCOMPARE(c.value(QString::fromLatin1(b.key)), joined(b.key, texts));
        }
    // Co-owners come back in the same type as properties but live on the front, so with an empty
    // back the list of properties must stay empty.
    QVERIFY(declaration::keyedProperties(d).isEmpty());
}

// Unlike the keystroke tests, these run with an application object in place.
QTEST_MAIN(TestKeyedValues)
#include "test_keyed_values.moc"
