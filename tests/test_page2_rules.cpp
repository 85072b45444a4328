// The back page's own rules: load styling and crosses, the yes/no rules of boxes 19 to 22, the
// crosses of boxes 11, 13, 23 and 24, its fields' filters, focus steps and leave rules,
// clearing, and what a filled back puts on paper.

#include "declaration/document.h"
#include "pages/model_factory.h"
#include "pages/page_rules.h"
#include "printing/page_printing.h"
#include "recording_surface.h"
#include "support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>

using namespace pages;
using namespace printing;
using shell::MainWindow;

namespace {

// Checks the back page's rules by making picks, keystrokes and menu commands, then reading back
// the model, the widgets or a printed log. The pure rule tests act on a bare model, built by
// BackPage with the page's rules loaded and attached; tests of focus, typing, scrolling and
// clearing start the whole program through Window and work its real widgets. The paper test prints
// a blank and a filled document into recording surfaces and compares the two logs. One helper,
// unlikeAFreshPage, defines the starting state for both the load test and the clearing test, so a
// change to that state has to be made there.
const QColor kBandBlue(147, 198, 224);

// The bands the page recolours when it is loaded.
const QStringList kBands = {QStringLiteral("Shape1(0)"),  QStringLiteral("Shape1(1)"),  QStringLiteral("Shape1(2)"),
                            QStringLiteral("Shape1(3)"),  QStringLiteral("Shape26(0)"), QStringLiteral("Shape26(1)"),
                            QStringLiteral("Shape26(2)"), QStringLiteral("Shape26(3)"), QStringLiteral("Shape26(4)"),
                            QStringLiteral("Shape26(5)"), QStringLiteral("Shape26(7)")};

// The crosses over boxes 11, 13, 23 and 24: six of each kind.
QStringList crossLines()
{
    // Builds the full set of 24 names, "Liney1(0)" to "Line13(5)". Tests walk the whole set
    // instead of just the lines they expect, so a cross shown by mistake is caught too.
    QStringList lines;
    for (const char *name : {"Liney1", "LineX1", "LineT1", "Line13"})
        for (int j = 0; j < 6; ++j)
            lines << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(j);
    return lines;
}

// "Combo1(2)=NO": picks the item as a click on the list does.
void pick(PageModel &m, const QString &pick)
{
    // The text is cut at the equals sign without trimming, so "Combo2(0)= " looks for an item that
    // is a single space. That is the blank choice, which differs from a list where nothing was
    // picked.
    const int e = support::element(m, pick.section(u'=', 0, 0));
    const qsizetype item = m.at(e).items.indexOf(pick.section(u'=', 1));
    // A failed check here returns from this helper only. The test is marked as failed, but its
    // remaining picks still run.
    QVERIFY2(item >= 0, qPrintable(pick));
    m.setListIndex(e, int(item));
}

// What keeps a page from looking as a page just created does, one line each.
QStringList unlikeAFreshPage(const PageModel &m)
{
    // Collects every fault instead of stopping at the first, so one failing run names everything
    // that differs. An empty list means the page is as new.
    QStringList faults;
    for (const PageElement &e : m.elements()) {
        if (!e.isField())
            continue;
        // A list left on its blank item counts as filled: its index is then 0 or more, while a
        // fresh list has -1.
        if (!e.text.isEmpty() || e.listIndex != -1)
            faults << e.displayName() + QStringLiteral(" filled");
        if (!e.enabled)
            faults << e.displayName() + QStringLiteral(" disabled");
    }
    for (const QString &line : crossLines())
        if (m.at(support::element(m, line)).visible)
            faults << line + QStringLiteral(" shown");
    for (const QString &band : kBands) {
        const PageElement &e = m.at(support::element(m, band));
        // Both colours may be unset, so each is tested before it is read; an unset colour is a
        // fault as well.
        if (!e.backColor || e.backColor->resolved() != kBandBlue || !e.borderColor
            || e.borderColor->resolved() != kBandBlue)
            faults << band + QStringLiteral(" not blue");
    }
    return faults;
}

// A back page as the program makes it, with no window.
struct BackPage {
    // The model is a member with its own initialiser, so it exists before the constructor body
    // hands it to the rules.
    PageModel m{shippedDefinition(backKind())};
    BackPage()
    {
        // Both steps are made here, load first and then attach, so that later picks meet the
        // rules. The load test calls load alone, because it looks only at the starting state.
        const PageRules &r = rulesFor(m.definition());
        r.load(m);
        r.attach(m);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared and feeds each test the rows of the slot
// with the same name plus "_data". Each test builds its own page, window or document, so no row
// depends on what an earlier one left behind.
class TestPage2Rules : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test, so the fonts are in place before any
    // window or page is made.
    void initTestCase() { support::registerProgramFonts(); }
    void loadHidesTheTitleCrossesAndColoursTheBands();
    void yesNoRulesOnTheModel_data();
    void yesNoRulesOnTheModel();
    void listsShowTheirCrosses_data();
    void listsShowTheirCrosses();
    void repickingNoInBox20BlanksAgain();
    void eachPickReachesTheRulesOnce();
    void enterMovesOn_data();
    void enterMovesOn();
    void focusScrollsThePage_data();
    void focusScrollsThePage();
    void balloonOnFocusAndLeave_data();
    void balloonOnFocusAndLeave();
    void fieldsFilterAsTheirRow_data();
    void fieldsFilterAsTheirRow();
    void leavingReformats_data();
    void leavingReformats();
    void dateTypedAsDigits_data();
    void dateTypedAsDigits();
    void clearingCreatesTheBackAnew();
    void filledBackOnPaper();

private:
    // The program with its back page shown, as after "Avanti".
    struct Window {
        // The pointer resets itself if the window is destroyed elsewhere, so the delete in the
        // destructor is then a harmless delete of null.
        QPointer<MainWindow> w;
        Window()
        {
            w = shell::startUp(QStringLiteral(PROGRAM_DIR));
            // This only warns, since a constructor cannot end the test. An inactive window does
            // not get the keyboard focus, so the warning helps to explain focus failures that
            // follow.
            if (!QTest::qWaitForWindowActive(w))
                qWarning("the main window never became active");
            w->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
            support::settle();
        }
        ~Window()
        {
            delete w.data();
            support::settle();
        }
        // Pages are counted from 0, so index 1 is the back.
        PageModel &back() { return w->pageWindow(1)->model(); }
        QWidget *widget(const QString &ref)
        {
            return w->pageWindow(1)->canvas()->widgetFor(support::element(back(), ref));
        }
        // Reads the model and not the widget, so a check made through it also proves that the
        // typing reached the model.
        QString text(const QString &ref) { return back().at(support::element(back(), ref)).currentText(); }
        bool balloonShown() { return back().at(back().require(u"frmCommento")).visible; }
        void focus(const QString &ref)
        {
            // Giving one field the focus takes it from the field before, so this call also sets
            // off the leave rules of the previous field. On a field that already has the focus it
            // does nothing.
            widget(ref)->setFocus(Qt::TabFocusReason);
            support::settle();
        }
        void type(const QString &ref, const QString &text)
        {
            support::type(widget(ref), text);
            support::settle();
        }
    };
};

void TestPage2Rules::loadHidesTheTitleCrossesAndColoursTheBands()
{
    // Built by hand instead of through BackPage, because the crosses must be made visible before
    // load runs.
    PageModel m(shippedDefinition(backKind()));
    // Whatever the drawing shows, a loaded page starts with no title crossed.
    for (const char *name : {"Liney1", "LineX1"})
        for (int j = 0; j < 6; ++j)
            m.setVisible(m.require(QLatin1String(name), j), true);
    // Any of the 12 title lines just shown that load fails to hide comes back as a fault. The
    // LineT1 and Line13 lines are checked as well, from whatever state the drawing gives them.
    rulesFor(m.definition()).load(m);
    const QStringList faults = unlikeAFreshPage(m);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Only the bands turn blue; the outlines of the boxes keep the drawing's colours.
    const int outline = m.require(u"Shape2", 19);
    // The model's index is used directly in the definition's element list, so this relies on both
    // keeping the same order.
    const PageElement &drawn = shippedDefinition(backKind()).elements.at(outline);
    QVERIFY(m.at(outline).backColor == drawn.backColor);
    QVERIFY(m.at(outline).borderColor == drawn.borderColor);
}

// clang-format off
void TestPage2Rules::yesNoRulesOnTheModel_data()
{
    // Picks in order, as "list(index)=item"; then boxes 20, 21 and 22 of each block as
    // "Combo2,Combo5,Combo4" texts, '*' marking a disabled list. The block index is 0 for the
    // first block, 2 for the second and 1 for the third.
    QTest::addColumn<QStringList>("picks");
    // In the expected texts a space and nothing at all mean different things: "SI, ," reads SI in
    // box 20, box 21 set to its blank item, and box 22 never touched. A rule that blanks a list
    // leaves the space behind.
    QTest::addColumn<QString>("block1");
    QTest::addColumn<QString>("block2");
    QTest::addColumn<QString>("block3");
    // SI in box 20 of block 1 blanks its box 21, giving "SI, ,". The last pick then blanks and
    // locks the three lists of block 2, though two were answered, while block 3 keeps its SI in
    // box 22.
    QTest::newRow("NO in 19 locks and blanks block 2 only")
        << QStringList{QStringLiteral("Combo2(0)=SI"), QStringLiteral("Combo4(1)=SI"), QStringLiteral("Combo2(2)=SI"), QStringLiteral("Combo4(2)=NO"),
                       QStringLiteral("Combo1(2)=NO")}
        << "SI, ," << "* ,* ,* " << ",,SI";
    // Unlocking does not bring answers back: the SI given in box 22 is lost when 19 turns to NO.
    QTest::newRow("SI in 19 afterwards unlocks, still blank")
        << QStringList{QStringLiteral("Combo4(2)=SI"), QStringLiteral("Combo1(2)=NO"), QStringLiteral("Combo1(2)=SI")} << ",," << " , , "
        << ",,";
    QTest::newRow("blank in 19 after NO unlocks")
        << QStringList{QStringLiteral("Combo1(2)=NO"), QStringLiteral("Combo1(2)= ")} << ",," << " , , " << ",,";
    QTest::newRow("NO in 19 of block 3")
        << QStringList{QStringLiteral("Combo2(1)=SI"), QStringLiteral("Combo1(1)=NO")} << ",," << ",," << "* ,* ,* ";
    // Boxes 20 and 21 cannot both be SI. The later pick wins and the other box is blanked,
    // whichever of the two was answered first; the next row shows the reverse order.
    QTest::newRow("SI in 20 after SI in 21 blanks 21")
        << QStringList{QStringLiteral("Combo5(1)=SI"), QStringLiteral("Combo2(1)=SI")} << ",," << ",," << "SI, ,";
    QTest::newRow("SI in 21 after SI in 20 blanks 20")
        << QStringList{QStringLiteral("Combo2(1)=SI"), QStringLiteral("Combo5(1)=SI")} << ",," << ",," << " ,SI,";
    // NO in box 20 blanks the same two lists as NO in box 19 but leaves them open, so there is no
    // asterisk in the result.
    QTest::newRow("NO in 20 blanks 21 and 22, enabled")
        << QStringList{QStringLiteral("Combo5(0)=SI"), QStringLiteral("Combo4(0)=SI"), QStringLiteral("Combo2(0)=NO")} << "NO, , " << ",,"
        << ",,";
    // The model takes a pick in a locked list. Box 20 stays locked and now reads NO, while its
    // rule opens 21 and 22 again, hence a single asterisk in "*NO, , ".
    QTest::newRow("NO in 20 enables 21 and 22 locked by 19")
        << QStringList{QStringLiteral("Combo1(2)=NO"), QStringLiteral("Combo2(2)=NO")} << ",," << "*NO, , " << ",,";
    // SI in box 21 has already blanked box 20, so the last pick repeats the blank. It must not
    // clear the answers below as NO would.
    QTest::newRow("blank in 20 keeps 21 and 22")
        << QStringList{QStringLiteral("Combo5(0)=SI"), QStringLiteral("Combo4(0)=NO"), QStringLiteral("Combo2(0)= ")} << " ,SI,NO" << ",,"
        << ",,";
    // Only SI in box 21 pushes out the answer in box 20. The earlier SI in 20 had set 21 to blank,
    // and the NO then replaces that blank.
    QTest::newRow("NO in 21 keeps 20")
        << QStringList{QStringLiteral("Combo2(2)=SI"), QStringLiteral("Combo5(2)=NO")} << ",," << "SI,NO," << ",,";
    // Block 3 also shows that SI in box 21 sets box 20 to its blank item even when 20 was never
    // answered: the result starts with a space.
    QTest::newRow("22 has no rule")
        << QStringList{QStringLiteral("Combo2(0)=SI"), QStringLiteral("Combo5(1)=SI"), QStringLiteral("Combo4(0)=SI"), QStringLiteral("Combo4(1)=NO")}
        << "SI, ,SI" << ",," << " ,SI,NO";
}
// clang-format on

void TestPage2Rules::yesNoRulesOnTheModel()
{
    QFETCH(QStringList, picks);
    BackPage page;
    PageModel &m = page.m;
    for (const QString &p : picks)
        pick(m, p);
    // Writes the three lists of one block in the form used by the table, for example "*NO, , " for
    // a locked NO followed by two open blanks.
    auto state = [&m](int block) {
        QStringList parts;
        for (const char *name : {"Combo2", "Combo5", "Combo4"}) {
            const PageElement &e = m.at(m.require(QLatin1String(name), block));
            parts << (e.enabled ? QString() : QStringLiteral("*")) + e.currentText();
        }
        return parts.join(u',');
    };
    // The index passed is not the block's place on the page: the second block is 2 and the third
    // is 1.
    QTEST(state(0), "block1");
    QTEST(state(2), "block2");
    QTEST(state(1), "block3");
}

// clang-format off
void TestPage2Rules::listsShowTheirCrosses_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<QStringList>("shown"); // every cross line shown afterwards
    QTest::newRow("acquisto in block 3") << QStringList{QStringLiteral("Combo3(1)=acquisto")}
                                         << QStringList{QStringLiteral("Liney1(2)"), QStringLiteral("Liney1(3)")};
    QTest::newRow("cessione in block 3") << QStringList{QStringLiteral("Combo3(1)=cessione")}
                                         << QStringList{QStringLiteral("LineX1(2)"), QStringLiteral("LineX1(3)")};
    // A change of choice has to hide the pair of the old choice as well as show the new one;
    // otherwise four lines would be visible here.
    QTest::newRow("cessione after acquisto")
        << QStringList{QStringLiteral("Combo3(1)=acquisto"), QStringLiteral("Combo3(1)=cessione")}
        << QStringList{QStringLiteral("LineX1(2)"), QStringLiteral("LineX1(3)")};
    QTest::newRow("blank after acquisto") << QStringList{QStringLiteral("Combo3(1)=acquisto"), QStringLiteral("Combo3(1)= ")}
                                          << QStringList{};
    QTest::newRow("acquisto in block 2") << QStringList{QStringLiteral("Combo3(2)=acquisto")}
                                         << QStringList{QStringLiteral("Liney1(4)"), QStringLiteral("Liney1(5)")};
    QTest::newRow("cessione in block 1") << QStringList{QStringLiteral("Combo3(0)=cessione")}
                                         << QStringList{QStringLiteral("LineX1(0)"), QStringLiteral("LineX1(1)")};
    QTest::newRow("historic building, block 2") << QStringList{QStringLiteral("ComboStor(1)=SI")}
                                                << QStringList{QStringLiteral("LineT1(1)"), QStringLiteral("Line13(1)")};
    QTest::newRow("provisional value, block 3") << QStringList{QStringLiteral("ComboStor(5)=SI")}
                                                << QStringList{QStringLiteral("LineT1(5)"), QStringLiteral("Line13(5)")};
    QTest::newRow("NO takes the mark away") << QStringList{QStringLiteral("ComboStor(3)=SI"), QStringLiteral("ComboStor(3)=NO")}
                                            << QStringList{};
    QTest::newRow("blank takes the mark away")
        << QStringList{QStringLiteral("ComboStor(0)=SI"), QStringLiteral("ComboStor(0)= ")} << QStringList{};
    QTest::newRow("NO alone shows nothing") << QStringList{QStringLiteral("ComboStor(2)=NO")} << QStringList{};
}
// clang-format on

void TestPage2Rules::listsShowTheirCrosses()
{
    QFETCH(QStringList, picks);
    QFETCH(QStringList, shown);
    BackPage page;
    for (const QString &p : picks)
        pick(page.m, p);
    QStringList visible;
    for (const QString &line : crossLines())
        if (page.m.at(support::element(page.m, line)).visible)
            visible << line;
    // Both lists are sorted so that a row may name its lines in any order. The comparison is
    // exact, so one line too many fails as surely as one missing.
    std::sort(shown.begin(), shown.end());
    std::sort(visible.begin(), visible.end());
    QCOMPARE(visible, shown);
}

// A pick repeating the list's choice is a pick all the same: "NO" in box 20 blanks boxes 21
// and 22 again after they were answered.
void TestPage2Rules::repickingNoInBox20BlanksAgain()
{
    Window w;
    // Box 20 has to be answered first, because its NO blanks the other two. The answers typed
    // afterwards stand until NO is picked again.
    for (const char *typed : {"Combo2(0)=n", "Combo5(0)=n", "Combo4(0)=s"}) {
        const QString field = QString::fromLatin1(typed).section(u'=', 0, 0);
        w.focus(field);
        w.type(field, QString::fromLatin1(typed).section(u'=', 1));
    }
    QCOMPARE(w.text(QStringLiteral("Combo5(0)")), QStringLiteral("NO"));
    QCOMPARE(w.text(QStringLiteral("Combo4(0)")), QStringLiteral("SI"));
    auto *list = qobject_cast<QComboBox *>(w.widget(QStringLiteral("Combo2(0)")));
    w.focus(QStringLiteral("Combo2(0)"));
    list->showPopup();
    // The popup must open on the current choice, or the Return below would pick something else and
    // the test would no longer be about a repeated pick.
    QCOMPARE(list->view()->currentIndex().data().toString(), QStringLiteral("NO"));
    // QComboBox sends activated even when the chosen item is the current one, whereas
    // currentIndexChanged stays silent. A repeated pick can be noticed only through the former.
    QSignalSpy picked(list, &QComboBox::activated);
    QTest::keyClick(list->view(), Qt::Key_Return);
    support::settle();
    QCOMPARE(picked.count(), 1);
    QCOMPARE(w.text(QStringLiteral("Combo5(0)")), QStringLiteral(" "));
    QCOMPARE(w.text(QStringLiteral("Combo4(0)")), QStringLiteral(" "));
}

// A change of choice through the list is one pick, and choosing the same item again is one more.
void TestPage2Rules::eachPickReachesTheRulesOnce()
{
    Window w;
    const int box = support::element(w.back(), QStringLiteral("Combo2(0)"));
    // The spy starts after the window is up, so changes made during start-up are not counted.
    QSignalSpy changes(&w.back(), &PageModel::changed);
    // Counts only the signals that carry this list and its index. Changes that the rules make to
    // other lists, or to other properties of this one, are left out.
    auto picks = [&changes, box] {
        return std::count_if(changes.cbegin(), changes.cend(), [box](const QList<QVariant> &c) {
            return c.at(0).toInt() == box && c.at(1).value<Property>() == Property::ListIndex;
        });
    };
    auto *list = qobject_cast<QComboBox *>(w.widget(QStringLiteral("Combo2(0)")));
    w.focus(QStringLiteral("Combo2(0)"));
    // The spy is not emptied between rounds, so the counts add up. A total of 1 after the second
    // round would mean that the repeated pick was lost, and 2 after the first that one pick was
    // reported twice.
    for (int expected : {1, 2}) {
        list->showPopup();
        // This only moves the highlight in the open list; the Return that follows makes the pick.
        list->view()->setCurrentIndex(list->model()->index(1, 0)); // "SI"
        QTest::keyClick(list->view(), Qt::Key_Return);
        support::settle();
        QCOMPARE(w.text(QStringLiteral("Combo2(0)")), QStringLiteral("SI"));
        QCOMPARE(picks(), expected);
    }
}

// clang-format off
void TestPage2Rules::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed"); // before Enter
    QTest::addColumn<QString>("to");
    // A locked list can still hold the keyboard focus, so Enter goes to box 20 even though the NO
    // has just locked it.
    QTest::newRow("NO in 19 goes on to the locked 20") << "Combo1(2)" << "n" << "Combo2(2)";
    QTest::newRow("SI in 19 goes on to 20") << "Combo1(2)" << "s" << "Combo2(2)";
    // The index of Text64 runs against the blocks: 2, 1 and 0 for the first, second and third.
    QTest::newRow("block 1 leads to block 2") << "Text14(1)" << "" << "Text64(1)";
    QTest::newRow("block 2 leads to block 3") << "Text14(2)" << "" << "Text64(0)";
    QTest::newRow("block 3 leads to the annotations") << "Text14(3)" << "" << "Text14(8)";
    // The annotation lines are not in index order: from top to bottom they are Text14(8), (9), (5)
    // and (7).
    QTest::newRow("annotations in their order") << "Text14(5)" << "" << "Text14(7)";
    QTest::newRow("annotations lead to the foot") << "Text14(7)" << "" << "Text46";
    QTest::newRow("total of models leads to the date") << "Text22" << "" << "Text65";
    // Enter has nowhere to go from here, but Tab does leave the date, as the date test shows.
    QTest::newRow("Enter stays in the date") << "Text65" << "" << "Text65";
}
// clang-format on

void TestPage2Rules::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, to);
    Window w;
    w.focus(from);
    w.type(from, typed);
    QTest::keyClick(w.widget(from), Qt::Key_Return);
    support::settle();
    // Compares the widgets themselves, so it is the field's own widget that must hold the focus,
    // not a child or a container of it.
    QCOMPARE(QApplication::focusWidget(), w.widget(to));
}

// clang-format off
void TestPage2Rules::focusScrollsThePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("fraction"); // of the vertical range
    QTest::newRow("order number, block 1") << "Text64(2)" << 0.0;
    QTest::newRow("characteristics, block 1") << "Text16" << 0.0;
    QTest::newRow("title, block 1") << "Combo3(0)" << 0.0;
    QTest::newRow("order number, block 2") << "Text64(1)" << 0.3;
    QTest::newRow("characteristics, block 2") << "Text17" << 0.3;
    QTest::newRow("title, block 2") << "Combo3(2)" << 0.3;
    QTest::newRow("order number, block 3") << "Text64(0)" << 0.5;
    QTest::newRow("characteristics, block 3") << "Text43" << 0.5;
    QTest::newRow("title, block 3") << "Combo3(1)" << 0.5;
    QTest::newRow("first annotation line") << "Text14(8)" << 0.8;
}
// clang-format on

void TestPage2Rules::focusScrollsThePage()
{
    QFETCH(QString, field);
    QFETCH(double, fraction);
    Window w;
    QScrollBar *v = w.w->pageWindow(1)->view()->vScroll();
    // Without a scroll range the maximum would be 0 and every fraction would give the same
    // position, so the test would prove nothing.
    QVERIFY(v->isVisible());
    // The page opens in its first field: the field is entered afresh from the date, which has
    // no focus step, and from a view at the bottom.
    w.focus(QStringLiteral("Text65"));
    v->setValue(v->maximum());
    w.focus(field);
    // The field's own step, and then only as much more as the whole field needs to be in view
    // with a line around it.
    const int step = int(roundHalfEven16(fraction * v->maximum()));
    PageWindow *back = w.w->pageWindow(1);
    // The height of the view is turned from pixels into twips, the unit in which the field's edges
    // and the scroll position are compared.
    const double seen = Twips::of(back->view()).fromPxY(back->view()->viewport()->height());
    const PageElement &e = w.back().at(support::element(w.back(), field));
    const double zoom = back->view()->zoom();
    // Say the step is 3000, the view shows 5000, and low and high are the field's edges with one
    // line added. From 3200 to 3900 it fits and the view stays at 3000. With low at 2800 the view
    // goes back to 2800; with high at 8300 it goes on to 3300.
    const double low = e.top * zoom - v->singleStep(), high = (e.top + e.height) * zoom + v->singleStep();
    if (low >= step && high <= step + seen)
        QCOMPARE(v->value(), step);
    else if (low < step)
        QCOMPARE(v->value(), int(std::floor(low)));
    else
        QCOMPARE(v->value(), int(std::ceil(high - seen)));
    // Scroll positions are whole numbers: rounding down keeps the top edge in view and rounding up
    // the bottom edge. The extra 1 allows for the part of a unit that rounding can take from the
    // other side.
    QVERIFY(low >= v->value() && high <= v->value() + seen + 1);
    // The balloon is placed against the scrolled view.
    const PageModel &m = w.back();
    const PageElement &f = m.at(support::element(m, field));
    const int frame = m.require(u"frmCommento");
    // The first annotation line has no help text, so for that row there is no balloon to place.
    if (!f.toolTip.isEmpty()) {
        const BalloonPlacement p =
            placeBalloon(m.definition().balloon, m.at(frame).width, f.toolTip, QRectF(f.left, f.top, f.width, f.height),
                         w.w->pageWindow(1)->viewState());
        QVERIFY(m.at(frame).visible);
        QCOMPARE(m.at(frame).top, p.frameTop);
    }
}

// clang-format off
void TestPage2Rules::balloonOnFocusAndLeave_data()
{
    // Two fields focused in turn. The help is about the field being typed into: it goes when
    // the keyboard leaves it, whatever the next field does (the annotation lines and the date
    // show no help of their own).
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("annotation line 1 has no help") << "Text19" << "Text14(8)";
    QTest::newRow("annotation line 2 has no help") << "Text59" << "Text14(9)";
    QTest::newRow("annotation line 3 has no help") << "Text38" << "Text14(5)";
    QTest::newRow("annotation line 4 has no help") << "Text46" << "Text14(7)";
    QTest::newRow("leaving the total of models") << "Text22" << "Text65";
    QTest::newRow("leaving an annotation line") << "Text14(7)" << "Text65";
    QTest::newRow("leaving a title list") << "Combo3(1)" << "Text65";
    QTest::newRow("leaving box 22") << "Combo4(2)" << "Text65";
    QTest::newRow("leaving box 11") << "ComboStor(0)" << "Text65";
    QTest::newRow("leaving box 13") << "ComboStor(4)" << "Text65";
    QTest::newRow("leaving box 19") << "Combo1(1)" << "Text65";
    QTest::newRow("leaving box 20") << "Combo2(0)" << "Text65";
    QTest::newRow("leaving box 21") << "Combo5(2)" << "Text65";
    QTest::newRow("leaving a text field") << "Text14(1)" << "Text65";
}
// clang-format on

void TestPage2Rules::balloonOnFocusAndLeave()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    Window w;
    w.focus(first);
    // Not every first field has help: the row that starts in Text14(7) expects no balloon at this
    // point, and the others expect one if their help text is not empty.
    QCOMPARE(w.balloonShown(), !w.back().at(support::element(w.back(), first)).toolTip.isEmpty());
    w.focus(second);
    QVERIFY(!w.balloonShown());
}

// clang-format off
void TestPage2Rules::fieldsFilterAsTheirRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("order number keeps a point") << "Text64(1)" << "1.2" << "1.2";
    // The limit works while typing: the fourth digit is refused and the first three stay.
    QTest::newRow("order number holds three") << "Text64(0)" << "1234" << "123";
    QTest::newRow("value keeps a point until it is left") << "Text21" << "1.5" << "1.5";
    // Here a typed point becomes a comma, while the letters on both sides are dropped: "a3.b"
    // gives "3,".
    QTest::newRow("characteristics drops letters") << "Text16" << "a3.b" << "3,";
    QTest::newRow("address upper-cased, a point kept") << "Text19" << "via roma 1.a" << "VIA ROMA 1.A";
    QTest::newRow("digit into a list box dropped") << "Combo1(0)" << "1" << "";
    QTest::newRow("s picks SI") << "Combo2(1)" << "s" << "SI";
    QTest::newRow("c picks cessione") << "Combo3(2)" << "c" << "cessione";
    // Letters, the space and also the slash are dropped, so what is left of "1.gen/03 x" is 1, the
    // point, 0 and 3.
    QTest::newRow("date takes digits and points") << "Text65" << "1.gen/03 x" << "1.03";
    QTest::newRow("date holds ten") << "Text65" << "31.12.20031" << "31.12.2003";
}
// clang-format on

void TestPage2Rules::fieldsFilterAsTheirRow()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    Window w;
    w.focus(field);
    w.type(field, typed);
    QTEST(w.text(field), "shown");
}

// clang-format off
void TestPage2Rules::leavingReformats_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The amount gets a point for the thousands and two decimals after a comma, but only when the
    // field is left; during typing the text stays as entered.
    QTest::newRow("value, block 1") << "Text99(0)" << "1234" << "1.234,00";
    QTest::newRow("value, block 2") << "Text21" << "1234" << "1.234,00";
    QTest::newRow("value, block 3") << "Text45" << "1234" << "1.234,00";
    QTest::newRow("deduction, block 1") << "Text20" << "1234" << "1.234,00";
    QTest::newRow("deduction, block 2") << "Text39" << "1234" << "1.234,00";
    QTest::newRow("deduction, block 3") << "Text60" << "1234" << "1.234,00";
    // A share above 100 is cut to 100, even by a fraction as with "100,5". From 100 down the text
    // is kept as typed, and an empty field does not turn into 0.
    QTest::newRow("share 150") << "Text23" << "150" << "100";
    QTest::newRow("share 100,5") << "Text40" << "100,5" << "100";
    QTest::newRow("share 100 stays") << "Text61" << "100" << "100";
    QTest::newRow("share 99,99 stays") << "Text23" << "99,99" << "99,99";
    QTest::newRow("share empty stays") << "Text40" << "" << "";
    QTest::newRow("characteristics is no amount") << "Text16" << "1234" << "1234";
}
// clang-format on

void TestPage2Rules::leavingReformats()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    Window w;
    w.focus(field);
    w.type(field, typed);
    w.focus(QStringLiteral("Text65")); // leave
    QTEST(w.text(field), "kept");
}

// clang-format off
void TestPage2Rules::dateTypedAsDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("problem"); // empty for none
    // Day and month take two digits each and the rest is the year, so a year typed with two digits
    // keeps two: "200304" becomes "20/03/04".
    QTest::newRow("8 digits") << "20032004" << "20/03/2004" << "";
    QTest::newRow("6 digits") << "200304" << "20/03/04" << "";
    // The slashes are refused while typing, which leaves "20032004"; leaving the field then puts
    // them back. Points are accepted, so in the next row the date stays as typed.
    QTest::newRow("typed with slashes, which the digits bring back") << "20/03/2004" << "20/03/2004" << "";
    QTest::newRow("typed with points") << "20.03.2004" << "20.03.2004" << "";
    // The digits are set out as a date before the calendar is checked, so the field shows
    // "31/02/2004" along with its problem.
    QTest::newRow("a day that does not exist") << "31022004" << "31/02/2004" << "data inesistente";
    // Seven digits fit neither the 6 nor the 8 digit form, so the text is left alone and only
    // reported.
    QTest::newRow("7 digits stay") << "2003200" << "2003200" << "data da scrivere come gg/mm/aaaa";
    QTest::newRow("4 digits stay") << "2003" << "2003" << "data da scrivere come gg/mm/aaaa";
    QTest::newRow("letters refused") << "20 mar" << "20" << "data da scrivere come gg/mm/aaaa";
}
// clang-format on

// The date at the foot, typed with the keys and left with Tab as the clerk does.
void TestPage2Rules::dateTypedAsDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    Window w;
    w.focus(QStringLiteral("Text65"));
    w.type(QStringLiteral("Text65"), typed);
    QTest::keyClick(w.widget(QStringLiteral("Text65")), Qt::Key_Tab);
    support::settle();
    // A date with a problem does not hold the clerk in the field: the focus moves on in every row,
    // faulty ones included.
    QVERIFY(!w.widget(QStringLiteral("Text65"))->hasFocus());
    QTEST(w.text(QStringLiteral("Text65")), "kept");
    // The text was rewritten on leaving, so the widget is checked as well as the model; the two
    // must show the same.
    QTEST(qobject_cast<QLineEdit *>(w.widget(QStringLiteral("Text65")))->text(), "kept");
    QCOMPARE(w.back().problem(support::element(w.back(), QStringLiteral("Text65"))).value_or(QString()), problem);
}

void TestPage2Rules::clearingCreatesTheBackAnew()
{
    Window w;
    w.focus(QStringLiteral("Text19"));
    w.type(QStringLiteral("Text19"), QStringLiteral("via roma"));
    w.focus(QStringLiteral("Combo1(2)"));
    w.type(QStringLiteral("Combo1(2)"), QStringLiteral("n"));
    for (const char *p : {"Combo3(1)=acquisto", "ComboStor(4)=SI", "Combo2(0)=SI"})
        pick(w.back(), QString::fromLatin1(p));
    // Makes sure that there is something to clear. Otherwise the check after the command would
    // pass even if the command did nothing.
    QVERIFY(!unlikeAFreshPage(w.back()).isEmpty());
    // The answer has to be set up before the command is triggered, because the question about
    // saving comes up while the command runs.
    const support::ModalAnswers answers({QStringLiteral("Non salvare")});
    w.w->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    const QStringList faults = unlikeAFreshPage(w.back());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The model is already known to be fresh; this looks at the widgets, where the NO in box 19
    // had locked the lists of block 2.
    for (QWidget *field : w.w->pageWindow(1)->canvas()->fieldWidgets())
        QVERIFY2(field->isEnabled() && !fieldOf(field)->locked(), qPrintable(field->objectName()));
}

// A back page filled in and printed: its crosses where chosen, the yes/no texts of boxes 19 to
// 22 as text, never the texts of the lists that stand for crosses, and the copy's caption.
void TestPage2Rules::filledBackOnPaper()
{
    // The blank page is printed with the same caption to serve as the baseline: whatever both logs
    // contain belongs to the form itself.
    declaration::Document empty;
    RecordingSurface blank;
    StampaPagina(empty, 1, blank, QStringLiteral("Copia per il Comune"));

    declaration::Document pages;
    PageModel &back = pages.page(1);
    back.setText(back.require(u"Text19"), QStringLiteral("VIA ROMA 12"));
    // The picks cover both outcomes: ComboStor(5)=NO must leave no mark on paper, and the two NO
    // answers in boxes 19 and 20 must appear as text.
    for (const char *p : {"Combo3(0)=acquisto", "Combo3(1)=cessione", "ComboStor(1)=SI", "ComboStor(5)=NO",
                          "Combo1(0)=SI", "Combo2(0)=NO", "Combo1(2)=NO"})
        pick(back, QString::fromLatin1(p));
    RecordingSurface printer;
    StampaPagina(pages, 1, printer, QStringLiteral("Copia per il Comune"));
    const QStringList log = printer.log();

    QStringList crosses;
    // A line counts as a cross if the blank page does not have it at that exact position.
    for (const QString &entry : log)
        if (entry.startsWith(u"line ") && !blank.log().contains(entry))
            crosses << entry;
    QCOMPARE(crosses, QStringList({
                          QStringLiteral("line 2350,4520 2110,4730"), // acquisto, block 1
                          QStringLiteral("line 2350,4730 2110,4520"),
                          QStringLiteral("line 1120,6980 1390,7340"), // box 11, block 2
                          QStringLiteral("line 1390,6980 1120,7340"),
                          QStringLiteral("line 2800,12920 3040,13130"), // cessione, block 3
                          QStringLiteral("line 2830,13130 3070,12920"),
                      }));
    // The search above cannot see a form line that is missing or printed twice. The totals can:
    // the filled page must have exactly the six cross lines more than the blank one.
    QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^line "))).size(),
             blank.log().filter(QRegularExpression(QStringLiteral("^line "))).size() + crosses.size());

    // The list must match in full, so it also proves that the SI and NO picked in the two
    // ComboStor lists are not printed as words. The lists that the rules blanked add nothing
    // either.
    QCOMPARE(log.filter(QRegularExpression(QStringLiteral("^text \\S+ (SI|NO)$"))),
             QStringList({QStringLiteral("text 8140,3740 SI"), QStringLiteral("text 8740,3725 NO"),
                          QStringLiteral("text 8035,7940 NO")}));
    QVERIFY(log.filter(QRegularExpression(QStringLiteral("^text \\S+ (acquisto|cessione)$"))).isEmpty());
    QVERIFY(log.contains(QStringLiteral("text 1990,1190 VIA ROMA 12")));
    QVERIFY(log.contains(QStringLiteral("text 5050,16580 Copia per il Comune")));
    // The colour is kBandBlue in hexadecimal: 147, 198 and 224 are 93, c6 and e0. The blue set at
    // load therefore reaches the paper too.
    QVERIFY(log.contains(QStringLiteral("fill 400,4910 10545x195 #93c6e0"))); // band, block 2
}

// The class with Q_OBJECT is declared in this source file, so the generated code has to be
// included below it for the test to link.
QTEST_MAIN(TestPage2Rules)
#include "test_page2_rules.moc"
