// The front page's own rules: load styling, the yes/no rules of the co-owner blocks, the
// percentage cap, its fields' filters and focus steps, and the switch to the back page.

#include "pages/page1/page1_rules.h"
#include "parametri.h"
#include "support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace pages;
using shell::MainWindow;

// Checks the front page's rules at two levels. The load and yes/no tests build a bare PageModel
// from the shipped definition and call the rules on it directly, while the other tests start the
// program through the Window helper, move focus and type into real widgets. Those window tests
// mostly read results back from the model, so a pass shows that keyboard input went through the
// widget and its filter. Slots ending in _data fill a table, and the slot of the same name runs
// once per row, so no row inherits a window or model from the one before.
class TestPage1Rules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void loadStylesThePageInBlue();
    void yesNoRulesOnTheModel_data();
    void yesNoRulesOnTheModel();
    void notOwnedLocksTheBlockOnScreen();
    void percentageCappedOnLeave_data();
    void percentageCappedOnLeave();
    void fieldsFilterAsTheirRow_data();
    void fieldsFilterAsTheirRow();
    void enterInLastListShowsTheBackPage();
    void leavingOtherBlocksOnlyHidesHelp();
    void coOwnerTaxCodeScrollsWithoutHelp();
    void clearingBringsBackHeadingAndYear();
    void fieldsHaveAccessibleNames();

private:
    // Owns one running main window for the length of a test: the constructor starts the program
    // and the destructor deletes the window, also when a failed check returns early.
    struct Window {
        // Turns null if the window is destroyed elsewhere first, in which case the delete in the
        // destructor does nothing.
        QPointer<MainWindow> w;
        Window()
        {
            w = shell::startUp(QStringLiteral(PROGRAM_DIR));
            // A timeout only warns and the test goes on. Checks on QApplication::focusWidget()
            // depend on an active window, so this line in the log helps explain a focus mismatch.
            if (!QTest::qWaitForWindowActive(w))
                qWarning("the main window never became active");
            support::settle();
        }
        ~Window()
        {
            delete w.data();
            support::settle();
        }
        PageModel &front() { return w->pageWindow(0)->model(); }
        // The name and index are turned into an element number by the model, and the canvas maps
        // that number to its widget. An index of -1 goes with names used without an index, such as
        // Text1.
        QWidget *widget(const char *name, int index = -1)
        {
            return w->pageWindow(0)->canvas()->widgetFor(front().require(QLatin1String(name), index));
        }
        // Reads the model and not the widget, so comparing it after typing proves that the input
        // arrived there.
        QString text(const char *name, int index = -1)
        {
            return front().at(front().require(QLatin1String(name), index)).currentText();
        }
        // Uses the Tab reason so that the field is entered as from the keyboard. It is also how a
        // test leaves the previous field, which sets off that field's leave rules.
        void focus(const char *name, int index = -1)
        {
            widget(name, index)->setFocus(Qt::TabFocusReason);
            support::settle();
        }
        void type(const char *name, int index, const QString &text) { support::type(widget(name, index), text); }
    };
};

void TestPage1Rules::loadStylesThePageInBlue()
{
    PageModel m(shippedDefinition(frontKind()));
    rulesFor(m.definition()).load(m);
    // The return type is spelled out because a deduced one would drop the reference and copy the
    // element on each call.
    auto at = [&m](const char *name, int index = -1) -> const PageElement & {
        return m.at(m.require(QLatin1String(name), index));
    };
    QCOMPARE(at("Label1").font.face, QStringLiteral("Futura Md BT"));
    QCOMPARE(at("Label1").foreColor->resolved(), QColor(0, 163, 209));
    QCOMPARE(at("Label9").font.face, QStringLiteral("Futura Md BT"));
    QVERIFY(at("Label9").font.bold);
    QCOMPARE(at("Label9").foreColor->resolved(), QColor(147, 198, 224));
    QCOMPARE(at("Label11").foreColor->resolved(), QColor(0, 163, 209));
    QCOMPARE(at("Label40", 25).font.face, QStringLiteral("Futurab"));
    QCOMPARE(at("testoprova").font.face, QStringLiteral("Futurab"));
    QCOMPARE(at("testoprova").font.size, 14.25); // only the face changes
    QCOMPARE(at("Label4").caption, Parametri::AnnoDichiarazione);
    QCOMPARE(at("testoprova").text, QStringLiteral("Comune di VELDRIA"));
    QCOMPARE(at("Shape1", 0).backColor->resolved(), QColor(147, 198, 224));
    QCOMPARE(at("Shape1", 0).borderColor->resolved(), QColor(70, 90, 91));
    // These bands have the same colour for fill and border, unlike Shape1(0) above, whose border
    // is darker.
    for (const char *band : {"Shape9", "Shape26", "Shape16", "Shape17"}) {
        QCOMPARE(at(band).backColor->resolved(), QColor(147, 198, 224));
        QCOMPARE(at(band).borderColor->resolved(), QColor(147, 198, 224));
    }
    QCOMPARE(at("Shape1", 1).borderColor->resolved(), QColor(147, 198, 224));
}

// clang-format off
void TestPage1Rules::yesNoRulesOnTheModel_data()
{
    // Picks in order, as "list(index)=item"; then the state of the three lists of each block.
    QTest::addColumn<QStringList>("picks");
    // Nothing between the commas is a list still without a choice, while a single space is the
    // blank item. "SI, ," thus reads: Combo2 on SI, Combo5 blanked, Combo4 untouched.
    QTest::addColumn<QString>("block1"); // Combo2, Combo5, Combo4 texts, '*' marking disabled
    QTest::addColumn<QString>("block2");
    // Indexes count from 0, so block 2 is index 1. Its two SI answers are picked first to show
    // that NO wipes them as well as disabling the lists, and the SI in block 1 must survive.
    QTest::newRow("NO under posseduto locks block 2 only")
        << QStringList{QStringLiteral("Combo2(1)=SI"), QStringLiteral("Combo4(1)=SI"), QStringLiteral("Combo2(0)=SI"), QStringLiteral("Combo1(1)=NO")}
        << "SI, ,"
        << "* ,* ,* ";
    // Unlocking does not restore the earlier SI in Combo4: all three lists keep the blank item.
    QTest::newRow("SI again unlocks, still blank")
        << QStringList{QStringLiteral("Combo4(1)=SI"), QStringLiteral("Combo1(1)=NO"), QStringLiteral("Combo1(1)=SI")} << ",," << " , , ";
    QTest::newRow("blank under posseduto unlocks")
        << QStringList{QStringLiteral("Combo1(1)=NO"), QStringLiteral("Combo1(1)= ")} << ",," << " , , ";
    QTest::newRow("SI under escluso blanks riduzione")
        << QStringList{QStringLiteral("Combo5(0)=SI"), QStringLiteral("Combo2(0)=SI")} << "SI, ," << ",,";
    QTest::newRow("SI under riduzione blanks escluso")
        << QStringList{QStringLiteral("Combo2(0)=SI"), QStringLiteral("Combo5(0)=SI")} << " ,SI," << ",,";
    // Only SI excludes the other answer, so the SI already in Combo5 stays beside the new NO.
    QTest::newRow("NO under escluso changes nothing")
        << QStringList{QStringLiteral("Combo5(0)=SI"), QStringLiteral("Combo2(0)=NO")} << "NO,SI," << ",,";
    QTest::newRow("NO under riduzione changes nothing")
        << QStringList{QStringLiteral("Combo2(0)=SI"), QStringLiteral("Combo5(0)=NO")} << "SI,NO," << ",,";
}
// clang-format on

void TestPage1Rules::yesNoRulesOnTheModel()
{
    QFETCH(QStringList, picks);
    PageModel m(shippedDefinition(frontKind())); // no window at all
    // The rules must be attached before the first pick, since they act in response to the
    // setListIndex calls below.
    rulesFor(m.definition()).attach(m);
    for (const QString &pick : picks) {
        // "Combo2(1)=SI" splits into the name Combo2, index 1 and item SI. For "Combo1(1)= " the
        // item is the single space after the equals sign.
        const QString name = pick.section(u'(', 0, 0);
        const int index = pick.section(u'(', 1).section(u')', 0, 0).toInt();
        const QString item = pick.section(u'=', 1);
        const int e = m.require(name, index);
        // The item is looked up by its exact text, and a misspelt one gives -1, so rows must spell
        // items as the list does.
        m.setListIndex(e, int(m.at(e).items.indexOf(item)));
    }
    auto state = [&m](int block) {
        QStringList parts;
        for (const char *name : {"Combo2", "Combo5", "Combo4"}) {
            const PageElement &e = m.at(m.require(QLatin1String(name), block));
            parts << (e.enabled ? QString() : QStringLiteral("*")) + e.currentText();
        }
        return parts.join(u',');
    };
    QTEST(state(0), "block1");
    QTEST(state(1), "block2");
    // No row picks anything in the third block, so it has to stay untouched throughout.
    QCOMPARE(state(2), QStringLiteral(",,"));
}

void TestPage1Rules::notOwnedLocksTheBlockOnScreen()
{
    Window w;
    w.focus("Combo4", 1);
    w.type("Combo4", 1, QStringLiteral("s"));
    QCOMPARE(w.text("Combo4", 1), QStringLiteral("SI"));
    w.focus("Combo1", 1);
    w.type("Combo1", 1, QStringLiteral("n"));
    auto *list = qobject_cast<QComboBox *>(w.widget("Combo4", 1));
    // Locked, and still in the keyboard order.
    QVERIFY(fieldOf(list)->locked());
    // Qt's Tab order skips disabled widgets, so the widget stays enabled even though the model
    // marks the list as disabled.
    QVERIFY(list->isEnabled());
    // The SI typed earlier has given way to the blank item on screen too.
    QCOMPARE(list->currentText(), QStringLiteral(" "));
    QVERIFY(!fieldOf(w.widget("Combo4", 0))->locked());
}

// clang-format off
void TestPage1Rules::percentageCappedOnLeave_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("150") << "Text23" << "150" << "100";
    QTest::newRow("100 stays") << "Text7" << "100" << "100";
    QTest::newRow("99,99 stays") << "Text15" << "99,99" << "99,99";
    QTest::newRow("100,5 is capped") << "Text23" << "100,5" << "100";
    // The point becomes a comma, and as 100,0 does not exceed 100 the text keeps its decimal
    // instead of being replaced by 100.
    QTest::newRow("100.0 typed with a point") << "Text7" << "100.0" << "100,0";
    // An empty field is not turned into a zero.
    QTest::newRow("empty stays") << "Text15" << "" << "";
}
// clang-format on

void TestPage1Rules::percentageCappedOnLeave()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    Window w;
    // Holds the characters for the helpers, which take a const char pointer, until the test ends.
    const QByteArray name = field.toLatin1();
    w.focus(name.constData());
    w.type(name.constData(), -1, typed);
    // The cap is applied when focus moves away, so without this step 150 would still be there.
    w.focus("Text1"); // leave
    QTEST(w.text(name.constData()), "kept");
}

// clang-format off
void TestPage1Rules::fieldsFilterAsTheirRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digit into a list box dropped") << "Combo1" << 0 << "1" << "";
    QTest::newRow("s picks SI") << "Combo2" << 2 << "s" << "SI";
    QTest::newRow("f picks F") << "Combo3" << -1 << "f" << "F";
    // Text35 is one name with different filters by index: 1 takes letters, while 0 and 2 take
    // digits.
    QTest::newRow("declarant's province takes letters") << "Text35" << 1 << "mi9" << "MI";
    QTest::newRow("birth day takes digits") << "Text35" << 0 << "1a2" << "12";
    QTest::newRow("order number takes digits") << "Text35" << 2 << "x7" << "7";
    QTest::newRow("tax code upper-cased, a point kept") << "Text1" << -1 << "rss.m" << "RSS.M";
    // The digit goes but the space before it stays, hence the trailing space in the expected text.
    QTest::newRow("place of birth drops digits") << "Text29" << -1 << "roma 1" << "ROMA ";
    QTest::newRow("telephone drops letters") << "Text39" << -1 << "06a.5" << "06,5";
}
// clang-format on

void TestPage1Rules::fieldsFilterAsTheirRow()
{
    QFETCH(QString, field);
    QFETCH(int, index);
    QFETCH(QString, typed);
    Window w;
    const QByteArray name = field.toLatin1();
    w.focus(name.constData(), index);
    w.type(name.constData(), index, typed);
    QTEST(w.text(name.constData(), index), "shown");
}

void TestPage1Rules::enterInLastListShowsTheBackPage()
{
    Window w;
    w.focus("Combo4", 2);
    // Makes sure the help is showing beforehand, so that finding it hidden after Enter means
    // something.
    QVERIFY(w.w->pageWindow(0)->model().at(w.front().require(u"frmCommento")).visible);
    QTest::keyClick(w.widget("Combo4", 2), Qt::Key_Return);
    support::settle();
    QCOMPARE(w.w->visiblePage(), w.w->pageWindow(1));
    QVERIFY(w.w->pageWindow(1)->isMaximized());
    QVERIFY(!w.front().at(w.front().require(u"frmCommento")).visible);
    // The typing goes on on the back page's first field.
    QCOMPARE(QApplication::focusWidget(), w.w->pageWindow(1)->canvas()->fieldWidgets().first());
}

void TestPage1Rules::leavingOtherBlocksOnlyHidesHelp()
{
    Window w;
    w.focus("Combo4", 0);
    QVERIFY(w.front().at(w.front().require(u"frmCommento")).visible);
    // Leaves the first block's last list by moving focus; the second block gets the same below,
    // and the front page must still be the visible one.
    w.focus("Text35", 3);
    w.focus("Combo4", 1);
    w.focus("Text35", 4);
    QCOMPARE(w.w->visiblePage(), w.w->pageWindow(0));
}

void TestPage1Rules::coOwnerTaxCodeScrollsWithoutHelp()
{
    Window w;
    w.focus("Text1"); // shows its help
    QScrollBar *v = w.w->pageWindow(0)->view()->vScroll();
    // The position checked below is a share of the scroll range, so there must be something to
    // scroll. With a maximum of 100 the expected value is 80.
    QVERIFY(v->isVisible());
    // A copy, not a reference, so it keeps the balloon's state from before the focus moves.
    const PageElement before = w.front().at(w.front().require(u"frmCommento"));
    w.focus("Text19");
    QCOMPARE(v->value(), int(roundHalfEven16(0.8 * v->maximum())));
    // The balloon is not placed for this field: it keeps what it showed.
    const PageElement after = w.front().at(w.front().require(u"frmCommento"));
    QCOMPARE(after.top, before.top);
    QCOMPARE(after.visible, before.visible);
}

void TestPage1Rules::clearingBringsBackHeadingAndYear()
{
    Window w;
    // Changes the heading first, so that finding the original text later proves that clearing put
    // it back.
    w.front().setText(w.front().require(u"testoprova"), QStringLiteral("altro"));
    // Has to exist before the action is triggered, because the question about saving comes up
    // while the action runs.
    const support::ModalAnswers answers({QStringLiteral("Non salvare")});
    w.w->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    QCOMPARE(w.text("testoprova"), QStringLiteral("Comune di VELDRIA"));
    // The year is written out here, while the load test compares with
    // Parametri::AnnoDichiarazione.
    QCOMPARE(w.front().at(w.front().require(u"Label4")).caption, QStringLiteral("2003"));
    QCOMPARE(w.front().at(w.front().require(u"Label1")).foreColor->resolved(), QColor(0, 163, 209));
}

void TestPage1Rules::fieldsHaveAccessibleNames()
{
    Window w;
    for (int field : w.front().keyboardOrder()) {
        QWidget *f = w.w->pageWindow(0)->canvas()->widgetFor(field);
        // Prints the widget's object name on failure, since the loop alone would not tell which
        // field lacks a name.
        QVERIFY2(!f->accessibleName().isEmpty(), qPrintable(f->objectName()));
    }
    QCOMPARE(w.widget("Text1")->accessibleName(), QStringLiteral("Codice fiscale contribuente"));
    QCOMPARE(w.widget("Text28")->accessibleName(), QStringLiteral("Nome"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPage1Rules)
#include "test_page1_rules.moc"
