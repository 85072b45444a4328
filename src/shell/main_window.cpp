#include "shell/main_window.h"

#include "archive_ui/archive_commands.h"
#include "pages/twips.h"
#include "shell/help_menu.h"
#include "shell/output_commands.h"
#include "shell/print_commands.h"
#include "shell/questions_box.h"
#include "shell/toolbar_pictures.h"
#include "shell/view_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace shell {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      questions_(std::make_unique<QuestionsBox>(*this)),
      session_(std::make_unique<session::Session>(*questions_)),
      document_(session_->document())
{
    prints_ = new PrintCommands(*this, [this] { return ending_; });
    connect(prints_, &PrintCommands::stateChanged, this, &MainWindow::updateActions);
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
    connect(mdi_, &PageFrame::fieldLeft, this, [this](const pages::PageModel *page, int left) {
        if (!ending_ && checks_)
            checks_->afterLeaving(document_, page, left);
    });
    connect(mdi_, &PageFrame::statusMessage, this,
            [this](const QString &text) { statusBar()->showMessage(text, 10000); });
    toolbar_ = buildToolbar(*this, commands_);
    connect(commands_.newDeclaration, &QAction::triggered, this, &MainWindow::newDeclaration);
    connect(commands_.previousPage, &QAction::triggered, this, &MainWindow::previousPage);
    connect(commands_.nextPage, &QAction::triggered, this, &MainWindow::nextPage);
    connect(commands_.addModel, &QAction::triggered, this, &MainWindow::addModelAsked);
    connect(commands_.check, &QAction::triggered, this, &MainWindow::checkAsked);
    connect(commands_.print, &QAction::triggered, this, &MainWindow::printAsked);
    connect(commands_.exportPdf, &QAction::triggered, this, &MainWindow::exportAsked);
    connect(commands_.archive, &QAction::triggered, this, &MainWindow::archiveAsked);
    buildMenu();
    mdi_->setFieldCommands({calculateValue_});
    connectDocument();
    checks_ = new ChecksPanel(this);
    checks_->setSource([this] { return declaration::currentWarnings(document_); });
    addDockWidget(Qt::RightDockWidgetArea, checks_);
    checks_->hide();
    connect(checks_, &ChecksPanel::chosen, this, &MainWindow::showField);
    connect(checks_, &ChecksPanel::emptied, this, &MainWindow::sayNoWarnings);
    pageShown_ = shownPageLabel(this);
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

void MainWindow::buildMenu()
{
    // Every command is a key away: the menus by their underlined letters (Alt+F) and F10.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    buildFileCommands(file);
    // The toolbar's Stampa, the full run, with its key: one command wherever it is chosen.
    file->addAction(commands_.print);
    printOptions_ = file->addAction(QStringLiteral("&Opzioni di stampa…"));
    printOptions_->setObjectName(QStringLiteral("mnuPrintDet"));
    connect(printOptions_, &QAction::triggered, this, &MainWindow::openPrintOptions);
    QAction *setPrinter = file->addAction(QStringLiteral("Scelta S&tampante"));
    setPrinter->setObjectName(QStringLiteral("mnusetprinter"));
    connect(setPrinter, &QAction::triggered, this, [this] { openPrinterSelection(); });
    QAction *preview = file->addAction(QStringLiteral("Ante&prima di stampa"));
    preview->setObjectName(QStringLiteral("mnuPreview"));
    connect(preview, &QAction::triggered, this, [this] { showPrintPreview(*this); });
    file->addAction(commands_.exportPdf);
    // The File menu's own items, found there as before the toolbar shared them.
    commands_.newDeclaration->setParent(file);
    commands_.exportPdf->setParent(file);
    file->addSeparator()->setObjectName(QStringLiteral("mnuV"));
    QAction *quit = file->addAction(QStringLiteral("Esc&i"));
    quit->setObjectName(QStringLiteral("mnuesci"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &QWidget::close);
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("menuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    connect(menuKey, &QAction::triggered, this, [this, file] { menuBar()->setActiveAction(file->menuAction()); });
    addAction(menuKey);
    buildPagesMenu();
    buildViewMenu(this, [this] { return visiblePage(); });
    buildHelpMenu(*this, *toolbar_);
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
    commands_.previousPage->setEnabled(shownPage() > 0);
    commands_.nextPage->setEnabled(shownPage() + 1 < document_.pageCount());
    // The box of the total has two digits: no model past the last it can count.
    commands_.addModel->setEnabled(editable && document_.models() < pages::kMostModels);
    removeModel_->setEnabled(editable && document_.models() >= 2 && document_.kindOf(shownPage()).perModel);
    // One run at a time, and a request just made keeps Stampa off for a double click's time.
    commands_.print->setEnabled(!prints_->running() && !prints_->held());
    printOptions_->setEnabled(!prints_->running());
    // Worked out for the value box with the keyboard, on the page shown.
    calculateValue_->setEnabled(editable && mdi_->valueBoxFocused());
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
        if (!ending_ && !busy_)
            mdi_->calculateFocusedValue();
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
    pagesMenu_->addAction(commands_.addModel);
    pagesMenu_->addAction(calculateValue_);
    pagesMenu_->addAction(removeModel_);
    pagesMenu_->addAction(commands_.check);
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
    mdi_->showNewSheet(first);
}

QVector<declaration::Warning> MainWindow::checkDeclaration()
{
    settleEditedFields();
    const QVector<declaration::Warning> found = declaration::checkDeclaration(document_, QDate::currentDate());
    checks_->showFound(found);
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
    if (!ending_ && !busy_ && page >= 0 && page < document_.pageCount())
        mdi_->showField(page, element);
}

bool MainWindow::removeShownModel()
{
    const int model = document_.modelOf(shownPage());
    if (ending_ || busy_ || model == 0 || document_.models() < 2)
        return false;
    // Every sheet of the model goes, not only the one on screen: asked when any holds input.
    if (document_.modelHoldsInput(model) && !questions_->askRemoveModel(model))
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
    runCommand([this] { session_->newDeclaration(); });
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
        // A double click, or a second impatient one, is one request (PrintCommands::hold).
        if (prints_->hold() && mayOutput(Output::Print))
            print(printing::fullRun(document_));
    });
}

void MainWindow::exportAsked()
{
    runCommand([this] { exportPdf(*this); });
}

void MainWindow::archiveAsked()
{
    runCommand([this] {
        archive_->showArchive(
            [this](const declaration::Locator &where, bool readOnly) { session_->openAsking(where, readOnly); });
    });
}

void MainWindow::openPrintOptions()
{
    prints_->openOptions([this] { return mayOutput(Output::Print); },
                         [this](const printing::RunChoice &choice) { exportPdf(*this, choice); });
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
