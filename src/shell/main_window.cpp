#include "shell/main_window.h"

#include "pages/page_style.h"
#include "pages/twips.h"
#include "pages/view_preferences.h"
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

struct ToolbarButton {
    const char *caption;
    const char *key;
    const char *toolTip; // nullptr: the button has no tooltip
    Picture picture;
    QKeyCombination shortcut; // the key the caption names, or the usual one; none when empty
    const char *menuText = nullptr; // as a menu item too: its text there, with its letter
};

// Left to right, captions exactly as shown, blanks included. The page buttons answer the
// function keys their captions promise, "Stampa" the usual Ctrl+P; "Cancella Modulo" is the File
// menu's "Nuovo" (Ctrl+N), "PDF" its "Esporta PDF…" (Ctrl+E), "Aggiungi modello" the Pagine
// menu's.
constexpr ToolbarButton kButtons[] = {
    {"Cancella Modulo", "Dell", nullptr, Picture::BlankSheet, {}},
    {"  Indietro   F1", "Die", "Pagina Precedente", Picture::ArrowLeft, Qt::Key_F1},
    {"Avanti   F2", "Ava", "Pagina successiva", Picture::ArrowRight, Qt::Key_F2},
    {"Aggiungi modello", "AddModel", "Aggiungi un modello (un altro retro)", Picture::AddSheet,
     Qt::CTRL | Qt::Key_M},
    {"Controlla", "Check", "Controlla dichiarazione (F7)", Picture::CheckedSheet, Qt::Key_F7},
    {"Stampa", "Print", "Stampa Documento", Picture::Printer, Qt::CTRL | Qt::Key_P, "Sta&mpa"},
    {"PDF", "Pdf", "Esporta PDF", Picture::Pdf, {}},
    {"Archivio", "Archive", "Cerca nell'archivio (Ctrl+Maiusc+O)", Picture::Cabinet, Qt::CTRL | Qt::SHIFT | Qt::Key_O,
     "Arc&hivio…"},
};

// Swallows the tooltip of a button that has none (a tool button would show its caption).
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::ToolTip; }
};

// Runs `then` each time `watched` takes a new size.
class OnResize : public QObject {
public:
    OnResize(QWidget *watched, std::function<void()> then) : QObject(watched), then_(std::move(then))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            then_();
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), printer_(std::make_shared<printing::PrinterChoice>()),
      jobs_(std::make_unique<printing::QueueJobFactory>(printer_))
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
    mdi_ = new QMdiArea(this);
    // The frame's empty area keeps the toolkit's workspace colour (QMdiArea's default brush).
    setCentralWidget(mdi_);
    // Given the activation back (the user returning from another program), the frame activates
    // the window it last saw active, which may be a page kept hidden: typing would then go into
    // a page the status bar does not name. The page shown is put back at once.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (!w || ending_ || shown_ < 0 || size_t(shown_) >= windows_.size())
            return;
        const QPointer<PageWindow> shown = windows_.at(size_t(shown_));
        if (shown && w != shown.data())
            QTimer::singleShot(0, this, [this, shown] {
                if (!ending_ && shown && size_t(shown_) < windows_.size() && windows_.at(size_t(shown_)) == shown
                    && mdi_->activeSubWindow() != shown.data())
                    showPage(shown_);
            });
    });
    buildToolbar();
    buildMenu();
    connectDocument();
    connectPages();
    // A new zoom draws every sheet anew, and a larger area shows more of it: the sheets are made
    // ready again once the zoom or the size rests (a window dragged to a new size, with the
    // pages fitting their width, changes both at every step).
    auto *again = new QTimer(this);
    again->setSingleShot(true);
    again->setInterval(250);
    connect(again, &QTimer::timeout, this, &MainWindow::prepareAround);
    connect(&pages::ViewPreferences::instance(), &pages::ViewPreferences::zoomChanged, again,
            qOverload<>(&QTimer::start));
    new OnResize(mdi_->viewport(), [again = QPointer<QTimer>(again)] {
        if (again)
            again->start();
    });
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
    for (const ToolbarButton &b : kButtons) {
        QAction *a = toolbar_->addAction(picture(b.picture), QString::fromUtf8(b.caption));
        // In a menu a command is chosen by its underlined letter; the button shows its caption.
        if (b.menuText) {
            a->setIconText(a->text());
            a->setText(QString::fromUtf8(b.menuText));
        }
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
    addModel_ = toolbarAction(QStringLiteral("AddModel"));
}

void MainWindow::buildMenu()
{
    // Every command is a key away: the menus by their underlined letters (Alt+F) and F10.
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    buildFileCommands(file);
    // The toolbar's Stampa, the full run, with its key: one command wherever it is chosen.
    file->addAction(toolbarAction(QStringLiteral("Print")));
    printOptions_ = file->addAction(QStringLiteral("&Opzioni di stampa…"));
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
    buildPagesMenu();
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

PageWindow *MainWindow::pageWindow(int index)
{
    QPointer<PageWindow> &slot = windows_.at(size_t(index));
    if (!slot) {
        PageWindow *p = pages::createPage(document_.page(index));
        // Always shown maximised, a page has no frame to show. Without one, and kept out of the
        // menu bar (where a maximised window's controls go, and the toolkit repaints the whole
        // bar each time a page goes or comes), a page switch draws only the page.
        p->setWindowFlag(Qt::FramelessWindowHint);
        p->setStyle(pages::PageStyle::instance());
        mdi_->addSubWindow(p);
        p->hide();
        connect(p, &PageWindow::otherPageRequested, this, [this] {
            if (!ending_)
                command(QStringLiteral("Ava"));
        });
        // The list of problems follows the declaration as fields are left.
        connect(p, &PageWindow::fieldLeft, this, [this, p](int element) { refreshWarnings(&p->model(), element); });
        connect(p, &PageWindow::statusMessage, this, [this](const QString &text) { statusBar()->showMessage(text, 10000); });
        p->setFieldCommands({calculateValue_});
        if (document_.readOnly())
            setFieldsReadOnly(p, true);
        slot = p;
    }
    return slot;
}

PageWindow *MainWindow::visiblePage() const
{
    if (shown_ < int(windows_.size()) && windows_.at(size_t(shown_)) && windows_.at(size_t(shown_))->isVisible())
        return windows_.at(size_t(shown_));
    return nullptr;
}

void MainWindow::connectPages()
{
    windows_.resize(size_t(document_.pageCount()));
    connect(&document_, &declaration::Document::pageRetiring, this, [this](pages::PageModel *model) {
        // A window still showing the page keeps it until the window itself goes.
        for (QMdiSubWindow *sub : mdi_->subWindowList()) {
            auto *w = qobject_cast<PageWindow *>(sub);
            if (!w || &w->model() != model)
                continue;
            model->setParent(w);
            w->hide();
            w->deleteLater();
        }
    });
    connect(&document_, &declaration::Document::pagesAboutToBeReset, this, [this] {
        // The focus leaves the pages first, so that nothing walks it along fields on their way out.
        if (QWidget *f = QApplication::focusWidget(); f && mdi_->isAncestorOf(f))
            setFocus(Qt::OtherFocusReason);
    });
    connect(&document_, &declaration::Document::pagesReset, this, [this] {
        windows_.assign(size_t(document_.pageCount()), nullptr);
        shown_ = 0;
    });
    connect(&document_, &declaration::Document::pageInserted, this, [this](int index) {
        windows_.insert(windows_.begin() + index, nullptr);
        if (shown_ >= index)
            ++shown_;
    });
    connect(&document_, &declaration::Document::pageAboutToBeRemoved, this, [this](int index) {
        if (QWidget *f = QApplication::focusWidget(); f && windows_.at(size_t(index)) && windows_.at(size_t(index))->isAncestorOf(f))
            setFocus(Qt::OtherFocusReason);
    });
    connect(&document_, &declaration::Document::pageRemoved, this, [this](int index) {
        windows_.erase(windows_.begin() + index);
        if (shown_ > index)
            --shown_;
        shown_ = std::min(shown_, document_.pageCount() - 1);
    });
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
        pageShown_->setText(document_.describe(shown_));
    // Pages that went take their problems with them.
    if (checks_)
        checks_->refresh();
    const bool shownPerModel = document_.kindOf(shown_).perModel;
    // A declaration that may only be read takes no model more or less either.
    const bool editable = !document_.readOnly();
    if (removeModel_)
        removeModel_->setEnabled(editable && document_.models() >= 2 && shownPerModel);
    // The box of the total has two digits: no model past the last it can count.
    const bool roomForModel = editable && document_.models() < pages::kMostModels;
    if (addModel_)
        addModel_->setEnabled(roomForModel);
    if (QAction *add = pagesMenu_ ? pagesMenu_->findChild<QAction *>(QStringLiteral("mnuAddModel")) : nullptr)
        add->setEnabled(roomForModel);
    if (QAction *back = toolbarAction(QStringLiteral("Die")))
        back->setEnabled(shown_ > 0);
    if (QAction *next = toolbarAction(QStringLiteral("Ava")))
        next->setEnabled(shown_ + 1 < document_.pageCount());
}

void MainWindow::buildPagesMenu()
{
    // Box 12's value worked out from the rent: on the value box with the keyboard.
    calculateValue_ = new QAction(QStringLiteral("Calcola &valore…"), this);
    calculateValue_->setObjectName(QStringLiteral("mnuCalculateValue"));
    calculateValue_->setShortcut(QKeySequence(Qt::Key_F4));
    calculateValue_->setEnabled(false);
    addAction(calculateValue_);
    connect(calculateValue_, &QAction::triggered, this, [this] {
        const pages::Field *field = pages::fieldOf(QApplication::focusWidget());
        if (!ending_ && !busy_ && field && visiblePage())
            visiblePage()->calculateValue(field->element());
    });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const pages::Field *field = pages::fieldOf(now);
        PageWindow *page = visiblePage();
        calculateValue_->setEnabled(!document_.readOnly() && field && page && page->isAncestorOf(now) && page->isValueBox(field->element()));
    });
    pagesMenu_ = menuBar()->addMenu(QStringLiteral("&Pagine"));
    pagesMenu_->setObjectName(QStringLiteral("mnuPages"));
    connect(pagesMenu_, &QMenu::aboutToShow, this, &MainWindow::fillPagesMenu);
    fillPagesMenu();
}

void MainWindow::fillPagesMenu()
{
    pagesMenu_->clear();
    qDeleteAll(pagesMenu_->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    QAction *add = pagesMenu_->addAction(QStringLiteral("&Aggiungi modello"));
    add->setObjectName(QStringLiteral("mnuAddModel"));
    // The key is the toolbar button's; shown here, answered there.
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    add->setShortcutContext(Qt::WidgetShortcut);
    connect(add, &QAction::triggered, this, [this] { command(QStringLiteral("AddModel")); });
    pagesMenu_->addAction(calculateValue_);
    removeModel_ = pagesMenu_->addAction(QStringLiteral("&Elimina modello"));
    removeModel_->setObjectName(QStringLiteral("mnuRemoveModel"));
    connect(removeModel_, &QAction::triggered, this, [this] { removeShownModel(); });
    QAction *check = pagesMenu_->addAction(QStringLiteral("&Controlla dichiarazione"));
    check->setObjectName(QStringLiteral("mnuCheck"));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    check->setShortcutContext(Qt::WidgetShortcut);
    connect(check, &QAction::triggered, this, [this] { command(QStringLiteral("Check")); });
    pagesMenu_->addSeparator();
    // The window list: every page of the declaration, the one shown checked.
    auto *list = new QActionGroup(pagesMenu_);
    for (int i = 0; i < document_.pageCount(); ++i) {
        QAction *a = pagesMenu_->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(document_.describe(i))
                                                 : document_.describe(i));
        a->setObjectName(QStringLiteral("mnuPage%1").arg(i));
        a->setCheckable(true);
        a->setChecked(i == shown_);
        list->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] {
            if (!ending_ && !busy_ && i < document_.pageCount())
                showPage(i);
        });
    }
    pagesChanged();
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
    shown_ = 0;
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
    prepareNeighbours(pageWindow(0));
    // Maximising is the window manager's job; on a display without one (a bare virtual
    // display) the frame would stay at its restored size, so it is fitted to the screen here.
    QTimer::singleShot(500, this, [this] {
        if (isMaximized() && screen() && frameGeometry().size() != screen()->availableGeometry().size())
            setGeometry(screen()->availableGeometry());
    });
}

// The page made visible is maximised in the same step; the pages hidden keep their state.
void MainWindow::showPage(int index)
{
    const pages::ProgramFocus placing;
    PageWindow *show = pageWindow(index);
    // The focus is taken off the page first, so that the frame's own shuffling of the windows
    // cannot walk it along that page's fields. Switching pages is not leaving a field: no leave
    // rule runs, and the field keeps its text as typed and its balloon.
    for (const QPointer<PageWindow> &w : windows_) {
        if (!w || w == show || !w->isVisible())
            continue;
        if (QWidget *f = QApplication::focusWidget(); f && w->isAncestorOf(f))
            setFocus(Qt::OtherFocusReason);
        // The frame restores a maximised window that loses the activation to another; hidden
        // first, the page keeps its state and is not laid out twice on the way.
        w->hide();
    }
    shown_ = index;
    show->show();
    show->showMaximized();
    mdi_->setActiveSubWindow(show);
    show->restoreFieldFocus();
    // The frame hands its own modified mark to the page it maximises: the declaration's is put
    // back.
    setWindowModified(document_.isModified());
    pagesChanged();
    prepareNeighbours(show);
}

// The windows of the pages F1 and F2 lead to from the one shown, made hidden once it is on
// screen, as at start-up, and made ready to be shown: after "Nuovo", an opened declaration or a
// model added, the first switch then only shows a page, rather than building its hundreds of
// fields and drawing its sheet on the way.
void MainWindow::prepareNeighbours(PageWindow *shown)
{
    // Asked for again before the page was drawn, once is enough.
    if (preparing_ && preparing_->parent() == shown->canvas())
        return;
    preparing_ = new AfterFirstPaint(shown->canvas(), [this] { prepareAround(); });
}

void MainWindow::prepareAround()
{
    if (ending_ || shown_ < 0 || shown_ >= document_.pageCount())
        return;
    // The rest of the sheet shown is drawn too, while the user reads its top: a scroll, or a
    // Tab that scrolls, then only copies it.
    if (PageWindow *page = visiblePage())
        page->canvas()->prepareArt(page->canvas()->rect());
    for (const int i : {shown_ - 1, shown_ + 1})
        if (i >= 0 && i < document_.pageCount())
            pageWindow(i)->prepareToShow(mdi_->viewport()->size());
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

bool MainWindow::mayOutput(Output what)
{
    settleEditedFields();
    const QVector<declaration::Warning> found = declaration::checkDeclaration(document_, QDate::currentDate());
    checks_->list(found);
    if (found.isEmpty())
        return true;
    const QString title = what == Output::Print      ? QStringLiteral("Stampa")
                          : what == Output::Preview  ? QStringLiteral("Anteprima di stampa")
                          : what == Output::Register ? QStringLiteral("Registra nell'archivio")
                                                     : QStringLiteral("Esporta PDF");
    QMessageBox box(QMessageBox::Warning, title,
                    found.size() == 1 ? QStringLiteral("La dichiarazione ha 1 avviso")
                                      : QStringLiteral("La dichiarazione ha %1 avvisi").arg(found.size()),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("askAboutWarnings"));
    box.setInformativeText(found.constFirst().field + QStringLiteral(": ") + found.constFirst().message
                           + (found.size() > 1 ? QStringLiteral("\n…") : QString()));
    QPushButton *show = box.addButton(what == Output::Register ? QStringLiteral("&Mostra gli avvisi")
                                                               : QStringLiteral("&Mostra avvisi"),
                                      QMessageBox::ActionRole);
    QPushButton *anyway = box.addButton(what == Output::Export     ? QStringLiteral("Esporta &comunque")
                                        : what == Output::Register ? QStringLiteral("Registra &comunque")
                                                                   : QStringLiteral("Stampa &comunque"),
                                        QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(show);
    box.setEscapeButton(cancel);
    box.exec();
    giveKeyboardBack();
    if (box.clickedButton() == show) {
        checks_->show();
        checks_->lines()->setFocus(Qt::OtherFocusReason);
        checks_->lines()->setCurrentRow(0);
    }
    return box.clickedButton() == anyway;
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
    const int model = document_.modelOf(shown_);
    if (ending_ || busy_ || model == 0 || document_.models() < 2)
        return false;
    // Every sheet of the model goes, not only the one on screen: asked when any holds input.
    bool holdsInput = false;
    for (int i = 0; i < document_.pageCount() && !holdsInput; ++i)
        holdsInput = document_.modelOf(i) == model && document_.holdsInput(i);
    if (holdsInput) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Elimina modello"),
                        QStringLiteral("Il modello %1 contiene dati inseriti.").arg(model),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("askToRemoveModel"));
        box.setInformativeText(QStringLiteral("Eliminare il modello %1 e i suoi dati?").arg(model));
        QPushButton *remove = box.addButton(QStringLiteral("&Elimina"), QMessageBox::DestructiveRole);
        QPushButton *keep = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        box.exec();
        giveKeyboardBack();
        if (box.clickedButton() != remove)
            return false;
    }
    const pages::PageKind &kind = document_.kindOf(shown_);
    document_.removeModel(model);
    // The sheet that took its place, or the one before when it was the last.
    showPage(document_.pageOf(kind, std::min(model, document_.models())));
    return true;
}

void MainWindow::command(const QString &key)
{
    // A field left while a command switches pages may ask for a switch itself: one at a time.
    if (ending_ || busy_)
        return;
    const QScopedValueRollback<bool> busy(busy_, true);
    const pages::ProgramFocus placing;
    if (key == u"Ava") {
        if (shown_ + 1 < document_.pageCount())
            showPage(shown_ + 1);
    } else if (key == u"Die") {
        if (shown_ > 0)
            showPage(shown_ - 1);
    } else if (key == u"AddModel") {
        addModel();
    } else if (key == u"Check") {
        checkDeclaration();
    } else if (key == u"Dell") {
        if (maySaveChanges())
            clearDeclaration();
    } else if (key == u"Print") {
        // A double click, or a second impatient one, is one request: the command goes off at
        // the first, and a click queued meanwhile finds it off.
        if (printHeld_)
            return;
        holdPrinting();
        if (mayOutput(Output::Print))
            print(printing::fullRun(document_));
    } else if (key == u"Pdf") {
        exportPdf(*this);
    } else if (key == u"Archive") {
        showArchive();
    }
    // Any other key does nothing.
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

void MainWindow::setPrintCommandsEnabled(bool enabled)
{
    if (QAction *print = toolbarAction(QStringLiteral("Print")))
        print->setEnabled(enabled && !printHeld_);
    if (printOptions_)
        printOptions_->setEnabled(enabled);
}

// "Stampa" off until the run asked for is over and the time of a double click has passed since
// the request, whichever comes last.
void MainWindow::holdPrinting()
{
    printHeld_ = true;
    if (QAction *print = toolbarAction(QStringLiteral("Print")))
        print->setEnabled(false);
    QTimer::singleShot(QApplication::doubleClickInterval(), this, [this] {
        printHeld_ = false;
        if (!printing_)
            setPrintCommandsEnabled(true);
    });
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
    setPrintCommandsEnabled(true);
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

// Paper never shows an amount as typed or a share over 100: the field being edited on each page
// is settled first, as leaving it would, with the focus left where it is.
void MainWindow::settleEditedFields()
{
    for (const QPointer<PageWindow> &p : windows_)
        if (p)
            p->settleEditedField();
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
    if (!maySaveChanges()) {
        e->ignore();
        return;
    }
    ending_ = true;
    // Ending with the changes discarded (or none): this run's recovery copy goes with them.
    document_.markSaved();
    QMainWindow::closeEvent(e);
}

} // namespace shell
