// A declaration typed as a clerk types it, through the real window at 1366×768: both habits of
// moving on (Tab after every box, or letting a full box move on by itself) fill the same boxes;
// a count of months left with one digit holds that many months; the field with the keyboard is
// always in view, at real size and zoomed; the balloon never hides the work; a line of the
// "Avvisi" panel takes the keyboard to its field, ready to be typed over.

#include "pages/field.h"
#include "pages/field_flow.h"
#include "pages/help_balloon.h"
#include "pages/view_preferences.h"
#include "support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QtTest>

using namespace pages;
using shell::MainWindow;

namespace {

// Keys as typed: a character, or "\t" Tab, "\x19" Shift+Tab, "\n" Enter, "\b" Backspace. Each
// goes to the widget with the keyboard at that moment, as the desktop sends it.
void press(const QString &keys)
{
    for (QChar c : keys) {
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        if (c == u'\t')
            QTest::keyClick(w, Qt::Key_Tab);
        else if (c == u'\x19')
            QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (c == u'\n')
            QTest::keyClick(w, Qt::Key_Return);
        else if (c == u'\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            support::type(w, QString(c));
        support::settle();
    }
}

// "Text24=1" entries, each field's value as the model holds it.
using Values = QStringList;

// Every count of months of a page, as its rules pair the boxes: tens and units.
QVector<CountBoxes> countsOf(const PageModel &m)
{
    QVector<CountBoxes> counts;
    for (int i : m.keyboardOrder())
        if (const std::optional<CountBoxes> c = countOf(m, i); c && c->units == i)
            counts.append(*c);
    return counts;
}

} // namespace

class TestTypingFlow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { support::registerProgramFonts(); }
    void init();
    void cleanup();
    void bothHabitsFillTheSameBoxes_data();
    void bothHabitsFillTheSameBoxes();
    void oneDigitInACountIsTheUnits_data();
    void oneDigitInACountIsTheUnits();
    void everyCountTakesTheKeysItMeans_data();
    void everyCountTakesTheKeysItMeans();
    void lockedBoxesKeepTheirPlace_data();
    void lockedBoxesKeepTheirPlace();
    void aLockedBoxSaysWhyOnce_data();
    void aLockedBoxSaysWhyOnce();
    void aLockedBoxLooksDisabled_data() { aLockedBoxSaysWhyOnce_data(); }
    void aLockedBoxLooksDisabled();
    void theFieldWithTheKeyboardIsInView_data();
    void theFieldWithTheKeyboardIsInView();
    void balloonsNeverHideTheWork_data();
    void balloonsNeverHideTheWork();
    void keptBalloonPicturesShowTheirOwnHelp();
    void aLineOfThePanelSelectsItsField();
    void thePanelFollowsTheDeclaration();

private:
    PageWindow *page(int index) { return window->pageWindow(index); }
    Field *field(int pageIndex, const QString &name)
    {
        PageWindow *p = page(pageIndex);
        return p->canvas()->fieldFor(support::element(p->model(), name));
    }
    QString value(int pageIndex, const QString &name)
    {
        const PageModel &m = page(pageIndex)->model();
        return m.at(support::element(m, name)).currentText();
    }
    // The page shown, the keyboard in `name` as if Tab had brought it there.
    void startIn(int pageIndex, const QString &name)
    {
        if (window->shownPage() != pageIndex)
            window->showPage(pageIndex);
        field(pageIndex, name)->widget()->setFocus(Qt::TabFocusReason);
        support::settle();
    }
    QString focused()
    {
        const Field *f = fieldOf(QApplication::focusWidget());
        return f ? page(window->shownPage())->model().at(f->element()).displayName() : QStringLiteral("(none)");
    }
    // Where field `element` of the page shown lies in its view, in the view's pixels.
    QRect inView(int element)
    {
        PageWindow *p = page(window->shownPage());
        QWidget *w = p->canvas()->widgetFor(element);
        return QRect(w->mapTo(p->view()->viewport(), QPoint(0, 0)), w->size());
    }

    QPointer<MainWindow> window;
};

void TestTypingFlow::init()
{
    ViewPreferences::instance().setZoom(1.0);
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    // The screen of a counter's computer.
    window->showNormal();
    window->setGeometry(0, 0, 1366, 768);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    support::settle();
}

void TestTypingFlow::cleanup()
{
    if (window) {
        window->document().markSaved();
        delete window.data();
    }
    ViewPreferences::instance().setZoom(1.0);
    support::settle();
}

// clang-format off
void TestTypingFlow::bothHabitsFillTheSameBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("focus");
    const Values birth{"Text35(0)=01", "Text36=01", "Text37=80"};
    QTest::newRow("birth date run on") << 0 << "Text35(0)" << "010180" << birth << "Combo3";
    QTest::newRow("birth date, Tab after each box") << 0 << "Text35(0)" << "01\t01\t80\t" << birth << "Combo3";
    QTest::newRow("birth date, Enter after each box") << 0 << "Text35(0)" << "01\n01\n80\n" << birth << "Combo3";
    QTest::newRow("31 Tab 02 Tab 80 Tab reaches the sex") << 0 << "Text35(0)" << "31\t02\t80\t"
                                                          << Values{"Text35(0)=31", "Text36=02", "Text37=80"} << "Combo3";
    const Values province{"Text30=RM", "Text31(0)=VIA ROMA"};
    QTest::newRow("province run on") << 0 << "Text30" << "rmvia roma" << province << "Text31(0)";
    QTest::newRow("province, Tab") << 0 << "Text30" << "rm\tvia roma" << province << "Text31(0)";
    const Values months{"Text24=1", "Text25=2", "Text1=1", "Text2=2", "Text3=", "Text4="};
    QTest::newRow("months 12 Tab 12 Tab") << 1 << "Text24" << "12\t12\t" << months << "Text3";
    QTest::newRow("months run on") << 1 << "Text24" << "1212" << months << "Text3";
    QTest::newRow("a co-owner's order number, Tab") << 0 << "Text35(2)" << "1\t" << Values{"Text35(2)=1"} << "Text19";
    QTest::newRow("a full order number, Tab")
        << 0 << "Text35(2)" << "12\tabc" << Values{"Text35(2)=12", "Text19=ABC"} << "Text19";
    // Going back is never the move already made.
    QTest::newRow("Shift+Tab after a move goes back") << 0 << "Text35(0)" << "01\x19" << Values{"Text35(0)=01"}
                                                      << "Text35(0)";
    QTest::newRow("Backspace after a move goes back")
        << 0 << "Text35(0)" << "01\b" << Values{"Text35(0)=01", "Text36="} << "Text35(0)";
    // After any other key Tab moves on as always.
    QTest::newRow("a box not full: Tab moves on") << 0 << "Text35(0)" << "1\t" << Values{"Text35(0)=1"} << "Text36";
    QTest::newRow("Tab, Tab: the second moves on") << 0 << "Text35(0)" << "01\t\t" << Values{"Text36="} << "Text37";
}
// clang-format on

void TestTypingFlow::bothHabitsFillTheSameBoxes()
{
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(Values, values);
    startIn(page, start);
    press(keys);
    for (const QString &v : values)
        QCOMPARE(v.section(u'=', 0, 0) + u'=' + value(page, v.section(u'=', 0, 0)), v);
    QTEST(focused(), "focus");
}

// clang-format off
void TestTypingFlow::oneDigitInACountIsTheUnits_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // tens, units
    // Every count of both pages: the co-owners' months, boxes 15, 16 and 17 of each property.
    const char *const counts[][3] = {
        {"0", "Text24", "Text25"}, {"0", "Text8", "Text9"},   {"0", "Text16", "Text17"},
        {"1", "Text24", "Text25"}, {"1", "Text1", "Text2"},   {"1", "Text3", "Text4"},
        {"1", "Text41", "Text42"}, {"1", "Text37", "Text36"}, {"1", "Text35", "Text34"},
        {"1", "Text62", "Text63"}, {"1", "Text58", "Text57"}, {"1", "Text56", "Text55"},
    };
    for (const auto &c : counts) {
        const int page = QByteArray(c[0]).toInt();
        QTest::addRow("%s %s: 6 Tab", page ? "back" : "front", c[1])
            << page << c[1] << c[2] << "6\t" << "|6";
        QTest::addRow("%s %s: 1 2", page ? "back" : "front", c[1]) << page << c[1] << c[2] << "12" << "1|2";
    }
    QTest::newRow("Shift+Tab out of a count settles it too") << 1 << "Text24" << "Text25" << "6\x19\x19" << "|6";
    QTest::newRow("6 is the count at once, back within it too") << 1 << "Text24" << "Text25" << "6\x19" << "|6";
}
// clang-format on

void TestTypingFlow::oneDigitInACountIsTheUnits()
{
    QFETCH(int, page);
    QFETCH(QString, tens);
    QFETCH(QString, units);
    QFETCH(QString, keys);
    startIn(page, tens);
    press(keys);
    QTEST(value(page, tens) + u'|' + value(page, units), "shown");
    // Read as the checks read it: six months, no problem.
    const PageModel &m = this->page(page)->model();
    QVERIFY2(!m.problem(support::element(m, units)),
             qPrintable(m.problem(support::element(m, units)).value_or(QString())));
}

// clang-format off
void TestTypingFlow::everyCountTakesTheKeysItMeans_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("tens");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("before"); // tens|units, the count as it stands before the keys
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // tens|units
    const struct {
        const char *before, *keys, *shown;
    } cases[] = {
        {"|", "12", "1|2"},
        {"|", "1\t2\t", "1|2"},
        {"|", "6", "|6"},
        {"|", "6\t", "|6"},
        {"|", "0\t6\t", "0|6"},
        {"|", "06", "0|6"},
        {"|", "1\t\t", "|1"},
        // Typed over, as Tab leaves a box (all selected): the same digit fills the box again.
        {"1|2", "11", "1|1"},
        {"0|9", "08", "0|8"},
        {"1|2", "1\t1\t", "1|1"},
        {"1|2", "6", "|6"},
    };
    declaration::Document pages;
    for (int page : {0, 1}) {
        const PageModel &m = pages.page(page);
        const QVector<CountBoxes> counts = countsOf(m);
        QVERIFY(counts.size() == (page ? 9 : 3));
        for (const CountBoxes &c : counts) {
            const QString tens = m.at(c.tens).displayName(), units = m.at(c.units).displayName();
            for (const auto &k : cases)
                QTest::addRow("%s %s: %s over '%s'", page ? "back" : "front", qPrintable(tens),
                              qPrintable(QString::fromLatin1(k.keys).replace(u'\t', QStringLiteral(" Tab ")).simplified()), k.before)
                    << page << tens << units << k.before << k.keys << k.shown;
        }
    }
}
// clang-format on

// Box by box with a Tab after each, or letting each box move on: a count holds what was typed,
// the keyboard is on the field after it, and that field has nothing.
void TestTypingFlow::everyCountTakesTheKeysItMeans()
{
    QFETCH(int, page);
    QFETCH(QString, tens);
    QFETCH(QString, units);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    PageModel &m = this->page(page)->model();
    m.setText(support::element(m, tens), before.section(u'|', 0, 0));
    m.setText(support::element(m, units), before.section(u'|', 1));
    const QVector<int> order = m.keyboardOrder();
    const int next = order.at(order.indexOf(support::element(m, units)) + 1);
    startIn(page, tens);
    press(keys);
    QTEST(value(page, tens) + u'|' + value(page, units), "shown");
    QCOMPARE(focused(), m.at(next).displayName());
    QCOMPARE(m.at(next).currentText().trimmed(), QString());
}

// clang-format off
void TestTypingFlow::lockedBoxesKeepTheirPlace_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QString>("focus");
    // Box 19 "NO": a Tab for each of 20, 21 and 22 as the paper has them, then the title and
    // its particulars, which land where they belong and nowhere in the next property.
    QTest::newRow("back, box 19 NO, a Tab for each locked box")
        << 1 << 1 << "Combo1(0)" << "n\t\t\t\ta\trogito"
        << Values{"Combo1(0)=NO", "Combo2(0)= ", "Combo3(0)=acquisto", "Text14(1)=ROGITO", "Text64(1)=", "Text17=", "Text38="}
        << "Text14(1)";
    QTest::newRow("back, box 19 NO, Enter for each locked box")
        << 1 << 1 << "Combo1(0)" << "n\n\n\n\n" << Values{"Combo1(0)=NO"} << "Combo3(0)";
    QTest::newRow("back, the Tabs stop at each locked box")
        << 1 << 1 << "Combo1(2)" << "n\t\t" << Values{"Combo1(2)=NO"} << "Combo5(2)";
    QTest::newRow("front, a co-owner not owning")
        << 1 << 0 << "Combo1(0)" << "n\t\t\t\t12"
        << Values{"Combo1(0)=NO", "Combo4(0)= ", "Text35(3)=12", "Text3="} << "Text3";
    // The front's last list turns to the back as it is left, locked or not.
    QTest::newRow("front, the last co-owner not owning")
        << 1 << 0 << "Combo1(2)" << "n\t\t\t\t" << Values{"Combo1(2)=NO", "Combo4(2)= "} << "Text64(2)";
    // With two models the program numbers the sheets: both boxes locked, still walked.
    QTest::newRow("back, the sheet numbers of two models")
        << 2 << 1 << "Text14(7)" << "\t\t\t" << Values{"Text46=1", "Text22=2"} << "Text65";
}
// clang-format on

void TestTypingFlow::lockedBoxesKeepTheirPlace()
{
    QFETCH(int, models);
    QFETCH(int, page);
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(Values, values);
    for (int n = 1; n < models; ++n)
        window->addModel();
    support::settle();
    startIn(page, start);
    press(keys);
    for (const QString &v : values)
        QCOMPARE(v.section(u'=', 0, 0) + u'=' + value(page, v.section(u'=', 0, 0)), v);
    QTEST(focused(), "focus");
}

// clang-format off
void TestTypingFlow::aLockedBoxSaysWhyOnce_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("lock"); // the pick that locks the box, if any
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("why");
    QTest::newRow("back, box 20, a letter") << 1 << 1 << "Combo1(0)" << "Combo2(0)" << "s" << "«Posseduto»";
    QTest::newRow("back, box 22, a space") << 1 << 1 << "Combo1(1)" << "Combo4(1)" << " " << "«Posseduto»";
    QTest::newRow("front, a co-owner's reduction") << 1 << 0 << "Combo1(1)" << "Combo5(1)" << "n" << "«Posseduto»";
    QTest::newRow("back, the model's number, a digit") << 2 << 1 << "" << "Text46" << "5" << "due o più modelli";
    QTest::newRow("back, the total of models, Backspace") << 2 << 1 << "" << "Text22" << "" << "due o più modelli";
}
// clang-format on

// A key in a locked box changes nothing; the status bar says why once while the keyboard stays,
// and again after it comes back. A locked list opens for neither key nor click.
void TestTypingFlow::aLockedBoxSaysWhyOnce()
{
    QFETCH(int, models);
    QFETCH(int, page);
    QFETCH(QString, lock);
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, why);
    for (int n = 1; n < models; ++n)
        window->addModel();
    PageModel &m = this->page(page)->model();
    if (!lock.isEmpty()) {
        const int owned = support::element(m, lock);
        m.setListIndex(owned, int(m.at(owned).items.indexOf(QStringLiteral("NO"))));
    }
    const int element = support::element(m, box);
    QVERIFY(!m.at(element).enabled);
    const QString held = value(page, box);
    QStatusBar *status = window->statusBar();
    auto *list = qobject_cast<QComboBox *>(field(page, box)->widget());
    for (int visit = 0; visit < 2; ++visit) {
        startIn(page, box);
        status->clearMessage();
        press(keys);
        QCOMPARE(value(page, box), held);
        QCOMPARE(focused(), box);
        QVERIFY2(status->currentMessage().contains(why), qPrintable(status->currentMessage()));
        status->clearMessage();
        press(keys);
        if (list) {
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, list->rect().center());
            support::settle();
            QVERIFY(!list->view()->isVisible());
        }
        QCOMPARE(value(page, box), held);
        QCOMPARE(status->currentMessage(), QString());
        // Away, and back.
        press(QStringLiteral("\t"));
    }
}

// Drawn as a disabled box is, and unlike itself unlocked, while it stays in the keyboard order.
void TestTypingFlow::aLockedBoxLooksDisabled()
{
    QFETCH(int, models);
    QFETCH(int, page);
    QFETCH(QString, lock);
    QFETCH(QString, box);
    // The keyboard elsewhere: a box with it is tinted.
    startIn(page, this->page(page)->model().at(this->page(page)->model().keyboardOrder().first()).displayName());
    QWidget *w = field(page, box)->widget();
    const QImage open = w->grab().toImage();
    for (int n = 1; n < models; ++n)
        window->addModel();
    PageModel &m = this->page(page)->model();
    if (!lock.isEmpty()) {
        const int owned = support::element(m, lock);
        m.setListIndex(owned, int(m.at(owned).items.indexOf(QStringLiteral("NO"))));
    }
    support::settle();
    QVERIFY(w->isEnabled());
    const QImage locked = w->grab().toImage();
    w->setEnabled(false);
    const QImage disabled = w->grab().toImage();
    QCOMPARE(locked, disabled);
    if (m.at(support::element(m, box)).text.isEmpty())
        QVERIFY(locked != open);
}

// clang-format off
void TestTypingFlow::theFieldWithTheKeyboardIsInView_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("move");
    for (double zoom : {1.0, 1.5}) {
        for (const char *move : {"Tab down the front", "Tab down the back", "Shift+Tab up the back",
                                 "full boxes moving on", "pages switched", "a line of the panel"})
            QTest::addRow("%d%%, %s", int(zoom * 100), move) << zoom << QString::fromLatin1(move);
    }
}
// clang-format on

// After every move the whole field and a line around it are in view.
void TestTypingFlow::theFieldWithTheKeyboardIsInView()
{
    QFETCH(double, zoom);
    QFETCH(QString, move);
    ViewPreferences::instance().setZoom(zoom);
    support::settle();
    int checked = 0;
    auto check = [&](const QString &when) {
        const Field *f = fieldOf(QApplication::focusWidget());
        QVERIFY2(f, qPrintable(when));
        PageWindow *p = page(window->shownPage());
        const QRect at = inView(f->element());
        const QRect seen = p->view()->viewport()->rect();
        QVERIFY2(seen.contains(at), qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 outside %7x%8")
                                                   .arg(when, p->model().at(f->element()).displayName())
                                                   .arg(at.x())
                                                   .arg(at.y())
                                                   .arg(at.width())
                                                   .arg(at.height())
                                                   .arg(seen.width())
                                                   .arg(seen.height())));
        ++checked;
    };
    if (move.startsWith(u"Tab down")) {
        const int p = move.endsWith(u"back") ? 1 : 0;
        const QVector<int> order = page(p)->model().keyboardOrder();
        startIn(p, page(p)->model().at(order.first()).displayName());
        for (int n = 1; n < order.size(); ++n) {
            // The leave rule of the front's last list shows the back: the walk ends there.
            if (window->shownPage() != p)
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            support::settle();
            check(QStringLiteral("Tab %1").arg(n));
        }
    } else if (move.startsWith(u"Shift+Tab")) {
        const QVector<int> order = page(1)->model().keyboardOrder();
        startIn(1, page(1)->model().at(order.last()).displayName());
        for (int n = 1; n < order.size(); ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            support::settle();
            check(QStringLiteral("Shift+Tab %1").arg(n));
        }
    } else if (move.startsWith(u"full boxes")) {
        startIn(0, QStringLiteral("Text35(2)"));
        press(QStringLiteral("12"));
        check(QStringLiteral("after the order number"));
        startIn(1, QStringLiteral("Text62"));
        press(QStringLiteral("1212"));
        check(QStringLiteral("after the months"));
    } else if (move.startsWith(u"pages")) {
        // The keyboard left low on the back, the page scrolled back up by hand: F1, F2.
        startIn(1, QStringLiteral("Text14(7)"));
        page(1)->view()->vScroll()->setValue(0);
        window->findChild<QAction *>(QStringLiteral("mnuPrevious"))->trigger();
        window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
        support::settle();
        check(QStringLiteral("back shown again"));
    } else {
        startIn(0, QStringLiteral("Text1"));
        PageModel &back = page(1)->model();
        back.setText(support::element(back, QStringLiteral("Text43")), QStringLiteral("9"));
        window->checkDeclaration();
        QListWidget *lines = window->checksPanel()->lines();
        for (int row = 0; row < lines->count(); ++row) {
            if (!lines->item(row)->text().contains(QStringLiteral("immobile 3")))
                continue;
            lines->setCurrentRow(row);
            QTest::keyClick(lines, Qt::Key_Return);
            support::settle();
            check(QStringLiteral("a line of the panel"));
            break;
        }
    }
    QVERIFY(checked > 0);
}

// clang-format off
void TestTypingFlow::balloonsNeverHideTheWork_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<double>("zoom");
    for (int p : {0, 1})
        for (double zoom : {1.0, 1.5})
            QTest::addRow("%s at %d%%", p ? "back" : "front", int(zoom * 100)) << p << zoom;
}
// clang-format on

// Tab through a whole page: wherever a balloon shows, it covers neither the field with the
// keyboard, nor the one just left, nor the next in keyboard order; it goes when its field is left.
void TestTypingFlow::balloonsNeverHideTheWork()
{
    QFETCH(int, page);
    QFETCH(double, zoom);
    ViewPreferences::instance().setZoom(zoom);
    PageModel &m = this->page(page)->model();
    const BalloonParts parts = balloonParts(m);
    const QVector<int> order = m.keyboardOrder();
    startIn(page, m.at(order.first()).displayName());
    auto box = [&m](int element) {
        const PageElement &e = m.at(element);
        return QRectF(e.left, e.top, e.width, e.height);
    };
    PageCanvas *canvas = this->page(page)->canvas();
    const auto *panel = canvas->findChild<FramePanel *>(m.at(parts.frame).displayName());
    QVERIFY(panel);
    int seen = 0;
    int left = -1;
    for (int n = 0; n + 1 < order.size() && window->shownPage() == page; ++n) {
        const Field *f = fieldOf(QApplication::focusWidget());
        QVERIFY(f);
        const int now = f->element();
        const PageElement &frame = m.at(parts.frame);
        // The screen shows the balloon where the model has it, once each move has ended.
        QCOMPARE(panel->isVisible(), frame.visible);
        if (frame.visible) {
            const QRect expected = canvas->twips().toPxRect(box(parts.frame));
            QVERIFY2(std::abs(panel->x() - expected.x()) <= 1 && std::abs(panel->y() - expected.y()) <= 1
                         && std::abs(panel->width() - expected.width()) <= 1
                         && std::abs(panel->height() - expected.height()) <= 1,
                     qPrintable(m.at(now).displayName()));
        }
        if (frame.visible) {
            ++seen;
            const QRectF balloon(frame.left, frame.top, frame.width, frame.height);
            const int next = order.value(order.indexOf(now) + 1, -1);
            QVERIFY2(!balloon.intersects(box(now)), qPrintable(m.at(now).displayName()));
            if (left >= 0)
                QVERIFY2(!balloon.intersects(box(left)), qPrintable(m.at(now).displayName() + QStringLiteral(" left")));
            if (next >= 0 && m.at(next).enabled)
                QVERIFY2(!balloon.intersects(box(next)), qPrintable(m.at(now).displayName() + QStringLiteral(" next")));
            // Its help, not another field's.
            QCOMPARE(m.at(parts.label).caption, m.at(now).toolTip);
        }
        left = now;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        support::settle();
    }
    QVERIFY(seen > 10);
}

// The balloon is drawn from pictures kept for the next time: balloons of one size each show
// their own help, and a balloon shown again is the one drawn first.
void TestTypingFlow::keptBalloonPicturesShowTheirOwnHelp()
{
    PageModel &m = page(0)->model();
    auto *panel = page(0)->canvas()->findChild<FramePanel *>(m.at(balloonParts(m).frame).displayName());
    QVERIFY(panel);
    auto shown = [&](int element) {
        startIn(0, m.at(element).displayName());
        return panel->isVisible() ? panel->grab().toImage() : QImage();
    };
    QMap<int, QImage> first;
    for (int element : m.keyboardOrder())
        if (const QImage drawn = shown(element); !drawn.isNull())
            first.insert(element, drawn);
    QVERIFY(first.size() > 10);
    // Whether a balloon fits in view depends on the field left before it.
    int again = 0, alike = 0;
    for (auto a = first.cbegin(); a != first.cend(); ++a) {
        if (const QImage drawn = shown(a.key()); !drawn.isNull()) {
            ++again;
            QCOMPARE(drawn, a.value());
        }
        for (auto b = std::next(a); b != first.cend(); ++b) {
            if (a.value().size() != b.value().size() || m.at(a.key()).toolTip == m.at(b.key()).toolTip)
                continue;
            ++alike;
            QVERIFY2(a.value() != b.value(),
                     qPrintable(m.at(a.key()).displayName() + u' ' + m.at(b.key()).displayName()));
        }
    }
    QVERIFY(again > 10);
    QVERIFY(alike > 0);
}

void TestTypingFlow::aLineOfThePanelSelectsItsField()
{
    PageModel &back = page(1)->model();
    const int units = support::element(back, QStringLiteral("Text25"));
    back.setText(support::element(back, QStringLiteral("Text24")), QStringLiteral("1"));
    back.setText(units, QStringLiteral("9"));
    window->checkDeclaration();
    QListWidget *lines = window->checksPanel()->lines();
    int row = 0;
    while (row < lines->count() && !lines->item(row)->text().contains(QStringLiteral("mesi da 0 a 12")))
        ++row;
    QVERIFY(row < lines->count());
    lines->setCurrentRow(row);
    QTest::keyClick(lines, Qt::Key_Return);
    support::settle();
    QCOMPARE(focused(), QStringLiteral("Text25"));
    // Typing replaces the value shown: a full box of one character takes the fix too.
    press(QStringLiteral("2"));
    QCOMPARE(back.at(units).text, QStringLiteral("2"));
}

// Fixed and left, a warning leaves the list; a new one comes on leaving its field; the pages
// that go take theirs with them.
void TestTypingFlow::thePanelFollowsTheDeclaration()
{
    auto listed = [this] {
        QStringList out;
        QListWidget *lines = window->checksPanel()->lines();
        for (int i = 0; i < lines->count(); ++i)
            out << lines->item(i)->text();
        return out.join(u'\n');
    };
    // The panel open beside the page, as after F7.
    window->checksPanel()->show();
    support::settle();
    startIn(1, QStringLiteral("Text16"));
    press(QStringLiteral("9\t"));
    QVERIFY2(listed().contains(QStringLiteral("caratteristica da 1 a 4")), qPrintable(listed()));
    press(QStringLiteral("\x19"
                         "\b3\t"));
    QVERIFY2(!listed().contains(QStringLiteral("caratteristica")), qPrintable(listed()));
    // Nothing left to list: the panel gives the page its width back and the status bar says why.
    QVERIFY(!window->checksPanel()->isVisible());
    QVERIFY2(window->statusBar()->currentMessage().startsWith(QStringLiteral("Nessun avviso")),
             qPrintable(window->statusBar()->currentMessage()));
    window->checksPanel()->show();
    support::settle();
    // Order numbers across sheets: repeated, then one changed.
    window->addModel();
    support::settle();
    startIn(1, QStringLiteral("Text64(2)"));
    press(QStringLiteral("1\t"));
    startIn(2, QStringLiteral("Text64(2)"));
    press(QStringLiteral("1\t"));
    QVERIFY2(listed().contains(QStringLiteral("numero d'ordine ripetuto")), qPrintable(listed()));
    startIn(2, QStringLiteral("Text64(2)"));
    press(QStringLiteral("\b2\t"));
    QVERIFY2(!listed().contains(QStringLiteral("ripetuto")), qPrintable(listed()));
    QVERIFY(!window->checksPanel()->isVisible());
    window->checksPanel()->show();
    startIn(2, QStringLiteral("Text16"));
    press(QStringLiteral("7\t"));
    QVERIFY(listed().contains(QStringLiteral("modello 2")));
    // The second model goes: so does its warning.
    {
        const support::ModalAnswers answers({QStringLiteral("Elimina")});
        QVERIFY(window->removeShownModel());
    }
    support::settle();
    QVERIFY2(!listed().contains(QStringLiteral("modello 2")), qPrintable(listed()));
    // Closed, the panel lists what was typed meanwhile as soon as it opens again.
    window->checksPanel()->close();
    support::settle();
    startIn(1, QStringLiteral("Text16"));
    press(QStringLiteral("\b8\t"));
    window->checksPanel()->show();
    support::settle();
    QVERIFY2(listed().contains(QStringLiteral("caratteristica da 1 a 4")), qPrintable(listed()));
}

QTEST_MAIN(TestTypingFlow)
#include "test_typing_flow.moc"
