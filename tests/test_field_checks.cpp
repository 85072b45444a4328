// The checks named in the pages' field tables: run on leaving a field through the real widgets,
// run again for the fields that read the one left, run over a whole page, and shown on screen.
// What each check finds in a value is the checks' own test; here, that the right check reads
// the right boxes and that its result reaches the model and the field.

#include "pages/field_checks.h"
#include "pages/field_widgets.h"
#include "pages/page_window.h"
#include "pages/view_preferences.h"
#include "pages/window_factory.h"
#include "support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QSignalSpy>
#include <QtTest>

using namespace pages;

namespace {

// A value put straight into the model: a list box's item by its text, a text box's text.
void put(PageModel &m, const QString &field, const QString &value)
{
    // The element's index in the model is the key for reading its kind and for writing its value.
    // A list box takes the position of the text among its items, so a text that is not an item
    // gives -1 from indexOf, and that is what setListIndex receives.
    const int i = support::element(m, field);
    if (m.at(i).kind == ElementKind::ComboBox)
        m.setListIndex(i, int(m.at(i).items.indexOf(value)));
    else
        m.setText(i, value);
}

// "Text24=1" pairs, as the tables write them.
void putAll(PageModel &m, const QStringList &values)
{
    // Pairs are written in list order and straight into the model, so no field is entered or left
    // on the way.
    for (const QString &v : values) {
        // The split is at the first '=', so a later one stays in the value. "Text19=" gives an
        // empty value, which is how a table row empties a box.
        const qsizetype eq = v.indexOf(u'=');
        put(m, v.left(eq), v.mid(eq + 1));
    }
}

// No problem comes back as an empty string, so the tables can write "" for a field that should be
// clear.
QString problemOf(const PageModel &m, const QString &field)
{
    return m.problem(support::element(m, field)).value_or(QString());
}

// A fixed day handed to the checks run on a bare model, which keeps their date results the same
// whenever the tests run. The tests that go through a window pass no date, so their rows use dates
// that do not hang on this one.
const QDate kToday(2004, 6, 30);

// The row of the red underline, in the middle of the field's foot.
bool underlined(QWidget *field)
{
    // The picture is rendered from the widget itself, so it shows what the field paints and not
    // what the model says. One pixel of the bottom row is compared exactly: another shade of red,
    // or a line drawn one row higher, counts as no underline.
    const QImage shot = field->grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() - 1) == QColor(220, 0, 0);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, and a QCOMPARE or QTEST that fails ends only the
// current row.
class TestFieldChecks : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test, so the fonts are registered before any page window is
    // built.
    void initTestCase() { support::registerProgramFonts(); }
    void everyCheckedFieldReadsItsOwnBoxes_data();
    void everyCheckedFieldReadsItsOwnBoxes();
    void leavingMarksAndFixingClears_data();
    void leavingMarksAndFixingClears();
    void fieldsThatReadTheOneLeftAreCheckedAgain_data();
    void fieldsThatReadTheOneLeftAreCheckedAgain();
    void dependentFieldIsCheckedAgainThroughTheWindow();
    void wholePageInKeyboardOrder_data();
    void wholePageInKeyboardOrder();
    void checkWithoutItsBoxesIsRefused();
    void problemOfAFieldWithoutChecksIsKept();
};

namespace {

// A page shown in a real MDI area, for the tests that need focus and painting. The area takes
// ownership of the page through addSubWindow, so the page pointer is good only as long as this
// object lives and must not be deleted.
struct Window {
    QMdiArea area;
    PageWindow *page;
    // The id is an index into pageKinds(): the tables use 0 for the front and 1 for the back.
    explicit Window(int id)
    {
        // The preferences are one shared instance, so the zoom is set before the page is created
        // and does not depend on what an earlier window left there.
        ViewPreferences::instance().setZoom(1.0);
        area.resize(1000, 700);
        page = createPage(pageKinds().at(id));
        area.addSubWindow(page);
        page->showMaximized();
        area.show();
        area.activateWindow();
        // Focus changes and typed keys reach a field as they would for a user only in an active
        // window. A QVERIFY here would merely return from the constructor and let the test go on,
        // so the program is stopped instead.
        if (!QTest::qWaitForWindowActive(&area))
            qFatal("the page window never became active");
    }
    PageModel &model() const { return page->model(); }
    // The model and the canvas share the element index, so a name looked up in the model leads to
    // the widget that shows it.
    QWidget *field(const QString &name) const { return page->canvas()->widgetFor(support::element(model(), name)); }
    // Enters the field, types over what it holds as the user would, and leaves it for a field
    // that no check reads and whose own checks find nothing in it while it is empty.
    void fill(const QString &name, const QString &text) const
    {
        // Leaving the field is what sets off its checks, so a value typed without the change of
        // focus at the end would not test them. The row "address with no value" passes an empty
        // text to a box that starts empty, and so tests just entering and leaving.
        QWidget *w = field(name);
        w->setFocus(Qt::TabFocusReason);
        support::settle();
        // A list box is not a QLineEdit, so the cast gives null and the text is simply typed at it
        // to pick an item. In a text box the selection makes the typing replace the old value,
        // which matters when a field is filled twice.
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->selectAll();
        support::type(w, text);
        support::settle();
        // The resting field has to follow the page, because names repeat: on the back, Text38 is
        // the address of the second block, which the checks of that block do read.
        field(model().definition().rules == u"front" ? QStringLiteral("Text38") : QStringLiteral("Text14(8)"))
            ->setFocus(Qt::TabFocusReason);
        // The caller looks at the model and the widget straight after this returns, so the effects
        // of leaving must have arrived by then.
        support::settle();
    }
};

} // namespace

// Each field the pages check, with the boxes beside it that its checks read filled so that the
// check can only find its problem by reading those boxes of its own block or person.
// clang-format off
void TestFieldChecks::everyCheckedFieldReadsItsOwnBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    // The row name is made of page, field and message, without the given boxes. Two rows with the
    // same field and message on one page would therefore share a name.
    const auto row = [](int page, const QString &field, const QStringList &given, const QString &value,
                        const QString &message) {
        const QString name = (page == 0 ? QStringLiteral("front ") : QStringLiteral("back ")) + field
                             + QStringLiteral(" ") + message;
        QTest::newRow(qPrintable(name)) << int(page) << given << field << value << message;
    };
    const QString man = QStringLiteral("Text1=RSSMRA80A01H501U");
    // Eight characters are neither the 16 of a person's code nor the 11 of a company's, so the
    // length alone is at fault.
    for (const char *code : {"Text1", "Text2", "Text19", "Text3", "Text11"})
        row(0, QLatin1String(code), {}, QStringLiteral("RSSMRA80"),
            QStringLiteral("codice fiscale di lunghezza errata"));
    // The first three letters of the code are the consonants of the surname: VERDI gives VRD,
    // while the code starts with RSS.
    row(0, QStringLiteral("Text27"), {man}, QStringLiteral("VERDI"),
        QStringLiteral("il cognome non corrisponde al codice fiscale (VRD, nel codice RSS)"));
    // The name takes letters four to six. LUCA has only the consonants L and C, so the vowel U
    // completes LCU, against MRA in the code.
    row(0, QStringLiteral("Text28"), {man}, QStringLiteral("LUCA"),
        QStringLiteral("il nome non corrisponde al codice fiscale (LCU, nel codice MRA)"));
    // The three boxes make 31/02/80. The result lands on the year, the last of the three, and the
    // day and month boxes are only read.
    row(0, QStringLiteral("Text37"), {QStringLiteral("Text35(0)=31"), QStringLiteral("Text36=02")},
        QStringLiteral("80"), QStringLiteral("data inesistente"));
    // In the code, 80A01 stands for year 80, January, day 1. The boxes hold 02/01/80, a date that
    // exists and differs in the day alone, hence the single word in brackets.
    row(0, QStringLiteral("Text37"), {man, QStringLiteral("Text35(0)=02"), QStringLiteral("Text36=01")},
        QStringLiteral("80"), QStringLiteral("la data di nascita non corrisponde al codice fiscale (giorno)"));
    // A woman's day of birth is written with 40 added, so T41 means the first of December and the
    // sex F.
    row(0, QStringLiteral("Combo3"), {QStringLiteral("Text1=BNCGNN75T41L219F")}, QStringLiteral("M"),
        QStringLiteral("il sesso non corrisponde al codice fiscale (nel codice F)"));
    for (const char *province : {"Text30", "Text34(0)", "Text35(1)"})
        row(0, QLatin1String(province), {}, QStringLiteral("R"),
            QStringLiteral("sigla della provincia non di due lettere"));
    for (const char *postcode : {"Text32(0)", "Text32(1)", "Text21", "Text5", "Text13"})
        row(0, QLatin1String(postcode), {}, QStringLiteral("123"), QStringLiteral("CAP non di cinque cifre"));
    // A tens box holding 1 and a units box holding 5 make 15 months. The problem is reported on
    // the units box, and 5 alone would be in range, so the row fails if the tens box is not read.
    for (const auto &[tens, units] : {std::pair{"Text24", "Text25"}, {"Text8", "Text9"}, {"Text16", "Text17"}})
        row(0, QLatin1String(units), {QLatin1String(tens) + QStringLiteral("=1")}, QStringLiteral("5"),
            QStringLiteral("mesi da 0 a 12"));

    for (const char *box1 : {"Text16", "Text17", "Text43"})
        row(1, QLatin1String(box1), {}, QStringLiteral("5"), QStringLiteral("caratteristica da 1 a 4"));
    // Per block: address, value, share, then the tens and units of boxes 15, 16 and 17.
    const char *const blocks[3][9] = {
        {"Text19", "Text99(0)", "Text23", "Text24", "Text25", "Text1", "Text2", "Text3", "Text4"},
        {"Text38", "Text21", "Text40", "Text41", "Text42", "Text37", "Text36", "Text35", "Text34"},
        {"Text59", "Text45", "Text61", "Text62", "Text63", "Text58", "Text57", "Text56", "Text55"},
    };
    // Builds one "box=value" pair in the form that putAll splits.
    const auto is = [](const char *box, const char *value) { return QLatin1String(box) + u'=' + QLatin1String(value); };
    // The same rows are made for the three blocks, with only the boxes of that block filled. A
    // check that looked into a neighbouring block would find it empty and miss the problem.
    for (const auto &b : blocks) {
        row(1, QLatin1String(b[2]), {is(b[0], "VIA ROMA 1")}, QStringLiteral("0"),
            QStringLiteral("quota di possesso pari a zero"));
        // The value box is filled and the address is not: a value alone is enough to make the
        // share required.
        row(1, QLatin1String(b[2]), {is(b[1], "1.000,00")}, QString(), QStringLiteral("quota di possesso mancante"));
        row(1, QLatin1String(b[1]), {is(b[0], "VIA ROMA 1")}, QString(), QStringLiteral("indirizzo senza valore"));
        row(1, QLatin1String(b[4]), {is(b[3], "1")}, QStringLiteral("5"), QStringLiteral("mesi da 0 a 12"));
        // 5 and 7 are the positions in the block's row of the tens of boxes 16 and 17, and the
        // units follow at the next position.
        for (int tens : {5, 7}) {
            row(1, QLatin1String(b[tens + 1]), {is(b[tens], "1")}, QStringLiteral("5"),
                QStringLiteral("mesi da 0 a 12"));
            // Box 15 holds 03 and the box under test 04. Four months pass the limit of 12, so the
            // problem can come only from the comparison with box 15, whose 3 must also appear in
            // the message.
            row(1, QLatin1String(b[tens + 1]), {is(b[3], "0"), is(b[4], "3"), is(b[tens], "0")},
                QStringLiteral("4"), QStringLiteral("mesi oltre quelli di possesso (3)"));
        }
    }
    row(1, QStringLiteral("Text65"), {}, QStringLiteral("31/02/2003"), QStringLiteral("data inesistente"));
}
// clang-format on

void TestFieldChecks::everyCheckedFieldReadsItsOwnBoxes()
{
    QFETCH(int, page);
    QFETCH(QStringList, given);
    QFETCH(QString, field);
    QFETCH(QString, value);
    const std::unique_ptr<PageModel> m = createModel(pageKinds().at(page));
    putAll(*m, given);
    // The field under test is written last, after the boxes beside it, and goes through the same
    // path into the model as they do.
    put(*m, field, value);
    // The returned list is not used here: the result is read back from the model, where the
    // field's problem is kept.
    checkPage(*m, kToday);
    QTEST(problemOf(*m, field), "message");
}

// clang-format off
void TestFieldChecks::leavingMarksAndFixingClears_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("given"); // put in the model before the field is typed
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("wrong");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("right");
    const int front = 0, back = 1;
    // The weighted sum of the first 15 characters is 98, and 98 modulo 26 is 20, the letter U, so
    // X is refused and U is named as the expected one.
    QTest::newRow("taxpayer's code, wrong check letter")
        << front << QStringList() << "Text1" << "RSSMRA80A01H501X" << "carattere di controllo errato (atteso U)"
        << "RSSMRA80A01H501U";
    // The check letter is right for this code, so that the place is its only fault: N in place of
    // H raises the sum from 98 to 104, which is 0 modulo 26, the letter A.
    QTest::newRow("taxpayer's code, born in a place no code names")
        << front << QStringList() << "Text1" << "RSSMRA80A01N501A"
        << "codice del comune di nascita inesistente (N501: la lettera N non è in uso)" << "RSSMRA80A01H501U";
    // Both codes carry the check letter that fits them, R for day 29 and P for day 28, so the row
    // turns on the date alone.
    QTest::newRow("co-owner's code, 29 February of a common year")
        << front << QStringList() << "Text3" << "RSSMRA81B29H501R"
        << "giorno di nascita inesistente (29 febbraio 1981, anno non bisestile)" << "RSSMRA81B28H501P";
    // The text has 16 characters, so it passes the length and is stopped at the first group, where
    // digits stand in place of the surname's letters.
    QTest::newRow("declarant's code, not a code")
        << front << QStringList() << "Text2" << "12345ABC!?XYZ098" << "lettere del cognome non valide"
        << "RSSMRA80A01H501U";
    // The digits in odd places add up to 25 and the doubled ones in even places, less 9 when above
    // 9, to 22. The total of 47 needs 3 to reach the next ten, so the final 1 is wrong.
    QTest::newRow("co-owner's code, company check digit")
        << front << QStringList() << "Text19" << "12345678901" << "cifra di controllo errata (attesa 3)"
        << "12345678903";
    QTest::newRow("co-owner's code, wrong length")
        << front << QStringList() << "Text11" << "RSSMRA80" << "codice fiscale di lunghezza errata"
        << "RSSMRA80A01H501U";
    QTest::newRow("surname against the code")
        << front << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U")} << "Text27" << "VERDI"
        << "il cognome non corrisponde al codice fiscale (VRD, nel codice RSS)" << "ROSSI";
    QTest::newRow("sex against a woman's code")
        << front << QStringList{QStringLiteral("Text1=BNCGNN75T41L219F")} << "Combo3" << "M"
        << "il sesso non corrisponde al codice fiscale (nel codice F)" << "F";
    // The century does not matter for these years: 1903 and 2003 are both common years, 1904 and
    // 2004 both leap years.
    QTest::newRow("29 February of a common year")
        << front << QStringList{QStringLiteral("Text35(0)=29"), QStringLiteral("Text36=02")} << "Text37" << "03" << "data inesistente" << "04";
    QTest::newRow("birth province") << front << QStringList() << "Text30" << "R"
                                    << "sigla della provincia non di due lettere" << "RM";
    QTest::newRow("declarant's postcode") << front << QStringList() << "Text32(1)" << "0018"
                                          << "CAP non di cinque cifre" << "00185";
    QTest::newRow("co-owner's months") << front << QStringList{QStringLiteral("Text8=1")} << "Text9" << "5" << "mesi da 0 a 12"
                                       << "2";
    QTest::newRow("box 1") << back << QStringList() << "Text16" << "9" << "caratteristica da 1 a 4" << "3";
    QTest::newRow("box 15, 19 months") << back << QStringList{QStringLiteral("Text24=1")} << "Text25" << "9" << "mesi da 0 a 12"
                                       << "2";
    QTest::newRow("box 16 beyond box 15")
        << back << QStringList{QStringLiteral("Text24=0"), QStringLiteral("Text25=6"), QStringLiteral("Text1=0")} << "Text2" << "9"
        << "mesi oltre quelli di possesso (6)" << "5";
    // The corrected value equals the 3 months of box 15, which shows that the limit is included.
    QTest::newRow("box 17 of the second block")
        << back << QStringList{QStringLiteral("Text41=0"), QStringLiteral("Text42=3"), QStringLiteral("Text35=0")} << "Text34" << "4"
        << "mesi oltre quelli di possesso (3)" << "3";
    QTest::newRow("box 14 of a block with a property")
        << back << QStringList{QStringLiteral("Text19=VIA ROMA 1")} << "Text23" << "0" << "quota di possesso pari a zero" << "50";
    QTest::newRow("address with no value")
        << back << QStringList{QStringLiteral("Text38=VIA ROMA 1")} << "Text21" << "" << "indirizzo senza valore" << "1000";
    const QString formula = QStringLiteral("inizia con un carattere che i fogli di calcolo leggono come formula");
    QTest::newRow("surname a spreadsheet runs") << front << QStringList() << "Text27" << "+ROSSI" << formula << "ROSSI";
    // "=A1" also has the wrong length for a code. A field holds one problem, and the row expects
    // the one about the formula.
    QTest::newRow("code a spreadsheet runs")
        << front << QStringList() << "Text1" << "=A1" << formula << "RSSMRA80A01H501U";
    QTest::newRow("address a spreadsheet runs")
        << back << QStringList() << "Text19" << R"(=HYPERLINK("http://example.org/?"&A1;"VIA ROMA 1"))" << formula
        << "VIA ROMA 1";
    // A minus is refused even when a plain number follows it, since the first character decides.
    QTest::newRow("parcel beginning with a minus") << back << QStringList() << "Text7" << "-12" << formula << "12";
    QTest::newRow("declaration date") << back << QStringList() << "Text65" << "31/02/2003" << "data inesistente"
                                      << "28/02/2003";
    // The year is far enough ahead to be in the future on whatever day the window takes as today.
    // The corrected value also covers dots and a two-digit year.
    QTest::newRow("declaration date in the future")
        << back << QStringList() << "Text65" << "01/01/2999" << "data futura" << "1.1.03";
}
// clang-format on

void TestFieldChecks::leavingMarksAndFixingClears()
{
    QFETCH(int, page);
    QFETCH(QStringList, given);
    QFETCH(QString, field);
    QFETCH(QString, wrong);
    QFETCH(QString, message);
    QFETCH(QString, right);
    Window w{page};
    // The given boxes go into the model without being left, so they set off no check and the field
    // must still be unmarked below.
    putAll(w.model(), given);
    const PageElement &e = w.model().at(support::element(w.model(), field));
    QWidget *widget = w.field(field);
    QVERIFY(!underlined(widget));

    w.fill(field, wrong);
    QCOMPARE(problemOf(w.model(), field), message);
    // The problem is added at the end of the tooltip, after a colon. Once the field is fixed, the
    // tooltip must be exactly the element's own again.
    QVERIFY2(widget->toolTip().endsWith(QStringLiteral(": ") + message), qPrintable(widget->toolTip()));
    QVERIFY(underlined(widget));

    w.fill(field, right);
    QCOMPARE(problemOf(w.model(), field), QString());
    QCOMPARE(widget->toolTip(), e.toolTip);
    QVERIFY(!underlined(widget));
}

// clang-format off
void TestFieldChecks::fieldsThatReadTheOneLeftAreCheckedAgain_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("given"); // then the whole page is checked
    QTest::addColumn<QString>("dependent");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("change"); // the field left, with its new value
    QTest::addColumn<QString>("after");
    const int front = 0, back = 1;
    // Box 16 stays at 9 and is not touched. It is within the 9 months of box 15 at first and
    // beyond them when those become 6.
    QTest::newRow("box 15 lowered under box 16")
        << back << QStringList{QStringLiteral("Text24=0"), QStringLiteral("Text25=9"), QStringLiteral("Text1=0"), QStringLiteral("Text2=9")} << "Text2" << "" << "Text25=6"
        << "mesi oltre quelli di possesso (6)";
    // Box 15 goes from 12 to 02 by its tens box alone, and box 17 holds 10, so leaving either
    // digit of box 15 has to reach the boxes that read it.
    QTest::newRow("box 15 lowered under box 17")
        << back << QStringList{QStringLiteral("Text62=1"), QStringLiteral("Text63=2"), QStringLiteral("Text56=1"), QStringLiteral("Text55=0")} << "Text55" << "" << "Text62=0"
        << "mesi oltre quelli di possesso (2)";
    // Box 15 becomes 16, which is out of range itself, yet box 16 with its 9 months is expected to
    // be clear.
    QTest::newRow("box 15 raised above box 16")
        << back << QStringList{QStringLiteral("Text24=0"), QStringLiteral("Text25=6"), QStringLiteral("Text1=0"), QStringLiteral("Text2=9")} << "Text2"
        << "mesi oltre quelli di possesso (6)" << "Text24=1" << "";
    // Text41 is the tens box of box 15 in the second block, so the problem in the first block must
    // stay as it was.
    QTest::newRow("another block's box 15 changes nothing")
        << back << QStringList{QStringLiteral("Text24=0"), QStringLiteral("Text25=6"), QStringLiteral("Text1=0"), QStringLiteral("Text2=9")} << "Text2"
        << "mesi oltre quelli di possesso (6)" << "Text41=1" << "mesi oltre quelli di possesso (6)";
    QTest::newRow("code changed under the surname")
        << front << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U"), QStringLiteral("Text27=VERDI")} << "Text27"
        << "il cognome non corrisponde al codice fiscale (VRD, nel codice RSS)" << "Text1=VRDLCU85M52F205P" << "";
    QTest::newRow("code changed under the name")
        << front << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U"), QStringLiteral("Text28=MARIO")} << "Text28" << ""
        << "Text1=VRDLCU85M52F205P" << "il nome non corrisponde al codice fiscale (MRA, nel codice LCU)";
    QTest::newRow("code changed under the sex")
        << front << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U"), QStringLiteral("Combo3=F")} << "Combo3"
        << "il sesso non corrisponde al codice fiscale (nel codice M)" << "Text1=BNCGNN75T41L219F" << "";
    // The new code says year 85, M for August and day 52, which is 12 for a woman. Against
    // 01/01/80 the day, month and year all differ.
    QTest::newRow("code changed under the birth date")
        << front << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U"), QStringLiteral("Text35(0)=01"), QStringLiteral("Text36=01"), QStringLiteral("Text37=80")} << "Text37"
        << "" << "Text1=VRDLCU85M52F205P"
        << "la data di nascita non corrisponde al codice fiscale (giorno, mese, anno)";
    QTest::newRow("birth day changed") << front << QStringList{QStringLiteral("Text35(0)=28"), QStringLiteral("Text36=02"), QStringLiteral("Text37=03")}
                                       << "Text37" << "" << "Text35(0)=31" << "data inesistente";
    // Leaving the address does not mark the empty value, because the user may be on the way to it.
    // A check of the whole page does mark it, as the row on taking the address away shows in its
    // "before".
    QTest::newRow("address typed, value not reached yet")
        << back << QStringList() << "Text99(0)" << "" << "Text19=VIA ROMA 1" << "";
    QTest::newRow("address typed, share not reached yet")
        << back << QStringList() << "Text23" << "" << "Text19=VIA ROMA 1" << "";
    QTest::newRow("address typed for a value")
        << back << QStringList{QStringLiteral("Text99(0)=1.000,00")} << "Text99(0)" << "valore senza indirizzo"
        << "Text19=VIA ROMA 1" << "";
    QTest::newRow("address taken away from an empty value")
        << back << QStringList{QStringLiteral("Text19=VIA ROMA 1")} << "Text99(0)" << "indirizzo senza valore" << "Text19=" << "";
    // Unlike the empty share above, this one already holds a 0, so it is marked as soon as there
    // is an address. Without an address, a zero share is no problem.
    QTest::newRow("address typed for a share")
        << back << QStringList{QStringLiteral("Text23=0")} << "Text23" << "" << "Text19=VIA ROMA 1" << "quota di possesso pari a zero";
}
// clang-format on

void TestFieldChecks::fieldsThatReadTheOneLeftAreCheckedAgain()
{
    QFETCH(int, page);
    QFETCH(QStringList, given);
    QFETCH(QString, dependent);
    QFETCH(QString, change);
    const std::unique_ptr<PageModel> m = createModel(pageKinds().at(page));
    putAll(*m, given);
    checkPage(*m, kToday);
    // The state before the change is compared too, so that a row cannot pass on a problem that was
    // there, or absent, from the start.
    QTEST(problemOf(*m, dependent), "before");
    putAll(*m, {change});
    // The part before the first '=' names the field that was left. Only this call may bring the
    // dependent field up to date, since the whole page is not checked a second time.
    recheckAfterLeaving(*m, support::element(*m, change.section(u'=', 0, 0)), kToday);
    QTEST(problemOf(*m, dependent), "after");
}

// Through the window, a list box's mark follows the code typed in another field.
void TestFieldChecks::dependentFieldIsCheckedAgainThroughTheWindow()
{
    Window w{0};
    w.fill(QStringLiteral("Text1"), QStringLiteral("BNCGNN75T41L219F"));
    w.fill(QStringLiteral("Combo3"), QStringLiteral("M"));
    QWidget *sex = w.field(QStringLiteral("Combo3"));
    // Confirms that the typed letter really picked the item. Otherwise the missing or present mark
    // would say nothing about the check.
    QCOMPARE(qobject_cast<QComboBox *>(sex)->currentText(), QStringLiteral("M"));
    QCOMPARE(problemOf(w.model(), QStringLiteral("Combo3")),
             QStringLiteral("il sesso non corrisponde al codice fiscale (nel codice F)"));
    QVERIFY(underlined(sex));
    // Only the code is typed again and the list box is not entered, so its mark can go away only
    // through the new check of the fields that read the code.
    w.fill(QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501U"));
    QCOMPARE(problemOf(w.model(), QStringLiteral("Combo3")), QString());
    QVERIFY(!underlined(sex));
}

// clang-format off
void TestFieldChecks::wholePageInKeyboardOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("problems"); // "field: problem"
    // What a declaration cannot do without: the code and surname always, a person's sex and
    // date of birth, the date of a sheet that describes a property.
    const QString required = QStringLiteral("manca: è obbligatorio");
    QTest::newRow("front, nothing typed") << 0 << QStringList()
                                          << QStringList{QStringLiteral("Text1: ") + required, QStringLiteral("Text27: ") + required};
    QTest::newRow("back, nothing typed") << 1 << QStringList() << QStringList();
    // The missing date is reported on the year box, like a wrong one. The empty name in Text28 is
    // not among the problems.
    QTest::newRow("a person with no sex nor birth date")
        << 0 << QStringList{QStringLiteral("Text1=RSSMRA80A01H501U"), QStringLiteral("Text27=ROSSI")}
        << QStringList{QStringLiteral("Text37: manca la data di nascita, obbligatoria per una persona fisica"),
                       QStringLiteral("Combo3: manca: è obbligatorio per una persona fisica")};
    // A code of 11 digits belongs to a company, and so lifts the need for a date of birth and a
    // sex.
    QTest::newRow("a company has neither") << 0 << QStringList{QStringLiteral("Text1=12345678903"), QStringLiteral("Text27=ACME SRL")}
                                           << QStringList();
    QTest::newRow("a property with no date")
        << 1 << QStringList{QStringLiteral("Text19=VIA ROMA 1"), QStringLiteral("Text99(0)=1.000,00"), QStringLiteral("Text23=100")}
        << QStringList{QStringLiteral("Text65: manca la data della dichiarazione")};
    // The boxes are given out of order on purpose of the comparison: the result must follow the
    // page and not the order of writing. Combo3 holds F against a man's code, but that code is
    // itself wrong, and no mismatch is expected.
    QTest::newRow("front") << 0
                           << QStringList{QStringLiteral("Text19=12345678901"), QStringLiteral("Text25=5"),  QStringLiteral("Text24=1"),    QStringLiteral("Text30=R"),
                                          QStringLiteral("Text27=ROSSI"),       QStringLiteral("Combo3=F"),  QStringLiteral("Text37=80"),   QStringLiteral("Text36=02"),
                                          QStringLiteral("Text35(0)=31"),       QStringLiteral("Text1=RSSMRA80A01H501X"),   QStringLiteral("Text32(0)=00185")}
                           << QStringList{QStringLiteral("Text1: carattere di controllo errato (atteso U)"),
                                          QStringLiteral("Text37: data inesistente"),
                                          QStringLiteral("Text30: sigla della provincia non di due lettere"),
                                          QStringLiteral("Text19: cifra di controllo errata (attesa 3)"),
                                          QStringLiteral("Text25: mesi da 0 a 12")};
    // The date is in the future only against the day the checks are given as today.
    QTest::newRow("back") << 1
                          << QStringList{QStringLiteral("Text65=01/07/04"), QStringLiteral("Text21=1.000,00"), QStringLiteral("Text19=VIA ROMA 1"), QStringLiteral("Text16=9"),
                                         QStringLiteral("Text62=1"), QStringLiteral("Text63=3"), QStringLiteral("Text59=VIA VERDI 2"), QStringLiteral("Text45=5,00"), QStringLiteral("Text61=100")}
                          << QStringList{QStringLiteral("Text16: caratteristica da 1 a 4"),
                                         QStringLiteral("Text99(0): indirizzo senza valore"),
                                         QStringLiteral("Text23: quota di possesso mancante"),
                                         QStringLiteral("Text21: valore senza indirizzo"),
                                         QStringLiteral("Text40: quota di possesso mancante"),
                                         QStringLiteral("Text63: mesi da 0 a 12"),
                                         QStringLiteral("Text65: data futura")};
}
// clang-format on

void TestFieldChecks::wholePageInKeyboardOrder()
{
    QFETCH(int, page);
    QFETCH(QStringList, given);
    const std::unique_ptr<PageModel> m = createModel(pageKinds().at(page));
    putAll(*m, given);
    QStringList found;
    for (const FieldProblem &p : checkPage(*m, kToday)) {
        found << m->at(p.element).displayName() + QStringLiteral(": ") + p.message;
        // The list that is returned and the problem kept in the model must agree for the elements
        // listed.
        QCOMPARE(m->problem(p.element), p.message);
    }
    // The lists are compared in order. In the "back" row the first block has an address only, so
    // its value and share are missing, the second has a value only, so it lacks address and share,
    // and the third fails just for its 13 months.
    QTEST(found, "problems");
}

// A check that reads a box beside its field is refused on a page that does not say where it is.
void TestFieldChecks::checkWithoutItsBoxesIsRefused()
{
    const PageModel m(parsePageDefinition(QStringLiteral("page caption=\"x\" window=100x100\n"
                                                         "balloon short=1,1,1 tall=2,2,2\n"
                                                         "PictureBox pic size=100x100 {\n"
                                                         "  TextBox T1 at=0,0 size=1x1 order=0 check=taxcode\n"
                                                         "  TextBox T2 at=0,0 size=1x1 order=1 check=province,months\n"
                                                         "}\n"),
                                          QStringLiteral("fixture.def")));
    // A code is checked by itself, so it reads no other box, and T1 is accepted although the page
    // has no boxes beside it.
    QCOMPARE(boxesReadBy(m, m.require(u"T1")), QVector<int>());
    try {
        requireCheckedBoxes(m);
        // QFAIL is reached only when nothing was thrown.
        QFAIL("a check without its boxes was accepted");
    } catch (const PageDefinitionError &e) {
        // The message must name the source, the element and the one check at fault. T2 also has
        // the province check, which needs no other box and so is not named.
        QCOMPARE(QString::fromStdString(e.what()),
                 QStringLiteral(
                     "fixture.def: element T2: check 'months' reads a box the page does not have beside it"));
    }
}

// A problem the field's own checks did not find (the order numbers are checked across the whole
// declaration) is announced once, kept when the field is left and listed with the page's.
void TestFieldChecks::problemOfAFieldWithoutChecksIsKept()
{
    const std::unique_ptr<PageModel> m = createModel(backKind());
    const int order = support::element(*m, QStringLiteral("Text64(2)"));
    const QString repeated = QStringLiteral("numero d'ordine ripetuto");
    // The spy is attached before the first call, so that it counts the announcements from the
    // start.
    QSignalSpy changes(m.get(), &PageModel::changed);
    m->setProblem(order, repeated);
    m->setProblem(order, repeated);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), order);
    QCOMPARE(changes.at(0).at(1).value<Property>(), Property::Problem);

    // The text is changed and the field left as a user would do, and neither may wipe a problem
    // that came from elsewhere.
    put(*m, QStringLiteral("Text64(2)"), QStringLiteral("1"));
    recheckAfterLeaving(*m, order, kToday);
    put(*m, QStringLiteral("Text16"), QStringLiteral("7"));
    const QVector<FieldProblem> found = checkPage(*m, kToday);
    QCOMPARE(found, (QVector<FieldProblem>{{order, repeated},
                                           {support::element(*m, QStringLiteral("Text16")),
                                            QStringLiteral("caratteristica da 1 a 4")}}));
    // Writing the two texts and the problem on Text16 may have been announced as well, so the spy
    // is emptied to count only the removal.
    changes.clear();
    m->setProblem(order, std::nullopt);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!m->problem(order));
}

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so the moc output has to be included below it.
QTEST_MAIN(TestFieldChecks)
#include "test_field_checks.moc"
