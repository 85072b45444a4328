#include "shell/main_window.h"

#include "pages/twips.h"
#include "printing/print_options_dialog.h"
#include "printing/printer_jobs.h"
#include "printing/run_progress.h"
#include "progress/job_progress.h"
#include "shell/output_commands.h"
#include "shell/focus_kept.h"
#include "shell/help_menu.h"
#include "shell/toolbar_pictures.h"
#include "shell/view_menu.h"

#include <QAction>
#include <QDate>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace shell {

using pages::PageWindow;

namespace {

// Swallows the tooltip of a button that has none (a tool button would show its caption).
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::ToolTip; }
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), printer_(std::make_shared<printing::PrinterChoice>()),
      jobs_(std::make_unique<printing::QueueJobFactory>(printer_)),
      session_(std::make_unique<session::Session>(static_cast<session::Questions &>(*this))),
      document_(session_->document())
{
    // The scheduler's answers are waited for as any slow work (inside a run, the run's progress
    // stands for them).
    printer_->setWaiting([this](const QFuture<void> &answer) {
        progress::JobProgress shown(this, {QStringLiteral("printerProgress"), QStringLiteral("Stampa"),
                                           QStringLiteral("In attesa del sistema di stampa…"), QString(), 0, QString()});
        shown.wait(work::Job<void>{answer, {}});
    });
    setObjectName(QStringLiteral("mdiDichiarazione"));
    setWindowIcon(programIcon());
    mdi_ = new PageFrame(document_, this);
    // The frame's empty area keeps the toolkit's workspace colour (QMdiArea's default brush).
    setCentralWidget(mdi_);
    connect(mdi_, &PageFrame::pageShown, this, &MainWindow::pagesChanged);
    connect(mdi_, &PageFrame::otherPageRequested, this, [this] {
        if (!ending_)
            nextPage();
    });
    // The list of problems follows the declaration as fields are left.
    connect(mdi_, &PageFrame::fieldLeft, this, &MainWindow::refreshWarnings);
    connect(mdi_, &PageFrame::statusMessage, this, [this](const QString &text) { statusBar()->showMessage(text, 10000); });
    buildToolbar();
    buildMenu();
    mdi_->setFieldCommands({calculateValue_});
    connectDocument();
    checks_ = new ChecksPanel(this);
    checks_->setSource([this] { return declaration::currentWarnings(document_); });
    addDockWidget(Qt::RightDockWidgetArea, checks_);
    checks_->hide();
    connect(checks_, &ChecksPanel::chosen, this, &MainWindow::showField);
    connect(checks_, &ChecksPanel::emptied, this, &MainWindow::sayNoWarnings);
    pageShown_ = new QLabel(this);
    pageShown_->setObjectName(QStringLiteral("pageShown"));
    // As wide as the longest name a page can have: a page switch then changes the text alone,
    // not the layout of the window around it.
    for (const pages::PageKind &kind : pages::pageKinds()) {
        const QString longest = pages::PageList::describe(kind, pages::kMostModels, pages::kMostModels);
        if (pageShown_->fontMetrics().horizontalAdvance(longest) > pageShown_->fontMetrics().horizontalAdvance(pageShown_->text()))
            pageShown_->setText(longest);
    }
    pageShown_->setFixedSize(pageShown_->sizeHint() + QSize(pageShown_->fontMetrics().averageCharWidth(), 0));
    pageShown_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addPermanentWidget(pageShown_);
    updateTitle();
    pagesChanged();
    const pages::Twips t = pages::Twips::of(this);
    resize(qRound(t.toPxX(9990)), qRound(t.toPxY(8310)));
}

// The windows go before the pages they show.
MainWindow::~MainWindow()
{
    ending_ = true;
    mdi_->stop();
    // The focus moves as the windows go: nothing here is to follow it any more.
    disconnect(focusWatch_);
    for (QMdiSubWindow *w : mdi_->subWindowList())
        delete w;
}

void MainWindow::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowTitleChange && !title_.isEmpty() && windowTitle() != title_)
        setWindowTitle(title_);
}

void MainWindow::buildToolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setIconSize(QSize(32, 32));
    const pages::Twips t = pages::Twips::of(this);
    toolbar_->setFixedHeight(qRound(t.toPxY(870)));
    // One action a command, shared by this toolbar, the menus and its key. Left to right,
    // captions exactly as shown, blanks included. The page buttons answer the function keys
    // their captions promise, "Stampa" the usual Ctrl+P; "Cancella Modulo" is the File menu's
    // "Nuovo" (Ctrl+N), "PDF" its "Esporta PDF…" (Ctrl+E), "Aggiungi modello" and "Controlla"
    // the Pagine menu's.
    struct Command {
        QAction *MainWindow::*action;
        const char *name;
        const char *caption;
        const char *toolTip; // nullptr: the button has no tooltip
        Picture picture;
        QKeySequence shortcut; // the key the caption names, or the usual one
        const char *menuText;  // as a menu item too: its text there, with its letter
        void (MainWindow::*run)();
    };
    const Command commands[] = {
        {&MainWindow::newAction_, "mnuNew", "Cancella Modulo", nullptr, Picture::BlankSheet, QKeySequence::New,
         "&Nuovo", &MainWindow::newDeclaration},
        {&MainWindow::previousAction_, "mnuPrevious", "  Indietro   F1", "Pagina Precedente", Picture::ArrowLeft,
         Qt::Key_F1, nullptr, &MainWindow::previousPage},
        {&MainWindow::nextAction_, "mnuNext", "Avanti   F2", "Pagina successiva", Picture::ArrowRight, Qt::Key_F2,
         nullptr, &MainWindow::nextPage},
        {&MainWindow::addModel_, "mnuAddModel", "Aggiungi modello", "Aggiungi un modello (un altro retro)",
         Picture::AddSheet, Qt::CTRL | Qt::Key_M, "&Aggiungi modello", &MainWindow::addModelAsked},
        {&MainWindow::checkAction_, "mnuCheck", "Controlla", "Controlla dichiarazione (F7)", Picture::CheckedSheet,
         Qt::Key_F7, "&Controlla dichiarazione", &MainWindow::checkAsked},
        {&MainWindow::printAction_, "mnuPrint", "Stampa", "Stampa Documento", Picture::Printer, Qt::CTRL | Qt::Key_P,
         "Sta&mpa", &MainWindow::printAsked},
        {&MainWindow::pdfAction_, "mnuExportPdf", "PDF", "Esporta PDF", Picture::Pdf, Qt::CTRL | Qt::Key_E,
         "&Esporta PDF…", &MainWindow::exportAsked},
        {&MainWindow::archiveAction_, "mnuArchive", "Archivio", "Cerca nell'archivio (Ctrl+Maiusc+O)",
         Picture::Cabinet, Qt::CTRL | Qt::SHIFT | Qt::Key_O, "Arc&hivio…", &MainWindow::archiveAsked},
    };
    for (const Command &c : commands) {
        QAction *a = toolbar_->addAction(picture(c.picture), QString::fromUtf8(c.caption));
        // In a menu a command is chosen by its underlined letter; the button shows its caption.
        if (c.menuText) {
            a->setIconText(a->text());
            a->setText(QString::fromUtf8(c.menuText));
        }
        a->setObjectName(QString::fromLatin1(c.name));
        a->setShortcut(c.shortcut);
        if (c.toolTip)
            a->setToolTip(QString::fromUtf8(c.toolTip));
        else
            toolbar_->widgetForAction(a)->installEventFilter(new NoToolTip(a));
        connect(a, &QAction::triggered, this, c.run);
        this->*c.action = a;
    }
    // In the menus these read as the items they were, without the button's picture.
    for (QAction *a : {newAction_, addModel_, checkAction_, pdfAction_})
        a->setIconVisibleInMenu(false);
}

void MainWindow::buildMenu()
{
    // Every command is a key away: the menus by their underlined letters (Alt+F) and F10.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    buildFileCommands(file);
    // The toolbar's Stampa, the full run, with its key: one command wherever it is chosen.
    file->addAction(printAction_);
    printOptions_ = file->addAction(QStringLiteral("&Opzioni di stampa…"));
    printOptions_->setObjectName(QStringLiteral("mnuPrintDet"));
    connect(printOptions_, &QAction::triggered, this, &MainWindow::openPrintOptions);
    QAction *setPrinter = file->addAction(QStringLiteral("Scelta S&tampante"));
    setPrinter->setObjectName(QStringLiteral("mnusetprinter"));
    connect(setPrinter, &QAction::triggered, this, &MainWindow::openPrinterSelection);
    QAction *preview = file->addAction(QStringLiteral("Ante&prima di stampa"));
    preview->setObjectName(QStringLiteral("mnuPreview"));
    connect(preview, &QAction::triggered, this, [this] { showPrintPreview(*this); });
    file->addAction(pdfAction_);
    // The File menu's own items, found there as before the toolbar shared them.
    newAction_->setParent(file);
    pdfAction_->setParent(file);
    file->addSeparator()->setObjectName(QStringLiteral("mnuV"));
    QAction *quit = file->addAction(QStringLiteral("Esc&i"));
    quit->setObjectName(QStringLiteral("mnuesci"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this, file] {
        menuBar()->setActiveAction(file->menuAction());
    });
    addAction(menuKey);
    buildPagesMenu();
    buildViewMenu(this, [this] { return visiblePage(); });
    buildHelpMenu(*this, *toolbar_);
}

void MainWindow::refreshWarnings(const pages::PageModel *page, int left)
{
    if (ending_ || !checks_)
        return;
    if (declaration::readAcrossPages(page->at(left)))
        declaration::checkAcrossPages(document_);
    checks_->refresh();
}

void MainWindow::pagesChanged()
{
    if (pageShown_)
        pageShown_->setText(document_.describe(shownPage()));
    // Pages that went take their problems with them.
    if (checks_)
        checks_->refresh();
    updateActions();
}

void MainWindow::updateActions()
{
    // Before the menus are built there is nothing to set yet.
    if (!removeModel_ || !printOptions_ || !saveAction_)
        return;
    // A declaration that may only be read takes no typing, no saving over and no model more or
    // less either.
    const bool editable = !document_.readOnly();
    saveAction_->setEnabled(editable);
    previousAction_->setEnabled(shownPage() > 0);
    nextAction_->setEnabled(shownPage() + 1 < document_.pageCount());
    // The box of the total has two digits: no model past the last it can count.
    addModel_->setEnabled(editable && document_.models() < pages::kMostModels);
    removeModel_->setEnabled(editable && document_.models() >= 2 && document_.kindOf(shownPage()).perModel);
    // One run at a time, and a request just made keeps Stampa off for a double click's time.
    printAction_->setEnabled(!printing_ && !printHeld_);
    printOptions_->setEnabled(!printing_);
    // Worked out for the value box with the keyboard, on the page shown.
    QWidget *focused = QApplication::focusWidget();
    const pages::Field *field = pages::fieldOf(focused);
    PageWindow *page = visiblePage();
    calculateValue_->setEnabled(editable && field && page && page->isAncestorOf(focused)
                                && page->isValueBox(field->element()));
}

void MainWindow::buildPagesMenu()
{
    // Box 12's value worked out from the rent: on the value box with the keyboard.
    calculateValue_ = new QAction(QStringLiteral("Calcola &valore…"), this);
    calculateValue_->setObjectName(QStringLiteral("mnuCalculateValue"));
    calculateValue_->setShortcut(QKeySequence(Qt::Key_F4));
    calculateValue_->setEnabled(false);
    addAction(calculateValue_);
    // Taking out the model of the back sheet shown, after asking when it holds anything typed.
    removeModel_ = new QAction(QStringLiteral("&Elimina modello"), this);
    removeModel_->setObjectName(QStringLiteral("mnuRemoveModel"));
    connect(removeModel_, &QAction::triggered, this, [this] { removeShownModel(); });
    connect(calculateValue_, &QAction::triggered, this, [this] {
        const pages::Field *field = pages::fieldOf(QApplication::focusWidget());
        if (!ending_ && !busy_ && field && visiblePage())
            visiblePage()->calculateValue(field->element());
    });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &MainWindow::updateActions);
    pagesMenu_ = menuBar()->addMenu(QStringLiteral("&Pagine"));
    pagesMenu_->setObjectName(QStringLiteral("mnuPages"));
    connect(pagesMenu_, &QMenu::aboutToShow, this, &MainWindow::fillPagesMenu);
    fillPagesMenu();
}

void MainWindow::fillPagesMenu()
{
    pagesMenu_->clear();
    qDeleteAll(pagesMenu_->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    // The toolbar's own commands, with their keys, and those of the field and the sheet shown.
    pagesMenu_->addAction(addModel_);
    pagesMenu_->addAction(calculateValue_);
    pagesMenu_->addAction(removeModel_);
    pagesMenu_->addAction(checkAction_);
    pagesMenu_->addSeparator();
    // The window list: every page of the declaration, the one shown checked.
    auto *list = new QActionGroup(pagesMenu_);
    for (int i = 0; i < document_.pageCount(); ++i) {
        QAction *a = pagesMenu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(document_.describe(i))
                                                 : document_.describe(i));
        a->setObjectName(QStringLiteral("mnuPage%1").arg(i));
        a->setCheckable(true);
        a->setChecked(i == shownPage());
        list->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (!ending_ && !busy_ && i < document_.pageCount())
                showPage(i);
        });
    }
    pagesChanged();
}

void MainWindow::initialise()
{
    const pages::ProgramFocus placing;
    hide();
    pageWindow(0)->showMaximized();
    showMaximized();
    // Asked for, not left to a window manager: without one (a bare virtual display) the frame
    // would never become active and its fields would never see the focus arrive.
    activateWindow();
    pageWindow(0)->restoreFieldFocus();
    pagesChanged();
    // The front is put on screen first; the next page's window, made hidden, follows as soon as
    // it is, before anything the user does can need it. The printers are asked for when first
    // needed.
    mdi_->prepareNeighbours(pageWindow(0));
    // Maximising is the window manager's job; on a display without one (a bare virtual
    // display) the frame would stay at its restored size, so it is fitted to the screen here.
    QTimer::singleShot(500, this, [this] {
        if (isMaximized() && screen() && frameGeometry().size() != screen()->availableGeometry().size())
            setGeometry(screen()->availableGeometry());
    });
}

void MainWindow::addModel()
{
    const int first = document_.addModel();
    if (first < 0) {
        statusBar()->showMessage(QStringLiteral("Una dichiarazione ha al massimo %1 modelli: non se ne possono "
                                                "aggiungere altri.")
                                     .arg(pages::kMostModels),
                                 10000);
        return;
    }
    pagesChanged();
    showPage(first);
    // A new sheet starts at its first field, the first order number, whatever the sheet shown
    // before had last.
    const pages::PageModel &m = document_.page(first);
    const QVector<int> order = m.keyboardOrder();
    if (!order.isEmpty())
        if (QWidget *w = pageWindow(first)->canvas()->widgetFor(order.first()))
            w->setFocus(Qt::OtherFocusReason);
}

QVector<declaration::Warning> MainWindow::checkDeclaration()
{
    settleEditedFields();
    const QVector<declaration::Warning> found = declaration::checkDeclaration(document_, QDate::currentDate());
    checks_->list(found);
    checks_->setVisible(!found.isEmpty());
    if (found.isEmpty())
        sayNoWarnings();
    return found;
}

void MainWindow::sayNoWarnings()
{
    statusBar()->showMessage(QStringLiteral("Nessun avviso: i controlli non hanno trovato problemi."), 10000);
}

void MainWindow::showField(int page, int element)
{
    if (ending_ || busy_ || page < 0 || page >= document_.pageCount())
        return;
    showPage(page);
    PageWindow *shown = pageWindow(page);
    if (pages::Field *field = shown->canvas()->fieldFor(element)) {
        field->widget()->setFocus(Qt::OtherFocusReason);
        shown->bringIntoView(element);
        // Typing replaces what is there: the fix, not a digit added to the wrong value.
        field->selectAll();
    }
}

bool MainWindow::removeShownModel()
{
    const int model = document_.modelOf(shownPage());
    if (ending_ || busy_ || model == 0 || document_.models() < 2)
        return false;
    // Every sheet of the model goes, not only the one on screen: asked when any holds input.
    bool holdsInput = false;
    for (int i = 0; i < document_.pageCount() && !holdsInput; ++i)
        holdsInput = document_.modelOf(i) == model && document_.holdsInput(i);
    if (holdsInput
        && question(QStringLiteral("askToRemoveModel"), QMessageBox::Warning, QStringLiteral("Elimina modello"),
                    QStringLiteral("Il modello %1 contiene dati inseriti.").arg(model),
                    QStringLiteral("Eliminare il modello %1 e i suoi dati?").arg(model),
                    {{QStringLiteral("&Elimina"), QMessageBox::DestructiveRole},
                     {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
                    1, 1)
               != 0)
        return false;
    const pages::PageKind &kind = document_.kindOf(shownPage());
    document_.removeModel(model);
    // The sheet that took its place, or the one before when it was the last.
    showPage(document_.pageOf(kind, std::min(model, document_.models())));
    return true;
}

void MainWindow::runCommand(const std::function<void()> &run)
{
    // A field left while a command switches pages may ask for a switch itself: one at a time.
    if (ending_ || busy_)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    const pages::ProgramFocus placing;
    run();
}

void MainWindow::newDeclaration()
{
    runCommand([this] {
        session_->newDeclaration();
    });
}

void MainWindow::previousPage()
{
    runCommand([this] {
        if (shownPage() > 0)
            showPage(shownPage() - 1);
    });
}

void MainWindow::nextPage()
{
    runCommand([this] {
        if (shownPage() + 1 < document_.pageCount())
            showPage(shownPage() + 1);
    });
}

void MainWindow::addModelAsked()
{
    runCommand([this] { addModel(); });
}

void MainWindow::checkAsked()
{
    runCommand([this] { checkDeclaration(); });
}

void MainWindow::printAsked()
{
    runCommand([this] {
        // A double click, or a second impatient one, is one request: the command goes off at
        // the first, and a click queued meanwhile finds it off.
        if (printHeld_ || printing_)
            return;
        holdPrinting();
        if (mayOutput(Output::Print))
            print(printing::fullRun(document_));
    });
}

void MainWindow::exportAsked()
{
    runCommand([this] { exportPdf(*this); });
}

void MainWindow::archiveAsked()
{
    runCommand([this] { showArchive(); });
}

QString printedMessage(const printing::RunResult &result, int total, const QString &printer)
{
    const QString where = printer.isEmpty() ? QStringLiteral("alla stampante") : QStringLiteral("a %1").arg(printer);
    const int sent = result.printed;
    if (sent == total)
        return total == 1 ? QStringLiteral("1 copia inviata %1").arg(where)
                          : QStringLiteral("%1 copie inviate %2").arg(total).arg(where);
    QString text = sent == 1 ? QStringLiteral("1 copia di %1 inviata %2").arg(total).arg(where)
                             : QStringLiteral("%1 copie di %2 inviate %3").arg(sent).arg(total).arg(where);
    if (result.unconfirmed > 0)
        text += QStringLiteral(" (%1 forse stampate)").arg(result.unconfirmed);
    return text;
}

// "Stampa" off until the run asked for is over and the time of a double click has passed since
// the request, whichever comes last.
void MainWindow::holdPrinting()
{
    printHeld_ = true;
    updateActions();
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
        printHeld_ = false;
        updateActions();
    });
}

printing::RunResult MainWindow::print(const QVector<printing::JobSpec> &jobs, QWidget *over)
{
    // One run at a time: a Stampa clicked while one is going is dropped, not queued.
    if (printing_)
        return {};
    printing_ = true;
    updateActions();
    const FocusKept focus;
    settleEditedFields();
    // While the scheduler takes the copies the window keeps answering, its input held; this
    // says how far the run is, and Annulla stops it before the next copy.
    printing::RunResult result;
    {
        progress::JobProgress progress(over ? over : this,
                                       {QStringLiteral("printProgress"), QStringLiteral("Stampa"),
                                        QStringLiteral("Stampa in corso: copia 1 di %1").arg(jobs.size()), QString(),
                                        int(jobs.size()), QStringLiteral("Annulla")});
        printing::RunControl control;
        control.progress = [&progress](int done, int total) {
            progress.tell(done, QStringLiteral("Stampa in corso: copia %1 di %2").arg(done + 1).arg(total));
        };
        // A signal to end the program ends the run too, before the next copy.
        control.cancelled = [this, &progress] { return progress.cancelled() || endRequested(); };
        printing::SteppedRun run(jobs, document_, *jobs_, control);
        // Nothing when the program is being ended meanwhile: the run stops where it is.
        if (const std::optional<printing::RunResult> done = progress.wait(printing::runJob(run.start()))) {
            result = *done;
        } else {
            result.ok = false;
            result.cancelled = true;
        }
    }
    printing_ = false;
    updateActions();
    focus.restore();
    // What went where, until the next thing the user does says something else.
    statusBar()->showMessage(printedMessage(result, int(jobs.size()), printer_->current()));
    if (!result.ok && !ending_) {
        // Not waited for: the run is over, and the box only tells what happened.
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Stampa"),
                                    printing::failureMessage(result), QMessageBox::Ok,
                                    over ? over : this);
        box->setObjectName(QStringLiteral("printFailure"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return result;
}

void MainWindow::openPrintOptions()
{
    // Made afresh each time, so it always opens with every box checked.
    auto *dialog = new printing::PrintOptionsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &printing::PrintOptionsDialog::printRequested, this,
            [this, dialog, asked = false](const printing::RunChoice &choice) mutable {
                // Asked about the problems once, at the first print of the dialog.
                if (!asked && !mayOutput(Output::Print))
                    return;
                asked = true;
                print(printing::chosenRun(choice, document_), dialog);
            });
    connect(dialog, &printing::PrintOptionsDialog::exportRequested, this,
            [this](const printing::RunChoice &choice) { exportPdf(*this, choice); });
    dialog->exec();
    giveKeyboardBack();
}

void MainWindow::giveKeyboardBack()
{
    if (ending_ || !isVisible())
        return;
    const pages::ProgramFocus placing;
    activateWindow();
    const QWidget *focused = QApplication::focusWidget();
    if ((!focused || focused->window() != this) && visiblePage())
        visiblePage()->restoreFieldFocus();
}

printing::PrinterSelectionDialog *MainWindow::openPrinterSelection()
{
    printing::PrinterSelectionDialog *dialog = printing::PrinterSelectionDialog::openOrRaise(printerDialog_, printer_);
    if (!dialog) {
        // Nothing to choose from: said, not a dialog that never shows.
        const printing::QueueList queues = printer_->look();
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Scelta Stampante"),
                                    queues.reached ? QStringLiteral("Nessuna stampante installata.")
                                                   : QStringLiteral("Impossibile elencare le stampanti: %1.").arg(queues.reason),
                                    QMessageBox::Ok, this);
        box->setObjectName(QStringLiteral("noPrinter"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    }
    return dialog;
}

void MainWindow::setJobFactory(std::unique_ptr<printing::PrintJobFactory> factory)
{
    jobs_ = std::move(factory);
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Ended from outside: the work is in the recovery copy, which stays for the next start.
    if (ending_) {
        QMainWindow::closeEvent(e);
        return;
    }
    // Changes not saved are never dropped without asking.
    if (!session_->close()) {
        e->ignore();
        return;
    }
    ending_ = true;
    mdi_->stop();
    QMainWindow::closeEvent(e);
}

} // namespace shell
