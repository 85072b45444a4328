// Box 12's value worked out from the cadastral rent, the dominical income or the market value:
// the rule of every cadastral group, exact to the cent, and "Calcola valore…" on a real back
// sheet, which asks for what the block does not say and never guesses.

#include "pages/field.h"
#include "pages/value_calculation.h"
#include "pages/value_dialog.h"
#include "support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pages;

Q_DECLARE_METATYPE(std::optional<ValueBasis>)

class TestValueCalculation : public QObject {
    Q_OBJECT
private slots:
    // Runs once, so the fonts are registered before either window test opens a window.
    void initTestCase() { support::registerProgramFonts(); }
    void everyGroup_data();
    void everyGroup();
    void categoriesRead_data();
    void categoriesRead();
    void calculatedInTheValueBox_data();
    void calculatedInTheValueBox();
    void onlyInAValueBox();
};

// clang-format off
void TestValueCalculation::everyGroup_data()
{
    // Carried as a plain int, which QtTest can store without registering the enum; everyGroup()
    // casts it back.
    QTest::addColumn<int>("basis"); // ValueBasis
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("value"); // "" when it cannot be worked out
    QTest::addColumn<QString>("working");
    const int rent = int(ValueBasis::CadastralRent), income = int(ValueBasis::DominicalIncome),
              market = int(ValueBasis::MarketValue);
    QTest::newRow("A/2, times 100") << rent << "A/2" << "1000" << "105.000,00" << "1.000,00 × 1,05 × 100 = 105.000,00";
    // Rounding belongs at the end only: 1.234,56 × 1,05 is 1.296,288, and times 100 gives
    // 129.628,80. Rounding to 1.296,29 first would give 129.629,00.
    QTest::newRow("B/1, times 100") << rent << "B/1" << "1.234,56" << "129.628,80" << "1.234,56 × 1,05 × 100 = 129.628,80";
    QTest::newRow("C/6, times 100") << rent << "C/6" << "87,3" << "9.166,50" << "87,30 × 1,05 × 100 = 9.166,50";
    // A/10 leaves the rule of its own group: the rent that gives 105.000,00 in A/2 gives half of
    // that here.
    QTest::newRow("A/10, times 50") << rent << "A/10" << "1000" << "52.500,00" << "1.000,00 × 1,05 × 50 = 52.500,00";
    // The exact product is 123.147,675, so this row also depends on half a cent going up.
    QTest::newRow("D/7, times 50") << rent << "D/7" << "2.345,67" << "123.147,68" << "2.345,67 × 1,05 × 50 = 123.147,68";
    QTest::newRow("C/1, times 34") << rent << "C/1" << "1000" << "35.700,00" << "1.000,00 × 1,05 × 34 = 35.700,00";
    // 0,01 × 1,05 × 34 is 0,357: rounded to the cent as every amount is.
    QTest::newRow("C/1, a cent") << rent << "C/1" << "0,01" << "0,36" << "0,01 × 1,05 × 34 = 0,36";
    // 0,01 × 1,05 × 50 is 0,525. Rounding halves to the even cent would give 0,52, so this row
    // tells the two rules apart.
    QTest::newRow("half a cent rounds up") << rent << "A/10" << "0,01" << "0,53" << "0,01 × 1,05 × 50 = 0,53";
    // The dominical income has one multiplier for all land, so the category stays empty and must
    // not cause a refusal as it does for a rent.
    QTest::newRow("farmland, times 75") << income << "" << "100" << "9.375,00" << "100,00 × 1,25 × 75 = 9.375,00";
    QTest::newRow("farmland, odd cents") << income << "" << "12,34" << "1.156,88" << "12,34 × 1,25 × 75 = 1.156,88";
    // Taken as it stands, with no factor; the working names the source instead of showing a
    // product.
    QTest::newRow("building land: the market value") << market << "" << "150.000" << "150.000,00"
                                                     << "valore commerciale: 150.000,00";
    // Far past what a double keeps exactly: the digits stay right.
    QTest::newRow("a large rent") << rent << "A/1" << "123.456.789.012,34" << "12.962.962.846.295,70"
                                  << "123.456.789.012,34 × 1,05 × 100 = 12.962.962.846.295,70";
    // From here on nothing can be worked out: the result must be no value at all, not a value of
    // 0,00.
    QTest::newRow("a category it cannot read") << rent << "E/1" << "1000" << "" << "";
    QTest::newRow("no category") << rent << "" << "1000" << "" << "";
    QTest::newRow("no amount") << rent << "A/2" << "" << "" << "";
    // Text that only begins with digits is refused whole, not read as 12.
    QTest::newRow("not an amount") << rent << "A/2" << "12a" << "" << "";
}
// clang-format on

void TestValueCalculation::everyGroup()
{
    QFETCH(int, basis);
    QFETCH(QString, category);
    QFETCH(QString, amount);
    const std::optional<Valuation> v = workOutValue(ValueBasis(basis), category, amount);
    // A missing result becomes two empty texts, matching the empty columns of the rows that must
    // be refused.
    QTEST(v ? v->value : QString(), "value");
    QTEST(v ? v->working : QString(), "working");
}

// clang-format off
void TestValueCalculation::categoriesRead_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("category"); // "" when not a category
    QTest::newRow("as written") << "A/2" << "A/2";
    QTest::newRow("small letter, no bar") << "a2" << "A/2";
    QTest::newRow("leading zero") << "A/02" << "A/2";
    QTest::newRow("blanks") << " C 1 " << "C/1";
    // Both digits belong to the number: reading only the first would give A/1, which has a
    // different multiplier.
    QTest::newRow("A/10") << "A10" << "A/10";
    // Well formed but outside its group's range, so it must be refused like any other text.
    QTest::newRow("past the group") << "B/9" << "";
    QTest::newRow("group E") << "E/1" << "";
    QTest::newRow("a farmland quality") << "SEMINATIVO" << "";
    QTest::newRow("empty") << "" << "";
}
// clang-format on

void TestValueCalculation::categoriesRead()
{
    QFETCH(QString, box);
    QTEST(cadastralCategory(box).value_or(QString()), "category");
}

// clang-format off
void TestValueCalculation::calculatedInTheValueBox_data()
{
    QTest::addColumn<QString>("characteristic"); // box 1
    QTest::addColumn<QString>("category");       // box 7
    // Does two jobs: the entry to pick in the dialog's list, and, by being empty or not, whether
    // that list is expected at all.
    QTest::addColumn<QString>("kindAsked");      // "" when box 1 says it
    QTest::addColumn<QString>("categoryAsked");  // "" when box 7 says it or it does not matter
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("value");
    QTest::newRow("both boxes say it") << "3" << "A/2" << "" << "" << "1000" << "105.000,00";
    // A/99 has the shape of a category but is not one, so the dialog must ask. The C/1 picked
    // there gives 1.000,00 × 1,05 × 34 = 35.700,00.
    QTest::newRow("box 7 unreadable: asked") << "3" << "A/99" << "" << "C/1" << "1000" << "35.700,00";
    QTest::newRow("box 1 empty: asked") << "" << "D/1" << "Fabbricato (dalla rendita catastale)" << "" << "1000"
                                        << "52.500,00";
    // SEMINATIVO is no category either, yet nothing is asked: box 1 already makes this farmland,
    // where the category plays no part.
    QTest::newRow("farmland: no category") << "1" << "SEMINATIVO" << "" << "" << "100" << "9.375,00";
    // With both boxes empty the dialog offers both lists, but farmland is then chosen, so the
    // category list is left alone and categoryAsked stays empty.
    QTest::newRow("both asked") << "" << "" << "Terreno agricolo" << "" << "100" << "9.375,00";
}
// clang-format on

// F4 in the value box of the first property: the dialog asks for what is missing, shows the
// computation, and the value lands in the box formatted as typing it would.
void TestValueCalculation::calculatedInTheValueBox()
{
    QFETCH(QString, characteristic);
    QFETCH(QString, category);
    QFETCH(QString, kindAsked);
    QFETCH(QString, categoryAsked);
    QFETCH(QString, amount);
    QPointer<shell::MainWindow> window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showPage(1);
    PageWindow *back = window->pageWindow(1);
    PageModel &m = back->model();
    m.setText(support::element(m, QStringLiteral("Text16")), characteristic);
    m.setText(support::element(m, QStringLiteral("Text11")), category);
    const int valueBox = support::element(m, QStringLiteral("Text99(0)"));
    back->canvas()->widgetFor(valueBox)->setFocus(Qt::TabFocusReason);
    support::settle();
    QStringList seen;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<ValueDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            seen << QStringLiteral("no dialog");
            return;
        }
        // Its boxes by the names the dialog gives them; the kind and the category only when asked.
        auto *kind = dialog->findChild<QComboBox *>(QStringLiteral("valueKind"));
        auto *categoryBox = dialog->findChild<QComboBox *>(QStringLiteral("valueCategory"));
        auto *amountBox = dialog->findChild<QLineEdit *>(QStringLiteral("valueAmount"));
        seen << QStringLiteral("kind:%1").arg(kind ? QStringLiteral("asked") : QString());
        seen << QStringLiteral("category:%1").arg(categoryBox ? QStringLiteral("asked") : QString());
        if (kind)
            kind->setCurrentIndex(kind->findText(kindAsked));
        if (categoryBox && !categoryAsked.isEmpty())
            categoryBox->setCurrentIndex(categoryBox->findText(categoryAsked));
        // The keyboard alone: the amount typed, Enter.
        amountBox->setFocus();
        QTest::keyClicks(amountBox, amount);
        QTest::keyClick(amountBox, Qt::Key_Return);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    support::settle();
    QCOMPARE(seen.value(0), QStringLiteral("kind:%1").arg(kindAsked.isEmpty() ? QString() : QStringLiteral("asked")));
    // The category is asked when box 7 does not say it and the property is a building.
    const bool categoryWanted = !categoryAsked.isEmpty() || (characteristic.isEmpty() && category.isEmpty());
    QCOMPARE(seen.value(1), QStringLiteral("category:%1").arg(categoryWanted ? QStringLiteral("asked") : QString()));
    QTEST(m.at(valueBox).text, "value");
    QCOMPARE(QApplication::focusWidget(), back->canvas()->widgetFor(valueBox));
    window->document().markSaved();
    delete window.data();
}

// F4 elsewhere does nothing; box 1 saying 4 (valued on the books) has no rule to work out.
void TestValueCalculation::onlyInAValueBox()
{
    QPointer<shell::MainWindow> window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->showPage(1);
    PageWindow *back = window->pageWindow(1);
    PageModel &m = back->model();
    // Found by object name, so renaming the action breaks this test.
    auto *calculate = window->findChild<QAction *>(QStringLiteral("mnuCalculateValue"));
    QVERIFY(calculate);
    back->canvas()->widgetFor(support::element(m, QStringLiteral("Text19")))->setFocus(Qt::TabFocusReason);
    support::settle();
    QVERIFY(!calculate->isEnabled());
    // One value box for each of three properties, as the action must follow the focus to every
    // one, not just the first.
    for (const QString &value : {QStringLiteral("Text99(0)"), QStringLiteral("Text21"), QStringLiteral("Text45")}) {
        back->canvas()->widgetFor(support::element(m, value))->setFocus(Qt::TabFocusReason);
        support::settle();
        QVERIFY2(calculate->isEnabled(), qPrintable(value));
    }
    m.setText(support::element(m, QStringLiteral("Text43")), QStringLiteral("4"));
    // Called directly, without F4, to see the refusal itself: it returns false.
    QVERIFY(!back->calculateValue(support::element(m, QStringLiteral("Text45"))));
    support::settle();
    // The explanation is looked up after the call has returned, so it must be a box that stays
    // open without blocking the caller.
    QVERIFY(window->findChild<QMessageBox *>(QStringLiteral("valueByBooks")));
    // A refusal leaves the value box empty, with no zero or partial result written.
    QCOMPARE(m.at(support::element(m, QStringLiteral("Text45"))).text, QString());
    window->document().markSaved();
    delete window.data();
}

QTEST_MAIN(TestValueCalculation)
#include "test_value_calculation.moc"
