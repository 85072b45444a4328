// Printing on real print queues: a private CUPS scheduler with three file-backed queues, the
// second of them the default.

#include "cups_scheduler.h"
#include "declaration/declaration.h"
#include "declaration/document.h"
#include "printing/printer_jobs.h"
#include "support.h"

#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace pages;
using namespace printing;
using shell::MainWindow;

class TestPrintingCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { cups.reset(); }
    // First, while the three queues are the only ones: these take them away for a moment.
    void printerDialogListsAndSets_data();
    void printerDialogListsAndSets();
    void printerDialogWithoutPrinters();
    void printerDialogOpenedAgainIsNotRefilled();
    void esciLeavesThePrinterDialogOpen();
    void printerDialogListsTheQueues();
    void settaSendsTheRunToThePickedQueue();
    void twoModelsReachTheQueueFrontsFirst();
    void commandLinePrintsOneJobPerCopy_data();
    void commandLinePrintsOneJobPerCopy();
    void queuePausedWhileTheCopiesGoOutIsSaid();
    void queueFaults_data();
    void queueFaults();
    void jobsAskForA4_data();
    void jobsAskForA4();
    void hungSchedulerLeavesTheWindowAnswering();
    void unansweredCopyMayHaveBeenPrinted();
    void schedulerGoneAfterTheFirstCopy();
    void stoppedSchedulerShowsTheFailure();

private:
    printing::PrinterSelectionDialog *openPrinterDialog()
    {
        QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
        file->findChild<QAction *>(QStringLiteral("mnusetprinter"))->trigger();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<PrinterSelectionDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    void typeTaxCode()
    {
        PageModel &m = window->pageWindow(0)->model();
        m.setText(m.require(u"Text1"), QStringLiteral("RSSMRA80A01H501U"));
        // The rest of what the checks want of a person: surname, date of birth, sex.
        m.setText(m.require(u"Text27"), QStringLiteral("ROSSI"));
        m.setText(m.require(u"Text35", 0), QStringLiteral("01"));
        m.setText(m.require(u"Text36"), QStringLiteral("01"));
        m.setText(m.require(u"Text37"), QStringLiteral("80"));
        m.setListIndex(m.require(u"Combo3"), 0); // M
    }
    // A property whole (address, value, share) as the checks want it: nothing to ask about.
    static void property(PageModel &m, const QString &address)
    {
        m.setText(m.require(u"Text19"), address);
        m.setText(m.require(u"Text99", 0), QStringLiteral("1.000,00"));
        m.setText(m.require(u"Text23"), QStringLiteral("100"));
        m.setText(m.require(u"Text65"), QStringLiteral("01/07/2004"));
    }
    // A property, box 19 answered, and the lists that stand on paper for crosses picked.
    void fillBack()
    {
        PageModel &m = window->pageWindow(1)->model();
        property(m, QStringLiteral("VIA ROMA 12"));
        m.setListIndex(m.require(u"Combo1", 0), 1);    // SI
        m.setListIndex(m.require(u"ComboStor", 3), 1); // SI
        m.setListIndex(m.require(u"Combo3", 1), 2);    // cessione
    }
    QString taxCode() const
    {
        const PageModel &m = window->pageWindow(0)->model();
        return m.at(m.require(u"Text1")).text;
    }

    std::unique_ptr<support::CupsScheduler> cups;
    QPointer<MainWindow> window;
};

const QString kJobName = QStringLiteral("Dichiarazione ICI - %1 - %2");

// A PPD describing a printer with these papers ("Letter", "A4", "Legal"), the first its default,
// that takes PDF documents as they are.
QString ppdWith(const QStringList &papers)
{
    struct Paper {
        const char *name;
        int width, height; // points
    };
    static const Paper known[] = {{"Letter", 612, 792}, {"A4", 595, 842}, {"Legal", 612, 1008}};
    QString sizes, regions, areas, dimensions;
    for (const QString &name : papers) {
        for (const Paper &p : known) {
            if (name != QLatin1String(p.name))
                continue;
            const QString size = QStringLiteral("%1 %2").arg(p.width).arg(p.height);
            sizes += QStringLiteral("*PageSize %1: \"<</PageSize[%2]>>setpagedevice\"\n").arg(name, size);
            regions += QStringLiteral("*PageRegion %1: \"<</PageSize[%2]>>setpagedevice\"\n").arg(name, size);
            areas +=
                QStringLiteral("*ImageableArea %1: \"18 18 %2 %3\"\n").arg(name).arg(p.width - 18).arg(p.height - 18);
            dimensions += QStringLiteral("*PaperDimension %1: \"%2\"\n").arg(name, size);
        }
    }
    const QString &first = papers.constFirst();
    return QStringLiteral("*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                          "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n"
                          "*PCFileName: \"TEST.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n"
                          "*ModelName: \"Test\"\n*ShortNickName: \"Test\"\n*NickName: \"Test\"\n"
                          "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
                          "*DefaultColorSpace: RGB\n*TTRasterizer: Type42\n"
                          "*cupsFilter: \"application/pdf 0 -\"\n"
                          "*OpenUI *PageSize: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
                          "*DefaultPageSize: %1\n%2*CloseUI: *PageSize\n"
                          "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
                          "*DefaultPageRegion: %1\n%3*CloseUI: *PageRegion\n"
                          "*DefaultImageableArea: %1\n%4*DefaultPaperDimension: %1\n%5")
        .arg(first, sizes, regions, areas, dimensions);
}

// The size of the first page of a PDF file as pdfinfo gives it ("595 x 842 pts (A4)").
QString pageSize(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    static const QRegularExpression size(QStringLiteral("^Page size: +(.*)$"), QRegularExpression::MultilineOption);
    return size.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).trimmed();
}

// clang-format off
void TestPrintingCups::commandLinePrintsOneJobPerCopy_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("paused"); // the queue is made anew and paused first
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said"); // the one line on standard error, or nothing
    QTest::newRow("the default printer") << QStringList{} << "beta" << false << 6 << 0 << "";
    QTest::newRow("a printer named") << QStringList{QStringLiteral("--stampante"), QStringLiteral("gamma")} << "gamma" << false << 6 << 0 << "";
    QTest::newRow("chosen copies") << QStringList{QStringLiteral("--stampante"), QStringLiteral("alfa"), QStringLiteral("--copie"), QStringLiteral("contribuente")} << "alfa"
                                   << false << 2 << 0 << "";
    QTest::newRow("printer not installed") << QStringList{QStringLiteral("--stampante"), QStringLiteral("nessuna")} << "alfa" << false << 0 << 1
                                           << "dichiarazione-ici: la stampante «nessuna» non è installata.";
    // The jobs wait in the queue: done, but the user must hear that nothing comes out yet.
    QTest::newRow("a paused printer") << QStringList{QStringLiteral("--stampante"), QStringLiteral("pausa")} << "pausa" << true << 6 << 0
                                      << "dichiarazione-ici: la stampante «pausa» è in pausa: le 6 copie "
                                         "restano in coda finché non viene riattivata.";
}
// clang-format on

// The program run from a shell with no display: the same run of jobs as the window's.
void TestPrintingCups::commandLinePrintsOneJobPerCopy()
{
    QFETCH(QStringList, options);
    QFETCH(QString, queue);
    QFETCH(bool, paused);
    QFETCH(int, jobs);
    QFETCH(int, code);
    QFETCH(QString, said);
    if (paused) {
        QCOMPARE(cups->addQueue(queue), QString());
        QCOMPARE(cups->command("cupsdisable", {queue}), QString());
    }
    QTemporaryDir dir;
    declaration::Declaration d;
    // A person's declaration with nothing missing: no warnings on standard error.
    for (const auto &[field, value] : {std::pair{"Text1", "RSSMRA80A01H501U"},
                                       {"Text27", "ROSSI"},
                                       {"Text35(0)", "01"},
                                       {"Text36", "01"},
                                       {"Text37", "80"},
                                       {"Combo3", "M"}})
        support::frontOf(d).insert(QString::fromLatin1(field), QString::fromLatin1(value));
    QFile file(dir.filePath(QStringLiteral("rossi.ici")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(declaration::toJson(d));
    file.close();
    const qsizetype before = cups->jobs(queue).size();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env); // CUPS_SERVER names the test's scheduler
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
            QStringList{QStringLiteral("--stampa")} + options + QStringList{file.fileName()});
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == code, qPrintable(err));
    QCOMPARE(err.split(u'\n', Qt::SkipEmptyParts), said.isEmpty() ? QStringList{} : QStringList{said});
    QTRY_COMPARE(cups->jobs(queue).size(), before + jobs);
}

// The queue paused after the first copies went: the copies it holds are said in one line, as
// when it is paused from the start; the run itself went through.
void TestPrintingCups::queuePausedWhileTheCopiesGoOutIsSaid()
{
    const QString queue = QStringLiteral("fermata");
    QCOMPARE(cups->addQueue(queue), QString());
    QTemporaryDir dir;
    constexpr int kModels = 40;
    declaration::Declaration d = declaration::emptyDeclaration(kModels);
    support::frontOf(d).insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    QFile file(dir.filePath(QStringLiteral("rossi.ici")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(declaration::toJson(d));
    file.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"),
            {QStringLiteral("--stampa"), QStringLiteral("--stampante"), queue, file.fileName()});
    QTRY_VERIFY_WITH_TIMEOUT(cups->jobs(queue).size() >= 3, 60000);
    QCOMPARE(cups->command("cupsdisable", {queue}), QString());
    QVERIFY(p.state() == QProcess::Running); // paused while the copies still went out
    QVERIFY(p.waitForFinished(240000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(err));
    const QStringList lines = err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("dichiarazione-ici: la stampante «%1» è in pausa: ").arg(queue)),
             qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(QStringLiteral("restano in coda finché non viene riattivata")),
             qPrintable(lines.first()));
    QCOMPARE(cups->jobs(queue).size(), kModels * 6);
}

void TestPrintingCups::initTestCase()
{
    if (const QString why = support::CupsScheduler::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    cups = std::make_unique<support::CupsScheduler>();
    // Before anything in this process asks for a printer.
    qputenv("CUPS_SERVER", cups->server().toLatin1());
    const QString failed =
        cups->start({QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma")}, QStringLiteral("beta"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestPrintingCups::init()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    support::settle();
}

void TestPrintingCups::cleanup()
{
    delete window.data();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<PrinterSelectionDialog *>(w))
            delete w;
    support::settle();
}

void TestPrintingCups::printerDialogListsTheQueues()
{
    QCOMPARE(window->printerChoice()->current(), QStringLiteral("beta"));
    PrinterSelectionDialog *d = openPrinterDialog();
    QVERIFY(d);
    QStringList listed;
    for (int i = 0; i < d->findChild<QComboBox *>(QStringLiteral("Combo1"))->count(); ++i)
        listed << d->findChild<QComboBox *>(QStringLiteral("Combo1"))->itemText(i);
    QCOMPARE(listed, QStringList({QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("beta"));
    d->close();
}

// The picked queue gets six jobs, one a copy, named after side and copy, each side's copies
// showing that side; the system's default stays as it was.
void TestPrintingCups::settaSendsTheRunToThePickedQueue()
{
    PrinterSelectionDialog *d = openPrinterDialog();
    QVERIFY(d);
    d->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(2);
    QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(window->printerChoice()->current(), QStringLiteral("gamma"));
    typeTaxCode();
    fillBack();

    window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();

    const QMessageBox *failure = window->findChild<QMessageBox *>();
    QVERIFY2(!failure, failure ? qPrintable(failure->text()) : "");
    const QList<int> ids = cups->jobs(QStringLiteral("gamma"));
    QCOMPARE(ids.size(), 6);
    QStringList names;
    for (int id : ids)
        names << cups->jobName(id);
    QStringList expected;
    for (const char *side : {"Fronte", "Retro"})
        for (const char *copy :
             {"Copia per il Comune", "Copia per l'elaborazione meccanografica", "Copia per il Contribuente"})
            expected << kJobName.arg(QLatin1String(side), QString::fromUtf8(copy));
    QCOMPARE(names, expected);
    QVERIFY(cups->jobs(QStringLiteral("alfa")).isEmpty());
    QVERIFY(cups->jobs(QStringLiteral("beta")).isEmpty());
    QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("beta"));

    const QString first = cups->documentText(ids.first());
    QVERIFY2(first.contains(QStringLiteral("Comune di VELDRIA")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("Copia per il Comune")), qPrintable(first));
    QVERIFY2(first.contains(QStringLiteral("RSSMRA80A01H501U")), qPrintable(first));
    QVERIFY(!first.contains(QStringLiteral("Copia per il Contribuente")));

    const QString back = cups->documentText(ids.at(3));
    QVERIFY2(back.contains(QStringLiteral("VIA ROMA 12")), qPrintable(back));
    QVERIFY2(back.contains(QStringLiteral("Copia per il Comune")), qPrintable(back));
    QVERIFY2(back.contains(QStringLiteral("Annotazioni")), qPrintable(back));
    QVERIFY(!back.contains(QStringLiteral("RSSMRA80A01H501U")));
    // Box 19's answer is printed; the lists of boxes 13 and 24 leave only crosses, so their
    // words show only in the captions of the three blocks.
    QCOMPARE(back.count(QRegularExpression(QStringLiteral("\\bSI\\b"))), 1);
    QCOMPARE(back.count(QStringLiteral("cessione")), 3);
}

// A declaration of two models: twelve jobs in the scheduler, every front before any back, each
// named with its model; each back carries its own property and its number of the total.
void TestPrintingCups::twoModelsReachTheQueueFrontsFirst()
{
    typeTaxCode();
    window->addModel();
    declaration::Document &d = window->document();
    for (int model : {1, 2}) {
        pages::PageModel &back = d.page(d.pageOf(pages::backKind(), model));
        property(back, model == 1 ? QStringLiteral("VIA UNO") : QStringLiteral("VIA DUE"));
        back.setText(back.require(u"Text64", 2), QString::number(model));
    }
    const QString queue = window->printerChoice()->current();
    const qsizetype before = cups->jobs(queue).size();
    window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
    const QMessageBox *failure = window->findChild<QMessageBox *>();
    QVERIFY2(!failure, failure ? qPrintable(failure->text()) : "");
    const QList<int> ids = cups->jobs(queue).mid(before);
    QCOMPARE(ids.size(), 12);
    QStringList names, expected;
    for (int id : ids)
        names << cups->jobName(id);
    for (const char *side : {"Fronte", "Retro"})
        for (int model : {1, 2})
            for (const char *copy :
                 {"Copia per il Comune", "Copia per l'elaborazione meccanografica", "Copia per il Contribuente"})
                expected << QStringLiteral("Dichiarazione ICI - Modello %1 di 2 - %2 - %3")
                                .arg(model)
                                .arg(QLatin1String(side), QString::fromUtf8(copy));
    QCOMPARE(names, expected);
    for (int n = 0; n < 12; ++n) {
        const QString text = cups->documentText(ids.at(n));
        const bool back = n >= 6;
        const int model = (n % 6) / 3 + 1;
        QCOMPARE(text.contains(QStringLiteral("RSSMRA80A01H501U")), !back);
        QCOMPARE(text.contains(QStringLiteral("VIA UNO")), back && model == 1);
        QCOMPARE(text.contains(QStringLiteral("VIA DUE")), back && model == 2);
    }
}

// clang-format off
void TestPrintingCups::queueFaults_data()
{
    QTest::addColumn<QString>("queue"); // a queue of its own for each fault
    QTest::addColumn<QString>("fault"); // the CUPS tool run on the queue, or "removed"
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("said"); // in the one message, when the run fails
    QTest::newRow("refusing jobs") << "rifiuta" << "cupsreject" << false << "non accetta lavori";
    // A stopped queue takes the jobs and holds them: nothing is lost and nothing is to tell.
    QTest::newRow("stopped") << "ferma" << "cupsdisable" << true << "";
    QTest::newRow("removed") << "tolta" << "removed" << false << "non è più installata";
}
// clang-format on

// A queue that cannot print says so: a refusal is never taken for a copy sent.
void TestPrintingCups::queueFaults()
{
    QFETCH(QString, queue);
    QFETCH(QString, fault);
    QFETCH(bool, ok);
    QFETCH(QString, said);
    QCOMPARE(cups->addQueue(queue), QString());
    window->printerChoice()->setCurrent(queue);
    typeTaxCode();
    const QString done = fault == u"removed" ? cups->command("lpadmin", {QStringLiteral("-x"), queue})
                                             : cups->command(fault.toLatin1().constData(), {queue});
    QCOMPARE(done, QString());

    const RunResult result = window->print(fullRun(window->document()));

    QCOMPARE(result.ok, ok);
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    if (ok) {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(cups->jobs(queue).size(), 6);
        return;
    }
    QCOMPARE(result.printed, 0);
    QCOMPARE(boxes.size(), 1);
    const QString message = boxes.first()->text();
    QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Nessuna copia è stata inviata")), qPrintable(message));
    QVERIFY(cups->jobs(queue).isEmpty());
    QCOMPARE(taxCode(), QStringLiteral("RSSMRA80A01H501U"));
}

// clang-format off
void TestPrintingCups::jobsAskForA4_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("papers"); // the queue's, its default first; none: a raw queue
    QTest::addColumn<QString>("media");      // what each job asks for
    QTest::addColumn<QString>("drawnOn");    // the paper of the job's document
    // The printer has A4 beside its usual Letter: the sheet goes out at its real size.
    QTest::newRow("Letter first, A4 too") << "lettera_a4" << QStringList{QStringLiteral("Letter"), QStringLiteral("A4"), QStringLiteral("Legal")}
                                           << "iso_a4_210x297mm" << "595 x 842 pts (A4)";
    QTest::newRow("A4 first") << "a4" << QStringList{QStringLiteral("A4"), QStringLiteral("Letter")} << "iso_a4_210x297mm"
                              << "595 x 842 pts (A4)";
    // No A4 at all: the sheet is fitted to the queue's own paper rather than cut.
    QTest::newRow("no A4") << "lettera" << QStringList{QStringLiteral("Letter"), QStringLiteral("Legal")} << "na_letter_8.5x11in"
                           << "612 x 792 pts (letter)";
    // A queue that says nothing of its paper is asked for the sheet's.
    QTest::newRow("raw queue") << "grezza" << QStringList{} << "iso_a4_210x297mm" << "595 x 842 pts (A4)";
}
// clang-format on

// Every job of a run asks its queue for A4 through its media option, and is drawn on the paper
// it asks for.
void TestPrintingCups::jobsAskForA4()
{
    QFETCH(QString, queue);
    QFETCH(QStringList, papers);
    QFETCH(QString, media);
    QFETCH(QString, drawnOn);
    QCOMPARE(cups->addQueue(queue, papers.isEmpty() ? QString() : ppdWith(papers)), QString());
    window->printerChoice()->setCurrent(queue);
    typeTaxCode();
    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY2(result.ok, qPrintable(failureMessage(result)));
    const QList<int> ids = cups->jobs(queue);
    QCOMPARE(ids.size(), 6);
    for (int id : ids) {
        QCOMPARE(cups->jobAttribute(id, "media"), media);
        QCOMPARE(pageSize(cups->documentPath(id)), drawnOn);
    }
    // The sheet whole on its paper: the copy's caption at its foot is there.
    QVERIFY(cups->documentText(ids.first()).contains(QStringLiteral("Copia per il Comune")));
}

// A scheduler that takes connections and never answers holds up neither the window nor the
// run: the window keeps serving its events, and the run ends with one message.
void TestPrintingCups::hungSchedulerLeavesTheWindowAnswering()
{
    typeTaxCode();
    cups->pause();
    int ticks = 0;
    QTimer clock;
    connect(&clock, &QTimer::timeout, [&ticks] { ++ticks; });
    clock.start(50);
    const RunResult result = window->print(fullRun(window->document()));
    cups->resume();
    QVERIFY(!result.ok);
    QCOMPARE(result.printed, 0);
    // Whatever the time it took, the events of the window were served meanwhile: a window held
    // up by the scheduler sees one tick at most, the missed ones run together once it is free.
    // How many more depends on the machine's load, not on the program.
    QVERIFY2(ticks > 2, qPrintable(QString::number(ticks)));
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first()->text().contains(QStringLiteral("non risponde")), qPrintable(boxes.first()->text()));
    QCOMPARE(taxCode(), QStringLiteral("RSSMRA80A01H501U"));
}

// A scheduler that stops answering once a copy's whole document reached it may still make a job
// of it: that copy is reported as perhaps printed, apart from those sent and those not sent, and
// the counts agree with the jobs the scheduler holds once it runs again.
void TestPrintingCups::unansweredCopyMayHaveBeenPrinted()
{
    PageSource &pages = window->document();
    const QString queue = window->printerChoice()->current();
    const qsizetype before = cups->jobs(queue).size();
    QueueJobFactory jobs(window->printerChoice(), CupsTimeouts{1000, 1000});
    RunControl control;
    control.progress = [this](int done, int) {
        if (done == 1)
            cups->pause();
    };
    const RunResult result = printRun(fullRun(pages), pages, jobs, control);
    cups->resume();
    QVERIFY(!result.ok);
    QCOMPARE(result.printed, 1);
    QCOMPARE(result.unconfirmed, 1);
    QCOMPARE(result.notSent, 4);
    QCOMPARE(result.failed, (JobSpec{0, 1, Copy::Meccanografica}));
    const QString message = failureMessage(result);
    QVERIFY2(message.contains(QStringLiteral("la Copia per l'elaborazione meccanografica del fronte "
                                             "potrebbe essere stata stampata: controllare la coda della "
                                             "stampante prima di stamparla di nuovo")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("La copia precedente è stata inviata")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Le 4 copie seguenti non sono state inviate")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("si può stampare di nuovo")), qPrintable(message));
    QTRY_COMPARE_WITH_TIMEOUT(cups->jobs(queue).size(), before + result.printed + result.unconfirmed, 15000);
}

// A copy the scheduler accepted has gone out, even when the scheduler goes away right after;
// the next one, refused before anything was sent, surely did not.
void TestPrintingCups::schedulerGoneAfterTheFirstCopy()
{
    PageSource &pages = window->document();
    QueueJobFactory jobs(window->printerChoice());
    RunControl control;
    control.progress = [this](int done, int) {
        if (done == 1)
            cups->stop();
    };
    const RunResult result = printRun(fullRun(pages), pages, jobs, control);
    QVERIFY(!result.ok);
    QCOMPARE(result.printed, 1);
    QCOMPARE(result.unconfirmed, 0);
    QCOMPARE(result.notSent, 5);
    QCOMPARE(result.failed, (JobSpec{0, 1, Copy::Meccanografica}));
    QVERIFY2(failureMessage(result).contains(QStringLiteral("La copia precedente è stata inviata")),
             qPrintable(failureMessage(result)));
    QVERIFY2(failureMessage(result).contains(QStringLiteral("non è stata stampata")),
             qPrintable(failureMessage(result)));
}

// With the scheduler gone the run stops at its first job with one message, and the declaration
// is still on screen.
void TestPrintingCups::stoppedSchedulerShowsTheFailure()
{
    typeTaxCode();
    cups->stop();
    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY(!result.ok);
    QCOMPARE(result.printed, 0);
    const QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    const QString message = boxes.first()->text();
    QVERIFY2(message.contains(QStringLiteral("Copia per il Comune del fronte")), qPrintable(message));
    // Nothing had asked the scheduler yet: which printer is the default, it alone could say.
    QVERIFY2(message.contains(QStringLiteral("il servizio di stampa non risponde")), qPrintable(message));
    QCOMPARE(taxCode(), QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(window->pageWindow(0)->model().at(window->pageWindow(0)->model().require(u"testoprova")).text,
             QStringLiteral("Comune di VELDRIA"));
}

// clang-format off
void TestPrintingCups::printerDialogListsAndSets_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("pick");     // -1: closed without "Setta"
    QTest::addColumn<bool>("removed"); // the picked printer goes away before "Setta"
    QTest::addColumn<QString>("after");
    QTest::newRow("second current, third set") << "beta" << 1 << 2 << false << "gamma";
    QTest::newRow("set without changing") << "beta" << 1 << 1 << false << "beta";
    QTest::newRow("closed without setting") << "beta" << 1 << -1 << false << "beta";
    QTest::newRow("current not installed") << "delta" << 0 << 0 << false << "alfa";
    QTest::newRow("picked printer removed meanwhile") << "beta" << 1 << 2 << true << "beta";
    QTest::newRow("names differing in case") << "Beta" << 0 << -1 << false << "Beta";
}
// clang-format on

void TestPrintingCups::printerDialogListsAndSets()
{
    QFETCH(QString, current);
    QFETCH(int, selected);
    QFETCH(int, pick);
    QFETCH(bool, removed);
    QFETCH(QString, after);
    auto choice = std::make_shared<PrinterChoice>();
    choice->setCurrent(current);
    QPointer<PrinterSelectionDialog> open;
    PrinterSelectionDialog *d = PrinterSelectionDialog::openOrRaise(open, choice);
    QVERIFY(d);
    auto *printers = d->findChild<QComboBox *>(QStringLiteral("Combo1"));
    auto *setta = d->findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Scelta Stampante"));
    QVERIFY(!d->isModal());
    QVERIFY(!d->parentWidget());
    QCOMPARE(d->size(), QSize(312, 28)); // 4680 x 420 twips
    QCOMPARE(printers->geometry(), QRect(6, 4, 249, 21));
    QCOMPARE(setta->text(), QStringLiteral("Setta"));
    QCOMPARE(setta->geometry(), QRect(262, 4, 49, 23));
    QVERIFY(!printers->isEditable());
    QStringList listed;
    for (int i = 0; i < printers->count(); ++i)
        listed << printers->itemText(i);
    QCOMPARE(listed, QStringList({QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    QCOMPARE(printers->currentIndex(), selected);
    const QString picked = printers->itemText(pick);
    const auto back = qScopeGuard([&] {
        if (removed)
            cups->addQueue(picked);
    });
    if (pick >= 0) {
        printers->setCurrentIndex(pick);
        if (removed)
            QCOMPARE(cups->command("lpadmin", {QStringLiteral("-x"), picked}), QString());
        QTest::mouseClick(setta, Qt::LeftButton);
    } else {
        d->close();
    }
    support::settle();
    QVERIFY(open.isNull()); // closed and gone
    QCOMPARE(choice->current(), after);
}

// With no queue installed the dialog does not open, and printing says so instead of going
// nowhere.
void TestPrintingCups::printerDialogWithoutPrinters()
{
    const QStringList queues = {QStringLiteral("alfa"), QStringLiteral("beta"), QStringLiteral("gamma")};
    for (const QString &q : queues)
        QCOMPARE(cups->command("lpadmin", {QStringLiteral("-x"), q}), QString());
    const auto back = qScopeGuard([&] {
        for (const QString &q : queues)
            cups->addQueue(q);
        cups->command("lpadmin", {QStringLiteral("-d"), QStringLiteral("beta")});
    });
    *window->printerChoice() = PrinterChoice();
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    file->findChild<QAction *>(QStringLiteral("mnusetprinter"))->trigger();
    support::settle();
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != u"frmset");
    window->setJobFactory(std::make_unique<QueueJobFactory>(window->printerChoice()));
    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason, QStringLiteral("nessuna stampante installata"));
    window->findChild<QMessageBox *>()->accept();
}

// A queue installed while the dialog is open does not change its list.
void TestPrintingCups::printerDialogOpenedAgainIsNotRefilled()
{
    PrinterSelectionDialog *d = window->openPrinterSelection();
    QVERIFY(d);
    auto *printers = d->findChild<QComboBox *>(QStringLiteral("Combo1"));
    printers->setCurrentIndex(1);
    QCOMPARE(cups->addQueue(QStringLiteral("delta")), QString());
    const auto back = qScopeGuard([&] { cups->command("lpadmin", {QStringLiteral("-x"), QStringLiteral("delta")}); });
    QCOMPARE(window->openPrinterSelection(), d);
    QCOMPARE(printers->count(), 3);
    QCOMPARE(printers->currentIndex(), 1);
    d->close();
}

// "Esci" closes the main window; the printer dialog stays, and the program ends with it.
void TestPrintingCups::esciLeavesThePrinterDialogOpen()
{
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    file->findChild<QAction *>(QStringLiteral("mnusetprinter"))->trigger();
    QPointer<QWidget> dialog;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmset" && w->isVisible())
            dialog = w;
    QVERIFY(dialog);
    bool openAfterEsci = false;
    QTimer::singleShot(0, this, [&] {
        file->actions().last()->trigger();
        QTimer::singleShot(50, this, [&] {
            openAfterEsci = dialog && dialog->isVisible() && window.isNull();
            if (dialog)
                dialog->close();
        });
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    giveUp.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(openAfterEsci);
    QVERIFY(dialog.isNull());
}

QTEST_MAIN(TestPrintingCups)
#include "test_printing_cups.moc"
