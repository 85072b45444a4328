// The checks of a whole declaration: order numbers across every back sheet, co-owners' order
// numbers naming one of them, and the list of problems as the panel and the command line read it.

#include "counted_jobs.h"
#include "declaration/declaration_checks.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "pages/field_checks.h"
#include "support.h"

#include <QDockWidget>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

using declaration::Document;
using declaration::Warning;

namespace {

// Checks made directly on a document get this fixed day as an argument, so their results don't
// depend on when the tests run.
const QDate kToday(2026, 12, 16);

// Types a value into the field of that name. Page 0 is the front; back sheets follow from page 1,
// so the sheet made by addModel() on a new document is page 2.
void put(Document &d, int page, const QString &name, const QString &value)
{
    // Must stay a reference: through a copy the text would never reach the document.
    pages::PageModel &m = d.page(page);
    m.setText(support::element(m, name), value);
}

} // namespace

// Two kinds of test share this class: those that run checkDeclaration() on a bare Document, and
// those that drive the real window got from start(). Only the second kind leaves cleanup() a
// window to take down.
class TestDeclarationChecks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void orderNumbersAcrossSheets_data();
    void orderNumbersAcrossSheets();
    void warningsSayWhereAndGoOnceFixed();
    void everyTextFieldWarnsOfAFormula();
    void codesNoOneHoldsWarnedOnTheCode_data();
    void codesNoOneHoldsWarnedOnTheCode();

    void askedOnceBeforeGoingOut_data();
    void askedOnceBeforeGoingOut();
    void aLineOfThePanelShowsItsField();
    void openingAFileWithProblemsListsThem();
    void goneSheetsTakeTheirWarnings_data();
    void goneSheetsTakeTheirWarnings();
    // Qt Test calls this slot by its name after each test function and each data row, failed ones
    // included.
    void cleanup();

private:
    shell::MainWindow *start();
    // Turns null by itself when the window is destroyed, which is how cleanup() tells whether
    // there is one to delete.
    QPointer<shell::MainWindow> window;
    // One folder for the whole run, so windows started by different tests share the data folder
    // below it. It is removed along with this object.
    QTemporaryDir dir;
};

shell::MainWindow *TestDeclarationChecks::start()
{
    // Set before startUp(), so that a lookup of the user's data folder already lands in the
    // temporary one and not in the real home.
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    // QVERIFY leaves its function with a bare return, which wouldn't compile in one that returns a
    // pointer; hence the lambda. A window that is never exposed is recorded as a failure, but
    // start() still carries on and returns it.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
    support::settle();
    return window;
}

void TestDeclarationChecks::cleanup()
{
    if (window) {
        // A test that stopped halfway can leave a message box open; it is closed before the window
        // that owns it goes.
        for (auto *box : window->findChildren<QMessageBox *>())
            box->close();
        window->document().markSaved();
        // Deleting destroys the window at once, with no close event. The QPointer is then null, so
        // the next cleanup() skips this block unless start() ran again.
        delete window.data();
    }
    support::settle();
}

// clang-format off
void TestDeclarationChecks::orderNumbersAcrossSheets_data()
{
    // "page:field=value" entries; the warnings expected as "page:field=message".
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("expected");
    const QString repeated = QStringLiteral("numero d'ordine ripetuto");
    QTest::newRow("each sheet its own numbers")
        << QStringList{QStringLiteral("1:Text64(2)=1"), QStringLiteral("1:Text64(1)=2"), QStringLiteral("2:Text64(2)=3")} << QStringList();
    QTest::newRow("the same number on two sheets")
        << QStringList{QStringLiteral("1:Text64(2)=1"), QStringLiteral("2:Text64(2)=1")}
        << QStringList{QStringLiteral("1:Text64(2)=") + repeated, QStringLiteral("2:Text64(2)=") + repeated};
    // The numbers are compared by value, not as text, and both fields that hold the repeated
    // number are warned, not just the second.
    QTest::newRow("1 and 01 are one number")
        << QStringList{QStringLiteral("1:Text64(0)=01"), QStringLiteral("2:Text64(1)=1")}
        << QStringList{QStringLiteral("1:Text64(0)=") + repeated, QStringLiteral("2:Text64(1)=") + repeated};
    // Number 2 exists only on page 2, so this row fails if co-owners are looked up on the first
    // back sheet alone.
    QTest::newRow("a co-owner names a property of another sheet")
        << QStringList{QStringLiteral("1:Text64(2)=1"), QStringLiteral("2:Text64(2)=2"), QStringLiteral("0:Text35(2)=2")} << QStringList();
    QTest::newRow("a co-owner names no property")
        << QStringList{QStringLiteral("1:Text64(2)=1"), QStringLiteral("0:Text35(3)=4")}
        << QStringList{QStringLiteral("0:Text35(3)=nessun immobile con numero d'ordine 4")};
}
// clang-format on

void TestDeclarationChecks::orderNumbersAcrossSheets()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, expected);
    Document d;
    d.addModel();
    // "2:Text64(2)=3" splits into page 2, field "Text64(2)" and value "3". The value is everything
    // after the first equals sign, so it may hold further ones.
    for (const QString &entry : typed)
        put(d, entry.section(u':', 0, 0).toInt(), entry.section(u':', 1).section(u'=', 0, 0), entry.section(u'=', 1));
    // The rows list only warnings about order numbers, so the rest of the form must raise none of
    // its own.
    support::giveEssentials(d);
    QStringList found;
    for (const Warning &w : declaration::checkDeclaration(d, kToday))
        found << QStringLiteral("%1:%2=%3").arg(w.page).arg(d.page(w.page).at(w.element).displayName(), w.message);
    // Compares order and count too: an extra warning, or the same ones in another order, fails the
    // row.
    QCOMPARE(found, expected);
    // The fields carry the marks the window shows.
    for (const QString &entry : expected) {
        const pages::PageModel &m = d.page(entry.section(u':', 0, 0).toInt());
        QCOMPARE(m.problem(support::element(m, entry.section(u':', 1).section(u'=', 0, 0))),
                 checks::Problem(entry.section(u'=', 1)));
    }
}

// A warning names the page, the property and the field as a user knows them; fixed, it goes,
// marks included.
void TestDeclarationChecks::warningsSayWhereAndGoOnceFixed()
{
    Document d;
    d.addModel();
    put(d, 0, QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501X"));
    // The rest of what a person's declaration cannot do without.
    put(d, 0, QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    // Day, month and year agree with the code's 80A01: year 80, A for January, day 01. A day under
    // 41 is a man's, which the choice in Combo3 has to match.
    put(d, 0, QStringLiteral("Text35(0)"), QStringLiteral("01"));
    put(d, 0, QStringLiteral("Text36"), QStringLiteral("01"));
    put(d, 0, QStringLiteral("Text37"), QStringLiteral("80"));
    d.page(0).setListIndex(support::element(d.page(0), QStringLiteral("Combo3")), 0);
    put(d, 2, QStringLiteral("Text17"), QStringLiteral("9"));
    // The same order number on both sheets gives two of the five warnings. The wrong code, the 9
    // and the impossible date give the other three.
    put(d, 1, QStringLiteral("Text64(2)"), QStringLiteral("5"));
    put(d, 2, QStringLiteral("Text64(2)"), QStringLiteral("5"));
    put(d, 2, QStringLiteral("Text65"), QStringLiteral("31/02/2003"));
    const QVector<Warning> found = declaration::checkDeclaration(d, kToday);
    QStringList lines;
    for (const Warning &w : found)
        lines << w.field + QStringLiteral(": ") + w.message;
    // The count comes first because a failed QCOMPARE ends the test, which keeps the at() calls
    // below within the list.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Fronte, ")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).endsWith(QStringLiteral("carattere di controllo errato (atteso U)")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Retro – modello 1 di 2, immobile 1, ")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Retro – modello 2 di 2, immobile 2, ")), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(3).endsWith(QStringLiteral("caratteristica da 1 a 4")), qPrintable(lines.at(3)));
    // The date at the foot of the sheet belongs to no property.
    QCOMPARE(lines.at(4), QStringLiteral("Retro – modello 2 di 2, Data: data inesistente"));

    put(d, 0, QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501U"));
    put(d, 2, QStringLiteral("Text17"), QStringLiteral("1"));
    // Changing one of the two equal numbers clears both warnings: page 1 keeps its 5, now alone.
    put(d, 2, QStringLiteral("Text64(2)"), QStringLiteral("6"));
    put(d, 2, QStringLiteral("Text65"), QStringLiteral("28/02/2003"));
    // The same document is checked again, so marks left by the first run have to be cleared by the
    // second.
    QCOMPARE(declaration::checkDeclaration(d, kToday), QVector<Warning>());
    for (int page = 0; page < d.pageCount(); ++page)
        QCOMPARE(pages::pageProblems(d.page(page)).size(), 0);
}

// Every field that takes text, not only a number, is warned when its value would run as a
// formula in a spreadsheet opening the CSV: the order numbers, checked across the sheets, too.
void TestDeclarationChecks::everyTextFieldWarnsOfAFormula()
{
    Document d;
    d.addModel();
    const QString signs = QStringLiteral("=+@|-");
    QStringList expected, found;
    int n = 0;
    for (int p = 0; p < d.pageCount(); ++p) {
        pages::PageModel &m = d.page(p);
        for (int i = 0; i < m.size(); ++i) {
            const pages::PageElement &e = m.at(i);
            // Skips what isn't a text box, and text boxes whose filter doesn't let every character
            // through.
            if (e.kind != pages::ElementKind::TextBox || (e.field.filtered && !e.field.flags.all))
                continue;
            // Each value its own, so that no two order numbers are one.
            m.setText(i, signs.at(n % signs.size()) + QString::number(n));
            ++n;
            expected << QStringLiteral("%1:%2").arg(p).arg(e.displayName());
        }
    }
    // Without this, a loop that matched no field would leave both lists empty and the comparison
    // would pass having tested nothing.
    QVERIFY(n > 40);
    const QString formula = QStringLiteral("inizia con un carattere che i fogli di calcolo leggono come formula");
    // These values may break other rules as well, so only warnings with the formula message are
    // counted.
    for (const Warning &w : declaration::checkDeclaration(d, kToday))
        if (w.message == formula)
            found << QStringLiteral("%1:%2").arg(w.page).arg(d.page(w.page).at(w.element).displayName());
    // Sorted because the order of the warnings is not the point here. A field warned twice would
    // still fail, as duplicates stay in the list.
    found.sort();
    expected.sort();
    QCOMPARE(found, expected);
}

// clang-format off
void TestDeclarationChecks::codesNoOneHoldsWarnedOnTheCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QStringList>("warnings");
    const QString where = QStringLiteral("Fronte, Codice fiscale contribuente: ");
    // Only the place is wrong; the check letter fits. Against RSSMRA80A01H501U, N in place of H
    // adds 6 to the sum, so U (20) becomes 26, which wraps round to A.
    QTest::newRow("born in a place no code names")
        << "RSSMRA80A01N501A" << "ROSSI"
        << QStringList{where + QStringLiteral("codice del comune di nascita inesistente (N501: la lettera N non è in uso)")};
    QTest::newRow("born in place 000")
        << "RSSMRA80A01H000J" << "ROSSI"
        << QStringList{where + QStringLiteral("codice del comune di nascita inesistente (H000: il numero 000 non è in uso)")};
    // Eleven zeros pass the check digit, since their sum is 0, so only the rule on the first seven
    // digits can catch them. The test fills in a first name and birth date here too, and they must
    // add no warning.
    QTest::newRow("a company numbered zero")
        << "00000000000" << "ACME SRL"
        << QStringList{where + QStringLiteral("codice di 11 cifre inesistente (prime sette cifre tutte zero)")};
    // Ł has to count as L for the surname to give LKS, and Z127 must be accepted although it is no
    // Italian town.
    QTest::newRow("a surname with Ł, born abroad") << "LKSMRA80A01Z127G" << "ŁUKASZ" << QStringList();
}
// clang-format on

// A person whose name, birth date and sex all match the code: the code alone is warned.
void TestDeclarationChecks::codesNoOneHoldsWarnedOnTheCode()
{
    QFETCH(QString, code);
    QFETCH(QString, surname);
    Document d;
    put(d, 0, QStringLiteral("Text1"), code);
    put(d, 0, QStringLiteral("Text27"), surname);
    put(d, 0, QStringLiteral("Text28"), QStringLiteral("MARIO"));
    put(d, 0, QStringLiteral("Text35(0)"), QStringLiteral("01"));
    put(d, 0, QStringLiteral("Text36"), QStringLiteral("01"));
    put(d, 0, QStringLiteral("Text37"), QStringLiteral("80"));
    d.page(0).setListIndex(support::element(d.page(0), QStringLiteral("Combo3")), 0);
    QStringList found;
    for (const Warning &w : declaration::checkDeclaration(d, kToday))
        found << w.field + QStringLiteral(": ") + w.message;
    // QTEST compares with the current row's "warnings" column directly, so that column needs no
    // QFETCH.
    QTEST(found, "warnings");
}

// clang-format off
void TestDeclarationChecks::askedOnceBeforeGoingOut_data()
{
    QTest::addColumn<bool>("problems");
    QTest::addColumn<QString>("command"); // the toolbar's action, by name
    QTest::addColumn<QString>("answer");  // to the question, if asked
    QTest::addColumn<int>("jobs");
    QTest::addColumn<QStringList>("seen"); // the modal windows, in order
    QTest::addColumn<bool>("panel");
    // Two warnings: the company code's wrong check digit and the 9 typed into Text16.
    const QString asked = QStringLiteral("askAboutWarnings:La dichiarazione ha 2 avvisi");
    QTest::newRow("nothing wrong: printed at once") << false << "mnuPrint" << "" << 6 << QStringList() << false;
    QTest::newRow("printed all the same") << true << "mnuPrint" << "Stampa comunque" << 6 << QStringList{asked} << false;
    QTest::newRow("print cancelled") << true << "mnuPrint" << "Annulla" << 0 << QStringList{asked} << false;
    QTest::newRow("the warnings shown instead") << true << "mnuPrint" << "Mostra avvisi" << 0 << QStringList{asked} << true;
    QTest::newRow("exported all the same")
        << true << "mnuExportPdf" << "Esporta comunque" << 0 << QStringList{asked, QStringLiteral("file dialog")} << false;
    QTest::newRow("export cancelled") << true << "mnuExportPdf" << "Annulla" << 0 << QStringList{asked} << false;
    QTest::newRow("nothing wrong: exported at once") << false << "mnuExportPdf" << "" << 0 << QStringList{QStringLiteral("file dialog")} << false;
}
// clang-format on

// Printing or exporting a declaration with problems asks once; the answer decides, and nothing
// is ever changed on the fields.
void TestDeclarationChecks::askedOnceBeforeGoingOut()
{
    QFETCH(bool, problems);
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(int, jobs);
    QFETCH(QStringList, seen);
    QFETCH(bool, panel);
    shell::MainWindow *w = start();
    // The window takes ownership of the factory; the shared log lets the test read the jobs
    // afterwards.
    auto log = std::make_shared<support::Jobs>();
    w->setJobFactory(std::make_unique<support::CountedJobs>(log));
    // A company's code, its check digit wrong or right.
    const QString code = problems ? QStringLiteral("12345678901") : QStringLiteral("12345678903");
    put(w->document(), 0, QStringLiteral("Text1"), code);
    if (problems)
        put(w->document(), 1, QStringLiteral("Text16"), QStringLiteral("9"));
    support::giveEssentials(w->document());
    {
        // The answer to the question, if asked; then an export's file dialog is cancelled. The
        // print's progress is left alone.
        QStringList given;
        if (!answer.isEmpty())
            given << answer;
        // Answers are used up in the order the windows appear, so the empty one for the file
        // dialog follows the question's. When the export is cancelled it is left over, which is
        // why the test compares the windows seen and not the answers used.
        if (command == u"mnuExportPdf")
            given << QString();
        // Has to exist before the trigger, because a modal window holds up trigger() until it is
        // answered.
        const support::ModalAnswers answers(given);
        w->findChild<QAction *>(command)->trigger();
        support::settle();
        QStringList shown = answers.seen();
        // The question may run over several lines; the rows give only its first.
        for (QString &line : shown)
            line = line.section(u'\n', 0, 0);
        shown.removeAll(QStringLiteral("dialog printProgress"));
        QVERIFY2(shown == seen, qPrintable(shown.join(u'|')));
    }
    QCOMPARE(int(log->log.size()), jobs);
    QCOMPARE(w->checksPanel()->isVisible(), panel);
    if (panel)
        QCOMPARE(w->checksPanel()->lines()->count(), 2);
    QCOMPARE(w->document().page(0).at(support::element(w->document().page(0), QStringLiteral("Text1"))).text, code);
}

// "Controlla dichiarazione" (F7) lists the problems; choosing a line shows the page with the
// keyboard in the field.
void TestDeclarationChecks::aLineOfThePanelShowsItsField()
{
    shell::MainWindow *w = start();
    w->addModel();
    put(w->document(), 2, QStringLiteral("Text17"), QStringLiteral("7"));
    support::giveEssentials(w->document());
    // Starts from the front, so that ending on page 2 can only come from choosing the line.
    w->showPage(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    support::settle();
    QListWidget *lines = w->checksPanel()->lines();
    QVERIFY(w->checksPanel()->isVisible());
    QCOMPARE(lines->count(), 1);
    QVERIFY2(lines->item(0)->text().startsWith(QStringLiteral("Retro – modello 2 di 2, immobile 2, ")),
             qPrintable(lines->item(0)->text()));
    QVERIFY(lines->item(0)->text().endsWith(QStringLiteral("caratteristica da 1 a 4")));
    lines->setFocus();
    lines->setCurrentRow(0);
    // Return acts on the list's current row, hence the focus and the row set just before.
    QTest::keyClick(lines, Qt::Key_Return);
    support::settle();
    QCOMPARE(w->shownPage(), 2);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Text17"));
    // The field is marked on screen, with the reason as its tooltip.
    QVERIFY(QApplication::focusWidget()->toolTip().endsWith(QStringLiteral("caratteristica da 1 a 4")));
}

void TestDeclarationChecks::openingAFileWithProblemsListsThem()
{
    declaration::Declaration d = declaration::emptyDeclaration(2);
    // Order number 3 on both sheets gives the two lines expected below. The code's check digit is
    // right, so the front adds none.
    for (int sheet = 0; sheet < 2; ++sheet)
        d.pages[pages::backKind().index][sheet].insert(QStringLiteral("Text64(2)"), QStringLiteral("3"));
    support::frontOf(d).insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ACME SRL"));
    const QString path = dir.filePath(QStringLiteral("doppio.ici"));
    declaration::writeFile(path, d);
    shell::MainWindow *w = start();
    QVERIFY(!w->checksPanel()->isVisible());
    QVERIFY(w->session().open(declaration::Locator::ofFile(path)));
    QVERIFY(w->checksPanel()->isVisible());
    QCOMPARE(w->checksPanel()->lines()->count(), 2);
    // Checking on opening must not count as an edit, or the user would be asked to save a file
    // they never touched.
    QVERIFY(!w->isModified());
}

// clang-format off
void TestDeclarationChecks::goneSheetsTakeTheirWarnings_data()
{
    QTest::addColumn<QString>("action");
    // The buttons pressed in the modal questions, in order: removing a sheet asks for
    // confirmation, while the other two commands ask about unsaved changes.
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("Elimina modello") << QStringLiteral("Elimina modello") << QStringList{QStringLiteral("Elimina")};
    QTest::newRow("Cancella Modulo") << QStringLiteral("Cancella Modulo") << QStringList{QStringLiteral("Non salvare")};
    QTest::newRow("Nuovo") << QStringLiteral("Nuovo") << QStringList{QStringLiteral("Non salvare")};
}
// clang-format on

void TestDeclarationChecks::goneSheetsTakeTheirWarnings()
{
    QFETCH(QString, action);
    QFETCH(QStringList, answers);
    shell::MainWindow *w = start();
    w->addModel();
    put(w->document(), 2, QStringLiteral("Text17"), QStringLiteral("7"));
    support::giveEssentials(w->document());
    w->showPage(2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F7);
    support::settle();
    QCOMPARE(w->checksPanel()->lines()->count(), 1);
    support::ModalAnswers modal(answers);
    if (action == u"Elimina modello")
        w->findChild<QAction *>(QStringLiteral("mnuRemoveModel"))->trigger();
    else
        support::discardBy(w, action);
    support::settle();
    // Proves the question really came up; a command that went ahead without asking would leave its
    // answer unused.
    QVERIFY(modal.allGiven());
    QCOMPARE(w->document().models(), 1);
    // Nothing listed of a sheet that is not there any more.
    QListWidget *lines = w->checksPanel()->lines();
    // Lines about what remains are allowed. "modello 2" matches the label "modello 2 di 2" but not
    // "modello 1 di 2".
    for (int i = 0; i < lines->count(); ++i)
        QVERIFY2(!lines->item(i)->text().contains(QStringLiteral("modello 2")), qPrintable(lines->item(i)->text()));
}

// Creates the QApplication that the widgets need. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDeclarationChecks)
#include "test_declaration_checks.moc"
