// Field behaviour through the real widgets of a small fixture page: filters on every way in,
// Enter moving on, list picks by letter, and the help balloon.

#include "pages/field_widgets.h"
#include "pages/model_factory.h"
#include "pages/page_window.h"
#include "pages/view_preferences.h"
#include "support.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest>

using namespace pages;

namespace {

const QString kHelp34 = QStringLiteral("Trentaquattro caratteri giusti qui");  // 34
const QString kHelp35 = QStringLiteral("Trentacinque caratteri giusti qui!!"); // 35

const char *const kFixture = R"(
page caption="Fixture" window=11475x12555 minmax=no
balloon short=450,575,595 tall=1250,1365,1395
help S34 "Trentaquattro caratteri giusti qui"
help T35 "Trentacinque caratteri giusti qui!!"
help H "Aiuto"
help M "Mese"
PictureBox pic size=20000x30000 {
  TextBox Digits at=100,100 size=1500x285 max=5 order=0 input=D-UE focus=help leave="hide help" help=S34
  TextBox Letters at=2000,100 size=1500x285 max=10 order=1 input=-AUE focus=help help=T35
  TextBox Any at=4000,100 size=1500x285 max=10 order=2 input=DAUE focus=none
  ComboBox List at=6000,100 size=570x315 item=" " item="SI" item="NO" order=3 input=-AUE focus=help help=H
  TextBox Simple at=7000,100 size=1500x285 order=4 input=DAUE filter=simple
  TextBox Half at=100,4500 size=1500x285 order=5 input=DAUE focus=help help=H
  TextBox Quarter at=3000,1000 size=1500x285 order=6 input=DAUE focus=help help=H
  TextBox HalfWidth at=6000,1000 size=1500x285 order=7 input=DAUE focus=help help=H
  TextBox NoHelp at=100,2000 size=1500x285 order=8 input=DAUE focus=help
  TextBox NoFocus at=2000,2000 size=1500x285 order=9 input=DAUE focus=none help=H
  TextBox Deep at=100,10000 size=1500x285 order=10 input=DAUE focus="scroll 0.5; help" help=H
  TextBox Free at=4000,2000 size=1500x285
  TextBox Amount at=8000,2000 size=1500x285 order=11 input=D-UE leave=amount
  TextBox Day at=100,3000 size=330x285 max=2 order=12 input=D-UE
  TextBox Month at=500,3000 size=330x285 max=2 order=13 input=D-UE focus=help help=M
  TextBox Year at=900,3000 size=330x285 max=2 order=14 input=D-UE
  TextBox Tax at=1500,3000 size=3000x285 max=16 order=15 input=DAUE
  TextBox Tens at=5000,3000 size=285x285 max=1 order=16 input=D-UE
  TextBox Units at=5400,3000 size=285x285 max=1 order=17 input=D-UE
  TextBox After at=6000,3000 size=1500x285 order=18 input=DAUE
  TextBox Below at=100,500 size=1500x285 input=DAUE focus=none
  Frame frmCommento at=4140,3690 size=3045x1455 back=#C0FFFF hidden {
    Label lblCommento at=45,45 size=2895x1170 pt=9.75 bold tag=-2012
    Shape Shape36 at=0,0 size=3015x1290 border=#FF0000 border-width=3 tag=-2012
  }
}
VScrollBar VScroll1
HScrollBar HScroll1
CommandButton cmdFiller size=300x300
)";

} // namespace

class TestFieldBehaviour : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void init();
    void cleanup();
    void typingPassesTheFilter_data();
    void typingPassesTheFilter();
    void amountShownOnLeaving_data();
    void amountShownOnLeaving();
    void amountSeparatorBesideTheCaret_data();
    void amountSeparatorBesideTheCaret();
    void altKeysNeverType_data();
    void altKeysNeverType();
    void splitBoxes_data();
    void splitBoxes();
    void movingOnFromASplitBoxRunsTheFocusRules();
    void enterMovesAlongTheOrder();
    void pasteShortcut_data();
    void pasteShortcut();
    void everyOtherWayInIsFiltered_data();
    void everyOtherWayInIsFiltered();
    void listPicksByLetter_data();
    void listPicksByLetter();
    void balloonPlacement_data();
    void balloonPlacement();
    void balloonOnThePage();
    void zoomKeepsTheBalloonInView();
    void balloonTextClearsItsBorder_data();
    void balloonTextClearsItsBorder();
    void balloonWithoutHelpOrHandling();
    void scrollComesBeforeTheBalloon();
    void leaveRuleHidesTheBalloon();
    void wheelScrollsThePageOnly_data();
    void wheelScrollsThePageOnly();
    void listStillPicksByKeyboardAndClick();
    void pageKeysScrollFromAField_data();
    void pageKeysScrollFromAField();

private:
    QWidget *field(const char *name) { return page->canvas()->widgetFor(page->model().require(QLatin1String(name))); }
    QString text(const char *name)
    {
        return page->model().at(page->model().require(QLatin1String(name))).currentText();
    }
    void focus(const char *name)
    {
        // From a field without rules, so that focusing always is a change of focus.
        if (field(name)->hasFocus())
            field("Free")->setFocus(Qt::TabFocusReason);
        field(name)->setFocus(Qt::TabFocusReason);
        support::settle();
    }
    const PageElement &balloon() { return page->model().at(page->model().require(u"frmCommento")); }

    QMdiArea *area = nullptr;
    PageWindow *page = nullptr;
};

void TestFieldBehaviour::init()
{
    QApplication::setWheelScrollLines(3);
    ViewPreferences::instance().setShowsHelp(true);
    area = new QMdiArea;
    area->resize(1000, 800);
    page = new PageWindow(parsePageDefinition(QString::fromUtf8(kFixture), QStringLiteral("fixture.def")));
    area->addSubWindow(page);
    page->showMaximized();
    area->show();
    area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(area));
    // 800 × 600 pixels are 12000 × 9000 twips at 96 dpi.
    page->view()->resize(800, 600);
    page->view()->layOut();
    // In view: the sheet less the strip of the vertical bar.
    QCOMPARE(page->viewState().windowWidth, 11700.0);
}

void TestFieldBehaviour::cleanup()
{
    delete area;
    support::settle();
}

// clang-format off
void TestFieldBehaviour::typingPassesTheFilter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("digits only drops letters") << "Digits" << "1a2b" << "12";
    QTest::newRow("point becomes comma") << "Digits" << "12.5" << "12,5";
    QTest::newRow("minus and blank dropped") << "Digits" << "-1 2" << "12";
    QTest::newRow("maximum length") << "Digits" << "1234567" << "12345";
    QTest::newRow("backspace works") << "Digits" << "12\b3" << "13";
    QTest::newRow("backspace in a letters field") << "Letters" << "ab\bc" << "AC";
    QTest::newRow("letters upper-cased") << "Letters" << "rossi è" << "ROSSI È";
    QTest::newRow("letters field drops digits, keeps the point") << "Letters" << "a1.b" << "A.B";
    QTest::newRow("letters field drops the comma") << "Letters" << "a,b" << "AB";
    QTest::newRow("everything") << "Any" << "via 3/a" << "VIA 3/A";
    // A point is the comma only where digits alone go in and no amount is formatted.
    QTest::newRow("point in an address") << "Tax" << "via g. verdi 3" << "VIA G. VERDI 3";
    QTest::newRow("point in a name") << "Letters" << "s. maria" << "S. MARIA";
    QTest::newRow("point in an amount, while typing") << "Amount" << "125.000" << "125.000";
    QTest::newRow("amount drops letters") << "Amount" << "1a2 -3" << "123";
    QTest::newRow("simple filter keeps the point") << "Simple" << "a.1" << "A.1";
    QTest::newRow("no filter") << "Free" << "a.1" << "a.1";
    // Refused as a line break is: a surname typed with a right-to-left override shows reversed.
    QTest::newRow("right-to-left override") << "Letters" << "ro\u202Essi" << "ROSSI";
    QTest::newRow("direction mark") << "Any" << "a\u200Fb" << "AB";
    QTest::newRow("zero-width joiner") << "Letters" << "a\u200Db" << "AB";
    QTest::newRow("soft hyphen") << "Letters" << "a\u00ADb" << "AB";
    QTest::newRow("line separator") << "Any" << "a\u2028b" << "AB";
    QTest::newRow("paragraph separator") << "Any" << "a\u2029b" << "AB";
    QTest::newRow("next line") << "Any" << "a\u0085b" << "AB";
    QTest::newRow("no filter, right-to-left override") << "Free" << "a\u202Eb" << "ab";
    QTest::newRow("no filter, byte order mark") << "Free" << "a\uFEFFb" << "ab";
    QTest::newRow("non-breaking space") << "Letters" << "de\u00A0rossi" << "DE ROSSI";
    QTest::newRow("narrow non-breaking space") << "Any" << "via\u202Froma" << "VIA ROMA";
    QTest::newRow("figure space, no filter") << "Free" << "1\u20072" << "1 2";
}
// clang-format on

void TestFieldBehaviour::typingPassesTheFilter()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QWidget *w = field(qPrintable(name));
    focus(qPrintable(name));
    support::type(w, typed);
    QTEST(text(qPrintable(name)), "shown");
}

// clang-format off
void TestFieldBehaviour::amountShownOnLeaving_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keypad"); // points typed with the keypad's decimal key
    QTest::addColumn<QString>("whileTyping");
    QTest::addColumn<QString>("shown");
    QTest::newRow("thousands point") << "125.000" << false << "125.000" << "125.000,00";
    QTest::newRow("thousands points, decimal comma") << "1.234.567,89" << false << "1.234.567,89" << "1.234.567,89";
    QTest::newRow("decimal comma") << "1234,5" << false << "1234,5" << "1.234,50";
    QTest::newRow("decimal point") << "12.5" << false << "12.5" << "12,50";
    QTest::newRow("empty") << "" << false << "" << "";
    QTest::newRow("1234") << "1234" << false << "1234" << "1.234,00";
    QTest::newRow("0,5") << "0,5" << false << "0,5" << "0,50";
    QTest::newRow("leading comma: a zero before it") << ",5" << false << ",5" << "0,50";
    QTest::newRow("leading point: a zero before it") << ".5" << false << ".5" << "0,50";
    // The key that would write a second separator in a row does nothing.
    QTest::newRow("1..2") << "1..2" << false << "1.2" << "1,20";
    QTest::newRow("1,,2") << "1,,2" << false << "1,2" << "1,20";
    QTest::newRow("1.,2") << "1.,2" << false << "1.2" << "1,20";
    QTest::newRow("1,.2") << "1,.2" << false << "1,2" << "1,20";
    QTest::newRow("keypad decimal key twice") << "1..2" << true << "1,2" << "1,20";
    QTest::newRow("grouping points one by one") << "1.234.567" << false << "1.234.567" << "1.234.567,00";
    QTest::newRow("second comma dropped") << "12,3,4" << false << "12,3,4" << "12,34";
    QTest::newRow("zero") << "0" << false << "0" << "0";
    QTest::newRow("zero with decimals") << "0,00" << false << "0,00" << "0";
    QTest::newRow("comma alone") << "," << false << "," << "";
    QTest::newRow("keypad decimal key gives the comma") << "1234.5" << true << "1234,5" << "1.234,50";
    QTest::newRow("keypad decimal key is never a thousands point")
        << "125.000" << true << "125,000" << "125,00";
}
// clang-format on

// Typed as a user does, then left with Tab: what the field shows is what goes on paper.
void TestFieldBehaviour::amountShownOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(bool, keypad);
    QWidget *w = field("Amount");
    focus("Amount");
    for (QChar c : typed) {
        if (keypad && c == u'.') {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
            QCoreApplication::sendEvent(w, &press);
        } else {
            support::type(w, QString(c));
        }
    }
    QTEST(text("Amount"), "whileTyping");
    QTest::keyClick(w, Qt::Key_Tab);
    support::settle();
    QVERIFY(!w->hasFocus());
    QTEST(text("Amount"), "shown");
    QTEST(qobject_cast<QLineEdit *>(w)->text(), "shown");
    // Leaving it again changes nothing.
    focus("Amount");
    QTest::keyClick(w, Qt::Key_Tab);
    support::settle();
    QTEST(text("Amount"), "shown");
}

// clang-format off
void TestFieldBehaviour::amountSeparatorBesideTheCaret_data()
{
    QTest::addColumn<QString>("before"); // typed first
    QTest::addColumn<int>("from");       // then the caret put there
    QTest::addColumn<int>("selected");   // with as many characters selected after it
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a comma just before a point") << "1.2" << 1 << 0 << "," << "1.2";
    QTest::newRow("a point just after a point") << "1.2" << 2 << 0 << "." << "1.2";
    QTest::newRow("a comma over the point") << "1.2" << 1 << 1 << "," << "1,2";
    QTest::newRow("a point over a digit before a comma") << "12,5" << 1 << 1 << "." << "12,5";
    QTest::newRow("a point between digits") << "12" << 1 << 0 << "." << "1.2";
}
// clang-format on

// What decides is the text on either side of where the key types, not the end of the field.
void TestFieldBehaviour::amountSeparatorBesideTheCaret()
{
    QFETCH(QString, before);
    QFETCH(int, from);
    QFETCH(int, selected);
    QFETCH(QString, key);
    auto *edit = qobject_cast<QLineEdit *>(field("Amount"));
    focus("Amount");
    support::type(edit, before);
    if (selected > 0)
        edit->setSelection(from, selected);
    else
        edit->setCursorPosition(from);
    support::type(edit, key);
    QTEST(text("Amount"), "shown");
}

// clang-format off
void TestFieldBehaviour::altKeysNeverType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shown");
    const int alt = Qt::AltModifier;
    const int altGr = Qt::GroupSwitchModifier;
    QTest::newRow("Alt+x in a surname") << "Letters" << "ro" << int(Qt::Key_X) << alt << "x" << "si" << "ROSI";
    QTest::newRow("Alt+Shift+x") << "Letters" << "ro" << int(Qt::Key_X) << (alt | int(Qt::ShiftModifier)) << "X"
                                 << "si" << "ROSI";
    QTest::newRow("Ctrl+Alt+x") << "Letters" << "ro" << int(Qt::Key_X) << (alt | int(Qt::ControlModifier)) << "x"
                                << "si" << "ROSI";
    QTest::newRow("Alt+digit in digits") << "Digits" << "1" << int(Qt::Key_5) << alt << "5" << "2" << "12";
    QTest::newRow("Alt+x, no input rule") << "Free" << "ro" << int(Qt::Key_X) << alt << "x" << "si" << "rosi";
    QTest::newRow("Alt+n picks nothing in a list") << "List" << "s" << int(Qt::Key_N) << alt << "n" << "" << "SI";
    QTest::newRow("AltGr with the group switch") << "Any" << "ro" << int(Qt::Key_At) << altGr << "@" << "si"
                                                 << "RO@SI";
    QTest::newRow("AltGr as Ctrl+Alt with the group switch")
        << "Letters" << "ro" << int(Qt::Key_E) << (altGr | alt | int(Qt::ControlModifier)) << "è" << "si" << "ROÈSI";
    QTest::newRow("AltGr on X11: plain text") << "Letters" << "ro" << int(Qt::Key_E) << int(Qt::NoModifier) << "€"
                                              << "si" << "RO€SI";
}
// clang-format on

void TestFieldBehaviour::altKeysNeverType()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, keyText);
    QFETCH(QString, after);
    QWidget *w = field(qPrintable(name));
    focus(qPrintable(name));
    support::type(w, before);
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), keyText);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), keyText);
    QCoreApplication::sendEvent(w, &release);
    support::type(w, after);
    QTEST(text(qPrintable(name)), "shown");
}

// clang-format off
void TestFieldBehaviour::splitBoxes_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed"); // "\b" is Backspace
    QTest::addColumn<QStringList>("boxes"); // Day, Month, Year, Tens, Units
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("queued"); // all keys on their way before the first is read
    QTest::newRow("a date in one go") << "Day" << "010180" << QStringList{"01", "01", "80", "", ""} << "Tax" << false;
    QTest::newRow("a date typed faster than it is read") << "Day" << "010180" << QStringList{"01", "01", "80", "", ""}
                                                         << "Tax" << true;
    QTest::newRow("a box not full keeps the focus")
        << "Day" << "0" << QStringList{"0", "", "", "", ""} << "Day" << false;
    QTest::newRow("months, a digit a box") << "Tens" << "12" << QStringList{"", "", "", "1", "2"} << "After" << false;
    QTest::newRow("backspace in an empty box goes back")
        << "Day" << "0101\b" << QStringList{"01", "01", "", "", ""} << "Month" << false;
    QTest::newRow("backspace then empties the box before")
        << "Day" << "0101\b\b" << QStringList{"01", "", "", "", ""} << "Month" << false;
    QTest::newRow("and goes on back") << "Day" << "0101\b\b\b" << QStringList{"01", "", "", "", ""} << "Day" << false;
    QTest::newRow("backspace in a box with text deletes")
        << "Day" << "0\b" << QStringList{"", "", "", "", ""} << "Day" << false;
    QTest::newRow("first box: back to the field before") << "Day" << "\b" << QStringList{"", "", "", "", ""}
                                                          << "Amount" << false;
    QTest::newRow("typing on after going back") << "Tens" << "1\b\b7" << QStringList{"", "", "", "7", ""}
                                                << "Units" << false;
}
// clang-format on

// Each key goes where the keyboard is, as keys from the desktop do.
void TestFieldBehaviour::splitBoxes()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(bool, queued);
    focus(qPrintable(start));
    for (QChar c : typed) {
        if (queued) {
            // Read from the window's queue, each goes to the field that has the keyboard then.
            const auto key = Qt::Key(c.unicode());
            QWindow *window = area->windowHandle();
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, c));
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, c));
        } else {
            support::type(QApplication::focusWidget(), QString(c));
        }
    }
    support::settle();
    const QStringList boxes{text("Day"), text("Month"), text("Year"), text("Tens"), text("Units")};
    QTEST(boxes, "boxes");
    QTEST(QApplication::focusWidget()->objectName(), "focused");
}

// The next box is entered as by Tab: its help shows.
void TestFieldBehaviour::movingOnFromASplitBoxRunsTheFocusRules()
{
    focus("Day");
    QVERIFY(!balloon().visible);
    support::type(QApplication::focusWidget(), QStringLiteral("01"));
    QCOMPARE(QApplication::focusWidget(), field("Month"));
    QVERIFY(balloon().visible);
    QCOMPARE(page->model().at(page->model().require(u"lblCommento")).caption, QStringLiteral("Mese"));
}

void TestFieldBehaviour::enterMovesAlongTheOrder()
{
    focus("Digits");
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The Tab is queued: the field is still the same until events run.
        support::settle();
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Letters", "Any", "List", "Simple"}));
    QCOMPARE(text("Digits"), QString()); // Enter typed nothing
}

// clang-format off
void TestFieldBehaviour::pasteShortcut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left"); // once the field is left
    QTest::newRow("digits only: through the filter") << "Digits" << "12.5ab" << "12,5" << "12,5";
    QTest::newRow("all: through the filter") << "Any" << "12.5ab" << "12.5AB" << "12.5AB";
    QTest::newRow("an amount as copied") << "Amount" << "125.000,00" << "125.000,00" << "125.000,00";
    QTest::newRow("an amount without decimals") << "Amount" << "125.000" << "125.000" << "125.000,00";
    QTest::newRow("blanks around a code dropped")
        << "Tax" << " rssmra80a01h501u " << "RSSMRA80A01H501U" << "RSSMRA80A01H501U";
    QTest::newRow("blanks inside stay") << "Tax" << " via  g. \n" << "VIA  G." << "VIA  G.";
    QTest::newRow("no input rule, blanks dropped") << "Free" << "  a b  " << "a b" << "a b";
    QTest::newRow("an amount with two points in a row") << "Amount" << "1..2" << "1.2" << "1,20";
    QTest::newRow("an amount with a point and a comma") << "Amount" << "1.,2" << "1.2" << "1,20";
    QTest::newRow("a surname with a right-to-left override")
        << "Letters" << "\u202Erossi" << "ROSSI" << "ROSSI";
}
// clang-format on

void TestFieldBehaviour::pasteShortcut()
{
    QFETCH(QString, name);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText(clipboard);
    focus(qPrintable(name));
    QWidget *w = field(qPrintable(name));
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    QTEST(text(qPrintable(name)), "shown");
    QTest::keyClick(w, Qt::Key_Tab);
    support::settle();
    QTEST(text(qPrintable(name)), "left");
}

// clang-format off
void TestFieldBehaviour::everyOtherWayInIsFiltered_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("shown");
    QTest::newRow("menu paste, digits") << "menu" << "Digits" << "12.5ab" << "12,5";
    QTest::newRow("menu paste, maximum length") << "menu" << "Digits" << "98765432" << "98765";
    QTest::newRow("menu paste, line breaks") << "menu" << "Any" << "a\nb\tc" << "ABC";
    QTest::newRow("menu paste, no input rule") << "menu" << "Free" << "a\uFEFFb\n" << "ab";
    QTest::newRow("menu paste, direction controls")
        << "menu" << "Letters" << "\u202Ero\u202Cs\u2066si\u2069" << "ROSSI";
    QTest::newRow("menu paste, line separators") << "menu" << "Any" << "a\u2028b\u2029c" << "ABC";
    QTest::newRow("menu paste, non-breaking spaces") << "menu" << "Any" << "via\u00A0roma\u202F1" << "VIA ROMA 1";
    QTest::newRow("menu paste, a format character beyond 16 bits") << "menu" << "Free" << "a\U000E0041b" << "ab";
    QTest::newRow("drop, direction override") << "drop" << "Tax" << "rss\u202Emra" << "RSSMRA";
    QTest::newRow("drop, an amount with two commas") << "drop" << "Amount" << "1,,5" << "1,5";
    QTest::newRow("input method, no input rule") << "im" << "Free" << "a\u202Eb" << "ab";
    QTest::newRow("shift+insert, letters") << "shift-insert" << "Letters" << "ab12" << "AB";
    QTest::newRow("drop, digits") << "drop" << "Digits" << "12.5ab" << "12,5";
    QTest::newRow("drop, blanks around dropped") << "drop" << "Tax" << " rssmra80a01h501u " << "RSSMRA80A01H501U";
    QTest::newRow("input method, letters") << "im" << "Letters" << "è1" << "È";
}
// clang-format on

void TestFieldBehaviour::everyOtherWayInIsFiltered()
{
    QFETCH(QString, way);
    QFETCH(QString, name);
    QFETCH(QString, incoming);
    auto *edit = qobject_cast<QLineEdit *>(field(qPrintable(name)));
    focus(qPrintable(name));
    QGuiApplication::clipboard()->setText(incoming);
    if (way == u"menu") {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(edit, &event);
        QMenu *menu = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                menu = m;
        QVERIFY(menu);
        QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        QVERIFY(paste);
        paste->trigger();
        menu->close();
    } else if (way == u"shift-insert") {
        QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (way == u"drop") {
        QMimeData data;
        data.setText(incoming);
        // A drop arrives after the drag has entered and moved over the field.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &enter);
        QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &move);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &drop);
    } else {
        QInputMethodEvent event;
        event.setCommitString(incoming);
        QCoreApplication::sendEvent(edit, &event);
    }
    QTEST(text(qPrintable(name)), "shown");
}

// clang-format off
void TestFieldBehaviour::listPicksByLetter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("s picks SI") << "s" << "SI";
    QTest::newRow("n picks NO") << "n" << "NO";
    QTest::newRow("digit dropped") << "1" << "";
    QTest::newRow("blank picks the blank item") << "s " << " ";
    QTest::newRow("unknown letter changes nothing") << "sx" << "SI";
}
// clang-format on

void TestFieldBehaviour::listPicksByLetter()
{
    QFETCH(QString, typed);
    focus("List");
    support::type(field("List"), typed);
    QTEST(text("List"), "chosen");
}

// clang-format off
void TestFieldBehaviour::balloonPlacement_data()
{
    QTest::addColumn<QRectF>("field");
    QTest::addColumn<QRectF>("left"); // the field just left; empty for none
    QTest::addColumn<QRectF>("seen"); // the part of the sheet in view
    QTest::addColumn<QString>("help");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<double>("frameHeight");
    const QRectF view(0, 0, 11700, 8700);
    const QRectF digits(100, 100, 1500, 285);
    QTest::newRow("34 characters: short, below") << digits << QRectF() << view << kHelp34 << QPointF(100, 485) << 595.0;
    QTest::newRow("35 characters: tall") << digits << QRectF() << view << kHelp35 << QPointF(100, 485) << 1395.0;
    QTest::newRow("no room below: above") << QRectF(100, 8200, 1500, 285) << QRectF() << view << "Aiuto"
                                          << QPointF(100, 7505) << 595.0;
    QTest::newRow("second quarter across: centred on the field")
        << QRectF(2925, 1000, 1500, 285) << QRectF() << view << "Aiuto" << QPointF(1402.5, 1385) << 595.0;
    QTest::newRow("right half: ending at the field") << QRectF(5850, 1000, 1500, 285) << QRectF() << view
                                                     << "Aiuto" << QPointF(2805, 1385) << 595.0;
    // It was cut off at the sheet's right edge.
    QTest::newRow("narrow view: kept inside it") << QRectF(800, 100, 1500, 285) << QRectF()
                                                 << QRectF(0, 0, 3500, 8700) << "Aiuto" << QPointF(455, 485) << 595.0;
    QTest::newRow("scrolled view: against what is in view")
        << QRectF(100, 5100, 1500, 285) << QRectF() << QRectF(0, 5000, 11700, 8700) << "Aiuto"
        << QPointF(100, 5485) << 595.0;
    QTest::newRow("a low view with room below")
        << QRectF(100, 1000, 1500, 285) << QRectF() << QRectF(0, 900, 11700, 2000) << "Aiuto"
        << QPointF(100, 1385) << 595.0;
    // It covered the field just typed: the tax code under the surname's balloon.
    QTest::newRow("the field just left lies below: beside it")
        << digits << QRectF(100, 500, 1500, 285) << view << "Aiuto" << QPointF(1700, 485) << 595.0;
    QTest::newRow("the field just left under its corner: past it")
        << digits << QRectF(2000, 600, 1500, 285) << view << "Aiuto" << QPointF(3600, 485) << 595.0;
    QTest::newRow("the field just left elsewhere: no matter") << digits << QRectF(6000, 6000, 1500, 285) << view
                                                              << "Aiuto" << QPointF(100, 485) << 595.0;
    QTest::newRow("no room below nor above: beside the field")
        << QRectF(100, 500, 1500, 285) << QRectF() << QRectF(0, 0, 11700, 1200) << "Aiuto"
        << QPointF(1700, 500) << 595.0;
}
// clang-format on

// Wherever it goes, the balloon lies in view, clear of the field and of the one just left.
void TestFieldBehaviour::balloonPlacement()
{
    QFETCH(QRectF, field);
    QFETCH(QRectF, left);
    QFETCH(QRectF, seen);
    QFETCH(QString, help);
    const BalloonSizes sizes{{450, 575, 595}, {1250, 1365, 1395}};
    ViewState view;
    view.windowWidth = seen.width();
    view.windowHeight = seen.height();
    view.hValue = seen.left();
    view.vValue = seen.top();
    view.leftField = left;
    const BalloonPlacement p = placeBalloon(sizes, 3045, help, field, view);
    QVERIFY(p.visible);
    QTEST(QPointF(p.frameLeft, p.frameTop), "at");
    QTEST(p.heights.frame, "frameHeight");
    const QRectF balloon(p.frameLeft, p.frameTop, 3045, p.heights.frame);
    QVERIFY(seen.contains(balloon));
    QVERIFY(!balloon.intersects(field));
    QVERIFY(!balloon.intersects(left));

    view.showsHelp = false;
    QVERIFY(!placeBalloon(sizes, 3045, help, field, view).visible);
}

// On the page: the panel follows the model, shows the help text, and stays off the field the
// keyboard came from.
void TestFieldBehaviour::balloonOnThePage()
{
    focus("Digits");
    QVERIFY(balloon().visible);
    QCOMPARE(page->model().at(page->model().require(u"lblCommento")).caption, kHelp34);
    QWidget *panel = page->canvas()->findChild<QWidget *>(QStringLiteral("frmCommento"));
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(qRound(balloon().left / 15), qRound(balloon().top / 15),
                                      qRound(balloon().width / 15), qRound(balloon().height / 15)));
    // Shift+Tab from the field below: the balloon of the one above must not cover it.
    field("Below")->setFocus(Qt::TabFocusReason);
    field("Digits")->setFocus(Qt::BacktabFocusReason);
    support::settle();
    const QRectF shown(balloon().left, balloon().top, balloon().width, balloon().height);
    QVERIFY(balloon().visible);
    QVERIFY(!shown.intersects(QRectF(100, 500, 1500, 285)));
    QVERIFY(!shown.intersects(QRectF(100, 100, 1500, 285)));

    // Balloons turned off: none shows, and the one showing goes.
    ViewPreferences::instance().setShowsHelp(false);
    QVERIFY(!balloon().visible);
    focus("Letters");
    QVERIFY(!balloon().visible);
    ViewPreferences::instance().setShowsHelp(true);
    focus("Digits");
    QVERIFY(balloon().visible);
}

// Shown below a field at the real size, the balloon would lie beyond the view at 200%: it is
// placed again against the zoomed view.
void TestFieldBehaviour::zoomKeepsTheBalloonInView()
{
    focus("Half");
    QCOMPARE(balloon().top, 4500.0 + 285 + 100);
    ViewPreferences::instance().setZoom(2.0);
    const ViewState view = page->viewState();
    const PageElement shown = balloon();
    ViewPreferences::instance().setZoom(1.0);
    QCOMPARE(view.windowHeight, 4350.0);
    QVERIFY(shown.visible);
    QVERIFY(QRectF(view.hValue, view.vValue, view.windowWidth, view.windowHeight)
                .contains(QRectF(shown.left, shown.top, shown.width, shown.height)));
}

// clang-format off
void TestFieldBehaviour::balloonTextClearsItsBorder_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("front") << frontKind().index;
    QTest::newRow("back") << backKind().index;
}
// clang-format on

// The first letter of each line sat under the balloon's red border: the text keeps two pixels
// (30 twips) of air inside the border on every side, short balloon or tall.
void TestFieldBehaviour::balloonTextClearsItsBorder()
{
    QFETCH(int, id);
    const PageDefinition &d = shippedDefinition(pageKinds().at(id));
    const PageModel m(d);
    const PageElement &label = m.at(m.require(u"lblCommento"));
    const PageElement &shape = m.at(m.require(u"Shape36"));
    const double clear = shape.borderWidth * 15 + 30;
    QVERIFY(label.left - shape.left >= clear);
    QVERIFY(label.top - shape.top >= clear);
    QVERIFY(shape.left + shape.width - (label.left + label.width) >= clear);
    for (const BalloonHeights &h : {d.balloon.shortHeights, d.balloon.tallHeights})
        QVERIFY2(shape.top + h.shape - (label.top + h.label) >= clear - 30,
                 qPrintable(QStringLiteral("label %1 in a shape %2 high").arg(h.label).arg(h.shape)));
}

void TestFieldBehaviour::balloonWithoutHelpOrHandling()
{
    focus("Half");
    QVERIFY(balloon().visible);
    focus("NoFocus"); // no focus handling: the earlier field's help went with the keyboard
    QVERIFY(!balloon().visible);
    focus("Half");
    QVERIFY(balloon().visible);
    focus("NoHelp"); // a handler but no help text: hidden
    QVERIFY(!balloon().visible);
}

void TestFieldBehaviour::scrollComesBeforeTheBalloon()
{
    QScrollBar *v = page->view()->vScroll();
    // The field's own step would leave it above what is in view (half the range is 10650):
    // the view comes back to show it whole with a line above it, and the balloon, placed
    // against that view, hangs below it.
    QCOMPARE(roundHalfEven16(0.5 * v->maximum()), 10650);
    focus("Deep");
    QCOMPARE(v->value(), 10000 - v->singleStep());
    QCOMPARE(balloon().top, 10000.0 + 285 + 100);
    // Focusing again at the same position leaves the view and still shows the help.
    focus("Free");
    hideBalloon(page->model());
    focus("Deep");
    QCOMPARE(v->value(), 10000 - v->singleStep());
    QVERIFY(balloon().visible);
}

void TestFieldBehaviour::leaveRuleHidesTheBalloon()
{
    focus("Digits");
    QVERIFY(balloon().visible);
    focus("Any");
    QVERIFY(!balloon().visible);
}

// clang-format off
void TestFieldBehaviour::wheelScrollsThePageOnly_data()
{
    QTest::addColumn<QString>("over"); // the field under the pointer
    QTest::addColumn<int>("notches");  // towards the user, down the sheet
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("typing"); // the field with the keyboard
    QTest::newRow("three notches over a list") << "List" << 3 << false << "List";
    QTest::newRow("one notch over a text field") << "Digits" << 1 << false << "Digits";
    QTest::newRow("back up over a list") << "List" << -2 << false << "List";
    QTest::newRow("with Shift, sideways") << "Digits" << 2 << true << "Digits";
    // A list that the page brings under the pointer as it scrolls takes no keyboard.
    QTest::newRow("over a list, typing elsewhere") << "List" << 3 << false << "Digits";
    QTest::newRow("over a text field, typing in a list") << "Digits" << 1 << false << "List";
}
// clang-format on

// A turn of the wheel anywhere on the page scrolls it, one small step a notch, and changes no
// answer: once three notches over a yes/no list set it to "NO".
void TestFieldBehaviour::wheelScrollsThePageOnly()
{
    QFETCH(QString, over);
    QFETCH(int, notches);
    QFETCH(bool, shift);
    QFETCH(QString, typing);
    QScrollBar *v = page->view()->vScroll();
    QScrollBar *h = page->view()->hScroll();
    const QByteArray name = over.toLatin1();
    focus(typing.toLatin1().constData());
    // Scrolled away from the field with the keyboard, as the wheel may.
    v->setValue(3000);
    h->setValue(600);
    QWidget *under = field(name.constData());
    const QString before = text(name.constData());
    for (int i = 0; i < std::abs(notches); ++i) {
        const QPoint at = under->rect().center();
        QWheelEvent wheel(at, under->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(under, &wheel);
    }
    support::settle();
    QCOMPARE(text(name.constData()), before);
    // The desktop's lines a notch, each a line of 20 pixels.
    const int lines = QApplication::wheelScrollLines();
    QCOMPARE(v->value(), shift ? 3000 : 3000 + notches * lines * v->singleStep());
    QCOMPARE(h->value(), shift ? 600 + notches * lines * h->singleStep() : 600);
    QCOMPARE(v->singleStep(), 300);
    QCOMPARE(QApplication::focusWidget(), field(typing.toLatin1().constData()));
    // A turn of a real wheel gives the keyboard to a widget that takes it by the wheel before
    // the widget sees the turn: no field of the page takes it so.
    for (QWidget *w : page->canvas()->fieldWidgets())
        QVERIFY2((w->focusPolicy() & Qt::WheelFocus) != Qt::WheelFocus, qPrintable(w->objectName()));
}

// The list changes only by an explicit pick: a letter while it has the keyboard, or a click
// on an item of its opened list.
void TestFieldBehaviour::listStillPicksByKeyboardAndClick()
{
    focus("List");
    auto *list = qobject_cast<QComboBox *>(field("List"));
    QTest::keyClick(list, Qt::Key_N);
    QCOMPARE(text("List"), QStringLiteral("NO"));
    list->showPopup();
    list->view()->setCurrentIndex(list->model()->index(1, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    support::settle();
    QCOMPARE(text("List"), QStringLiteral("SI"));
}

// clang-format off
void TestFieldBehaviour::pageKeysScrollFromAField_data()
{
    QTest::addColumn<QString>("in");
    QTest::newRow("a text field") << "Digits";
    QTest::newRow("a list") << "List";
}
// clang-format on

// Page Down and Page Up scroll by the large step; the field keeps the keyboard and its value.
void TestFieldBehaviour::pageKeysScrollFromAField()
{
    QFETCH(QString, in);
    const QByteArray name = in.toLatin1();
    focus(name.constData());
    QScrollBar *v = page->view()->vScroll();
    v->setValue(0);
    const QString before = text(name.constData());
    QTest::keyClick(field(name.constData()), Qt::Key_PageDown);
    QTest::keyClick(field(name.constData()), Qt::Key_PageDown);
    QCOMPARE(v->value(), 2 * v->pageStep());
    QTest::keyClick(field(name.constData()), Qt::Key_PageUp);
    QCOMPARE(v->value(), v->pageStep());
    // What is in view (600 pixels less the horizontal bar's 20) less one line.
    QCOMPARE(v->pageStep(), (600 - 20 - 20) * 15);
    QCOMPARE(QApplication::focusWidget(), field(name.constData()));
    QCOMPARE(text(name.constData()), before);
}

QTEST_MAIN(TestFieldBehaviour)
#include "test_field_behaviour.moc"
