// Thousands of random keys, clicks and wheel turns over both pages of the running program, with
// the rules of both pages checked after every one of them. The run is seeded: a failure names
// its seed, its step and the last things done, and setting RANDOM_EVENTS_SEED to that seed
// replays it exactly (RANDOM_EVENTS_COUNT sets how many events are sent).

#include "pages/field_widgets.h"
#include "pages/page1/page1_rules.h"
#include "support.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QRandomGenerator>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace pages;
using shell::MainWindow;

namespace {

// The date of the ministerial model, as good a fixed seed as any.
constexpr quint32 kDefaultSeed = 20040422;

// Enough for every list, every page and the clearing to be met many times over; an
// address-sanitised build runs them in well under a minute too.
constexpr int kDefaultEvents = 20000;

// What a clerk types: plain letters and digits, the separators the amounts use, Italian
// accented letters, the rest of Latin-1 with its odd cases (ß and µ have no capital in the 8-bit
// table, ÿ has its capital among the table's additions to Latin-1), those additions, letters of
// no 8-bit table at all, and characters beyond 16 bits.
const QString kTypeable =
    QStringLiteral(u"abcdefghijklmnopqrstuvwxyzasncmf   ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789012345678901234"
                   u"..,,..,,-/'°&()àèéìòùàèéìòùÀÈÉÌÒÙçñüöäßÿµþðšœž€ŸŠŒŽłğıαж𝒜😀");

// The characters of the Western European 8-bit table (Windows-1252) that Latin-1 lacks, at
// 0x80 to 0x9F; the five places the table leaves empty are not listed.
constexpr char16_t kWindows1252Extras[] = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
};

bool inWindows1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    return std::find(std::begin(kWindows1252Extras), std::end(kWindows1252Extras), c) != std::end(kWindows1252Extras);
}

// A letter an upper-casing field must not hold: a lower-case letter whose capital is another
// single character, where either both lie in the 8-bit table or the letter lies outside it.
// ß (no single capital), µ and ƒ (capitals outside the table) may stay as typed.
bool wantsCapital(char32_t c)
{
    if (c > 0xFFFF || !QChar::isLower(c))
        return false;
    const char32_t upper = QChar::toUpper(c);
    if (upper == c)
        return false;
    if (!inWindows1252(char16_t(c)))
        return true;
    return upper <= 0xFFFF && inWindows1252(char16_t(upper));
}

const PageElement &at(const PageModel &m, QStringView name, int index = -1)
{
    return m.at(m.require(name, index));
}

QString shown(const PageModel &m, QStringView name, int index)
{
    return at(m, name, index).currentText();
}

// The situation at 31 December, which both sides share: a property not owned leaves the other
// three boxes of its block blank and locked, any other answer leaves them open; exclusion and
// reduction rule each other out.
void checkSituation(const PageModel &m, const QString &page, QStringList &faults)
{
    for (int i = 0; i < 3; ++i) {
        const bool notOwned = shown(m, u"Combo1", i) == u"NO";
        for (QStringView list : {u"Combo2", u"Combo5", u"Combo4"}) {
            const PageElement &e = at(m, list, i);
            if (notOwned && (e.enabled || e.currentText() != u" "))
                faults << QStringLiteral("%1: %2 is %3 and shows '%4' under Combo1(%5) = NO")
                              .arg(page, e.displayName(), e.enabled ? "enabled" : "disabled", e.currentText())
                              .arg(i);
            if (!notOwned && !e.enabled)
                faults << QStringLiteral("%1: %2 disabled under Combo1(%3) = '%4'")
                              .arg(page, e.displayName())
                              .arg(i)
                              .arg(shown(m, u"Combo1", i));
        }
        if (shown(m, u"Combo2", i) == u"SI" && shown(m, u"Combo5", i) == u"SI")
            faults << QStringLiteral("%1: Combo2(%2) and Combo5(%2) both SI").arg(page).arg(i);
    }
}

void checkFront(const PageModel &m, QStringList &faults)
{
    checkSituation(m, QStringLiteral("front"), faults);
    // The sex list stands on screen; its cross is drawn only on the paper copies.
    for (QStringView line : {u"LineX1", u"LineX2", u"LineY1", u"LineY2"})
        if (at(m, line).visible)
            faults << QStringLiteral("front: sex cross %1 shown on screen").arg(line);
    if (!at(m, u"Combo3").visible)
        faults << QStringLiteral("front: sex list Combo3 hidden on screen");
}

void checkBack(const PageModel &m, QStringList &faults)
{
    checkSituation(m, QStringLiteral("back"), faults);
    auto crossed = [&](QStringView line, int j, bool expected, const QString &why) {
        if (at(m, line, j).visible != expected)
            faults
                << QStringLiteral("back: %1(%2) %3 with %4").arg(line).arg(j).arg(expected ? "hidden" : "shown", why);
    };
    for (int i = 0; i < 3; ++i) {
        const QString title = shown(m, u"Combo3", i);
        const QString why = QStringLiteral("Combo3(%1) = '%2'").arg(i).arg(title);
        for (int j : {2 * i, 2 * i + 1}) {
            crossed(u"Liney1", j, title == u"acquisto", why);
            crossed(u"LineX1", j, title == u"cessione", why);
        }
    }
    for (int k = 0; k < 6; ++k) {
        const QString mark = shown(m, u"ComboStor", k);
        const QString why = QStringLiteral("ComboStor(%1) = '%2'").arg(k).arg(mark);
        crossed(u"LineT1", k, mark == u"SI", why);
        crossed(u"Line13", k, mark == u"SI", why);
    }
}

// What a text field may hold, from its own row: its length, and the characters its keystroke
// filter lets in. Digits-only fields take digits and commas (a typed point turns into a comma);
// the filter that keeps a point adds the point, and so do amounts, where a typed point stays
// until the field is left and the format writes grouping points. Letters-only fields take no
// digit or comma; a point there is part of a name.
void checkTextFields(const PageModel &m, const QString &page, QStringList &faults)
{
    for (const PageElement &e : m.elements()) {
        if (e.kind != ElementKind::TextBox)
            continue;
        const QString &t = e.text;
        const int limit = e.maxLength > 0 ? e.maxLength : 32767;
        if (t.size() > limit)
            faults << QStringLiteral("%1: %2 holds %3 characters, more than %4: '%5'")
                          .arg(page, e.displayName())
                          .arg(t.size())
                          .arg(limit)
                          .arg(t);
        if (!e.field.filtered)
            continue;
        const KeyFlags &f = e.field.flags;
        const bool pointAllowed = e.field.simpleFilter || e.field.hasFormat(u"amount");
        // By characters, not by the 16-bit units they are stored in; a unit left without its
        // other half reads as U+FFFD and fails every rule but the free one.
        for (char32_t c : t.toUcs4()) {
            const bool digit = c >= u'0' && c <= u'9';
            QString wrong;
            if (f.digits && !f.all && !(digit || c == u',' || (c == u'.' && pointAllowed)))
                wrong = QStringLiteral("digits only");
            else if (!f.digits && f.all && (digit || c == u','))
                wrong = QStringLiteral("no digits");
            else if (!f.digits && !f.all)
                wrong = QStringLiteral("nothing typed");
            else if (f.all && f.upper && wantsCapital(c))
                wrong = QStringLiteral("upper case");
            if (!wrong.isEmpty()) {
                faults << QStringLiteral("%1: %2 (%3) holds '%4' (U+%5): '%6'")
                              .arg(page, e.displayName(), wrong, QString::fromUcs4(&c, 1))
                              .arg(uint(c), 4, 16, QLatin1Char('0'))
                              .arg(t);
                break;
            }
        }
    }
}

// The widgets show what the model holds: a field's text, a list's pick, whether it takes input.
void checkWidgets(PageWindow *p, const QString &page, QStringList &faults)
{
    const PageModel &m = p->model();
    for (int i = 0; i < m.size(); ++i) {
        const PageElement &e = m.at(i);
        if (!e.isField())
            continue;
        QWidget *w = p->canvas()->widgetFor(i);
        if (!w) {
            faults << QStringLiteral("%1: %2 has no widget").arg(page, e.displayName());
            continue;
        }
        if (fieldOf(w)->locked() == e.enabled)
            faults << QStringLiteral("%1: %2 widget %3, element %4")
                          .arg(page, e.displayName(), e.enabled ? "locked" : "not locked",
                               e.enabled ? "enabled" : "disabled");
        // A locked box keeps its place in the keyboard order, which a disabled widget leaves.
        if (w->testAttribute(Qt::WA_Disabled))
            faults << QStringLiteral("%1: %2 widget disabled").arg(page, e.displayName());
        if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text() != e.text)
            faults << QStringLiteral("%1: %2 widget shows '%3', element holds '%4'")
                          .arg(page, e.displayName(), edit->text(), e.text);
        if (auto *list = qobject_cast<QComboBox *>(w); list && list->currentIndex() != e.listIndex)
            faults << QStringLiteral("%1: %2 widget shows item %3, element %4")
                          .arg(page, e.displayName())
                          .arg(list->currentIndex())
                          .arg(e.listIndex);
    }
}

// What a page just made looks like: nothing typed or picked but the heading, everything open.
void checkFresh(const PageModel &m, const QString &page, QStringList &faults)
{
    const int heading = m.find(u"testoprova");
    if (heading >= 0 && m.at(heading).text != page1::heading())
        faults << QStringLiteral("%1: heading '%2' after clearing").arg(page, m.at(heading).text);
    for (const PageElement &e : m.elements()) {
        if (e.isField() && e.name != u"testoprova" && (!e.text.isEmpty() || e.listIndex != -1))
            faults << QStringLiteral("%1: %2 still filled after clearing: '%3'")
                          .arg(page, e.displayName(), e.currentText());
        if (e.isField() && !e.enabled)
            faults << QStringLiteral("%1: %2 still locked after clearing").arg(page, e.displayName());
    }
}

QtMessageHandler passOn = nullptr;

// The offscreen platform says, for every list opened, that it can neither raise the list nor
// give it the keyboard; thousands of lists are opened here, and the rest of what is said must
// not drown in that.
void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(u"This plugin does not support"))
        return;
    passOn(type, context, message);
}

} // namespace

class TestRandomEvents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomEventsKeepBothPagesConsistent();

private:
    // One event of the run, described for the trail a failure shows.
    void step();
    void typeCharacter(QWidget *target);
    void pressKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(QWidget *w);
    void clickField();
    void pickByLetter();
    void turnWheel();
    void clearDeclaration();
    // A list opened by a click: an item picked from it, or the list closed unpicked.
    void answerOpenList(QComboBox *list);

    QStringList faults() const;
    QWidget *keyboardTarget() const;
    QWidget *randomField(const std::function<bool(QWidget *)> &wanted);
    // Field values and picks of both pages, to tell what an event changed.
    QStringList values() const;
    void note(const QString &what);
    QString report(const QStringList &found) const;

    QPointer<MainWindow> window;
    QRandomGenerator rng;
    quint32 seed = kDefaultSeed;
    int stepNo = 0;
    QStringList trail; // the last events, oldest first
    // What an event broke that the state left afterwards cannot show.
    QStringList eventFaults;
    QStringList typeable;
};

void TestRandomEvents::initTestCase()
{
    bool ok = true;
    if (qEnvironmentVariableIsSet("RANDOM_EVENTS_SEED"))
        seed = qEnvironmentVariable("RANDOM_EVENTS_SEED").toUInt(&ok);
    QVERIFY2(ok, "RANDOM_EVENTS_SEED is not a whole number");
    rng.seed(seed);
    for (char32_t c : kTypeable.toUcs4())
        typeable << QString::fromUcs4(&c, 1);

    passOn = qInstallMessageHandler(quietOffscreen);
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The frame fits itself to the screen half a second after start-up; the run starts once it
    // has, so that the same seed meets the same page sizes and scroll ranges every time.
    QVERIFY(window->isMaximized());
    QTRY_COMPARE(window->frameGeometry().size(), window->screen()->availableGeometry().size());
    support::settle();
}

void TestRandomEvents::cleanupTestCase()
{
    delete window.data();
    support::settle();
    qInstallMessageHandler(passOn);
}

QWidget *TestRandomEvents::keyboardTarget() const
{
    QWidget *f = QApplication::focusWidget();
    return f ? f : window.data();
}

void TestRandomEvents::note(const QString &what)
{
    trail << QStringLiteral("%1: %2").arg(stepNo).arg(what);
    if (trail.size() > 30)
        trail.removeFirst();
}

QStringList TestRandomEvents::values() const
{
    QStringList out;
    for (PageWindow *p : {window->pageWindow(0), window->pageWindow(1)})
        for (const PageElement &e : p->model().elements())
            if (e.isField())
                out << e.currentText();
    return out;
}

void TestRandomEvents::typeCharacter(QWidget *target)
{
    const QString c = typeable.at(rng.bounded(int(typeable.size())));
    // As a keyboard delivers it: the key of the character's capital, carrying the character.
    const Qt::Key key = c.size() == 1 ? Qt::Key(c[0].toUpper().unicode()) : Qt::Key_unknown;
    note(QStringLiteral("type '%1' into %2").arg(c, target->objectName()));
    QTest::sendKeyEvent(QTest::Click, target, key, c, Qt::NoModifier);
}

void TestRandomEvents::pressKey(QWidget *target, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    note(QStringLiteral("%1 in %2").arg(QKeySequence(key | modifiers).toString(), target->objectName()));
    QTest::keyClick(target, key, modifiers);
}

QWidget *TestRandomEvents::randomField(const std::function<bool(QWidget *)> &wanted)
{
    PageWindow *page = window->visiblePage();
    if (!page)
        return nullptr;
    QVector<QWidget *> candidates;
    // Only what the clerk can see can be clicked: a hidden field is not there to click.
    for (QWidget *w : page->canvas()->fieldWidgets())
        if (w->isVisible() && wanted(w))
            candidates << w;
    if (candidates.isEmpty())
        return nullptr;
    return candidates.at(rng.bounded(int(candidates.size())));
}

void TestRandomEvents::answerOpenList(QComboBox *list)
{
    if (!list->view()->isVisible())
        return;
    if (rng.bounded(3) == 0) {
        note(QStringLiteral("close %1 unpicked").arg(list->objectName()));
        QTest::keyClick(list->view(), Qt::Key_Escape);
        return;
    }
    const int row = rng.bounded(list->count());
    note(QStringLiteral("pick '%1' from %2").arg(list->itemText(row), list->objectName()));
    list->view()->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
}

// The element of a field widget of either page; nothing for any other widget.
const PageElement *elementOf(QWidget *w)
{
    const Field *field = fieldOf(w);
    const int element = field ? field->element() : -1;
    for (QWidget *p = w; p && element >= 0; p = p->parentWidget())
        if (auto *page = qobject_cast<PageWindow *>(p))
            return &page->model().at(element);
    return nullptr;
}

void TestRandomEvents::click(QWidget *w)
{
    const bool locked = fieldOf(w)->locked();
    note(QStringLiteral("click %1%2").arg(w->objectName(), locked ? " (locked)" : ""));
    PageWindow *page = window->visiblePage();
    QWidget *from = QApplication::focusWidget();
    const PageElement *left = elementOf(from);
    // Leaving the front's last list shows the back: a click on another field may turn the page.
    const bool turnsPage = from != w && left && left->field.showOtherPageOnLeave;
    const PageModel &m = page->model();
    const int balloon = m.require(u"frmCommento");
    const bool balloonBefore = m.at(balloon).visible;

    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QCoreApplication::processEvents();
    auto *list = qobject_cast<QComboBox *>(w);
    if (!list)
        return;
    if (list->view()->isVisible() && !list->isVisible())
        eventFaults << QStringLiteral("the list of %1 opened with its own page hidden").arg(w->objectName());
    if (locked && list->view()->isVisible())
        eventFaults << QStringLiteral("clicking the locked %1 opened its list").arg(w->objectName());
    if (locked || turnsPage)
        return;
    // A click opens the list, on its page, for the clerk to pick from. Opening it is not
    // leaving it: none of its leave rules runs, and the balloon shows its help when the click
    // entered the list, or stays as it was when the list had the keyboard already.
    if (!list->view()->isVisible() || window->visiblePage() != page)
        eventFaults << QStringLiteral("clicking %1 left its list %2 and the %3 page shown")
                           .arg(w->objectName(), list->view()->isVisible() ? "open" : "closed",
                                window->visiblePage() == window->pageWindow(0) ? "front" : "back");
    const PageElement *e = elementOf(w);
    const bool shown = m.at(balloon).visible;
    const bool expected = from == w ? balloonBefore : e->field.helpOnFocus ? !e->toolTip.isEmpty() : shown;
    if (shown != expected)
        eventFaults
            << QStringLiteral("clicking %1 %2 the help balloon").arg(w->objectName(), expected ? "hid" : "showed");
}

void TestRandomEvents::clickField()
{
    QWidget *w = randomField([](QWidget *) { return true; });
    if (!w)
        return;
    click(w);
    if (auto *list = qobject_cast<QComboBox *>(w))
        answerOpenList(list);
}

void TestRandomEvents::pickByLetter()
{
    auto *list =
        qobject_cast<QComboBox *>(randomField([](QWidget *w) { return qobject_cast<QComboBox *>(w) != nullptr; }));
    if (!list)
        return;
    // Reached with the mouse, which opens the list; closed again, the list keeps the keyboard.
    click(list);
    if (list->view()->isVisible()) {
        note(QStringLiteral("close %1 unpicked").arg(list->objectName()));
        QTest::keyClick(list->view(), Qt::Key_Escape);
    }
    const QString letters = QStringLiteral("sSnNacmf 1");
    const QString c = letters.mid(rng.bounded(int(letters.size())), 1);
    QWidget *target = keyboardTarget();
    note(QStringLiteral("type '%1' into %2").arg(c, target->objectName()));
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c[0].toUpper().unicode()), c, Qt::NoModifier);
}

void TestRandomEvents::turnWheel()
{
    QWidget *w = randomField([](QWidget *) { return true; });
    if (!w)
        return;
    // Whole notches and the finer steps of a smooth wheel, both ways; with Shift, sideways.
    static constexpr int kTurns[] = {120, -120, 240, -240, 40, -40, 60, -60};
    const int turn = kTurns[rng.bounded(int(std::size(kTurns)))];
    const Qt::KeyboardModifiers mods = rng.bounded(4) == 0 ? Qt::ShiftModifier : Qt::NoModifier;
    note(QStringLiteral("wheel %1%2 over %3").arg(turn).arg(mods ? " with Shift" : "", w->objectName()));
    const QStringList before = values();
    const QPointF pos = w->rect().center();
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, turn), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    QCoreApplication::processEvents();
    // A turn of the wheel scrolls the page; it never types or picks.
    if (values() != before)
        eventFaults << QStringLiteral("the wheel over %1 changed a field").arg(w->objectName());
}

void TestRandomEvents::clearDeclaration()
{
    note(QStringLiteral("Cancella Modulo"));
    // What was typed is not wanted: asked whether to save it, the answer is no.
    const support::ModalAnswers answers({QStringLiteral("Non salvare")});
    window->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    checkFresh(window->pageWindow(0)->model(), QStringLiteral("front"), eventFaults);
    checkFresh(window->pageWindow(1)->model(), QStringLiteral("back"), eventFaults);
}

void TestRandomEvents::step()
{
    // Weights out of 1000: mostly typing, as a clerk does.
    const int roll = rng.bounded(1000);
    QWidget *target = keyboardTarget();
    if (roll < 440) {
        typeCharacter(target);
    } else if (roll < 500) {
        pressKey(target, Qt::Key_Backspace);
    } else if (roll < 560) {
        pressKey(target, Qt::Key_Tab);
    } else if (roll < 590) {
        pressKey(target, Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (roll < 640) {
        pressKey(target, Qt::Key_Return);
    } else if (roll < 670) {
        QWidget *before = QApplication::focusWidget();
        const QStringList was = values();
        pressKey(target, rng.bounded(2) ? Qt::Key_PageUp : Qt::Key_PageDown);
        QCoreApplication::processEvents();
        // The page scrolls by its large step; the field keeps the keyboard and its value.
        if (QApplication::focusWidget() != before)
            eventFaults << QStringLiteral("Page Up/Down moved the keyboard away from %1")
                               .arg(before ? before->objectName() : QStringLiteral("nothing"));
        if (values() != was)
            eventFaults << QStringLiteral("Page Up/Down changed a field");
    } else if (roll < 700) {
        pressKey(target, rng.bounded(2) ? Qt::Key_F1 : Qt::Key_F2);
    } else if (roll < 720) {
        // In a text the caret moves; in a list they pick too.
        static constexpr Qt::Key kMoves[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                             Qt::Key_End,  Qt::Key_Up,    Qt::Key_Down};
        pressKey(target, kMoves[rng.bounded(int(std::size(kMoves)))]);
    } else if (roll < 840) {
        clickField();
    } else if (roll < 920) {
        pickByLetter();
    } else if (roll < 999) {
        turnWheel();
    } else {
        clearDeclaration();
    }
    QCoreApplication::processEvents();
    // Whatever list an event left open is answered, as the clerk would before going on.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (auto *list = qobject_cast<QComboBox *>(popup->parentWidget()))
            answerOpenList(list);
        else
            popup->close();
        QCoreApplication::processEvents();
    }
}

QStringList TestRandomEvents::faults() const
{
    QStringList found = eventFaults;
    if (!window)
        return found << QStringLiteral("the program ended");
    if (QWidget *modal = QApplication::activeModalWidget())
        found << QStringLiteral("a modal window is open: %1").arg(modal->objectName());
    if (QApplication::activePopupWidget())
        found << QStringLiteral("a popup stayed open");

    const QList<QMdiSubWindow *> windows = window->mdiArea()->subWindowList();
    int visible = 0;
    for (QMdiSubWindow *w : windows)
        if (w->isVisible()) {
            ++visible;
            if (!w->isMaximized())
                found << QStringLiteral("%1 shown but not maximised").arg(w->objectName());
        }
    if (windows.size() != 2 || visible != 1)
        found << QStringLiteral("%1 pages open, %2 of them shown").arg(windows.size()).arg(visible);
    if (!found.isEmpty())
        return found;

    PageWindow *front = window->pageWindow(0);
    PageWindow *back = window->pageWindow(1);
    checkFront(front->model(), found);
    checkBack(back->model(), found);
    checkTextFields(front->model(), QStringLiteral("front"), found);
    checkTextFields(back->model(), QStringLiteral("back"), found);
    checkWidgets(front, QStringLiteral("front"), found);
    checkWidgets(back, QStringLiteral("back"), found);
    // The keyboard is never left in the page that is not shown, where typing would go unseen.
    QWidget *focus = QApplication::focusWidget();
    for (PageWindow *p : {front, back})
        if (focus && !p->isVisible() && p->isAncestorOf(focus))
            found << QStringLiteral("the keyboard is in %1 of the hidden page").arg(focus->objectName());
    return found;
}

QString TestRandomEvents::report(const QStringList &found) const
{
    return QStringLiteral("after event %1 of the run with seed %2 (replay: RANDOM_EVENTS_SEED=%2)")
               .arg(stepNo)
               .arg(seed)
           + u'\n' + found.join(u'\n') + QStringLiteral("\nlast events:\n  ") + trail.join(QStringLiteral("\n  "));
}

void TestRandomEvents::randomEventsKeepBothPagesConsistent()
{
    int events = kDefaultEvents;
    if (qEnvironmentVariableIsSet("RANDOM_EVENTS_COUNT")) {
        bool ok = false;
        events = qEnvironmentVariable("RANDOM_EVENTS_COUNT").toInt(&ok);
        QVERIFY2(ok && events >= 0, "RANDOM_EVENTS_COUNT is not a count");
    }
    qInfo("random events: seed %u, %d events (RANDOM_EVENTS_SEED and RANDOM_EVENTS_COUNT "
          "change them)",
          seed, events);
    QElapsedTimer clock;
    clock.start();
    QStringList found = faults();
    QVERIFY2(found.isEmpty(), qPrintable(report(found)));
    for (stepNo = 1; stepNo <= events; ++stepNo) {
        step();
        found = faults();
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
    }
    qInfo("random events: %d events in %lld ms", events, clock.elapsed());
}

QTEST_MAIN(TestRandomEvents)
#include "test_random_events.moc"
