// Start-up and the main window's page switching, clearing and ending.

#include "common/program_settings.h"
#include "pages/page1/page1_rules.h"
#include "parametri.h"
#include "shell/help_menu.h"
#include "shell/output_commands.h"
#include "support.h"

#include <QDir>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

using namespace pages;
using shell::MainWindow;

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpShowsTheFrontPage();
    void windowIconIsTheDesktopPicture_data();
    void windowIconIsTheDesktopPicture();
    void toolbarAndMenuAsGiven();
    void switchingPages_data();
    void switchingPages();
    void typedTextSurvivesSwitching();
    void nextPageIsMadeAfterClearing();
    void clearingEmptiesBothPages();
    void pageWindowsAreNeverClosed_data();
    void pageWindowsAreNeverClosed();
    void keyboardFocusFollowsThePages();
    void pageShownSurvivesLosingTheActivation();
    void functionKeysTurnThePages();
    void switchingPagesLeavesTheFieldAsItWas_data();
    void switchingPagesLeavesTheFieldAsItWas();
    void esciEndsTheProgram();
    void keysReachTheMenusAndCommands();
    void exportProposesTheDeclarationsName_data();
    void exportProposesTheDeclarationsName();
    void printerChoiceWithNoPrinterSaysSo();
    void startsWithoutFontFolder();
    void fontFoldersBesideTheProgramThenInstalled_data();
    void fontFoldersBesideTheProgramThenInstalled();
    void fontNamesThatAreNoRegularFileArePassedOver_data();
    void fontNamesThatAreNoRegularFileArePassedOver();

private:
    QString text(PageWindow *page, const char *name, int index = -1)
    {
        const PageModel &m = page->model();
        return m.at(m.require(QLatin1String(name), index)).currentText();
    }
    QPointer<MainWindow> window;
};

void TestMainWindow::init()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    support::settle();
}

void TestMainWindow::cleanup()
{
    delete window.data();
    support::settle();
}

void TestMainWindow::startUpShowsTheFrontPage()
{
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    // A maximised page adds its own caption, as multi-document frames do.
    QVERIFY(window->windowTitle().startsWith(QStringLiteral(" Dichiarazione di variazione")));
    PageWindow *front = window->pageWindow(0);
    QVERIFY(front->isVisible());
    QVERIFY(front->isMaximized());
    QCOMPARE(window->visiblePage(), front);
    QVERIFY(!window->pageWindow(1)->isVisible());
    QCOMPARE(window->pageWindow(1)->objectName(), QStringLiteral("frmPage2"));
    QCOMPARE(text(front, "testoprova"), QStringLiteral("Comune di ") + Parametri::NomeComune);
    QCOMPARE(Parametri::NomeComune, QStringLiteral("VELDRIA"));
    const PageModel &m = front->model();
    QCOMPARE(m.at(m.require(u"Label4")).caption, QStringLiteral("2003"));
    QCOMPARE(front->windowTitle(), QStringLiteral("Dichiarazione ICI"));
}

// clang-format off
void TestMainWindow::windowIconIsTheDesktopPicture_data()
{
    // Points of the icon's 32-unit picture (the heading band, the blank sheet, the house, the
    // space beside the sheet) and the colour each has, drawn 64 pixels wide.
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("heading band") << QPointF(12, 8) << QColor(0x93, 0xc6, 0xe0);
    QTest::newRow("sheet") << QPointF(20, 15) << QColor(Qt::white);
    QTest::newRow("house") << QPointF(17, 25) << QColor(0x00, 0x5a, 0x8c);
    QTest::newRow("beside the sheet") << QPointF(2, 16) << QColor(Qt::transparent);
}
// clang-format on

void TestMainWindow::windowIconIsTheDesktopPicture()
{
    QFETCH(QPointF, at);
    QFETCH(QColor, colour);
    // The window shows the SVG picture the desktop shows: without Qt's SVG icon engine, or
    // without the picture among the program's resources, the icon would come out empty.
    const QImage icon = window->windowIcon().pixmap(64, 64).toImage();
    QCOMPARE(icon.size(), QSize(64, 64));
    const QColor seen = icon.pixelColor((at * 2).toPoint());
    QCOMPARE(seen.alpha(), colour.alpha());
    if (colour.alpha() > 0)
        QCOMPARE(seen.rgb(), colour.rgb());
}

void TestMainWindow::toolbarAndMenuAsGiven()
{
    const QList<QAction *> actions = window->toolbar()->actions();
    QCOMPARE(actions.size(), 8);
    const QStringList captions = {"Cancella Modulo", "  Indietro   F1", "Avanti   F2", "Aggiungi modello",
                                  "Controlla",       "Stampa",          "PDF",         "Archivio"};
    const QStringList names = {"mnuNew",   "mnuPrevious", "mnuNext",      "mnuAddModel",
                               "mnuCheck", "mnuPrint",    "mnuExportPdf", "mnuArchive"};
    const QStringList tips = {"",
                              "Pagina Precedente",
                              "Pagina successiva",
                              "Aggiungi un modello (un altro retro)",
                              "Controlla dichiarazione (F7)",
                              "Stampa Documento",
                              "Esporta PDF",
                              "Cerca nell'archivio (Ctrl+Maiusc+O)"};
    // The page buttons answer the keys their captions name; a button that is a menu's command
    // too has its key there.
    const QList<QKeySequence> shortcuts = {
        QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::Key_F1),
        QKeySequence(Qt::Key_F2),           QKeySequence(Qt::CTRL | Qt::Key_M),
        QKeySequence(Qt::Key_F7),           QKeySequence(Qt::CTRL | Qt::Key_P),
        QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)};
    for (int i = 0; i < 8; ++i) {
        // As the toolbar shows it; a command also in a menu has its text there.
        QCOMPARE(actions[i]->text().contains(u'&') ? actions[i]->iconText() : actions[i]->text(), captions[i]);
        // One action a command, wherever it is chosen.
        QCOMPARE(actions[i]->objectName(), names[i]);
        QCOMPARE(window->findChildren<QAction *>(names[i]).size(), 1);
        QVERIFY(!actions[i]->icon().isNull());
        if (!tips[i].isEmpty())
            QCOMPARE(actions[i]->toolTip(), tips[i]);
        QCOMPARE(actions[i]->shortcut(), shortcuts[i]);
    }
    QCOMPARE(window->toolbar()->height(), 58); // 870 twips
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QVERIFY(file);
    QCOMPARE(file->title(), QStringLiteral("&File"));
    // The declaration's files first, then the printing commands as the sheet's program has them.
    QStringList shown;
    for (const QAction *a : file->actions())
        shown << (a->isSeparator()
                      ? QStringLiteral("-")
                      : a->text() + (a->shortcut().isEmpty() ? QString() : u' ' + a->shortcut().toString()));
    // Each item has a letter of its own to be chosen by.
    QCOMPARE(shown, QStringList({"&Nuovo Ctrl+N",
                                 "&Apri… Ctrl+O",
                                 "&Salva Ctrl+S",
                                 "Salva &con nome… Ctrl+Shift+S",
                                 "-",
                                 "Arc&hivio… Ctrl+Shift+O",
                                 "Re&gistra nell'archivio",
                                 "Importa fi&le…",
                                 "Esporta CS&V…",
                                 "Imposta&zioni dell'archivio…",
                                 "-",
                                 "File &recenti",
                                 "-",
                                 "Sta&mpa Ctrl+P",
                                 "&Opzioni di stampa…",
                                 "Scelta S&tampante",
                                 "Ante&prima di stampa",
                                 "&Esporta PDF… Ctrl+E",
                                 "-",
                                 "Esc&i Ctrl+Q"}));
    QSet<QChar> letters;
    for (const QAction *a : file->actions()) {
        const qsizetype at = a->text().indexOf(u'&');
        if (a->isSeparator())
            continue;
        QVERIFY2(at >= 0, qPrintable(a->text()));
        QVERIFY2(!letters.contains(a->text().at(at + 1).toLower()), qPrintable(a->text()));
        letters.insert(a->text().at(at + 1).toLower());
    }
    QStringList menus;
    for (const QAction *a : window->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus.first(), QStringLiteral("&File"));
    QCOMPARE(menus.last(), QStringLiteral("&Aiuto"));
    // The list of keys names every command that has one, the page keys included.
    const QString listed = shell::shortcutList(*window, *window->toolbar());
    for (const char *row : {"Ctrl+P</td><td>Stampa", "F1</td><td>Indietro F1", "F2</td><td>Avanti F2",
                            "Ctrl+Q</td><td>Esci", "Ctrl+E</td><td>Esporta PDF…", "F10</td>"})
        QVERIFY2(listed.contains(QString::fromUtf8(row)), row);
}

// clang-format off
void TestMainWindow::switchingPages_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("shown"); // 1 or 2
    QTest::newRow("Avanti") << QStringList{"mnuNext"} << 2;
    QTest::newRow("Avanti twice") << QStringList{"mnuNext", "mnuNext"} << 2;
    QTest::newRow("Indietro on the front") << QStringList{"mnuPrevious"} << 1;
    QTest::newRow("Avanti then Indietro") << QStringList{"mnuNext", "mnuPrevious"} << 1;
    QTest::newRow("F2") << QStringList{"F2"} << 2;
    QTest::newRow("F2 then F1") << QStringList{"F2", "F1"} << 1;
}
// clang-format on

void TestMainWindow::switchingPages()
{
    QFETCH(QStringList, keys);
    QFETCH(int, shown);
    PageWindow *front = window->pageWindow(0);
    PageWindow *back = window->pageWindow(1);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (const QString &k : keys) {
        // A key reaches the same action as the toolbar's button.
        if (k.startsWith(u'F'))
            QTest::keySequence(window, QKeySequence(k));
        else
            window->findChild<QAction *>(k)->trigger();
    }
    support::settle();
    PageWindow *expected = shown == 1 ? front : back;
    QCOMPARE(window->visiblePage(), expected);
    QVERIFY(expected->isMaximized());
    QVERIFY(!(shown == 1 ? back : front)->isVisible());
    // Switching creates nothing new.
    QCOMPARE(window->pageWindow(0), front);
    QCOMPARE(window->pageWindow(1), back);
}

void TestMainWindow::typedTextSurvivesSwitching()
{
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *back = window->pageWindow(1);
    QWidget *field = back->canvas()->fieldWidgets().first();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("12"));
    window->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    QCOMPARE(window->pageWindow(1), back);
    QCOMPARE(back->model().at(back->model().keyboardOrder().first()).text, QStringLiteral("12"));
}

// After "Nuovo" the back sheet's window is made while the front is on screen, as at start-up:
// the first F2 only shows it.
void TestMainWindow::nextPageIsMadeAfterClearing()
{
    window->document().markSaved();
    window->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    QCOMPARE(window->shownPage(), 0);
    QList<const PageModel *> made;
    for (QMdiSubWindow *sub : window->mdiArea()->subWindowList())
        if (auto *page = qobject_cast<PageWindow *>(sub))
            made << &page->model();
    QCOMPARE(made.size(), 2);
    QVERIFY(made.contains(&window->document().page(1)));
    QVERIFY(!window->pageWindow(1)->isVisible());
}

void TestMainWindow::clearingEmptiesBothPages()
{
    PageWindow *front = window->pageWindow(0);
    front->model().setText(front->model().require(u"Text1"), QStringLiteral("RSSMRA"));
    PageWindow *back = window->pageWindow(1);
    back->model().setText(back->model().keyboardOrder().first(), QStringLiteral("7"));
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    const support::ModalAnswers answers({QStringLiteral("Non salvare")});
    window->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    QVERIFY(window->pageWindow(0) != front || window->pageWindow(1) != back);
    QCOMPARE(text(window->pageWindow(0), "Text1"), QString());
    QCOMPARE(window->pageWindow(1)->model().at(window->pageWindow(1)->model().keyboardOrder().first()).text, QString());
    QCOMPARE(window->visiblePage(), window->pageWindow(0));
    QVERIFY(window->pageWindow(0)->isMaximized());
    QCOMPARE(text(window->pageWindow(0), "testoprova"), page1::heading());
}

// clang-format off
void TestMainWindow::pageWindowsAreNeverClosed_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("means");
    for (int page : {0, 1})
        for (const char *means : {"close()", "the area closes the active window", "the area closes all",
                                  "Ctrl+F4", "Ctrl+W", "a button beside the menu bar"})
            QTest::addRow("%s, %s", page ? "back" : "front", means) << page << QString::fromLatin1(means);
}
// clang-format on

// A page is part of the declaration: whatever the frame offers to close it, nothing is asked,
// every value and the unsaved mark stay, and the page stays on screen.
void TestMainWindow::pageWindowsAreNeverClosed()
{
    QFETCH(int, page);
    QFETCH(QString, means);
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->showPage(page);
    const QPointer<PageWindow> shown = window->pageWindow(page);
    PageModel &m = shown->model();
    const int first = m.keyboardOrder().first();
    m.setText(first, QStringLiteral("7"));
    window->document().markSaved(); // as a declaration just opened: nothing unsaved yet
    window->document().changed();
    shown->canvas()->widgetFor(first)->setFocus(Qt::TabFocusReason);
    support::settle();
    const support::ModalAnswers answers({});
    if (means == u"close()") {
        shown->close();
    } else if (means == u"the area closes the active window") {
        window->mdiArea()->closeActiveSubWindow();
    } else if (means == u"the area closes all") {
        window->mdiArea()->closeAllSubWindows();
    } else if (means.startsWith(u"Ctrl")) {
        QTest::keyClick(QApplication::focusWidget(), means.endsWith(u"F4") ? Qt::Key_F4 : Qt::Key_W,
                        Qt::ControlModifier);
    } else {
        // A maximised window's controls in the corner of the menu bar: none closes the page.
        if (QWidget *corner = window->menuBar()->cornerWidget(Qt::TopRightCorner))
            for (QAbstractButton *b : corner->findChildren<QAbstractButton *>())
                if (b->isVisible())
                    b->click();
    }
    support::settle();
    QVERIFY(answers.seen().isEmpty());
    QVERIFY(!shown.isNull());
    QVERIFY(shown->isVisible());
    QCOMPARE(window->visiblePage(), shown.data());
    QCOMPARE(m.at(first).text, QStringLiteral("7"));
    QVERIFY(window->isModified());
    QVERIFY(window->isWindowModified());
    QVERIFY(!(shown->windowFlags() & Qt::WindowCloseButtonHint));
    // Nor does the frame offer to shrink a page out of its place: the menu bar has no window
    // controls beside it, on any page.
    QVERIFY(!(shown->windowFlags() & Qt::WindowMinMaxButtonsHint));
    if (QWidget *corner = window->menuBar()->cornerWidget(Qt::TopRightCorner))
        for (QAbstractButton *b : corner->findChildren<QAbstractButton *>())
            QVERIFY2(!b->isVisible(), qPrintable(b->objectName()));
    // Where the frame gives the page a system menu (beside its minimise and maximise), it has
    // no Close.
    if (QMenu *menu = shown->systemMenu())
        for (QAction *a : menu->actions())
            QVERIFY2(!a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)), qPrintable(a->text()));
}

// The user goes to another program and comes back: the page on screen, and the keyboard in
// it, are the page the status bar names, never a page kept hidden. (Under X11 the frame brought
// the hidden back sheet forward on its own; the offscreen platform does not, so this guards the
// path rather than reproducing that trigger.)
void TestMainWindow::pageShownSurvivesLosingTheActivation()
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    for (int page : {0, 1, 0}) {
        window->showPage(page);
        support::settle();
        QVERIFY(window->pageWindow(1 - page)); // made, and hidden
        QApplication::setActiveWindow(nullptr);
        support::settle();
        QApplication::setActiveWindow(window);
        support::settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        support::settle();
        QCOMPARE(window->shownPage(), page);
        QCOMPARE(window->visiblePage(), window->pageWindow(page));
        QVERIFY(!window->pageWindow(1 - page)->isVisible());
        QVERIFY(window->pageWindow(page)->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestMainWindow::keyboardFocusFollowsThePages()
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    // Placing the focus is not the user entering the field: the page stays at its top with no
    // balloon, as loaded.
    auto untouched = [](PageWindow *p) {
        const PageModel &m = p->model();
        return p->view()->vScroll()->value() == 0 && !m.at(m.require(u"frmCommento")).visible;
    };
    QCOMPARE(focused(), QStringLiteral("Text1")); // typing can start at once
    QVERIFY(untouched(window->pageWindow(0)));
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *back = window->pageWindow(1);
    const QVector<QWidget *> &backFields = back->canvas()->fieldWidgets();
    QCOMPARE(QApplication::focusWidget(), backFields.first());
    QVERIFY(untouched(back));
    backFields.at(1)->setFocus(Qt::TabFocusReason);
    back->view()->vScroll()->setValue(200);
    window->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
    QCOMPARE(focused(), QStringLiteral("Text1"));
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    QCOMPARE(QApplication::focusWidget(), backFields.at(1)); // where the user left it
    QCOMPARE(back->view()->vScroll()->value(), 200);         // and where the view was
    // Scrolled away from it by hand: coming back shows the field with a line above it.
    back->view()->vScroll()->setValue(5000);
    window->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    const PageElement &box = back->model().at(fieldOf(backFields.at(1))->element());
    QCOMPARE(back->view()->vScroll()->value(), int(box.top) - back->view()->vScroll()->singleStep());
    const support::ModalAnswers answers({QStringLiteral("Non salvare")});
    window->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    QCOMPARE(focused(), QStringLiteral("Text1"));
    QCOMPARE(QApplication::focusWidget()->window(), window.data());
    QVERIFY(untouched(window->pageWindow(0)));
}

// F2 and F1, the keys the page buttons name, turn the pages from within a field; each page
// keeps its text and the field last used.
void TestMainWindow::functionKeysTurnThePages()
{
    QVERIFY(QTest::qWaitForWindowActive(window));
    QWidget *taxCode = QApplication::focusWidget();
    QCOMPARE(taxCode->objectName(), QStringLiteral("Text1"));
    QTest::keyClicks(taxCode, QStringLiteral("rss"));
    QTest::keyClick(taxCode, Qt::Key_F2);
    QCOMPARE(window->visiblePage(), window->pageWindow(1));
    QWidget *orderNumber = QApplication::focusWidget();
    QCOMPARE(orderNumber->objectName(), QStringLiteral("Text64(2)"));
    QTest::keyClicks(orderNumber, QStringLiteral("1"));
    QTest::keyClick(orderNumber, Qt::Key_F1);
    QCOMPARE(window->visiblePage(), window->pageWindow(0));
    QCOMPARE(QApplication::focusWidget(), taxCode);
    QTest::keyClick(taxCode, Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), orderNumber);
    QCOMPARE(text(window->pageWindow(0), "Text1"), QStringLiteral("RSS"));
    QCOMPARE(text(window->pageWindow(1), "Text64", 2), QStringLiteral("1"));
}

// clang-format off
void TestMainWindow::switchingPagesLeavesTheFieldAsItWas_data()
{
    QTest::addColumn<bool>("back");    // on the back page, or the front
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left"); // what leaving the field makes of it
    QTest::newRow("a share on the front") << false << "Text23" << -1 << "150" << "100";
    QTest::newRow("an amount on the back") << true << "Text99" << 0 << "1234" << "1.234,00";
}
// clang-format on

// Switching to the other page and back is not leaving the field: its text as typed, its
// balloon and the focus are all where they were, and leaving it afterwards runs its rule.
void TestMainWindow::switchingPagesLeavesTheFieldAsItWas()
{
    QFETCH(bool, back);
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(QString, typed);
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (back)
        window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *page = back ? window->pageWindow(1) : window->pageWindow(0);
    PageModel &m = page->model();
    const int element = m.require(field, index);
    QWidget *w = page->canvas()->widgetFor(element);
    w->setFocus(Qt::TabFocusReason);
    support::type(w, typed);
    support::settle();
    const PageElement balloon = m.at(m.require(u"frmCommento"));
    QVERIFY(balloon.visible);

    const QStringList there = back ? QStringList{"mnuPrevious", "mnuNext"} : QStringList{"mnuNext", "mnuPrevious"};
    for (const QString &name : there)
        window->findChild<QAction *>(name)->trigger();
    support::settle();

    QCOMPARE(m.at(element).text, typed);
    QCOMPARE(QApplication::focusWidget(), w);
    const PageElement after = m.at(m.require(u"frmCommento"));
    QVERIFY(after.visible);
    QCOMPARE(QPointF(after.left, after.top), QPointF(balloon.left, balloon.top));
    QTest::keyClick(w, Qt::Key_Tab);
    support::settle();
    QTEST(m.at(element).text, "left");
}

void TestMainWindow::esciEndsTheProgram()
{
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    file->actions().last()->trigger();
    support::settle();
    QVERIFY(window.isNull()); // closed and gone, pages with it
}

// F10 opens the File menu and Ctrl+Q ends, even from inside a field; Ctrl+P is the toolbar's
// Stampa.
void TestMainWindow::keysReachTheMenusAndCommands()
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    PageWindow *front = window->pageWindow(0);
    QWidget *field = front->canvas()->widgetFor(front->model().require(u"Text27"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F10);
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QCOMPARE(window->menuBar()->activeAction(), file->menuAction());
    QTRY_VERIFY(QApplication::activePopupWidget() == file);
    // Escape closes the menu, and again leaves the menu bar for the field.
    QTest::keyClick(file, Qt::Key_Escape);
    QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QCOMPARE(window->findChild<QAction *>(QStringLiteral("mnuPrint"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    support::settle();
    QVERIFY(window.isNull());
}

// clang-format off
void TestMainWindow::exportProposesTheDeclarationsName_data()
{
    QTest::addColumn<QString>("file");    // the declaration's file, relative to a scratch folder
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "*/" stands for the folder the export remembers
    QTest::newRow("saved: beside its file") << "pratiche/rossi.ici" << "ROSSI" << "" << "pratiche/rossi.pdf";
    QTest::newRow("new: the taxpayer's name") << "" << "ROSSI" << "MARIO" << "*/ROSSI MARIO.pdf";
    QTest::newRow("new, nothing typed") << "" << "" << "" << "*/Dichiarazione ICI.pdf";
    QTest::newRow("a name that would be a path") << "" << "S.R.L. A/B" << "" << "*/S.R.L. A B.pdf";
    QTest::newRow("a name that climbs up") << "" << "../X" << "" << "*/Dichiarazione ICI.pdf";
    QTest::newRow("a name that would hide the file") << "" << "." << "" << "*/Dichiarazione ICI.pdf";
}
// clang-format on

void TestMainWindow::exportProposesTheDeclarationsName()
{
    QFETCH(QString, file);
    QFETCH(QString, surname);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir scratch;
    PageModel &front = window->pageWindow(0)->model();
    front.setText(front.require(u"Text27"), surname);
    front.setText(front.require(u"Text28"), name);
    if (!file.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(scratch.filePath(file)).path()));
        QVERIFY(window->session().saveTo(scratch.filePath(file)));
        expected = scratch.filePath(expected);
    } else {
        expected.replace(QStringLiteral("*"), files::rememberedFolder(QStringLiteral("pdf")));
    }
    QCOMPARE(shell::proposedPdfPath(*window), expected);
}

// With no printer to choose from, the choice says so instead of never showing.
void TestMainWindow::printerChoiceWithNoPrinterSaysSo()
{
    qputenv("CUPS_SERVER", "127.0.0.1:9"); // nothing listens there
    window->findChild<QAction *>(QStringLiteral("mnusetprinter"))->trigger();
    qunsetenv("CUPS_SERVER");
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("noPrinter"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QVERIFY(box->text().contains(QStringLiteral("stampanti")));
}

void TestMainWindow::startsWithoutFontFolder()
{
    QTemporaryDir empty;
    QVERIFY(pages::registerFonts(pages::fontFolderPath(empty.path() + "/nowhere")).isEmpty());
    MainWindow *other = shell::startUp(empty.path() + QStringLiteral("/nowhere"));
    support::settle();
    QVERIFY(other->isVisible());
    QCOMPARE(text(other->pageWindow(0), "testoprova"), page1::heading());
    delete other;
}

// clang-format off
void TestMainWindow::fontFoldersBesideTheProgramThenInstalled_data()
{
    // Which Font folders exist: beside the program (in PROGRAM) and in the installed data folder
    // (DATA); the folders start-up registers, in order.
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("build tree") << true << false << QStringList{"PROGRAM/Font/"};
    QTest::newRow("installed program") << false << true << QStringList{"DATA/Font/"};
    QTest::newRow("both, beside first") << true << true << QStringList{"PROGRAM/Font/", "DATA/Font/"};
    QTest::newRow("neither") << false << false << QStringList{};
}
// clang-format on

void TestMainWindow::fontFoldersBesideTheProgramThenInstalled()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QStringList, folders);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(beside ? "PROGRAM/Font" : "PROGRAM")));
    QVERIFY(QDir().mkpath(dir.filePath(installed ? "DATA/Font" : "DATA")));
    for (QString &folder : folders)
        folder = dir.filePath(folder);
    QCOMPARE(pages::fontFolders(dir.filePath("PROGRAM"), dir.filePath("DATA")), folders);
}

// clang-format off
void TestMainWindow::fontNamesThatAreNoRegularFileArePassedOver_data()
{
    // What takes the name of a Futura file: a FIFO, a folder, or a link to `target` (in the
    // temporary folder, where a FIFO named "fifo" waits, or absolute).
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("registered");
    QTest::newRow("FIFO") << "fifo" << "" << false;
    QTest::newRow("folder") << "folder" << "" << false;
    QTest::newRow("link to a FIFO") << "link" << "fifo" << false;
    QTest::newRow("link to a device") << "link" << "/dev/zero" << false;
    QTest::newRow("link to a type file") << "link" << PROGRAM_DIR "/Font/LiberationSans-Regular.ttf" << true;
}
// clang-format on

void TestMainWindow::fontNamesThatAreNoRegularFileArePassedOver()
{
    QFETCH(QString, made);
    QFETCH(QString, target);
    QFETCH(bool, registered);
    QTemporaryDir dir;
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    const QString folder = pages::fontFolderPath(dir.path());
    QVERIFY(QDir().mkpath(folder));
    const QString named = folder + QStringLiteral("Futurab.ttf");
    if (made == u"fifo")
        QCOMPARE(mkfifo(QFile::encodeName(named).constData(), 0600), 0);
    else if (made == u"folder")
        QVERIFY(QDir().mkdir(named));
    else
        QVERIFY(QFile::link(QDir(dir.path()).filePath(target), named));
    // Returning at all is half the point: opening a FIFO to read waits for a writer for good.
    QCOMPARE(pages::registerFonts(folder).contains(named), registered);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
