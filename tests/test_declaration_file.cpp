// Declaration files: saved and opened whole, refused when wrong without touching the screen,
// never a change thrown away without asking.

#include "common/program_settings.h"
#include "declaration/declaration_file.h"
#include "pages/page_window.h"
#include "pages/settled_value.h"
#include "parametri.h"
#include "session/recent_stores.h"
#include "shell/main_window.h"
#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace pages;
using shell::MainWindow;

namespace {

using support::readAll;
using support::writeAll;

// The files "File recenti" lists, most recent first.
QStringList recentFiles()
{
    // Flattens each locator to its file, so the cases can compare the list with plain paths.
    QStringList files;
    for (const declaration::Locator &where : session::recentStores())
        files << where.file;
    return files;
}

// A front and a back value of every kind: accents, an amount, a disabled block, crosses.
struct Entry {
    // True writes to page window 1, false to page window 0; fill() makes that choice.
    bool back;
    const char *name;
    // -1 for a field that stands alone, otherwise its place in a group. A group member carries the
    // index in its name in the file: Text99 with index 0 is stored as "Text99(0)".
    int index;
    QString value;
};

// fill() applies the entries from top to bottom. The combo box values must be spelled as the
// form's own items are, because put() looks them up by text.
const Entry kFilled[] = {
    {false, "Text1", -1, QStringLiteral("RSSMRA70A01H501U")},
    {false, "Text27", -1, QStringLiteral("ROSSI")},
    {false, "Text28", -1, QStringLiteral("NICOLÒ")},
    {false, "Text29", -1, QStringLiteral("SANTA MARIA CÀ DI SOTTO")},
    {false, "Combo3", -1, QStringLiteral("F")},
    {false, "Text31", 0, QStringLiteral("VIA G. VERDI 3")},
    {false, "Combo1", 0, QStringLiteral("NO")},
    {true, "Text99", 0, QStringLiteral("1234567,89")},
    {true, "Combo3", 0, QStringLiteral("acquisto")},
    {true, "Combo3", 2, QStringLiteral("cessione")},
    {true, "Combo1", 2, QStringLiteral("NO")},
    {true, "ComboStor", 0, QStringLiteral("SI")},
};

void put(PageModel &m, const char *name, int index, const QString &value)
{
    // Everything after this works by element number, so one helper serves both text boxes and
    // combo boxes. For a combo box the value is turned into its place in the item list; a value
    // missing from the list would give -1 instead of a selection.
    const int i = m.require(QLatin1String(name), index);
    if (m.at(i).kind == ElementKind::ComboBox)
        m.setListIndex(i, int(m.at(i).items.indexOf(value)));
    else
        m.setText(i, value);
}

// A valid file's text with `change` applied to its object.
QByteArray fileWith(const std::function<void(QJsonObject &)> &change)
{
    // Begins with what the program itself writes for a declaration holding one surname, so a
    // refusal comes from the change and not from the rest of the file. QJsonObject holds a key
    // once, so files with a repeated key cannot be made here and are spelled out by hand. The
    // default indented output ends with a line break, which the trailing data case counts on.
    declaration::Declaration d;
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    QJsonObject o = QJsonDocument::fromJson(declaration::toJson(d)).object();
    change(o);
    return QJsonDocument(o).toJson();
}

// value() hands out a copy of the page, so the edited fields have to be inserted again. A page
// that is absent, or that is a list, reads as an empty object here, and the result is then a page
// with this one field.
QJsonObject withField(QJsonObject o, const char *page, const QString &name, const QJsonValue &v)
{
    QJsonObject fields = o.value(QLatin1String(page)).toObject();
    fields.insert(name, v);
    o.insert(QLatin1String(page), fields);
    return o;
}

// A message box the window opened without waiting for it, by name; its text, or nothing.
// The lines of the list of values the form's rules changed, as shown; empty when not shown.
QStringList shownChanges(MainWindow *w)
{
    // A dialog that was closed can still be a child of the window, so it is visibility that counts
    // and not mere presence.
    for (auto *dialog : w->findChildren<QDialog *>(QStringLiteral("rulesChanged")))
        if (dialog->isVisible()) {
            QStringList lines;
            auto *list = dialog->findChild<QListWidget *>(QStringLiteral("changes"));
            // Without a list widget the loop does not run and the dialog counts as showing no
            // changes.
            for (int i = 0; list && i < list->count(); ++i)
                lines << list->item(i)->text();
            return lines;
        }
    return {};
}

QString shownMessage(MainWindow *w, const char *name)
{
    // Boxes already closed are passed over, so the text of an earlier message is not taken for a
    // new one.
    for (auto *box : w->findChildren<QMessageBox *>(QLatin1String(name)))
        if (box->isVisible())
            return box->text();
    return {};
}

void closeMessages(MainWindow *w)
{
    // Takes in message boxes of whatever name, unlike shownMessage(), so cleanup() need not know
    // which one a case has opened.
    for (auto *box : w->findChildren<QMessageBox *>())
        box->close();
    support::settle();
}

} // namespace

// Qt Test runs the private slots as cases, with init() before and cleanup() after each data row. A
// slot ending in _data supplies the rows of the slot with the same name, so the two must be
// renamed together. The _data slots run before init(), so their rows cannot contain the path of
// the case's own temporary folder.
class TestDeclarationFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTripKeepsEveryValue();
    void rulesHoldAfterOpening();
    void modelNumbersAreNoChangeAndLongListsScroll();
    void badFilesAreRefusedAndChangeNothing_data();
    void badFilesAreRefusedAndChangeNothing();
    void oversizedFileNamesTheLimit();
    void valuesOpenAsTypingLeavesThem_data();
    void valuesOpenAsTypingLeavesThem();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void readOnlyFolderAsAnotherUser();
    void fullDiskKeepsTheOldFile();
    void saveRefusesWhatItWouldDestroy_data();
    void saveRefusesWhatItWouldDestroy();
    void longestNamesAreWritten_data();
    void longestNamesAreWritten();
    void leftoversOfKilledWritersGo_data();
    void leftoversOfKilledWritersGo();
    void askBeforeDiscarding_data();
    void askBeforeDiscarding();
    void recentFilesAreTheTenShown();
    void settingsAreTheUsersAlone();

private:
    // Starts the program's window and keeps it in `window`, from where cleanup() deletes it; the
    // pointer returned is for use and not for ownership.
    MainWindow *start();
    void fill(MainWindow *w);

    // Owns the folder of the running case; replacing it removes the previous folder with its
    // contents.
    QScopedPointer<QTemporaryDir> dir;
    // A QPointer turns null when the window is deleted. Some cases delete the window or make it
    // close itself, and cleanup() must then not delete it a second time.
    QPointer<MainWindow> window;
};

void TestDeclarationFile::init()
{
    // This must come before the environment variable is set, since the data path is built from the
    // new folder.
    dir.reset(new QTemporaryDir);
    // Each case with a data folder of its own: its recovery file, its lock.
    qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
}

void TestDeclarationFile::cleanup()
{
    // Qt Test comes here after a failed case too, so there may be no window at all, or one with
    // messages still open. The messages are closed while the window that owns them exists.
    if (window) {
        closeMessages(window);
        delete window.data();
    }
    support::settle();
}

MainWindow *TestDeclarationFile::start()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    // QVERIFY returns from the function it stands in without a value, which a function returning a
    // pointer does not allow. The lambda gives it a void function to leave; a failure is recorded
    // and start() still goes on to its return.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
    support::settle();
    return window;
}

void TestDeclarationFile::fill(MainWindow *w)
{
    // Whole entries go in one by one through the models, as the rules of the form see them, and
    // not through the widgets.
    for (const Entry &e : kFilled)
        put((e.back ? w->pageWindow(1) : w->pageWindow(0))->model(), e.name, e.index, e.value);
    // The amount as leaving its field leaves it.
    PageModel &back = w->pageWindow(1)->model();
    const int amount = back.require(u"Text99", 0);
    // Turns the 1234567,89 of the table into 1.234.567,89, the text the round trip looks for in
    // the captured declaration.
    back.setText(amount, pages::settledValue(back.at(amount)));
}

void TestDeclarationFile::roundTripKeepsEveryValue()
{
    MainWindow *w = start();
    fill(w);
    // Checked before saving, so that the unmodified state afterwards is known to come from the
    // save.
    QVERIFY(w->isModified());
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    QVERIFY(w->session().saveTo(path));
    QVERIFY(!w->isModified());
    QCOMPARE(w->currentFile(), path);
    // "[*]" is the place Qt reserves for the mark of a modified window. windowTitle() returns the
    // title with the placeholder still in it, so it belongs to the expected text.
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("rossi.ici[*]")));
    // Taken after the save and kept beyond the life of this window: it is the standard the
    // reopened declaration is compared with.
    declaration::Declaration saved = w->document().capture();
    QCOMPARE(support::backOf(saved).value(QStringLiteral("Text99(0)")), QStringLiteral("1.234.567,89"));
    QCOMPARE(support::frontOf(saved).value(QStringLiteral("Text28")), QStringLiteral("NICOLÒ"));
    // The block whose box 19 says NO holds nothing else.
    QVERIFY(!support::backOf(saved).contains(QStringLiteral("Combo2(2)")));
    // The first window goes before the second starts, because both would use the data folder set
    // in init(), with its one recovery file and its one lock.
    delete w;

    MainWindow *again = start();
    QVERIFY(again->session().open(declaration::Locator::ofFile(path)));
    // The values were settled before they were saved, so opening them gives the rules nothing to
    // correct and no list is shown.
    QVERIFY(shownChanges(again).isEmpty());
    QVERIFY(!again->isModified());
    PageModel &front = again->pageWindow(0)->model();
    PageModel &back = again->pageWindow(1)->model();
    QCOMPARE(again->document().capture(), saved);
    // What the rules show follows the values: crosses, and boxes locked by a NO.
    QVERIFY(back.at(back.require(u"Liney1", 0)).visible);
    // Liney1(0) and LineX1(0) are checked with opposite results, so a form that showed all its
    // crosses, or none of them, would fail one of the two.
    QVERIFY(!back.at(back.require(u"LineX1", 0)).visible);
    QVERIFY(back.at(back.require(u"LineX1", 4)).visible);
    QVERIFY(back.at(back.require(u"LineT1", 0)).visible);
    // Combo1(2) on the back and Combo1(0) on the front were both filled with NO. The locks that
    // follow from them are not values in the file and have to be worked out again on opening.
    QVERIFY(!back.at(back.require(u"Combo2", 2)).enabled);
    QVERIFY(!front.at(front.require(u"Combo2", 0)).enabled);
    // And the widgets show them.
    auto *amount = again->pageWindow(1)->findChild<QLineEdit *>(QStringLiteral("Text99(0)"));
    QVERIFY(amount);
    QCOMPARE(amount->text(), QStringLiteral("1.234.567,89"));

    const QString second = dir->filePath(QStringLiteral("second.ici"));
    // Saving what was just opened must give the same bytes, so nothing that varies between two
    // saves, such as the path, may get into the file.
    QVERIFY(again->session().saveTo(second));
    QCOMPARE(readAll(second), readAll(path));
    // The save to the second path came last, so it leads. Two entries are compared and not the
    // whole list: init() renews the data folder but not the settings, so files of earlier cases
    // may follow.
    QCOMPARE(recentFiles().mid(0, 2), QStringList({second, path}));
}

void TestDeclarationFile::rulesHoldAfterOpening()
{
    MainWindow *w = start();
    // Box 20 "SI" under a box 19 "NO", and an amount not formatted: as if typed, box 20 comes
    // out blank and locked and the amount formatted, and both are named.
    const QByteArray text = fileWith([](QJsonObject &o) {
        // A plain object instead of a list stands for a single back sheet.
        QJsonObject back;
        back.insert(QStringLiteral("Combo1(0)"), QStringLiteral("NO"));
        back.insert(QStringLiteral("Combo2(0)"), QStringLiteral("SI"));
        back.insert(QStringLiteral("Text99(0)"), QStringLiteral("1234"));
        o.insert(QStringLiteral("pagina2"), back);
    });
    const QString path = dir->filePath(QStringLiteral("rules.ici"));
    QVERIFY(writeAll(path, text));
    QVERIFY(w->session().open(declaration::Locator::ofFile(path)));
    PageModel &back = w->pageWindow(1)->model();
    const PageElement &box20 = back.at(back.require(u"Combo2", 0));
    QVERIFY(!box20.enabled);
    // Trimmed so that a blank item made of spaces counts as blank too.
    QCOMPARE(box20.currentText().trimmed(), QString());
    QCOMPARE(back.at(back.require(u"Text99", 0)).text, QStringLiteral("1.234,00"));
    // Named as the sheet captions them, never by the program's own names for its fields.
    const QStringList changes = shownChanges(w);
    // One line for box 20 and one for the amount. The NO in box 19 and the surname stay as the
    // file has them and must not be listed.
    QCOMPARE(changes.size(), 2);
    // With a single back sheet the caption says "modello 1" without a total; with several it reads
    // like "modello 2 di 40".
    QVERIFY2(changes.join(u'|').contains(QStringLiteral("Retro – modello 1, immobile 1, ")),
             qPrintable(changes.join(u'|')));
    // Each line gives the value in the file and the one on the page, so the user can see that 1234
    // was turned into 1.234,00.
    QVERIFY2(changes.join(u'|').contains(QStringLiteral(": 1234 diventa 1.234,00")), qPrintable(changes.join(u'|')));
    QVERIFY2(!changes.join(u'|').contains(QStringLiteral("Text"))
                 && !changes.join(u'|').contains(QStringLiteral("Combo")),
             qPrintable(changes.join(u'|')));
    // The surname put in by fileWith() shows that the front page was read as well, and that rules
    // at work on the back left it alone.
    QCOMPARE(w->pageWindow(0)->model().at(w->pageWindow(0)->model().require(u"Text27")).text, QStringLiteral("ROSSI"));
}

void TestDeclarationFile::modelNumbersAreNoChangeAndLongListsScroll()
{
    // Back sheets without their "MODELLO N." boxes, as a file written by hand has them: the
    // program numbers the sheets itself, and that is not a change of what the file says.
    const auto sheets = [](int count, const QString &share) {
        // Makes a file with `count` back sheets. With an empty share the sheets are empty objects;
        // otherwise the share goes into Text23, the one field each sheet then has.
        return fileWith([&](QJsonObject &o) {
            // Set by hand to go with a "pagina2" that is a list of sheets and not a single object.
            o.insert(QStringLiteral("versione"), 2);
            QJsonArray back;
            for (int i = 0; i < count; ++i) {
                QJsonObject sheet;
                if (!share.isEmpty())
                    sheet.insert(QStringLiteral("Text23"), share);
                back.append(sheet);
            }
            o.insert(QStringLiteral("pagina2"), back);
        });
    };
    MainWindow *w = start();
    const QString numbered = dir->filePath(QStringLiteral("numbered.ici"));
    // Three empty sheets come out numbered on the page, yet the list of changes must stay away.
    QVERIFY(writeAll(numbered, sheets(3, {})));
    QVERIFY(w->session().open(declaration::Locator::ofFile(numbered)));
    support::settle();
    QVERIFY2(shownChanges(w).isEmpty(), qPrintable(shownChanges(w).join(u'|')));

    // Forty shares the rules bring down to 100: the list scrolls, and the box stays on screen.
    const QString shares = dir->filePath(QStringLiteral("shares.ici"));
    QVERIFY(writeAll(shares, sheets(40, QStringLiteral("99999"))));
    QVERIFY2(w->session().open(declaration::Locator::ofFile(shares)), qPrintable(shownMessage(w, "fileError")));
    support::settle();
    const QStringList changes = shownChanges(w);
    // One line for each of the 40 sheets. If the numbers the program gives the sheets counted as
    // changes, there would be more.
    QCOMPARE(changes.size(), 40);
    // Index 1 is the second sheet, so the lines follow the order of the sheets and the models are
    // counted from 1. The share of 99999 comes down to 100.
    QCOMPARE(changes.at(1), QStringLiteral("Retro – modello 2 di 40, immobile 1, % POSSESSO: 99999 diventa 100"));
    auto *dialog = w->findChild<QDialog *>(QStringLiteral("rulesChanged"));
    QVERIFY(dialog);
    // The space left by panels and docks is what counts, and the dialog is measured with its
    // frame.
    const QRect screen = dialog->screen()->availableGeometry();
    QVERIFY2(dialog->frameGeometry().height() <= screen.height(), qPrintable(QString::number(dialog->height())));
    // A scroll bar with a maximum above 0 has lines out of view, so the list scrolls instead of
    // stretching the dialog to 40 lines.
    QVERIFY(dialog->findChild<QListWidget *>(QStringLiteral("changes"))->verticalScrollBar()->maximum() > 0);
}

// clang-format off
void TestDeclarationFile::badFilesAreRefusedAndChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // after "Impossibile aprire «path»: "
    // A file that would open, used as the base for the case with data after the end.
    const QByteArray good = fileWith([](QJsonObject &) {});
    auto edited = [](const std::function<void(QJsonObject &)> &change) { return fileWith(change); };
    // The header of a valid file, for files that go wrong after it.
    const QByteArray header = "{\"formato\": \"dichiarazione-ici\", \"versione\": 1, \"comune\": \""
                              + Parametri::NomeComune.toUtf8() + "\", \"anno\": \""
                              + Parametri::AnnoDichiarazione.toUtf8() + "\"";
    // The guillemets around %1 are part of the pattern. For a field, the argument closes and opens
    // them again: "Text27» in «pagina1" yields "la voce «Text27» in «pagina1» contiene ...".
    const QString halfOf = QStringLiteral("la voce «%1» contiene %2, metà di un carattere senza l'altra metà.");
    QTest::newRow("empty") << QByteArray() << "il file è vuoto.";
    QTest::newRow("blanks only") << QByteArray(" \n\t\r\n") << "il file è vuoto.";
    // Bytes are counted from 1 over the whole file and not within the line. The first line takes
    // 33 bytes with its line break, and the bad byte is the 18th of the second line: 33 + 18 = 51.
    QTest::newRow("not UTF-8")
        << QByteArray("{\"formato\": \"dichiarazione-ici\",\n \"comune\": \"NICOL\xd2\"}")
        << "non è testo UTF-8 (riga 2, byte 51 del file).";
    // The three bytes are U+D800 written as if it were a character, which UTF-8 does not allow.
    // The position given is that of the first of them, after the 7 bytes of {"a": and the opening
    // quote.
    QTest::newRow("a surrogate encoded in UTF-8") << QByteArray("{\"a\": \"\xed\xa0\x80\"}")
                                                  << "non è testo UTF-8 (riga 1, byte 8 del file).";
    // 0xC3 announces a second byte that never comes. The JSON is cut off here too, but the
    // encoding is what gets reported.
    QTest::newRow("cut inside a character") << QByteArray("{\"a\": \"\xc3")
                                            << "non è testo UTF-8 (riga 1, byte 8 del file).";
    QTest::newRow("not JSON") << QByteArray("Comune di VELDRIA\n") << "non è testo JSON (riga 1, colonna 1).";
    // Columns count characters and not bytes. On the third line the stray 1 is the 11th character;
    // "à" takes two bytes in UTF-8, so counting bytes would give 12.
    QTest::newRow("not JSON further on") << QByteArray("{\n  \"formato\": \"dichiarazione-ici\",\n  \"città\" 1}")
                                         << "non è testo JSON (riga 3, colonna 11).";
    // The header is all on one line, so the comma stands at its size plus 1 and the offending
    // brace at plus 2. size() counts bytes and the column counts characters, so the sum holds for
    // a municipality name without accents.
    QTest::newRow("a comma too many") << header + ",}" << QStringLiteral("non è testo JSON (riga 1, colonna %1).").arg(header.size() + 2);
    // The text has 38 characters, and the column reported is the one after the last, where more
    // was expected.
    QTest::newRow("truncated") << QByteArray("{\"formato\": \"dichiarazione-ici\", \"vers")
                               << "il testo JSON finisce a metà (riga 1, colonna 39).";
    // The valid file ends with a line break, so the extra braces begin a line of their own: its
    // number is the count of line breaks plus 1, and the column is 1.
    QTest::newRow("trailing data") << good + "{}" << QStringLiteral("dopo la fine del testo JSON ci sono altri dati (riga %1, colonna 1).")
                                                         .arg(good.count('\n') + 1);
    // The two values differ, so quietly taking either of them would lose the other.
    QTest::newRow("a key twice")
        << header + ", \"versione\": 2}" << "la voce «versione» compare due volte.";
    QTest::newRow("a key twice, once escaped")
        << header + ", \"\\u0063omune\": \"ALTROVE\"}" << "la voce «comune» compare due volte.";
    // Another field stands between the two, so comparing each key with the one just before it
    // would not be enough.
    QTest::newRow("a field twice")
        << header + ", \"pagina1\": {\"Text27\": \"ROSSI\", \"Text28\": \"MARIO\", \"Text27\": \"VERDI\"}}"
        << "la voce «Text27» compare due volte in «pagina1».";
    QTest::newRow("a page twice")
        << header + ", \"pagina2\": {}, \"pagina2\": {}}" << "la voce «pagina2» compare due volte.";
    // A back sheet is one of a list: which model holds the field twice is said too.
    QTest::newRow("a field twice on the second back sheet")
        << header + ", \"pagina2\": [{\"Text19\": \"A\"}, {\"Text19\": \"A\", \"Text19\": \"B\"}]}"
        << "la voce «Text19» compare due volte in «pagina2» (modello 2).";
    QTest::newRow("a lone surrogate on the third back sheet")
        << header + ", \"pagina2\": [{}, {}, {\"Text19\": \"\\ud800\"}]}"
        << "la voce «Text19» in «pagina2» (modello 3) contiene \\ud800, metà di un carattere senza l'altra metà.";
    QTest::newRow("a lone high surrogate")
        << header + ", \"pagina1\": {\"Text27\": \"ROSSI\\ud800\"}}"
        << halfOf.arg(QStringLiteral("Text27» in «pagina1"), QStringLiteral("\\ud800"));
    QTest::newRow("a high surrogate before another character")
        << header + ", \"pagina1\": {\"Text27\": \"\\uD800\\u0041\"}}"
        << halfOf.arg(QStringLiteral("Text27» in «pagina1"), QStringLiteral("\\uD800"));
    // This text has no "formato" either and would be refused as no declaration. The broken
    // character is reported first, so the text is checked before its meaning.
    QTest::newRow("a lone low surrogate at the top")
        << QByteArray("{\"comune\": \"\\udc00\"}") << halfOf.arg(QStringLiteral("comune"), QStringLiteral("\\udc00"));
    // Both halves: a whole character, which the field then refuses as one.
    QTest::newRow("a surrogate pair")
        << header + ", \"pagina1\": {\"Text38\": \"\\ud83d\\ude00\"}}"
        << QStringLiteral("il campo «Fronte, Prefisso» (Text38) contiene un carattere che non ammette: «\U0001F600».");
    QTest::newRow("JSON of something else") << QByteArray("{\"nome\": \"ROSSI\"}") << "non è una dichiarazione ICI.";
    QTest::newRow("newer version")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("versione"), 3); })
        << "è stata scritta da una versione più recente del programma (formato 3; questa legge il formato 2).";
    // A "1" in quotes is not accepted as the number 1.
    QTest::newRow("version as text")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("versione"), QStringLiteral("1")); })
        << "la versione del formato non è una che questo programma conosce.";
    QTest::newRow("other municipality")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("comune"), QStringLiteral("ALTROVE")); })
        << QStringLiteral("è una dichiarazione per il Comune di ALTROVE, non per il Comune di %1.").arg(Parametri::NomeComune);
    QTest::newRow("other year")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("anno"), QStringLiteral("2004")); })
        << QStringLiteral("è una dichiarazione per l'anno 2004, non per l'anno %1.").arg(Parametri::AnnoDichiarazione);
    // Even an empty object under an unknown key is refused, not ignored.
    QTest::newRow("unknown entry")
        << edited([](QJsonObject &o) { o.insert(QStringLiteral("pagina3"), QJsonObject()); })
        << "contiene la voce sconosciuta «pagina3».";
    QTest::newRow("unknown field")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text999"), QStringLiteral("X")); })
        << "la pagina 1 non ha un campo «Text999».";
    // Label4 gets the same answer as a name that is not on the page at all.
    QTest::newRow("a label is no field")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Label4"), QStringLiteral("X")); })
        << "la pagina 1 non ha un campo «Label4».";
    QTest::newRow("group member beyond the group")
        << edited([](QJsonObject &o) { o = withField(o, "pagina2", QStringLiteral("Combo1(7)"), QStringLiteral("SI")); })
        << "la pagina 2 non ha un campo «Combo1(7)».";
    // One character beyond the limit of 16, and each of them a capital letter, so the length is
    // what is wrong.
    QTest::newRow("too long")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text1"), QString(17, u'A')); })
        << "il campo «Fronte, Codice fiscale contribuente» (Text1) contiene 17 caratteri, più dei 16 che ammette.";
    QTest::newRow("letter in a digits field")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text38"), QStringLiteral("12A")); })
        << "il campo «Fronte, Prefisso» (Text38) contiene un carattere che non ammette: «A».";
    // The message names the first character refused: the R passes, the o does not.
    QTest::newRow("small letter in a capitals field")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text27"), QStringLiteral("Rossi")); })
        << "il campo «Fronte, Cognome ovvero denominazione o ragione sociale e natura giuridica» (Text27) contiene un carattere che non ammette: «o».";
    // A line break shown as it is would split the message, so it appears by its code number.
    QTest::newRow("line break")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text27"), QStringLiteral("A\nB")); })
        << "il campo «Fronte, Cognome ovvero denominazione o ragione sociale e natura giuridica» (Text27) contiene un carattere che non ammette: U+000A.";
    // Refused as a line break is, and named by number: shown, each would turn or split the text.
    QTest::newRow("right-to-left override in a surname")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text27"), QStringLiteral("ROSSI\u202EX")); })
        << "il campo «Fronte, Cognome ovvero denominazione o ragione sociale e natura giuridica» (Text27) contiene un carattere che non ammette: U+202E.";
    QTest::newRow("line separator in a place")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text29"), QStringLiteral("ROMA\u2028")); })
        << "il campo «Fronte, Comune di nascita» (Text29) contiene un carattere che non ammette: U+2028.";
    QTest::newRow("zero-width space in an address")
        << edited([](QJsonObject &o) { o = withField(o, "pagina2", QStringLiteral("Text19"), QStringLiteral("VIA\u200BROMA")); })
        << "il campo «Retro – modello 1, immobile 1, INDIRIZZO» (Text19) contiene un carattere che non ammette: U+200B.";
    // The space after the 1 comes before the letters, so it is the space that the message shows
    // between the guillemets.
    QTest::newRow("a letter in the date")
        << edited([](QJsonObject &o) { o = withField(o, "pagina2", QStringLiteral("Text65"), QStringLiteral("1 MARZO")); })
        << "il campo «Retro – modello 1, Data» (Text65) contiene un carattere che non ammette: « ».";
    QTest::newRow("a point in a share, where typing gives the comma")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text23"), QStringLiteral("50.5")); })
        << "il campo «Fronte, % di possesso» (Text23) contiene un carattere che non ammette: «.».";
    QTest::newRow("unknown item")
        << edited([](QJsonObject &o) { o = withField(o, "pagina2", QStringLiteral("Combo1(0)"), QStringLiteral("FORSE")); })
        << "il campo «Retro – modello 1, immobile 1, POSSEDUTO» (Combo1(0)) non ha la voce «FORSE».";
    // Named as the sheet captions it and where it stands: a clerk finds the box, and support the
    // name in the file.
    QTest::newRow("a letter in a value box")
        << edited([](QJsonObject &o) { o = withField(o, "pagina2", QStringLiteral("Text99(0)"), QStringLiteral("12a")); })
        << "il campo «Retro – modello 1, immobile 1, Valore» (Text99(0)) contiene un carattere che non ammette: «a».";
    // Two sheets, the first empty: the caption must name the second model, give the total, and
    // place Text21 in the second property on it.
    QTest::newRow("a letter in a value box of the second model")
        << edited([](QJsonObject &o) {
               o.insert(QStringLiteral("versione"), 2);
               o.insert(QStringLiteral("pagina2"), QJsonArray{QJsonObject(), QJsonObject{{QStringLiteral("Text21"), QStringLiteral("1a")}}});
           })
        << "il campo «Retro – modello 2 di 2, immobile 2, Valore» (Text21) contiene un carattere che non ammette: «a».";
    // Counted before any page is made: the box of the total has two digits.
    QTest::newRow("a hundred models")
        << edited([](QJsonObject &o) {
               o.insert(QStringLiteral("versione"), 2);
               o.insert(QStringLiteral("pagina2"), QJsonArray::fromVariantList(QVariantList(100, QVariantMap())));
           })
        << "ha 100 modelli, più dei 99 che una dichiarazione può avere.";
    // The number 12 would read well as text, but a value must be a JSON string to be accepted.
    QTest::newRow("value not text")
        << edited([](QJsonObject &o) { o = withField(o, "pagina1", QStringLiteral("Text27"), 12); })
        << "il campo «Fronte, Cognome ovvero denominazione o ragione sociale e natura giuridica» (Text27) non ha per valore un testo.";
}
// clang-format on

void TestDeclarationFile::badFilesAreRefusedAndChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    MainWindow *w = start();
    PageModel &front = w->pageWindow(0)->model();
    // An unsaved surname gives the failed opening something to lose.
    put(front, "Text27", -1, QStringLiteral("BIANCHI"));
    const declaration::Declaration before = w->document().capture();
    const QString path = dir->filePath(QStringLiteral("bad.ici"));
    QVERIFY(writeAll(path, bytes));
    QVERIFY(!w->session().open(declaration::Locator::ofFile(path)));
    // arg() with both values at once fills the markers in a single pass, so a percent sign in the
    // path or in the message is not taken for another marker.
    QCOMPARE(shownMessage(w, "fileError"), QStringLiteral("Impossibile aprire «%1»: %2").arg(path, message));
    QCOMPARE(w->document().capture(), before);
    // The window still has its unsaved change and still belongs to no file, as before the attempt.
    QVERIFY(w->isModified());
    QVERIFY(w->currentFile().isEmpty());
}

// A file far larger than any declaration is refused by its size before it is read, and the
// refusal names the size and the limit: it is no declaration of a kind the program could read.
void TestDeclarationFile::oversizedFileNamesTheLimit()
{
    MainWindow *w = start();
    const QString path = dir->filePath(QStringLiteral("enorme.ici"));
    QVERIFY(writeAll(path, fileWith([](QJsonObject &) {})));
    // truncate() lengthens the file with zeros without writing 100 MB. The beginning is still a
    // valid declaration, and the expected message speaks of the size alone.
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), 100 * 1024 * 1024), 0);
    QVERIFY(!w->session().open(declaration::Locator::ofFile(path)));
    QCOMPARE(shownMessage(w, "fileError"),
             QStringLiteral("Impossibile aprire «%1»: il file è di 100 MB, oltre i 16 MB che una dichiarazione ICI "
                            "può occupare: non è una dichiarazione ICI.")
                 .arg(path));
    QVERIFY(w->currentFile().isEmpty());
}

// clang-format off
void TestDeclarationFile::valuesOpenAsTypingLeavesThem_data()
{
    // The key also tells the case which page window to look at: "pagina1" is window 0, anything
    // else window 1.
    QTest::addColumn<QString>("page"); // its key in the file
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("inFile");
    QTest::addColumn<QString>("shown");
    // Eight digits are read as day, month and year in that order: 20, 03 and 2004.
    QTest::newRow("a date as 8 digits") << "pagina2" << "Text65" << "20032004" << "20/03/2004";
    QTest::newRow("a date as 6 digits") << "pagina2" << "Text65" << "200304" << "20/03/04";
    // Seven digits fit neither the 8-digit nor the 6-digit form, so the text stays as it was and
    // the file still opens.
    QTest::newRow("a date of 7 digits") << "pagina2" << "Text65" << "2003200" << "2003200";
    QTest::newRow("a date written out") << "pagina2" << "Text65" << "20/03/2004" << "20/03/2004";
    QTest::newRow("a date with dashes") << "pagina2" << "Text65" << "20-03-2004" << "20-03-2004";
    QTest::newRow("a date with points") << "pagina2" << "Text65" << "20.03.2004" << "20.03.2004";
    // The space that does not break becomes an ordinary one, unlike the zero-width space among the
    // bad files, which is refused.
    QTest::newRow("a non-breaking space") << "pagina1" << "Text27" << "DE\u00A0ROSSI" << "DE ROSSI";
    QTest::newRow("a narrow non-breaking space") << "pagina2" << "Text19" << "VIA\u202FROMA" << "VIA ROMA";
}
// clang-format on

// A file's value is on the page as typing it and leaving its field would have left it.
void TestDeclarationFile::valuesOpenAsTypingLeavesThem()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    QFETCH(QString, inFile);
    // The field name goes in exactly as a file has it, so the row also tests how names in files
    // are matched to elements.
    const QByteArray text = fileWith([&](QJsonObject &o) { o = withField(o, qPrintable(page), field, inFile); });
    const QString path = dir->filePath(QStringLiteral("values.ici"));
    QVERIFY(writeAll(path, text));
    MainWindow *w = start();
    QVERIFY2(w->session().open(declaration::Locator::ofFile(path)), qPrintable(shownMessage(w, "fileError")));
    const PageModel &m = w->pageWindow(page == u"pagina1" ? 0 : 1)->model();
    // QTEST compares with the column named in quotes from the current row, which is why "shown" is
    // not fetched above.
    QTEST(m.at(support::element(m, field)).text, "shown");
}

// clang-format off
void TestDeclarationFile::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("target"); // under the temporary folder
    // A %1 in the reason stands for the temporary folder, whose path is not known yet when the
    // rows are made; the case fills it in.
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder gone") << "gone/rossi.ici" << "la cartella «%1/gone» non esiste";
    QTest::newRow("a folder by that name") << "folder.ici" << "è una cartella";
    QTest::newRow("a file for a folder") << "plain/rossi.ici" << "una parte del percorso non è una cartella";
}
// clang-format on

void TestDeclarationFile::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    // The folder and the plain file that two of the rows run into are made for each row, so all
    // rows start alike.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.ici")));
    QVERIFY(writeAll(dir->filePath(QStringLiteral("plain")), "x"));
    MainWindow *w = start();
    const QString old = dir->filePath(QStringLiteral("old.ici"));
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("ROSSI"));
    QVERIFY(w->session().saveTo(old));
    const QByteArray oldBytes = readAll(old);
    // A change after the good save, so the failed one has something that would be lost if the
    // window took itself for saved.
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("VERDI"));
    const QString path = dir->filePath(target);
    QVERIFY(!w->session().saveTo(path));
    // The folder is put into the reason before the outer text is filled in, so the expected
    // message is complete in one step.
    QCOMPARE(shownMessage(w, "fileError"), QStringLiteral("Impossibile salvare «%1»: %2.")
                                               .arg(path, QString(reason).replace(QStringLiteral("%1"), dir->path())));
    QVERIFY(w->isModified());
    // The file that was saved well stays the current one; the path that failed must not take its
    // place.
    QCOMPARE(w->currentFile(), old);
    QCOMPARE(readAll(old), oldBytes);
    QCOMPARE(w->pageWindow(0)->model().at(w->pageWindow(0)->model().require(u"Text27")).text, QStringLiteral("VERDI"));
}

// A folder the user may not write into. The superuser writes anywhere, so as root the case runs
// again in a child process that has given up its rights.
void TestDeclarationFile::readOnlyFolderAsAnotherUser()
{
    // The child runs this same slot with another user number, so it does not enter this branch and
    // goes on to the real case below.
    if (geteuid() == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            QSKIP("setpriv is needed to run the case without the superuser's rights");
        // The unprivileged user must be able to reach this program and the build beside it.
        for (QFileInfo d(QCoreApplication::applicationDirPath()); !d.isRoot(); d = QFileInfo(d.path()))
            if (!(d.permissions() & QFileDevice::ExeOther))
                QSKIP(qPrintable(d.filePath() + QStringLiteral(" is closed to other users")));
        // QTemporaryDir makes its folder for the owner alone. It is opened to others so the child
        // can get to the "home" inside it.
        QDir(dir->path()).mkdir(QStringLiteral("home"));
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadOther | QFileDevice::WriteOther
                                               | QFileDevice::ExeOther);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("HOME"), dir->filePath(QStringLiteral("home")));
        // The child draws nothing on a screen, so it needs no access to the display of the
        // parent's user.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        // With both channels in one, a failure in the child shows its whole output in order.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // setpriv changes the user and group, drops the additional groups, which would otherwise
        // stay with the process, and then becomes this program. The last argument makes Qt Test
        // run this one slot, so it must follow any renaming of it.
        child.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                     QCoreApplication::applicationFilePath(), QStringLiteral("readOnlyFolderAsAnotherUser")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // A skipped case also ends with exit code 0, so the line that reports the pass is looked
        // for as well. It contains the names of the class and of the slot.
        QVERIFY2(child.exitCode() == 0
                     && output.contains("PASS   : TestDeclarationFile::readOnlyFolderAsAnotherUser()"),
                 output.constData());
        return;
    }
    MainWindow *w = start();
    const QString folder = dir->filePath(QStringLiteral("ufficio"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/rossi.ici");
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("ROSSI"));
    QVERIFY(w->session().saveTo(path));
    const QByteArray oldBytes = readAll(path);
    // The file can still be written and the folder cannot. A save that puts a new file beside the
    // old one fails here, and the message names the folder and not the file.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("VERDI"));
    QVERIFY(!w->session().saveTo(path));
    QCOMPARE(shownMessage(w, "fileError"),
             QStringLiteral("Impossibile salvare «%1»: permesso negato sulla cartella «%2».").arg(path, folder));
    QVERIFY(w->isModified());
    QCOMPARE(readAll(path), oldBytes);
    // Write permission is given back so that the file inside can be removed together with the
    // temporary folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A disk with no room left: a small file system of its own, which only the superuser may
// mount; elsewhere the case is skipped.
void TestDeclarationFile::fullDiskKeepsTheOldFile()
{
    const QString disk = dir->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    // The user is checked first, so mount is not even tried without the superuser's rights. A
    // mount that cannot be started also gives a result other than 0 and skips the case.
    if (geteuid() != 0
        || QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=64k"), QStringLiteral("tmpfs"), disk})
               != 0)
        QSKIP("a small file system can be mounted only by the superuser, where it is allowed");
    // Made once the mount has succeeded, so it undoes a real mount, also when a check below leaves
    // the case early.
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {disk}); });
    MainWindow *w = start();
    const QString path = disk + QStringLiteral("/rossi.ici");
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("ROSSI"));
    QVERIFY(w->session().saveTo(path));
    const QByteArray oldBytes = readAll(path);
    {
        // In a block of its own, so the file is closed before the save is tried.
        QFile fill(disk + QStringLiteral("/fill"));
        QVERIFY(fill.open(QIODevice::WriteOnly));
        // Without flush() the data could wait in QFile's buffer and the full disk would go
        // unnoticed. The size of 64k has room for 16 pieces of 4096 bytes, less what rossi.ici
        // already takes, so the loop ends soon.
        while (fill.write(QByteArray(4096, 'x')) > 0 && fill.flush()) {
        }
    }
    put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("VERDI"));
    QVERIFY(!w->session().saveTo(path));
    QCOMPARE(shownMessage(w, "fileError"),
             QStringLiteral("Impossibile salvare «%1»: spazio esaurito sul disco.").arg(path));
    QVERIFY(w->isModified());
    QCOMPARE(readAll(path), oldBytes);
    // Hidden files are listed too: a half-written new file left behind by the failed save would
    // show up here.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("fill"), QStringLiteral("rossi.ici")}));
}

// clang-format off
void TestDeclarationFile::saveRefusesWhatItWouldDestroy_data()
{
    // A keyword the case turns into the real thing; the last branch there takes whatever is not
    // named before it as a folder.
    QTest::addColumn<QString>("standing"); // what holds the name saved to
    QTest::addColumn<QString>("reason");
    QTest::newRow("a read-only declaration") << "read-only" << "il file è in sola lettura";
    QTest::newRow("a FIFO") << "fifo" << "è una FIFO, non un file: non viene sostituita";
    QTest::newRow("a device node") << "device" << "è un dispositivo, non un file: non viene sostituito";
    QTest::newRow("a folder") << "folder" << "è una cartella";
}
// clang-format on

// A save replaces the file by a rename, which would take the place of anything: what must not
// be replaced is refused, named, and left as it was, whoever runs the program.
void TestDeclarationFile::saveRefusesWhatItWouldDestroy()
{
    QFETCH(QString, standing);
    QFETCH(QString, reason);
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    const QByteArray name = QFile::encodeName(path);
    // A declaration without values, yet a valid file, so its contents give no cause for refusal.
    const QByteArray old = declaration::toJson({});
    if (standing == u"read-only") {
        QVERIFY(writeAll(path, old));
        // The superuser may write to the file all the same, and a rename asks for rights on the
        // folder and not on the file. The refusal therefore has to come from the program and not
        // from the system.
        QCOMPARE(::chmod(name.constData(), 0444), 0);
    } else if (standing == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (standing == u"device") {
        if (geteuid() != 0)
            QSKIP("only the superuser makes device nodes");
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("device nodes cannot be made here");
    } else {
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("rossi.ici")));
    }
    struct stat before {};
    // lstat() looks at the entry under that name itself, without following a link.
    QCOMPARE(::lstat(name.constData(), &before), 0);
    declaration::Declaration d;
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("VERDI"));
    try {
        declaration::writeFile(path, d);
        // Reached if nothing was thrown; writeFile() reports failure by an exception and has no
        // result to check.
        QFAIL("the save went through");
    } catch (const declaration::DeclarationError &e) {
        QCOMPARE(e.message(), QStringLiteral("Impossibile salvare «%1»: %2.").arg(path, reason));
    }
    struct stat after {};
    QCOMPARE(::lstat(name.constData(), &after), 0);
    // A rename over the name would bring in another inode, so an unchanged number shows that the
    // entry was not replaced by a lookalike.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    if (standing == u"read-only")
        QCOMPARE(readAll(path), old);
    // System brings in FIFOs and devices and Hidden brings in temporaries; without these filters
    // the list could miss the very entry under test or something left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("rossi.ici")});
}

// clang-format off
void TestDeclarationFile::longestNamesAreWritten_data()
{
    // The length counts the ending ".ici", so the case makes a base 4 bytes shorter.
    QTest::addColumn<int>("length"); // bytes of the file's name
    QTest::newRow("252 bytes") << 252;
    QTest::newRow("255 bytes, the most a name may have") << 255;
    QTest::newRow("accented, 254 bytes") << 254;
}
// clang-format on

// The new file beside the target needs a name too: it must fit wherever the target's does.
void TestDeclarationFile::longestNamesAreWritten()
{
    QFETCH(int, length);
    QString base = QString(length - 4, u'A');
    // For 254 bytes this gives (254 - 4) / 2 = 125 letters of two bytes, and 250 + 4 = 254. The
    // length in such a row must be even.
    if (QTest::currentDataTag() == QByteArray("accented, 254 bytes"))
        base = QString((length - 4) / 2, u'\u00C0'); // two bytes each in UTF-8
    const QString path = dir->filePath(base + QStringLiteral(".ici"));
    // Confirms that the name has the intended length in bytes under the encoding in use, before
    // anything is concluded from the write.
    QCOMPARE(QFile::encodeName(QFileInfo(path).fileName()).size(), length);
    declaration::Declaration d;
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    try {
        // A temporary named by adding to the target's name would pass the limit here. The form in
        // temporaryOf() does not grow with the target.
        declaration::writeFile(path, d);
    } catch (const declaration::DeclarationError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(declaration::readFile(path), d);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(path).fileName()});
}

namespace {

// A process number that surely lives (the system's first process) and one that lived and is
// gone.
constexpr qint64 kLivePid = 1;
qint64 deadPid()
{
    // Worked out once and kept, so all rows and the names built from it use the same number.
    static const qint64 pid = [] {
        QProcess gone;
        gone.start(QStringLiteral("true"), QStringList());
        gone.waitForStarted();
        // Read while the process is started and before it is waited for, because QProcess gives 0
        // as the number of a process that has ended.
        const qint64 id = gone.processId();
        gone.waitForFinished();
        return id;
    }();
    return pid;
}

// The name the program gives a temporary of the writer `pid`.
QString temporaryOf(qint64 pid, const char *random = "Ab12Cd")
{
    // A fixed beginning, the number of the writing process and six letters or digits. The rows
    // below vary one part at a time to show that a near match is not enough.
    return QStringLiteral(".dici-tmp-83e1c0f5-%1-%2").arg(pid).arg(QLatin1String(random));
}

} // namespace

// clang-format off
void TestDeclarationFile::leftoversOfKilledWritersGo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, held (a writer at work), fifo, link, folder, other (another user's)
    QTest::addColumn<bool>("removed");
    const QString killed = temporaryOf(deadPid());
    // The one row whose file goes: the name fits in full, its process is gone, nobody holds it,
    // and it is a regular file of the same user.
    QTest::newRow("left by a killed writer") << killed << "file" << true;
    // The name carries a dead process number, so the lock alone tells that this file is in use.
    QTest::newRow("a writer at work") << killed << "held" << false;
    // The other way round: no lock, but a living process in the name, as between making the file
    // and locking it.
    QTest::newRow("a live writer's, not yet held") << temporaryOf(kLivePid) << "file" << false;
    QTest::newRow("another user's") << killed << "other" << false;
    QTest::newRow("a FIFO") << killed << "fifo" << false;
    QTest::newRow("a link") << killed << "link" << false;
    QTest::newRow("a folder") << killed << "folder" << false;
    QTest::newRow("a longer name") << killed + QStringLiteral(".ici") << "file" << false;
    // Five characters at the end instead of six.
    QTest::newRow("a shorter name") << temporaryOf(deadPid(), "Ab12C") << "file" << false;
    QTest::newRow("another character") << temporaryOf(deadPid(), "Ab12C_") << "file" << false;
    // The same name without its leading point.
    QTest::newRow("not hidden") << killed.mid(1) << "file" << false;
    QTest::newRow("a process number with a sign") << QStringLiteral(".dici-tmp-83e1c0f5-+%1-Ab12Cd").arg(deadPid())
                                                   << "file" << false;
    // The number fits the 64 bits it is made with but is far beyond what a process number can be.
    QTest::newRow("a process number out of range") << temporaryOf(Q_INT64_C(99999999999999999)) << "file" << false;
    // Named as earlier editions named their temporaries: nothing tells them from a user's file.
    QTest::newRow("the user's .dici-README") << ".dici-README" << "file" << false;
    QTest::newRow("an earlier edition's name") << ".dici-Ab12Cd" << "file" << false;
    QTest::newRow("the user's hidden file") << ".rossi.ici.Ab12Cd" << "file" << false;
}
// clang-format on

// A writer killed mid-write leaves its new file behind, hidden; the next write in that folder
// takes it away, and nothing else: not a file whose writer lives or holds it, not another user's,
// not the user's own, however old and whatever its name starts with.
void TestDeclarationFile::leftoversOfKilledWritersGo()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    if (kind == u"other" && geteuid() != 0)
        QSKIP("giving a file to another user needs the superuser");
    const QString folder = dir->filePath(QStringLiteral("ufficio"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + u'/' + name;
    const QByteArray entry = QFile::encodeName(path);
    // Lies outside the folder that is written to. It is the target of the link, and shows whether
    // cleaning up reached through it.
    const QString elsewhere = dir->filePath(QStringLiteral("altro.ici"));
    QVERIFY(writeAll(elsewhere, "{}"));
    int held = -1;
    // Closing the descriptor also gives up the lock, and this happens however the case ends. For
    // the kinds that hold nothing, -1 leaves the guard without work.
    const auto release = qScopeGuard([&held] {
        if (held >= 0)
            ::close(held);
    });
    if (kind == u"file" || kind == u"held" || kind == u"other") {
        QVERIFY(writeAll(path, ""));
        if (kind == u"held") {
            held = ::open(entry.constData(), O_RDWR | O_CLOEXEC);
            QVERIFY(held >= 0);
            // A flock() lock belongs to the opened file and not to the process, so it also stands
            // in the way of writeFile() opening the file again from this same process.
            QCOMPARE(::flock(held, LOCK_EX), 0);
        }
        if (kind == u"other")
            QCOMPARE(::chown(entry.constData(), 65534, 65534), 0);
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(entry.constData(), 0600), 0);
    } else if (kind == u"link") {
        QCOMPARE(::symlink(QFile::encodeName(elsewhere).constData(), entry.constData()), 0);
    } else {
        QVERIFY(QDir().mkpath(path));
    }
    // Left long ago: age makes nothing the program's.
    struct timespec times[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
    // AT_SYMLINK_NOFOLLOW sets the time of the link itself; for the other kinds it makes no
    // difference. The time is 600 seconds back.
    QCOMPARE(::utimensat(AT_FDCWD, entry.constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(elsewhere).constData(), times, 0), 0);
    // One write in the folder is what sets off the cleaning; its own target must be there
    // afterwards.
    declaration::writeFile(folder + QStringLiteral("/rossi.ici"), {});
    struct stat st {};
    // lstat() fails when the entry is gone. With stat() a link would be judged by its target and
    // not by itself.
    QCOMPARE(::lstat(entry.constData(), &st) != 0, removed);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/rossi.ici")));
    QCOMPARE(readAll(elsewhere), QByteArray("{}"));
    // The program's own temporary went with the write.
    const QStringList left =
        QDir(folder).entryList({QStringLiteral(".dici-tmp-*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    // Names without the full prefix, such as ".dici-README", are not matched by the pattern above,
    // so filter() drops them from the expected list too. Whatever else appeared here would be a
    // temporary of the write just made.
    QCOMPARE(left, removed ? QStringList() : QStringList{name}.filter(QStringLiteral(".dici-tmp-")));
}

// clang-format off
void TestDeclarationFile::askBeforeDiscarding_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("answer"); // "" when nothing may be asked
    QTest::addColumn<bool>("goesOn");    // whether the declaration goes (cleared, closed, a file asked for)
    QTest::addColumn<bool>("saved");
    // Five ways to part with a declaration, four rows each: one without changes and one for each
    // answer. The texts must match what support::discardBy() is given to act on.
    for (const char *action : {"Cancella Modulo", "Nuovo", "Apri…", "Esci", "close"}) {
        const QString a = QString::fromUtf8(action);
        // Without changes there is no question, the action goes through, and the file does not get
        // the other surname.
        QTest::addRow("%s, nothing changed", action) << a << false << "" << true << false;
        QTest::addRow("%s, Salva", action) << a << true << "Salva" << true << true;
        QTest::addRow("%s, Non salvare", action) << a << true << "Non salvare" << true << false;
        QTest::addRow("%s, Annulla", action) << a << true << "Annulla" << false << false;
    }
}
// clang-format on

void TestDeclarationFile::askBeforeDiscarding()
{
    QFETCH(QString, action);
    QFETCH(bool, changed);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);
    MainWindow *w = start();
    PageModel &front = w->pageWindow(0)->model();
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    put(front, "Text27", -1, QStringLiteral("ROSSI"));
    // The declaration has a file of its own from here on, so answering "Salva" leads straight to
    // that file, with no dialog to ask for a name.
    QVERIFY(w->session().saveTo(path));
    if (changed)
        put(w->pageWindow(0)->model(), "Text27", -1, QStringLiteral("VERDI"));
    QCOMPARE(w->isModified(), changed);

    QStringList answers;
    // One answer for each dialog expected, in the order of their appearance.
    if (!answer.isEmpty())
        answers << answer;
    if (action == u"Apri…" && goesOn)
        answers << QString(); // the file dialog that follows, cancelled
    // Made before the action starts, since the dialogs come up and are answered while discardBy()
    // runs.
    support::ModalAnswers modal(answers);
    support::discardBy(w, action);
    support::settle();

    const QStringList &seen = modal.seen();
    // An answer left over means that an expected dialog did not appear.
    QCOMPARE(modal.allGiven(), true);
    // value(0) is an empty string when no dialog was seen, so this line also covers the rows in
    // which no question may be asked.
    QCOMPARE(seen.value(0).startsWith(QStringLiteral("askToSave:")), !answer.isEmpty());
    // The file began with ROSSI, so VERDI is in it only if the answer led to a save.
    QCOMPARE(readAll(path).contains("VERDI"), saved);
    if (action == u"Esci" || action == u"close") {
        // The window ends (and is deleted) only when the declaration may go.
        QCOMPARE(window.isNull(), goesOn);
        // The window is deleted by now and `w` points to nothing, so the checks below must not be
        // reached.
        if (goesOn)
            return;
    }
    const QString typed = w->pageWindow(0)->model().at(w->pageWindow(0)->model().require(u"Text27")).text;
    const QString expected = changed ? QStringLiteral("VERDI") : QStringLiteral("ROSSI");
    if (action == u"Cancella Modulo" || action == u"Nuovo") {
        QCOMPARE(typed, goesOn ? QString() : expected);
        // A cleared form lets go of its file too, so that a later save does not write an empty
        // declaration over rossi.ici.
        QCOMPARE(w->currentFile(), goesOn ? QString() : path);
    } else if (action == u"Apri…") {
        // The file dialog may appear once the question is settled; after "Annulla" it must not
        // come up.
        QCOMPARE(seen.contains(QStringLiteral("file dialog")), goesOn);
        QCOMPARE(typed, expected); // the dialog was cancelled: nothing opened, nothing lost
    } else {
        // Left here are "Esci" and "close" answered with "Annulla": the window stays open with the
        // text as it was.
        QVERIFY(w->isVisible());
        QCOMPARE(typed, expected);
    }
}

// A list of recent files grown to thousands elsewhere is read as far as the menu goes, ten, and
// stored so; a file saved comes first and the ten stay ten.
void TestDeclarationFile::recentFilesAreTheTenShown()
{
    QStringList many;
    for (int i = 0; i < 5000; ++i)
        many << QStringLiteral("/pratiche/dichiarazione-%1.ici").arg(i);
    // Written straight into the settings before the program starts, as another program or edition
    // could have left it.
    files::programSettings().setValue(QStringLiteral("fileRecenti"), many);
    MainWindow *w = start();
    // None of these paths was made by the case, and they are listed all the same, in their stored
    // order.
    QCOMPARE(recentFiles(), many.mid(0, 10));
    QCOMPARE(files::programSettings().value(QStringLiteral("fileRecenti")).toStringList(), many.mid(0, 10));
    auto *menu = w->findChild<QMenu *>(QStringLiteral("mnuRecent"));
    QVERIFY(menu);
    // Sent by hand because the menu is not really opened here; the signal gives the program its
    // chance to fill it.
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 10);
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    QVERIFY(w->session().saveTo(path));
    // The new path pushes the tenth entry out: 1 + 9 = 10, with dichiarazione-9.ici gone.
    QCOMPARE(recentFiles(), QStringList{path} + many.mid(0, 9));
}

// The settings name taxpayers' files: made under a mask that takes nothing away, their file is
// still the user's alone and so is their folder, and the folders above it the program made.
void TestDeclarationFile::settingsAreTheUsersAlone()
{
    const QString file = files::programSettings().fileName();
    const QString home = QDir::homePath();
    // Only ever in a home of the test's own.
    QVERIFY2(home.startsWith(QDir::tempPath()) && file.startsWith(home), qPrintable(file));
    // Folder and file must be made anew, since the modes of ones already there would not show how
    // the program makes them.
    QVERIFY(QDir(home + QStringLiteral("/.config")).removeRecursively());
    // With a mask of 0 a plain creation would leave the file open to everyone, so tight modes can
    // come from the program alone. The mask belongs to the whole process and is put back straight
    // after the one call, with no check in between that could return early.
    const mode_t mask = ::umask(0);
    files::rememberFolder(QStringLiteral("pdf"), dir->filePath(QStringLiteral("rossi.pdf")));
    ::umask(mask);
    // Keeps the permission bits and drops the type of the entry. A path that cannot be examined
    // gives -1, which equals none of the expected modes.
    const auto modeOf = [](const QString &path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    QCOMPARE(modeOf(file), 0600);
    QCOMPARE(modeOf(QFileInfo(file).path()), 0700);
    QCOMPARE(modeOf(home + QStringLiteral("/.config")), 0700);
    // A file's path goes in and its folder comes out: for rossi.pdf in the temporary folder, the
    // temporary folder itself. It also shows that the settings can still be read with the tight
    // modes.
    QCOMPARE(files::rememberedFolder(QStringLiteral("pdf")), dir->path());
}

int main(int argc, char **argv)
{
    // Made before the test object because the cases create widgets, which need a QApplication, and
    // so that it outlives that object.
    QApplication app(argc, argv);
    TestDeclarationFile test;
    // Returns the number of failures as the exit code, and takes slot names from the command line.
    // The child process of readOnlyFolderAsAnotherUser() depends on both.
    return QTest::qExec(&test, argc, argv);
}

#include "test_declaration_file.moc"
