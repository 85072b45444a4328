#include "shell/main_window.h"

#include "pages/twips.h"
#include "printing/print_options_dialog.h"
#include "printing/printer_jobs.h"
#include "shell/output_commands.h"
#include "shell/focus_kept.h"
#include "shell/help_menu.h"
#include "shell/toolbar_pictures.h"
#include "shell/view_menu.h"
#include "shell/window_pages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace shell {

using pages::PageId;
using pages::PageWindow;

namespace {

struct ToolbarButton {
    const char *caption;
    const char *key;
    const char *toolTip; // nullptr: the button has no tooltip
    Picture picture;
    QKeyCombination shortcut; // the key the caption names, or the usual one; none when empty
};

// Left to right, captions exactly as shown, blanks included. The page buttons answer the
// function keys their captions promise, "Stampa" the usual Ctrl+P; "Cancella Modulo" is the File menu's "Nuovo" (Ctrl+N), "PDF" its "Esporta PDF…" (Ctrl+E).
constexpr ToolbarButton kButtons[] = {
    {"Cancella Modulo", "Dell", nullptr, Picture::BlankSheet, {}},
    {"  Indietro   F1", "Die", "Pagina Precedente", Picture::ArrowLeft, Qt::Key_F1},
    {"Avanti   F2", "Ava", "Pagina successiva", Picture::ArrowRight, Qt::Key_F2},
    {"Stampa", "Print", "Stampa Documento", Picture::Printer, Qt::CTRL | Qt::Key_P},
    {"PDF", "Pdf", "Esporta PDF", Picture::Pdf, {}},
};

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
      document_([this] { return currentDeclaration(); })
{
    setObjectName(QStringLiteral("mdiDichiarazione"));
    setWindowIcon(programIcon());
    mdi_ = new QMdiArea(this);
    // The frame's empty area keeps the toolkit's workspace colour (QMdiArea's default brush).
    setCentralWidget(mdi_);
    buildToolbar();
    buildMenu();
    connectDocument();
    updateTitle();
    const pages::Twips t = pages::Twips::of(this);
    resize(qRound(t.toPxX(9990)), qRound(t.toPxY(8310)));
}

MainWindow::~MainWindow() = default;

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
    for (const ToolbarButton &b : kButtons) {
        QAction *a = toolbar_->addAction(picture(b.picture), QString::fromUtf8(b.caption));
        a->setData(QString::fromLatin1(b.key));
        a->setObjectName(QString::fromLatin1(b.key));
        if (b.shortcut != QKeyCombination())
            a->setShortcut(QKeySequence(b.shortcut));
        if (b.toolTip)
            a->setToolTip(QString::fromUtf8(b.toolTip));
        else
            toolbar_->widgetForAction(a)->installEventFilter(new NoToolTip(a));
        connect(a, &QAction::triggered, this, [this, a] { command(a->data().toString()); });
    }
}

void MainWindow::buildMenu()
{
    // Every command is a key away: the menus by their underlined letters (Alt+F) and F10.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    buildFileCommands(file);
    printOptions_ = file->addAction(QStringLiteral("&Opzioni di Stampa"));
    printOptions_->setObjectName(QStringLiteral("mnuPrintDet"));
    connect(printOptions_, &QAction::triggered, this, &MainWindow::openPrintOptions);
    QAction *setPrinter = file->addAction(QStringLiteral("Scelta S&tampante"));
    setPrinter->setObjectName(QStringLiteral("mnusetprinter"));
    connect(setPrinter, &QAction::triggered, this, &MainWindow::openPrinterSelection);
    QAction *preview = file->addAction(QStringLiteral("Ante&prima di stampa"));
    preview->setObjectName(QStringLiteral("mnuPreview"));
    connect(preview, &QAction::triggered, this, [this] { showPrintPreview(*this); });
    QAction *toPdf = file->addAction(QStringLiteral("&Esporta PDF…"));
    toPdf->setObjectName(QStringLiteral("mnuExportPdf"));
    toPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(toPdf, &QAction::triggered, this, [this] { exportPdf(*this); });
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
    buildViewMenu(this);
    buildHelpMenu(*this);
}

QAction *MainWindow::toolbarAction(const QString &key) const
{
    for (QAction *a : toolbar_->actions())
        if (a->data().toString() == key)
            return a;
    return nullptr;
}

PageWindow *MainWindow::page(PageId id)
{
    QPointer<PageWindow> &slot = id == PageId::Front ? page1_ : page2_;
    if (!slot) {
        PageWindow *p = pages::createPage(id);
        mdi_->addSubWindow(p);
        p->hide();
        connect(p, &PageWindow::closing, this, [this](PageWindow *closed) {
            if (page1_ == closed)
                page1_ = nullptr;
            if (page2_ == closed)
                page2_ = nullptr;
        });
        if (id == PageId::Front)
            connect(p, &PageWindow::otherPageRequested, this, [this] {
                if (!ending_)
                    command(QStringLiteral("Ava"));
            });
        connect(&p->model(), &pages::PageModel::changed, this, &MainWindow::fieldChanged);
        p->installEventFilter(this);
        slot = p;
    }
    return slot;
}

PageWindow *MainWindow::page1()
{
    return page(PageId::Front);
}

PageWindow *MainWindow::page2()
{
    return page(PageId::Back);
}

PageWindow *MainWindow::visiblePage() const
{
    if (page1_ && page1_->isVisible())
        return page1_;
    if (page2_ && page2_->isVisible())
        return page2_;
    return nullptr;
}

namespace {

// Runs `then` once, right after `watched` was first painted.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *watched, std::function<void()> then)
        : QObject(watched), then_(std::move(then))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(watched, then_, Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void MainWindow::initialise()
{
    const pages::ProgramFocus placing;
    hide();
    page1()->showMaximized();
    showMaximized();
    // Asked for, not left to a window manager: without one (a bare virtual display) the frame
    // would never become active and its fields would never see the focus arrive.
    activateWindow();
    page1()->restoreFieldFocus();
    // The front is put on screen first; the back, loaded hidden, follows as soon as it is,
    // before anything the user does can need it. The printers are asked for when first needed.
    new AfterFirstPaint(page1()->canvas(), [this] {
        if (!ending_)
            page2();
    });
    // Maximising is the window manager's job; on a display without one (a bare virtual
    // display) the frame would stay at its restored size, so it is fitted to the screen here.
    QTimer::singleShot(500, this, [this] {
        if (isMaximized() && screen() && frameGeometry().size() != screen()->availableGeometry().size())
            setGeometry(screen()->availableGeometry());
    });
}

// The page made visible is maximised in the same step; the page hidden keeps its state.
void MainWindow::showOnly(PageId shown)
{
    PageWindow *show = page(shown);
    PageWindow *hide = page(shown == PageId::Front ? PageId::Back : PageId::Front);
    // The focus is taken off the page first, so that the frame's own shuffling of the two
    // windows cannot walk it along that page's fields. Switching pages is not leaving a field:
    // no leave rule runs, and the field keeps its text as typed and its balloon.
    if (QWidget *f = QApplication::focusWidget(); f && hide->isAncestorOf(f))
        setFocus(Qt::OtherFocusReason);
    // The frame restores a maximised window that loses the activation to another; hidden
    // first, the page keeps its state and is not laid out twice on the way.
    hide->hide();
    show->show();
    show->showMaximized();
    mdi_->setActiveSubWindow(show);
    show->restoreFieldFocus();
    // The frame hands its own modified mark to the page it maximises: the declaration's is put
    // back.
    setWindowModified(document_.isModified());
}

void MainWindow::command(const QString &key)
{
    // A field left while a command switches pages may ask for a switch itself: one at a time.
    if (ending_ || busy_)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    const pages::ProgramFocus placing;
    if (key == u"Ava") {
        showOnly(PageId::Back);
    } else if (key == u"Die") {
        showOnly(PageId::Front);
    } else if (key == u"Dell") {
        if (maySaveChanges())
            clearDeclaration();
    } else if (key == u"Print") {
        print(printing::fullRun());
    } else if (key == u"Pdf") {
        exportPdf(*this);
    }
    // Any other key does nothing.
}

void MainWindow::setPrintCommandsEnabled(bool enabled)
{
    for (QAction *a : {toolbarAction(QStringLiteral("Print")), printOptions_})
        if (a)
            a->setEnabled(enabled);
}

printing::RunResult MainWindow::print(const QVector<printing::JobSpec> &jobs, QWidget *over)
{
    // One run at a time: a Stampa clicked while one is going is dropped, not queued.
    if (printing_)
        return {};
    const QScopedValueRollback<bool> running(printing_, true);
    setPrintCommandsEnabled(false);
    const FocusKept focus;
    settleEditedFields();
    // While the scheduler takes the copies the window keeps answering; this says how far the
    // run is, and Annulla stops it before the next copy.
    QProgressDialog progress(QString(), QStringLiteral("Annulla"), 0, int(jobs.size()),
                             over ? over : this);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowTitle(QStringLiteral("Stampa"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Shown at once: the scheduler may take its time to answer the first question, and the form
    // takes no input while its copies are made.
    progress.setLabelText(QStringLiteral("Stampa in corso: copia 1 di %1").arg(jobs.size()));
    progress.show();
    printing::RunControl control;
    control.progress = [&progress](int done, int total) {
        progress.setLabelText(QStringLiteral("Stampa in corso: copia %1 di %2").arg(done + 1).arg(total));
        progress.setValue(done);
    };
    control.cancelled = [&progress] { return progress.wasCanceled(); };
    WindowPages pages(*this);
    const printing::RunResult result = printing::printRun(jobs, pages, *jobs_, control);
    progress.close();
    // Clicks that came in while the run went on are spent here, on disabled commands.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
    setPrintCommandsEnabled(true);
    focus.restore();
    if (!result.ok) {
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

// Paper never shows an amount as typed or a share over 100: the field being edited on each page
// is settled first, as leaving it would, with the focus left where it is.
void MainWindow::settleEditedFields()
{
    for (PageWindow *p : {page1_.data(), page2_.data()})
        if (p)
            p->settleEditedField();
}

void MainWindow::openPrintOptions()
{
    // Made afresh each time, so it always opens with every box checked.
    auto *dialog = new printing::PrintOptionsDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &printing::PrintOptionsDialog::printRequested, this,
            [this, dialog](const QVector<printing::JobSpec> &jobs) { print(jobs, dialog); });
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

bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Close && !loading_ && !ending_
        && (watched == page1_.data() || watched == page2_.data()) && !maySaveChanges()) {
        e->ignore();
        return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    // Changes not saved are never dropped without asking.
    if (!ending_ && !maySaveChanges()) {
        e->ignore();
        return;
    }
    ending_ = true;
    // Ending with the changes discarded (or none): this run's recovery copy goes with them.
    document_.markSaved();
    QMainWindow::closeEvent(e);
}

} // namespace shell
