// Declarations of several models: a back sheet per model, numbered by the program, each with
// its own rules; in files, in print runs and in the window, used by keyboard as a clerk does.

#include "counted_jobs.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "parametri.h"
#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using declaration::Document;
using pages::PageModel;
using shell::MainWindow;
using namespace support;

namespace {

// "1/3": the sheet's MODELLO N. and TOTALE MODELLI boxes; "/" when both are empty. "*" marks
// boxes the user cannot type into.
QStringList numbers(Document &d)
{
    QStringList shown;
    for (int i = 0; i < d.pageCount(); ++i) {
        if (!d.kindOf(i).perModel)
            continue;
        const PageModel &m = d.page(i);
        const pages::PageElement &number = m.at(m.require(u"Text46"));
        const pages::PageElement &total = m.at(m.require(u"Text22"));
        shown << number.text + u'/' + total.text + (number.enabled && total.enabled ? QString() : QStringLiteral("*"));
    }
    return shown;
}

void put(PageModel &m, const QString &name, const QString &value)
{
    const int i = element(m, name);
    if (m.at(i).kind == pages::ElementKind::ComboBox)
        m.setListIndex(i, int(m.at(i).items.indexOf(value)));
    else
        m.setText(i, value);
}

QString text(PageModel &m, const QString &name)
{
    return m.at(element(m, name)).currentText();
}

// Today's file of one model, as every earlier edition wrote it.
QByteArray oneModelFile()
{
    return QStringLiteral("{\n"
                          "    \"anno\": \"%1\",\n"
                          "    \"comune\": \"%2\",\n"
                          "    \"formato\": \"dichiarazione-ici\",\n"
                          "    \"pagina1\": {\n"
                          "        \"Text27\": \"ROSSI\"\n"
                          "    },\n"
                          "    \"pagina2\": {\n"
                          "        \"Text19\": \"VIA ROMA 1\",\n"
                          "        \"Text64(2)\": \"1\"\n"
                          "    },\n"
                          "    \"versione\": 1\n"
                          "}\n")
        .arg(Parametri::AnnoDichiarazione, Parametri::NomeComune)
        .toUtf8();
}

} // namespace

class TestModels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void init();
    void cleanup();

    void sheetsAreNumberedAsTheyComeAndGo_data();
    void sheetsAreNumberedAsTheyComeAndGo();
    void rulesKeepToTheirSheet();

    void oneModelFilesStayAsTheyWere();
    void threeModelsRoundTripByteForByte();
    void badSheetIsNamed_data();
    void badSheetIsNamed();

    void twoModelsPrintEveryFrontThenEveryBack();

    void keyboardAddsWalksAndRemovesModels();
    void closingAfterAddingAModelAsks();
    void noModelPastTheNinetyNinth();

private:
    MainWindow *start();
    QScopedPointer<QTemporaryDir> dir;
    QPointer<MainWindow> window;
};

void TestModels::init()
{
    dir.reset(new QTemporaryDir);
    qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
}

void TestModels::cleanup()
{
    if (window) {
        for (auto *box : window->findChildren<QMessageBox *>())
            box->close();
        window->document().markSaved();
        delete window.data();
    }
    settle();
}

MainWindow *TestModels::start()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
    settle();
    return window;
}

// clang-format off
void TestModels::sheetsAreNumberedAsTheyComeAndGo_data()
{
    // "add", "remove N" (a model, from 1), "clear".
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one sheet: the user's boxes") << QStringList() << QStringList{"/"};
    QTest::newRow("two") << QStringList{"add"} << QStringList{"1/2*", "2/2*"};
    QTest::newRow("three") << QStringList{"add", "add"} << QStringList{"1/3*", "2/3*", "3/3*"};
    QTest::newRow("the middle one removed")
        << QStringList{"add", "add", "remove 2"} << QStringList{"1/2*", "2/2*"};
    QTest::newRow("the first one removed")
        << QStringList{"add", "add", "remove 1"} << QStringList{"1/2*", "2/2*"};
    QTest::newRow("back to one: the boxes are the user's again")
        << QStringList{"add", "remove 2"} << QStringList{"/"};
    QTest::newRow("the last model stays") << QStringList{"remove 1"} << QStringList{"/"};
    QTest::newRow("cleared") << QStringList{"add", "add", "clear"} << QStringList{"/"};
}
// clang-format on

void TestModels::sheetsAreNumberedAsTheyComeAndGo()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Document d;
    for (const QString &step : steps) {
        if (step == u"add")
            d.addModel();
        else if (step == u"clear")
            d.clear();
        else
            d.removeModel(step.section(u' ', 1).toInt());
    }
    QCOMPARE(numbers(d), expected);
    QCOMPARE(d.models(), int(expected.size()));
    // The sheets stay after the front, in the order of their models.
    QCOMPARE(d.pageCount(), 1 + d.models());
    QVERIFY(!d.kindOf(0).perModel);
}

// Box 19 "NO" locks box 20 on its own sheet's block, not on another sheet's; and the sheet
// taken out takes what was typed on it, leaving the others as they were.
void TestModels::rulesKeepToTheirSheet()
{
    Document d;
    d.addModel();
    d.addModel();
    put(d.page(2), QStringLiteral("Combo1(0)"), QStringLiteral("NO"));
    QVERIFY(!d.page(2).at(element(d.page(2), QStringLiteral("Combo2(0)"))).enabled);
    for (int sheet : {1, 3})
        QVERIFY(d.page(sheet).at(element(d.page(sheet), QStringLiteral("Combo2(0)"))).enabled);

    put(d.page(1), QStringLiteral("Text19"), QStringLiteral("VIA UNO"));
    put(d.page(3), QStringLiteral("Text19"), QStringLiteral("VIA TRE"));
    QVERIFY(d.holdsInput(2));
    d.removeModel(2);
    QCOMPARE(text(d.page(1), QStringLiteral("Text19")), QStringLiteral("VIA UNO"));
    QCOMPARE(text(d.page(2), QStringLiteral("Text19")), QStringLiteral("VIA TRE"));
    QVERIFY(d.page(2).at(element(d.page(2), QStringLiteral("Combo2(0)"))).enabled);
    // The numbers are the program's, not typing.
    d.addModel();
    QVERIFY(!d.holdsInput(3));
}

// A file of one model, as earlier editions wrote it, opens as one sheet and is saved as it was,
// byte for byte, so that an office with an older edition still reads it.
void TestModels::oneModelFilesStayAsTheyWere()
{
    const QString path = dir->filePath(QStringLiteral("uno.ici"));
    QVERIFY(writeAll(path, oneModelFile()));
    Document d;
    QCOMPARE(d.load(declaration::readFile(path)), QVector<declaration::RuleChange>());
    QCOMPARE(d.models(), 1);
    QCOMPARE(text(d.page(1), QStringLiteral("Text19")), QStringLiteral("VIA ROMA 1"));
    const QString again = dir->filePath(QStringLiteral("di-nuovo.ici"));
    declaration::writeFile(again, d.capture());
    QCOMPARE(readAll(again), oneModelFile());
}

// Three sheets: written as format 2 with the back sheets as a list, read back as three, written
// again byte for byte; the numbers come back as the program's.
void TestModels::threeModelsRoundTripByteForByte()
{
    Document d;
    d.addModel();
    d.addModel();
    put(d.page(0), QStringLiteral("Text27"), QStringLiteral("BIANCHI"));
    const QStringList streets = {"VIA UNO", "VIA DUE", "VIA TRE"};
    for (int sheet = 0; sheet < 3; ++sheet) {
        put(d.page(1 + sheet), QStringLiteral("Text19"), streets[sheet]);
        put(d.page(1 + sheet), QStringLiteral("Text64(2)"), QString::number(sheet * 3 + 1));
    }
    put(d.page(3), QStringLiteral("ComboStor(0)"), QStringLiteral("SI"));
    const QString first = dir->filePath(QStringLiteral("tre.ici"));
    declaration::writeFile(first, d.capture());

    const QJsonObject o = QJsonDocument::fromJson(readAll(first)).object();
    QCOMPARE(o.value(QStringLiteral("versione")).toInt(), 2);
    const QJsonArray sheets = o.value(QStringLiteral("pagina2")).toArray();
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets.at(2).toObject().value(QStringLiteral("Text19")).toString(), QStringLiteral("VIA TRE"));

    Document read;
    QCOMPARE(read.load(declaration::readFile(first)), QVector<declaration::RuleChange>());
    QCOMPARE(read.models(), 3);
    QCOMPARE(numbers(read), (QStringList{"1/3*", "2/3*", "3/3*"}));
    for (int sheet = 0; sheet < 3; ++sheet)
        QCOMPARE(text(read.page(1 + sheet), QStringLiteral("Text19")), streets[sheet]);
    QCOMPARE(text(read.page(3), QStringLiteral("ComboStor(0)")), QStringLiteral("SI"));
    const QString second = dir->filePath(QStringLiteral("tre-di-nuovo.ici"));
    declaration::writeFile(second, read.capture());
    QCOMPARE(readAll(second), readAll(first));
}

// clang-format off
void TestModels::badSheetIsNamed_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QJsonValue>("backs");
    QTest::addColumn<QString>("message");
    QJsonObject unknown;
    unknown.insert(QStringLiteral("Text999"), QStringLiteral("x"));
    QJsonObject tooLong;
    tooLong.insert(QStringLiteral("Text64(2)"), QStringLiteral("12345"));
    QTest::newRow("unknown field on sheet 2")
        << 2 << QJsonValue(QJsonArray{QJsonObject(), unknown})
        << "la pagina 2, modello 2 non ha un campo «Text999»";
    QTest::newRow("too long on sheet 3")
        << 2 << QJsonValue(QJsonArray{QJsonObject(), QJsonObject(), tooLong})
        << "il campo «Retro – modello 3 di 3, immobile 1, N° d'ordine progressivo immobile» (Text64(2)) contiene 5 caratteri, più dei 3 che ammette";
    QTest::newRow("a sheet that is not a list of fields")
        << 2 << QJsonValue(QJsonArray{QJsonObject(), QStringLiteral("x")})
        << "il modello 2 della voce «pagina2» non è un elenco di campi";
    QTest::newRow("no sheet at all") << 2 << QJsonValue(QJsonArray()) << "la voce «pagina2» non ha alcun modello";
    QTest::newRow("a list in a file of format 1")
        << 1 << QJsonValue(QJsonArray{QJsonObject(), QJsonObject()})
        << "la voce «pagina2» non è un elenco di campi";
}
// clang-format on

void TestModels::badSheetIsNamed()
{
    QFETCH(int, version);
    QFETCH(QJsonValue, backs);
    QFETCH(QString, message);
    QJsonObject o = QJsonDocument::fromJson(oneModelFile()).object();
    o.insert(QStringLiteral("versione"), version);
    o.insert(QStringLiteral("pagina2"), backs);
    try {
        declaration::fromJson(QJsonDocument(o).toJson());
        QFAIL("accepted");
    } catch (const declaration::DeclarationError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// Every copy of every model's front before any back, each a job named with its model; each back
// copy shows its own sheet, numbered.
void TestModels::twoModelsPrintEveryFrontThenEveryBack()
{
    Document d;
    d.addModel();
    put(d.page(0), QStringLiteral("Text27"), QStringLiteral("VERDI"));
    put(d.page(1), QStringLiteral("Text19"), QStringLiteral("VIA UNO"));
    put(d.page(2), QStringLiteral("Text19"), QStringLiteral("VIA DUE"));
    auto jobs = std::make_shared<Jobs>();
    CountedJobs factory(jobs);
    const printing::RunResult result = printing::printRun(printing::fullRun(d), d, factory);
    QVERIFY(result.ok);
    QCOMPARE(result.printed, 12);
    QStringList expected;
    for (const char *side : {"Fronte", "Retro"})
        for (int model : {1, 2})
            for (const QString &copy : {kComune, kMecc, kContr})
                expected << QStringLiteral("Dichiarazione ICI - Modello %1 di 2 - %2 - %3")
                                .arg(model)
                                .arg(QLatin1String(side), copy);
    QCOMPARE(names(jobs->log), expected);
    for (int n = 0; n < 12; ++n) {
        const JobLog &job = jobs->log.at(n);
        const int model = (n % 6) / 3 + 1;
        const bool back = n >= 6;
        QCOMPARE(job.captions, QStringList{QStringList({kComune, kMecc, kContr}).at(n % 3)});
        QCOMPARE(job.texts.contains(QStringLiteral("VERDI")), !back);
        QCOMPARE(job.texts.contains(QStringLiteral("VIA UNO")), back && model == 1);
        QCOMPARE(job.texts.contains(QStringLiteral("VIA DUE")), back && model == 2);
        if (back) {
            QVERIFY2(job.texts.contains(QString::number(model)), qPrintable(job.texts.join(u'|')));
            QVERIFY(job.texts.contains(QStringLiteral("2")));
        }
    }
    // With both sides together: model by model, copy by copy, the front then its back.
    printing::RunChoice together;
    together.frontAndBackTogether = true;
    const QVector<printing::JobSpec> run = printing::chosenRun(together, d);
    QCOMPARE(run.size(), 12);
    QCOMPARE(run.at(0), (printing::JobSpec{0, 1, printing::Copy::Comune}));
    QCOMPARE(run.at(1), (printing::JobSpec{1, 1, printing::Copy::Comune}));
    QCOMPARE(run.at(6), (printing::JobSpec{0, 2, printing::Copy::Comune}));
    QCOMPARE(run.at(7), (printing::JobSpec{2, 2, printing::Copy::Comune}));
}

// As a clerk works: Ctrl+M adds a model and puts the keyboard in its first order number; F1 and
// F2 walk the pages and the status line says which is shown; removing a sheet with something
// typed asks first, and the command is off with one model.
void TestModels::keyboardAddsWalksAndRemovesModels()
{
    MainWindow *w = start();
    auto shownPage = [w] { return w->findChild<QLabel *>(QStringLiteral("pageShown"))->text(); };
    auto key = [](QKeyCombination k) {
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        settle();
    };
    QAction *remove = w->findChild<QAction *>(QStringLiteral("mnuRemoveModel"));
    QVERIFY(remove);
    QCOMPARE(shownPage(), QStringLiteral("Fronte"));
    QVERIFY(!remove->isEnabled());

    key(Qt::CTRL | Qt::Key_M);
    QCOMPARE(w->document().models(), 2);
    QCOMPARE(shownPage(), QStringLiteral("Retro – modello 2 di 2"));
    QCOMPARE(w->shownPage(), 2);
    const PageModel &sheet = w->document().page(2);
    QCOMPARE(QApplication::focusWidget()->objectName(), sheet.at(sheet.keyboardOrder().first()).displayName());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    QCOMPARE(text(w->document().page(2), QStringLiteral("Text64(2)")), QStringLiteral("4"));
    QVERIFY(remove->isEnabled());

    key(Qt::Key_F1);
    QCOMPARE(shownPage(), QStringLiteral("Retro – modello 1 di 2"));
    key(Qt::Key_F1);
    QCOMPARE(shownPage(), QStringLiteral("Fronte"));
    key(Qt::Key_F2);
    key(Qt::Key_F2);
    QCOMPARE(shownPage(), QStringLiteral("Retro – modello 2 di 2"));
    QCOMPARE(text(w->document().page(2), QStringLiteral("Text64(2)")), QStringLiteral("4"));

    {
        const ModalAnswers answers({QStringLiteral("Annulla")});
        QVERIFY(!w->removeShownModel());
        QVERIFY(answers.allGiven());
    }
    QCOMPARE(w->document().models(), 2);
    {
        const ModalAnswers answers({QStringLiteral("Elimina")});
        remove->trigger();
        settle();
        QCOMPARE(answers.seen().size(), 1);
        QVERIFY2(answers.seen().constFirst().startsWith(u"askToRemoveModel:"), qPrintable(answers.seen().constFirst()));
    }
    QCOMPARE(w->document().models(), 1);
    QCOMPARE(shownPage(), QStringLiteral("Retro"));
    QVERIFY(!remove->isEnabled());
    // An empty sheet goes without a question.
    key(Qt::CTRL | Qt::Key_M);
    QCOMPARE(w->document().models(), 2);
    {
        const ModalAnswers answers({QStringLiteral("Elimina")});
        QVERIFY(w->removeShownModel());
        QVERIFY(!answers.allGiven());
    }
    QCOMPARE(w->document().models(), 1);
}

// A model added is a change: leaving asks, and the recovery copy holds every sheet.
void TestModels::closingAfterAddingAModelAsks()
{
    MainWindow *w = start();
    w->addModel();
    put(w->document().page(2), QStringLiteral("Text19"), QStringLiteral("VIA DUE"));
    QVERIFY(w->isModified());
    QVERIFY(w->document().writeRecoveryNow());
    // This run's own copy is locked while it runs: read it directly.
    const QStringList copies = QDir(declaration::recoveryFolder()).entryList({QStringLiteral("*.ici")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const declaration::Declaration saved =
        declaration::fromJson(readAll(QDir(declaration::recoveryFolder()).filePath(copies.constFirst())));
    QCOMPARE(saved.models(), 2);
    QCOMPARE(saved.values(pages::backKind(), 1).value(QStringLiteral("Text19")), QStringLiteral("VIA DUE"));
    {
        const ModalAnswers answers({QStringLiteral("Annulla")});
        w->close();
        settle();
        QCOMPARE(answers.seen().size(), 1);
    }
    QVERIFY(w->isVisible());
    QCOMPARE(w->document().models(), 2);
}

// The box "TOTALE MODELLI UTILIZZATI N." has two digits: 99 models and no more, whichever way
// another is asked for; one taken out makes room again.
void TestModels::noModelPastTheNinetyNinth()
{
    MainWindow *w = start();
    Document &d = w->document();
    while (d.models() < pages::kMostModels - 1)
        QVERIFY(d.addModel() >= 0);
    // The toolbar's button and the Pagine menu's item are one command.
    QAction *item = w->findChild<QAction *>(QStringLiteral("mnuAddModel"));
    QAction *button = w->toolbar()->actions().contains(item) ? item : nullptr;
    QVERIFY(button && item);
    w->findChild<QAction *>(QStringLiteral("mnuAddModel"))->trigger();
    QCOMPARE(d.models(), pages::kMostModels);
    QVERIFY(!button->isEnabled());
    QVERIFY(!item->isEnabled());
    const int pages = d.pageCount();
    w->findChild<QAction *>(QStringLiteral("mnuAddModel"))->trigger();
    w->addModel();
    QCOMPARE(d.addModel(), -1);
    QCOMPARE(d.pageCount(), pages);
    QCOMPARE(d.models(), pages::kMostModels);
    QVERIFY2(w->statusBar()->currentMessage().contains(QStringLiteral("al massimo 99 modelli")),
             qPrintable(w->statusBar()->currentMessage()));
    QVERIFY(w->removeShownModel());
    QCOMPARE(d.models(), pages::kMostModels - 1);
    QVERIFY(button->isEnabled());
    QVERIFY(item->isEnabled());
}

QTEST_MAIN(TestModels)
#include "test_models.moc"
