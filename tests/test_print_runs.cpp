// Print runs, the print-options dialog and the printer choice, with jobs counted on recording
// surfaces instead of a printer.

#include "counted_jobs.h"
#include "declaration/document.h"
#include "printing/print_options_dialog.h"
#include "printing/printer_jobs.h"
#include "support.h"

#include <QCheckBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QtTest>

using namespace pages;
using namespace printing;
using shell::MainWindow;

using namespace support;

namespace {

// The dialogs' parts, by the names the program gives them.
QCheckBox *copyBox(const QWidget *d, int i)
{
    return d->findChild<QCheckBox *>(QStringLiteral("Check1(%1)").arg(i));
}
QPushButton *button(const QWidget *d, const char *name)
{
    return d->findChild<QPushButton *>(QLatin1String(name));
}

// Builds the name a job is expected to carry, for example doc("Fronte", "X") gives "Dichiarazione
// ICI - Fronte - X". Both places are filled by a single arg() call, so a percent sign in the first
// text cannot be taken for a place marker when the second goes in.
QString doc(const char *side, const QString &copy)
{
    return QStringLiteral("Dichiarazione ICI - %1 - %2").arg(QLatin1String(side), copy);
}

} // namespace

class TestPrintRuns : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogAsGiven();
    void dialogPrintsTheChosenRun_data();
    void dialogPrintsTheChosenRun();
    void toolbarPrintsEveryCopyAsAJobOfItsOwn();
    void menuDialogPrintsTheChoiceAndReopensChecked();
    void failedJobStopsTheRunWithOneMessage_data();
    void failedJobStopsTheRunWithOneMessage();
    void pageAskedToClosePrintsWhatItHolds();
    void fieldsBeingEditedAreSettledFirst();
    void aSecondStampaDuringARunIsDropped();
    void clicksOnStampaInQuickSuccessionPrintOnce_data();
    void clicksOnStampaInQuickSuccessionPrintOnce();
    void annullaStopsBeforeTheNextCopy();
    void progressShowsAfterHalfASecond_data();
    void progressShowsAfterHalfASecond();
    void keysDuringARunAreHeldAndSaidSo_data();
    void keysDuringARunAreHeldAndSaidSo();

private:
    // The field is a position in the page's keyboard order, not an index into the model, so it has
    // to be translated before the lookup: 0 is the first field reached by the keyboard.
    QString text(PageWindow *page, int field) const
    {
        return page->model().at(page->model().keyboardOrder().at(field)).currentText();
    }
    // Guarded, because the window can be destroyed inside a test: esciLeavesThePrinterDialogOpen()
    // closes it and then expects this pointer to have become null.
    QPointer<MainWindow> window;
    // Shared with the job factory given to the window. Tests read the log here and set failAt,
    // failAtBegin, unanswered or whileSent before a run to steer it.
    std::shared_ptr<Jobs> jobs;
};

// The recording factory goes in before a test can print, so that runs land in the log and not in a
// print queue. A new recorder for each test also means that log positions start at 0 and no
// failure or callback is left over from the test before.
void TestPrintRuns::init()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    jobs = std::make_shared<Jobs>();
    window->setJobFactory(std::make_unique<CountedJobs>(jobs));
    support::settle();
}

void TestPrintRuns::cleanup()
{
    // Deleting null does nothing, so this also holds after a test in which the window has already
    // gone.
    delete window.data();
    // The printer dialog has no parent, so deleting the main window does not take it along. One
    // left open by a failed test would be found by the next test that searches the top-level
    // widgets for this name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"frmset")
            delete w;
    support::settle();
}

void TestPrintRuns::dialogAsGiven()
{
    PrintOptionsDialog d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Opzioni di Stampa"));
    QVERIFY(d.isModal());
    QCOMPARE(d.size(), QSize(328, 95)); // 4920 x 1425 twips at 96 dpi
    const struct {
        const char *caption;
        QRect at;
    } boxes[] = {
        {"Copia per il Contribuente", {2, 2, 173, 19}},
        {"Copia per il Comune", {2, 22, 173, 19}},
        {"Copia per l'elaborazione meccanografica", {2, 42, 231, 19}},
        {"Stampa Fronte", {234, 0, 141, 19}},
        {"Stampa Retro", {234, 20, 141, 19}},
        {"Fronte e retro insieme", {234, 40, 141, 19}},
    };
    QWidget *expectedNext = copyBox(&d, 0);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(copyBox(&d, i)->objectName(), QStringLiteral("Check1(%1)").arg(i));
        QCOMPARE(copyBox(&d, i)->text(), QString::fromUtf8(boxes[i].caption));
        QCOMPARE(copyBox(&d, i)->geometry(), boxes[i].at);
        // The copies of the front come before those of the back unless asked otherwise.
        QCOMPARE(copyBox(&d, i)->isChecked(), i != 5);
        QCOMPARE(copyBox(&d, i), expectedNext);
        expectedNext = copyBox(&d, i)->nextInFocusChain();
    }
    QCOMPARE(expectedNext, button(&d, "Command1"));
    QCOMPARE(button(&d, "Command1")->nextInFocusChain(), button(&d, "Command2"));
    QCOMPARE(button(&d, "Command1")->text(), QStringLiteral("Stampa"));
    QCOMPARE(button(&d, "Command1")->geometry(), QRect(84, 68, 111, 27));
    QCOMPARE(button(&d, "Command2")->text(), QStringLiteral("Esci"));
    QCOMPARE(button(&d, "Command2")->geometry(), QRect(198, 68, 117, 27));
    QCOMPARE(button(&d, "Command2")->nextInFocusChain(), button(&d, "Command3"));
    QCOMPARE(button(&d, "Command3")->text(), QStringLiteral("Esporta PDF…"));
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

// clang-format off
void TestPrintRuns::dialogPrintsTheChosenRun_data()
{
    // The boxes in dialog order: Contribuente, Comune, meccanografica, Fronte, Retro, Fronte e
    // retro insieme.
    QTest::addColumn<QString>("boxes");
    // Names in the order in which the jobs must go out. That order is Comune, meccanografica,
    // Contribuente, which differs from the order of the boxes, where Contribuente comes first.
    QTest::addColumn<QStringList>("expected");
    // Three fronts, then three backs, so mid(3) in the rows below is the run of the backs alone.
    const QStringList all = {doc("Fronte", kComune), doc("Fronte", kMecc), doc("Fronte", kContr),
                             doc("Retro", kComune),  doc("Retro", kMecc),  doc("Retro", kContr)};
    QTest::newRow("all, as opened") << "111110" << all;
    QTest::newRow("no copy") << "000110" << QStringList();
    QTest::newRow("no side") << "111000" << QStringList();
    QTest::newRow("only Contribuente")
        << "100110" << QStringList{doc("Fronte", kContr), doc("Retro", kContr)};
    QTest::newRow("back only") << "111010" << all.mid(3);
    QTest::newRow("front, Contribuente and meccanografica")
        << "101100" << QStringList{doc("Fronte", kMecc), doc("Fronte", kContr)};
    // The h falls on the second box, Comune, so both Comune jobs drop out and four of the six
    // remain.
    QTest::newRow("half-checked counts as unchecked")
        << "1h1110"
        << QStringList{doc("Fronte", kMecc), doc("Fronte", kContr), doc("Retro", kMecc),
                       doc("Retro", kContr)};
    // With the sixth box on, the nesting turns round: the copies are the outer loop and the sides
    // the inner one, so front and back of one copy leave one after the other.
    QTest::newRow("front and back together")
        << "111111"
        << QStringList{doc("Fronte", kComune), doc("Retro", kComune), doc("Fronte", kMecc),
                       doc("Retro", kMecc), doc("Fronte", kContr), doc("Retro", kContr)};
    // With one side chosen there is nothing to pair, so the result is the same as with the sixth
    // box off.
    QTest::newRow("together, back only") << "111011" << all.mid(3);
    QTest::newRow("together, Contribuente and Comune")
        << "110111"
        << QStringList{doc("Fronte", kComune), doc("Retro", kComune), doc("Fronte", kContr),
                       doc("Retro", kContr)};
}
// clang-format on

// Each press prints the run the boxes show, and the dialog stays open for another.
void TestPrintRuns::dialogPrintsTheChosenRun()
{
    QFETCH(QString, boxes);
    QFETCH(QStringList, expected);
    PrintOptionsDialog d;
    QVector<QStringList> runs;
    const declaration::Document model;
    connect(&d, &PrintOptionsDialog::printRequested, this, [&runs, &model](const RunChoice &choice) {
        QStringList n;
        for (const JobSpec &j : chosenRun(choice, model))
            n << documentName(j, model);
        runs << n;
    });
    d.show();
    for (int i = 0; i < 6; ++i) {
        copyBox(&d, i)->setTristate(boxes[i] == u'h');
        copyBox(&d, i)->setCheckState(boxes[i] == u'1'   ? Qt::Checked
                                      : boxes[i] == u'h' ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
    }
    QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
    QTest::mouseClick(button(&d, "Command1"), Qt::LeftButton);
    QCOMPARE(runs, QVector<QStringList>({expected, expected}));
    QVERIFY(d.isVisible());
    QTest::mouseClick(button(&d, "Command2"), Qt::LeftButton);
    QVERIFY(!d.isVisible());
}

void TestPrintRuns::toolbarPrintsEveryCopyAsAJobOfItsOwn()
{
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *shown = window->visiblePage();
    window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
    QCOMPARE(names(jobs->log), QStringList({doc("Fronte", kComune), doc("Fronte", kMecc), doc("Fronte", kContr),
                                            doc("Retro", kComune), doc("Retro", kMecc), doc("Retro", kContr)}));
    // One page a job, each with its own caption, each job ended.
    const QStringList copies = {kComune, kMecc, kContr, kComune, kMecc, kContr};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(jobs->log[i].captions, QStringList{copies[i]});
        QVERIFY(jobs->log[i].finished);
    }
    QCOMPARE(window->visiblePage(), shown);
    for (PageWindow *p : {window->pageWindow(0), window->pageWindow(1)})
        QCOMPARE(p->model().at(p->model().require(u"lblCopia")).caption, kContr);
    QVERIFY(!window->findChild<QMessageBox *>());
}

// The menu's dialog prints what its boxes say; the toolbar ignores that choice, and the dialog
// opens again with every box checked.
void TestPrintRuns::menuDialogPrintsTheChoiceAndReopensChecked()
{
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QAction *options = file->findChild<QAction *>(QStringLiteral("mnuPrintDet"));
    QVERIFY(options->isEnabled());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("mnuPrint"))->isEnabled());
    bool sawModal = false;
    QTimer::singleShot(0, this, [&sawModal] {
        auto *d = qobject_cast<PrintOptionsDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        sawModal = true;
        copyBox(d, 0)->setChecked(false); // Contribuente
        copyBox(d, 2)->setChecked(false); // meccanografica
        copyBox(d, 4)->setChecked(false); // Retro
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        QVERIFY(d->isVisible());
        QTest::mouseClick(button(d, "Command2"), Qt::LeftButton);
    });
    options->trigger();
    QVERIFY(sawModal);
    QCOMPARE(names(jobs->log), QStringList{doc("Fronte", kComune)});

    jobs->log.clear();
    window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
    QCOMPARE(jobs->log.size(), 6);

    bool allChecked = false;
    QTimer::singleShot(0, this, [&allChecked] {
        auto *d = qobject_cast<PrintOptionsDialog *>(QApplication::activeModalWidget());
        QVERIFY(d);
        allChecked = true;
        for (int i = 0; i < 5; ++i)
            allChecked = allChecked && copyBox(d, i)->isChecked();
        d->close();
    });
    options->trigger();
    QVERIFY(allChecked);
}

// clang-format off
void TestPrintRuns::failedJobStopsTheRunWithOneMessage_data()
{
    // Position of the failing job in the full run, counted from 0: 0 to 2 are the fronts of
    // Comune, meccanografica and Contribuente, 3 to 5 the backs. So 4 is the back of
    // meccanografica.
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("atBegin");
    QTest::addColumn<QString>("names"); // of the failed copy and side, as the message gives them
    QTest::addColumn<bool>("unanswered"); // the failed job went out whole with no answer
    QTest::newRow("first job, cannot start") << 0 << true << "Copia per il Comune del fronte" << false;
    QTest::newRow("second job, refused at the end")
        << 1 << false << "Copia per l'elaborazione meccanografica del fronte" << false;
    QTest::newRow("fifth job, cannot start")
        << 4 << true << "Copia per l'elaborazione meccanografica del retro" << false;
    QTest::newRow("third job, sent with no answer") << 2 << false << "Copia per il Contribuente del fronte" << true;
}
// clang-format on

void TestPrintRuns::failedJobStopsTheRunWithOneMessage()
{
    QFETCH(int, failAt);
    QFETCH(bool, atBegin);
    // This local hides the names() helper within the function, so the log is checked by its size
    // here and not by document names.
    QFETCH(QString, names);
    QFETCH(bool, unanswered);
    jobs->failAt = failAt;
    jobs->failAtBegin = atBegin;
    jobs->unanswered = unanswered;
    // Values are put on both pages first, so that the checks after the run can tell whether a
    // failure disturbed what the user had entered.
    PageModel &front = window->pageWindow(0)->model();
    PageModel &back = window->pageWindow(1)->model();
    front.setText(front.require(u"Text1"), QStringLiteral("RSSMRA80A01H501U"));
    front.setListIndex(front.require(u"Combo3"), 1);
    back.setText(back.keyboardOrder().first(), QStringLiteral("7"));

    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY(!result.ok);
    // Jobs before the failing one count as printed, so the number equals its position counted from
    // 0.
    QCOMPARE(result.printed, failAt);
    QCOMPARE(result.unconfirmed, unanswered ? 1 : 0);
    // The three counts add up to the six jobs. For the third job sent without an answer that is 2
    // printed, 1 unconfirmed, 3 not sent; for the second job refused it is 1, 0 and 5, the refused
    // one being among those not sent.
    QCOMPARE(result.notSent, 6 - result.printed - result.unconfirmed);
    QCOMPARE(jobs->log.size(), failAt + 1); // nothing after the failed job
    // print() has already returned while the message is still on screen, so the box does not block
    // the caller and can be looked up among the window's children.
    QList<QMessageBox *> boxes = window->findChildren<QMessageBox *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
    const QString message = boxes.first()->text();
    QVERIFY2(message.contains(names), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("la coda di prova è ferma")), qPrintable(message));
    // A copy that may be printed is never offered for printing again: that could print it twice.
    QCOMPARE(message.contains(QStringLiteral("potrebbe essere stata stampata: controllare la coda della "
                                             "stampante prima di stamparla di nuovo")),
             unanswered);
    QCOMPARE(message.contains(QStringLiteral("si può stampare di nuovo")), !unanswered);
    QCOMPARE(front.at(front.require(u"Text1")).text, QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(front.at(front.require(u"Combo3")).currentText(), QStringLiteral("F"));
    QVERIFY(front.at(front.require(u"Combo3")).visible);
    QCOMPARE(back.at(back.keyboardOrder().first()).text, QStringLiteral("7"));
    // Dismissing the message must also destroy it, not just hide it. A hidden box would still be
    // found by findChild(), and later messages would pile up beside it.
    boxes.first()->accept();
    support::settle();
    QVERIFY(!window->findChild<QMessageBox *>());
}

// Asked to close, a page stays with what it holds, and prints it.
void TestPrintRuns::pageAskedToClosePrintsWhatItHolds()
{
    // Guarded, so that a page deleted by close() shows up as null below instead of as a dangling
    // pointer. Settling first gives a deferred deletion the chance to happen.
    const QPointer<PageWindow> back = window->pageWindow(1);
    back->model().setText(back->model().keyboardOrder().first(), QStringLiteral("7"));
    back->close();
    support::settle();
    QVERIFY(!back.isNull());
    // One copy and the second of the two sides: the expected single job is the back for
    // Contribuente.
    QVERIFY(window->print(chosenRun({true, false, false, {false, true}}, window->document())).ok);
    QCOMPARE(names(jobs->log), QStringList{doc("Retro", kContr)});
    QCOMPARE(text(window->pageWindow(1), 0), QStringLiteral("7"));
}

// A run started with the cursor still in a share or an amount prints what leaving the field
// shows, never the text as typed; the focus stays where it was.
void TestPrintRuns::fieldsBeingEditedAreSettledFirst()
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    PageWindow *front = window->pageWindow(0);
    QWidget *share = front->canvas()->widgetFor(front->model().require(u"Text23"));
    share->setFocus(Qt::TabFocusReason);
    support::type(share, QStringLiteral("150"));
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *back = window->pageWindow(1);
    QWidget *value = back->canvas()->widgetFor(back->model().require(u"Text99", 0));
    value->setFocus(Qt::TabFocusReason);
    support::type(value, QStringLiteral("1234"));
    // The rest of the property, so that the checks have nothing to ask about.
    back->model().setText(back->model().require(u"Text19"), QStringLiteral("VIA ROMA 1"));
    back->model().setText(back->model().require(u"Text23"), QStringLiteral("100"));
    support::giveEssentials(window->document());
    support::settle();

    window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
    support::settle();

    QCOMPARE(jobs->log.size(), 6);
    QVERIFY2(jobs->log.at(0).texts.contains(QStringLiteral("100")), qPrintable(jobs->log.at(0).texts.join(u'|')));
    QVERIFY(!jobs->log.at(0).texts.contains(QStringLiteral("150")));
    QVERIFY2(jobs->log.at(3).texts.contains(QStringLiteral("1.234,00")), qPrintable(jobs->log.at(3).texts.join(u'|')));
    QVERIFY(!jobs->log.at(3).texts.contains(QStringLiteral("1234")));
    QCOMPARE(QApplication::focusWidget(), value);
    QCOMPARE(text(back, 12), QStringLiteral("1.234,00"));
}

// Stampa clicked again while the copies go out prints nothing more: the print commands are off
// until the run is over.
void TestPrintRuns::aSecondStampaDuringARunIsDropped()
{
    QAction *stampa = window->findChild<QAction *>(QStringLiteral("mnuPrint"));
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QAction *options = file->findChild<QAction *>(QStringLiteral("mnuPrintDet"));
    bool offMeanwhile = true;
    jobs->whileSent = [&](int) {
        offMeanwhile = offMeanwhile && !stampa->isEnabled() && !options->isEnabled();
        stampa->trigger();
        window->findChild<QAction *>(QStringLiteral("mnuPrint"))->trigger();
    };
    stampa->trigger();
    support::settle();
    QCOMPARE(jobs->log.size(), 6);
    QVERIFY(offMeanwhile);
    QTRY_VERIFY(stampa->isEnabled() && options->isEnabled());
}

// clang-format off
void TestPrintRuns::clicksOnStampaInQuickSuccessionPrintOnce_data()
{
    QTest::addColumn<int>("apart"); // milliseconds between the clicks; -1: the second queued during the run
    QTest::newRow("two clicks at once") << 0;
    QTest::newRow("two clicks 100 ms apart") << 100;
    QTest::newRow("a click queued while the copies go out") << -1;
}
// clang-format on

// A double click on the toolbar's Stampa, or an impatient second click, is one request: six
// jobs, not twelve. Once the run is over and a double click's time has passed, a click is a
// request again.
void TestPrintRuns::clicksOnStampaInQuickSuccessionPrintOnce()
{
    QFETCH(int, apart);
    QWidget *button = window->toolbar()->widgetForAction(window->findChild<QAction *>(QStringLiteral("mnuPrint")));
    QVERIFY(button);
    const QPoint middle = button->rect().center();
    if (apart < 0) {
        jobs->whileSent = [button, middle](int job) {
            if (job != 2)
                return;
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    button,
                    new QMouseEvent(type, QPointF(middle), button->mapToGlobal(QPointF(middle)), Qt::LeftButton,
                                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        };
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, middle);
    if (apart >= 0) {
        QTest::qWait(apart); // the clicks' interval: time passes on purpose
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, middle);
    }
    support::settle();
    QCOMPARE(jobs->log.size(), 6);
    QTRY_VERIFY(button->isEnabled());
    jobs->whileSent = nullptr;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, middle);
    QCOMPARE(jobs->log.size(), 12);
}

// The progress window tells which copy is going out; Annulla stops the run before the next
// one and says how many went out.
void TestPrintRuns::annullaStopsBeforeTheNextCopy()
{
    QStringList said;
    jobs->whileSent = [&](int job) {
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("printProgress"));
        QVERIFY(progress);
        said << progress->labelText();
        if (job == 1)
            progress->cancel();
    };
    const RunResult result = window->print(fullRun(window->document()));
    QCOMPARE(said, QStringList({QStringLiteral("Stampa in corso: copia 1 di 6"),
                                QStringLiteral("Stampa in corso: copia 2 di 6")}));
    QCOMPARE(jobs->log.size(), 2);
    QVERIFY(!result.ok && result.cancelled);
    QCOMPARE(result.printed, 2);
    const QMessageBox *box = window->findChild<QMessageBox *>();
    QVERIFY(box);
    QVERIFY2(box->text().startsWith(QStringLiteral("Stampa annullata")), qPrintable(box->text()));
    QVERIFY2(box->text().contains(QStringLiteral("Le 2 copie precedenti")), qPrintable(box->text()));
}

// A run that is over quickly shows no progress at all; one whose copies take their time shows
// it once half a second has gone, not before.
// clang-format off
void TestPrintRuns::progressShowsAfterHalfASecond_data()
{
    QTest::addColumn<int>("copyMs");
    QTest::addColumn<QVector<bool>>("shown"); // at each copy, as it goes out
    QTest::newRow("quick") << 0 << QVector<bool>(6, false);
    QTest::newRow("slow") << 300 << QVector<bool>{false, false, true, true, true, true};
}
// clang-format on

void TestPrintRuns::progressShowsAfterHalfASecond()
{
    QFETCH(int, copyMs);
    QFETCH(QVector<bool>, shown);
    QVector<bool> seen;
    jobs->whileSent = [&](int) {
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("printProgress"));
        seen << (progress && progress->isVisible());
        QThread::msleep(copyMs);
    };
    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY(result.ok);
    QCOMPARE(seen, shown);
}

// What is typed while the copies go out changes nothing on the form and is not lost without a
// word: the progress comes up at once and the status bar says why the key was not taken.
// clang-format off
void TestPrintRuns::keysDuringARunAreHeldAndSaidSo_data()
{
    // Through the window system a key is first offered as a shortcut, and once the progress is
    // up the key itself no longer reaches the window.
    QTest::addColumn<bool>("throughTheWindowSystem");
    QTest::newRow("sent to the field") << false;
    QTest::newRow("through the window system") << true;
}
// clang-format on

void TestPrintRuns::keysDuringARunAreHeldAndSaidSo()
{
    QFETCH(bool, throughTheWindowSystem);
    QVERIFY(QTest::qWaitForWindowActive(window));
    PageWindow *front = window->pageWindow(0);
    QWidget *name = front->canvas()->widgetFor(front->model().require(u"Text28"));
    name->setFocus(Qt::TabFocusReason);
    bool shownByKey = false;
    QString said;
    jobs->whileSent = [&](int job) {
        if (job != 1)
            return;
        if (throughTheWindowSystem) {
            QTest::keyClick(window->windowHandle(), Qt::Key_X);
            QTest::keyClick(window->windowHandle(), Qt::Key_Y);
        } else {
            QTest::keyClicks(name, QStringLiteral("XY"));
        }
        auto *progress = window->findChild<QProgressDialog *>(QStringLiteral("printProgress"));
        shownByKey = progress && progress->isVisible();
        // The run's own word comes after it, in the same place.
        said = window->statusBar()->currentMessage();
    };
    const RunResult result = window->print(fullRun(window->document()));
    QVERIFY(result.ok);
    QCOMPARE(jobs->log.size(), 6);
    QVERIFY(shownByKey);
    QCOMPARE(front->model().at(front->model().require(u"Text28")).text, QString());
    QVERIFY2(said.contains(QStringLiteral("non vengono presi")), qPrintable(said));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestPrintRuns)
#include "test_print_runs.moc"
