// The archive's dialogs driven as a clerk drives them, on a real archive (an SQLite file, and a
// database of the tests' private PostgreSQL server): "Archivio" searched by typing, moved in and
// opened by the keyboard, sorted by its headers, filtered by year and fetching more rows as it
// scrolls; "Importa file…" with a bad file among good ones; "Esporta CSV…"; and "Archivio…",
// which keeps a PostgreSQL address without a password and refuses what is not one.

#include "archive/archive.h"
#include "archive/archive_front.h"
#include "archive_fixture.h"
#include "archive_ui/archive_csv_export.h"
#include "archive_ui/archive_import.h"
#include "archive_ui/archive_place.h"
#include "archive_ui/archive_search_dialog.h"
#include "archive_ui/archive_settings_dialog.h"
#include "common/program_settings.h"
#include "declaration/declaration_file.h"
#include "session/termination.h"
#include "shell/main_window.h"
#include "shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

#include <csignal>

using archive::Protocol;
using support::testDeclaration;
using support::TestProperty;

namespace {

// The year of the date becomes the year of the protocol: what is registered on kMay2004 is
// numbered from 2004/000001, and the first of kMarch2005 starts again at 2005/000001. Changing
// either year changes the protocols expected all through the tests.
const QDate kMay2004(2004, 5, 3);
const QDate kMarch2005(2005, 3, 14);

// The protocols a search table shows, top to bottom.
QStringList protocolsShown(const archive_ui::ArchiveSearchModel &m)
{
    // Reads the rows the model holds at this moment, which may still be those of the search
    // before; most callers therefore put it inside a QTRY_ macro, which calls it again until it
    // matches.
    QStringList shown;
    for (int i = 0; i < m.rowCount(); ++i)
        shown << m.row(i).protocol.toString();
    return shown;
}

// The two ROSSI look alike here, so a list of surnames cannot show which of them comes first;
// headerClickSortsInTheArchive() compares protocols where that matters.
QStringList surnamesShown(const archive_ui::ArchiveSearchModel &m)
{
    QStringList shown;
    for (int i = 0; i < m.rowCount(); ++i)
        shown << m.row(i).surname;
    return shown;
}

} // namespace

// One body of tests for both engines. QTest finds the private slots through the meta-object,
// inherited ones included, so the two subclasses below run every slot declared here, each on its
// own engine. For each test init() gives a fresh archive and folder, the test fills the archive
// and mostly opens a front on it, and cleanup() lets both go. Fields are shared between tests only
// through those two slots.
class TestArchiveDialogs : public QObject {
    Q_OBJECT
public:
    explicit TestArchiveDialogs(archive::Engine engine) : place_(engine) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // QTest pairs this slot with typingFillsTheTable() by its name plus "_data"; renaming one
    // without the other leaves the test without its rows.
    void typingFillsTheTable_data();
    void typingFillsTheTable();
    void keyboardOpensTheDeclarationChosen();
    void enterRightAfterTypingOpensWhatTheBoxFinds();
    void headerClickSortsInTheArchive();
    void yearFilter();
    void moreRowsAsTheTableScrolls();
    void revisionsListedAndOneOpenedReadOnly();
    void searchFailureIsSaid();
    void busySignOnlyWhenTheArchiveIsSlow();
    void importListsTheRefusedFileWithItsReason();
    void importCommandIsOffWhileItRuns();
    void importStoppedSaysWhatItRegistered();
    void importStoppedByAnEndingProgram();
    void importInTheWindowEndedBySignal();
    void csvExportWritesTheFile();
    void csvExportFailureNamesTheFile();

private:
    // The archive of the test case with a front opened on it.
    void openFront();
    // ROSSI MARIO, BIANCHI LUCA, ROSSI ANNA, VERDI ELENA in May 2004; NERI PAOLO in March 2005.
    void registerFive();
    // Gives back the full path, which is good only until the next init(), when the folder is
    // replaced and deleted with all it holds.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // The dialog shown, its first rows in.
    std::unique_ptr<archive_ui::ArchiveSearchDialog> searchDialog();

    // Lives as long as the test object, while the archive in it is renewed for each test. Declared
    // before front_, it is also destroyed after it.
    support::ArchivePlace place_;
    // Null until a test calls openFront(); importStoppedSaysWhatItRegistered() never does and
    // works on an Archive directly. searchDialog() dereferences it, so openFront() has to come
    // first.
    std::unique_ptr<archive::ArchiveFront> front_;
    std::unique_ptr<QTemporaryDir> files_;
};

// Fixes the engine and has a default constructor for main(). The class name also heads the results
// QTest prints, which tells the runs on the two engines apart.
class TestArchiveDialogsOnSqlite : public TestArchiveDialogs {
    Q_OBJECT
public:
    TestArchiveDialogsOnSqlite() : TestArchiveDialogs(archive::Engine::SQLite) {}
};

class TestArchiveDialogsOnPostgres : public TestArchiveDialogs {
    Q_OBJECT
public:
    TestArchiveDialogsOnPostgres() : TestArchiveDialogs(archive::Engine::PostgreSQL) {}
};

// prepare() answers with an empty string when the engine can be used, otherwise with the reason
// why not. A QSKIP here skips every test of the class, and since skipped tests are not counted as
// failures, a machine without a usable server still ends with exit code 0.
void TestArchiveDialogs::initTestCase()
{
    if (const QString why = place_.prepare(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

// Runs before every test function and before each row of a data-driven one, so each of the rows of
// typingFillsTheTable() registers its five declarations again and finds them numbered from 1.
void TestArchiveDialogs::init()
{
    place_.fresh();
    files_ = std::make_unique<QTemporaryDir>();
}

// Runs also after a test that left early at a failed check, which is why the tests do not close
// anything themselves. The front goes first, so that it no longer exists when the place closes
// what is open on the archive.
void TestArchiveDialogs::cleanup()
{
    front_.reset();
    place_.closeAll();
}

void TestArchiveDialogs::openFront()
{
    front_ = std::make_unique<archive::ArchiveFront>();
    // The spy is connected before open() is called, so the signal cannot be missed. The answer
    // arrives through the event loop, which QTRY_COMPARE keeps running while it waits.
    QSignalSpy opened(front_.get(), &archive::ArchiveFront::opened);
    front_->open(place_.location());
    QTRY_COMPARE(opened.size(), 1);
}

// The order of the calls sets the numbers the tests expect: ROSSI MARIO 2004/000001, BIANCHI
// 2004/000002, ROSSI ANNA 2004/000003, VERDI 2004/000004, NERI 2005/000001. The properties are 1,
// 2, 0, 1 and 0 in the same order; the sort by properties and the row count of the CSV rest on
// them. A sixth declaration would need new figures in most tests.
void TestArchiveDialogs::registerFive()
{
    // An Archive of its own, gone when the function returns; the tests call this before
    // openFront(), so the front finds the declarations already there.
    archive::Archive a(place_.location());
    a.registerDeclaration(testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U",
                                          {{"VIA ROMA 1", "14", "120", "1.000,00", "100"}}),
                          kMay2004);
    a.registerDeclaration(testDeclaration("BIANCHI", "LUCA", "BNCLCU75B02F205X",
                                          {{"VIA PO 2", "3", "7", "500,00", "50"}, {"VIA PO 2", "3", "8", "", ""}}),
                          kMay2004);
    a.registerDeclaration(testDeclaration("ROSSI", "ANNA", "RSSNNA82C41H501Z"), kMay2004);
    a.registerDeclaration(testDeclaration("VERDI", "ELENA", "VRDLNE90D50L219K",
                                          {{"CORSO ITALIA 5", "14", "121", "", ""}}),
                          kMay2004);
    a.registerDeclaration(testDeclaration("NERI", "PAOLO", "NREPLA60E10A944Q"), kMarch2005);
}

QString TestArchiveDialogs::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = files_->filePath(name);
    support::writeAll(path, bytes);
    return path;
}

// Gives null when no row arrives in time, so callers check the pointer before using it. It waits
// for at least one row and so cannot be used on an empty archive; searchFailureIsSaid() builds its
// dialog by hand for that reason. The null second argument is the export callback, which only the
// test of the revisions needs.
std::unique_ptr<archive_ui::ArchiveSearchDialog> TestArchiveDialogs::searchDialog()
{
    auto dialog = std::make_unique<archive_ui::ArchiveSearchDialog>(*front_, nullptr);
    dialog->show();
    // A widget has the focus only inside the active window, and the tests ask for hasFocus() and
    // send keys. Without this line they would depend on the window system activating the dialog.
    QApplication::setActiveWindow(dialog.get());
    // Opened, it shows what an empty box finds: every declaration, the newest first.
    if (!QTest::qWaitFor([&] { return !dialog->model()->isWaiting() && dialog->model()->rowCount() > 0; }))
        return nullptr;
    return dialog;
}

// clang-format off
void TestArchiveDialogs::typingFillsTheTable_data()
{
    // The values of each row below follow the order in which the columns are added here, and
    // QFETCH finds them by these names.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("note"); // what the search left out, said after what it found
    // Two declarations match, and the later one comes first: ANNA's 000003 before MARIO's 000001.
    // The same order holds for the other rows that find more than one.
    QTest::newRow("surname, any case") << "rossi" << QStringList{"2004/000003", "2004/000001"} << "";
    QTest::newRow("surname and name") << "rossi mario" << QStringList{"2004/000001"} << "";
    QTest::newRow("start of a tax code") << "BNCLCU" << QStringList{"2004/000002"} << "";
    // Sheet 14, parcel 120 is only in ROSSI MARIO's declaration; VERDI's property is on the same
    // sheet but is parcel 121. Compare "2005/1" below, which has the same form and finds a
    // protocol.
    QTest::newRow("sheet and parcel") << "14/120" << QStringList{"2004/000001"} << "";
    QTest::newRow("sheet alone") << "foglio 14" << QStringList{"2004/000004", "2004/000001"} << "";
    QTest::newRow("protocol number") << "2005/1" << QStringList{"2005/000001"} << "";
    QTest::newRow("nothing of it") << "zanardi" << QStringList{} << "";
    // In an SQL LIKE pattern "%" stands for any text and "_" for any one character, and an
    // apostrophe ends a string literal. Passed on as they are, they would find everything or break
    // the statement; the test wants no rows, and this sentence in place of the count.
    const QString signs = QStringLiteral("Il testo cercato non ha lettere né cifre: non trova nessuna dichiarazione.");
    QTest::newRow("a percent sign") << "%" << QStringList{} << signs;
    QTest::newRow("an underscore") << "_" << QStringList{} << signs;
    QTest::newRow("an apostrophe") << "'" << QStringList{} << signs;
    // The text has 21 words, and the twentieth is "roma". The first 20 all match ROSSI MARIO of
    // VIA ROMA 1; "zanardi", the twenty-first, matches nothing and would empty the result if it
    // were looked for. The "(1)" in the note is the one word left out.
    QTest::newRow("more words than are looked for")
        << "r ro ros ross rossi m ma mar mari mario rs rss rssm rssmr rssmra v vi via rom roma zanardi"
        << QStringList{"2004/000001"}
        << "Si cercano solo le prime 20 parole del testo; le altre non sono state cercate (1).";
}
// clang-format on

void TestArchiveDialogs::typingFillsTheTable()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    // Checks the starting point, all five rows, so that what is found later is known to come from
    // the typing.
    QCOMPARE(dialog->model()->rowCount(), 5);
    QVERIFY(dialog->searchBox()->hasFocus());
    QTest::keyClicks(dialog->searchBox(), typed);
    // Both conditions are needed: until the pause after typing is over, the model still holds the
    // query before and is not waiting, so isWaiting() alone would let the old five rows through.
    QTRY_VERIFY(dialog->model()->query().text == typed && !dialog->model()->isWaiting());
    QCOMPARE(protocolsShown(*dialog->model()), found);
    const QString said = dialog->findChild<QLabel *>(QStringLiteral("message"))->text();
    QFETCH(QString, note);
    // The wording of the count has three forms: none, one and many. They are followed by the note
    // only when something was found. The row of 21 words reads "Una dichiarazione. Si cercano
    // solo…", while "%" shows its note alone and "zanardi" the plain "Nessuna dichiarazione
    // trovata.".
    const QString counted = found.isEmpty()     ? QStringLiteral("Nessuna dichiarazione trovata.")
                            : found.size() == 1 ? QStringLiteral("Una dichiarazione.")
                                                : QStringLiteral("%1 dichiarazioni.").arg(found.size());
    QCOMPARE(said, note.isEmpty() ? counted : found.isEmpty() ? note : counted + u' ' + note);
}

void TestArchiveDialogs::keyboardOpensTheDeclarationChosen()
{
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("ross"));
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its own arguments.
    QTRY_COMPARE(protocolsShown(*dialog->model()), (QStringList{"2004/000003", "2004/000001"}));
    // From the box: Down takes the first row, Down again the second; the focus stays in the box.
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QCOMPARE(dialog->table()->currentIndex().row(), 0);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QCOMPARE(dialog->table()->currentIndex().row(), 1);
    // A third Down on the last of two rows stays there; it neither wraps round to the first nor
    // leaves the table without a current row.
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QCOMPARE(dialog->table()->currentIndex().row(), 1);
    QVERIFY(dialog->searchBox()->hasFocus());
    // A letter typed with the focus on the table goes on the box's text.
    dialog->table()->setFocus();
    // The box held "ross", so the letter has to land at its end to give "rossi", and the focus has
    // to come back with it for the next letters.
    QTest::keyClicks(dialog->table(), QStringLiteral("i"));
    QCOMPARE(dialog->searchBox()->text(), QStringLiteral("rossi"));
    QVERIFY(dialog->searchBox()->hasFocus());
    // "ross" and "rossi" find the same two rows, so the row count alone could not show that the
    // second search took place. The text of the query is waited for first.
    QTRY_COMPARE(dialog->model()->query().text, QStringLiteral("rossi"));
    QTRY_COMPARE(dialog->model()->rowCount(), 2);
    // Down, Down, Up, Down goes through rows 0, 1, 0, 1 and ends on the second, which is
    // 2004/000001; Enter then has to open that one and not the first of the list.
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Up);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Down);
    QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(dialog->choice());
    QCOMPARE(dialog->choice()->protocol, (Protocol{2004, 1}));
    // A choice made in the table carries revision 0 and is not read-only. One made in the list of
    // revisions carries its number and is read-only, as revisionsListedAndOneOpenedReadOnly()
    // checks.
    QCOMPARE(dialog->choice()->revision, 0);
    QCOMPARE(dialog->choice()->readOnly, false);

    // Escape closes, opening nothing.
    const auto again = searchDialog();
    QVERIFY(again);
    QTest::keyClick(again->searchBox(), Qt::Key_Escape);
    QVERIFY(!again->isVisible());
    QCOMPARE(again->result(), int(QDialog::Rejected));
    QVERIFY(!again->choice());
}

void TestArchiveDialogs::enterRightAfterTypingOpensWhatTheBoxFinds()
{
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    // Enter within the pause of typing: not the newest of every declaration (still shown),
    // the first of what the box holds.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("VRDLNE"));
    QTest::keyClick(dialog->searchBox(), Qt::Key_Return);
    // Enter is pressed before the search for the box's text has run, so the dialog is accepted
    // only when those rows are in, hence the wait. Had Enter taken the table as it stood, the
    // choice would be NERI's 2005/000001, the newest of all.
    QTRY_COMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(dialog->choice()->protocol, (Protocol{2004, 4}));
}

void TestArchiveDialogs::headerClickSortsInTheArchive()
{
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    QCOMPARE(protocolsShown(*dialog->model()),
             (QStringList{"2005/000001", "2004/000004", "2004/000003", "2004/000002", "2004/000001"}));
    QHeaderView *header = dialog->table()->horizontalHeader();
    // The position is taken in the viewport's coordinates, which is where the header receives the
    // mouse. Ten pixels in from the left edge of the section keep the press off the border, where
    // it would resize the column and not sort.
    auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
    };
    // Each case starts from the state the one before left. Column 2 clicked twice turns the order
    // round, and a new column starts in its own direction, the most first for properties. There
    // BIANCHI has 2, VERDI and ROSSI MARIO have 1, NERI and ROSSI ANNA none; equal counts show the
    // newest first, so VERDI's 000004 precedes MARIO's 000001.
    struct Case {
        // The logical index of the column, as sectionViewportPosition() takes it.
        int section;
        QStringList surnames;
    };
    // Taxpayer (surname, then name) first from A; again, from Z; then properties, the most first.
    const Case cases[] = {
        {2, {"BIANCHI", "NERI", "ROSSI", "ROSSI", "VERDI"}},
        {2, {"VERDI", "ROSSI", "ROSSI", "NERI", "BIANCHI"}},
        {4, {"BIANCHI", "VERDI", "ROSSI", "NERI", "ROSSI"}},
    };
    for (const Case &c : cases) {
        click(c.section);
        QTRY_COMPARE(surnamesShown(*dialog->model()), c.surnames);
    }
    QCOMPARE(dialog->model()->query().sort, archive::SortColumn::Properties);
    // Names in the taxpayer's column: ANNA before MARIO from A.
    click(2);
    // The last sort was by properties, so this click on column 2 counts as a first one and goes
    // from A again, whatever direction the column had when it was left.
    QTRY_COMPARE(dialog->model()->query().order, Qt::AscendingOrder);
    // Ascending, BIANCHI and NERI take rows 0 and 1, so mid(2, 2) cuts out the two ROSSI. ANNA's
    // 000003 before MARIO's 000001 can come only from the first name, as both the newest first and
    // the tax code are no part of this order.
    QTRY_COMPARE(protocolsShown(*dialog->model()).mid(2, 2), (QStringList{"2004/000003", "2004/000001"}));
}

void TestArchiveDialogs::yearFilter()
{
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    QComboBox *year = dialog->yearFilter();
    QCOMPARE(year->currentText(), QStringLiteral("Tutti gli anni"));
    // The years reach back to the oldest declaration's.
    QTRY_VERIFY(year->findData(2004) >= 0);
    // Each entry carries its year as item data, so entries are looked up by number and not by
    // their position, which depends on how many years are listed. Index 0 is the exception: it is
    // the entry for all years.
    year->setCurrentIndex(year->findData(2005));
    QTRY_COMPARE(protocolsShown(*dialog->model()), QStringList{"2005/000001"});
    year->setCurrentIndex(year->findData(2004));
    QTRY_COMPARE(dialog->model()->rowCount(), 4);
    // Year and text hold together. "rossi" within 2004 gives two rows; the same text within 2005,
    // where only NERI is, gives none.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("rossi"));
    QTRY_COMPARE(protocolsShown(*dialog->model()), (QStringList{"2004/000003", "2004/000001"}));
    year->setCurrentIndex(year->findData(2005));
    QTRY_COMPARE(dialog->findChild<QLabel *>(QStringLiteral("message"))->text(),
                 QStringLiteral("Nessuna dichiarazione trovata."));
    QCOMPARE(dialog->model()->rowCount(), 0);
    // Back to all years with the text still in the box: two rows, not five, since changing the
    // year leaves the text in force.
    year->setCurrentIndex(0);
    QTRY_COMPARE(dialog->model()->rowCount(), 2);
}

void TestArchiveDialogs::moreRowsAsTheTableScrolls()
{
    // Two full pages and a third of 37 rows, so that the test meets a full page followed by
    // another as well as a last page that is short.
    constexpr int total = 2 * archive_ui::ArchiveSearchModel::kPage + 37;
    QVector<declaration::Declaration> many;
    for (int i = 0; i < total; ++i)
        many << testDeclaration(QStringLiteral("COGNOME%1").arg(i, 3, 10, QLatin1Char('0')));
    // A temporary Archive, closed at the end of the statement. The declarations are numbered in
    // the order of the vector, 1 to total, all in 2004.
    archive::Archive(place_.location()).registerAll(many, kMay2004);
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    // The first page only, however long the table waits: once it is there, time passes on
    // purpose, in which a second page asked for without a scroll would come.
    QTRY_COMPARE(dialog->model()->rowCount(), archive_ui::ArchiveSearchModel::kPage);
    QTest::qWait(200);
    QCOMPARE(dialog->model()->rowCount(), archive_ui::ArchiveSearchModel::kPage);
    QVERIFY(!dialog->model()->isComplete());
    QScrollBar *bar = dialog->table()->verticalScrollBar();
    // The row count expected after each scroll to the bottom: the second page, then all. The
    // maximum of the bar is read again on each turn because it grows with the rows that came in.
    for (const int expected : {2 * archive_ui::ArchiveSearchModel::kPage, total}) {
        bar->setValue(bar->maximum());
        QTRY_COMPARE(dialog->model()->rowCount(), expected);
    }
    QTRY_VERIFY(dialog->model()->isComplete());
    // In order, none twice, none missed: the newest first.
    QCOMPARE(dialog->model()->row(0).protocol, (Protocol{2004, total}));
    // Row 0 has number total, the last row number 1. An exact match at every row rules out both a
    // row repeated and one skipped where two pages meet.
    for (int i = 0; i < total; ++i)
        QCOMPARE(dialog->model()->row(i).protocol.number, total - i);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("message"))->text(),
             QStringLiteral("%1 dichiarazioni.").arg(total));
}

void TestArchiveDialogs::revisionsListedAndOneOpenedReadOnly()
{
    {
        // The block closes this Archive before the front is opened. It leaves one declaration with
        // three revisions.
        archive::Archive a(place_.location());
        const archive::Revision first = a.registerDeclaration(testDeclaration("ROSSI", "MARIO"), kMay2004);
        // The last argument is the number of the newest revision at the time of the call: 1 here,
        // and 2 in the next call, once this one has made revision 2.
        a.saveRevision(first.protocol, testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U"), 1);
        a.saveRevision(first.protocol,
                       testDeclaration("ROSSI", "MARIO", "RSSMRA80A01H501U", {{"VIA ROMA 1", "14", "120", "", ""}}), 2);
    }
    openFront();
    QVector<std::pair<Protocol, int>> exported;
    // Built here and not by searchDialog(), because this dialog needs an export callback. The
    // callback only notes which protocol and revision it was asked for; no PDF is written.
    archive_ui::ArchiveSearchDialog dialog(*front_, [&exported](const Protocol &p, int n) { exported.append({p, n}); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTRY_COMPARE(dialog.model()->rowCount(), 1);
    QCOMPARE(dialog.model()->row(0).revisions, 3);
    QTest::keyClick(dialog.searchBox(), Qt::Key_Down);
    // The list of revisions, driven by the keyboard: Up to the second, the export, then Enter.
    bool listed = false;
    // The list of revisions is modal, and the key press that opens it returns only when it is
    // closed. Nothing after that line could drive it, so a timer, started beforehand, works on it
    // from inside its event loop.
    QTimer watch;
    watch.setInterval(20);
    connect(&watch, &QTimer::timeout, &dialog, [&] {
        // Each tick looks again until the modal window is the list of revisions and its three rows
        // are in, since the window can be there before its rows.
        auto *revisions = qobject_cast<archive_ui::ArchiveRevisionsDialog *>(QApplication::activeModalWidget());
        if (!revisions || revisions->list()->topLevelItemCount() < 3)
            return;
        // Stopped before the keys are sent, so that a further tick cannot drive the dialog a
        // second time.
        watch.stop();
        const QTreeWidgetItem *newest = revisions->list()->topLevelItem(2);
        const QDateTime saved = QDateTime::fromString(newest->text(1), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // The checks are gathered in a bool and verified after the dialog is closed, as a QVERIFY
        // inside the lambda would leave only the lambda. The third item has to be revision 3,
        // already the current one, with some text in its last column and a time of saving less
        // than 600 seconds from now.
        listed = newest->text(0) == QStringLiteral("3") && qAbs(saved.secsTo(QDateTime::currentDateTime())) < 600
                 && revisions->list()->currentItem() == newest && !newest->text(2).isEmpty();
        // From the third item up to the second, so that both the export and Enter below act on
        // revision 2; acting on the newest instead would show up as 3.
        QTest::keyClick(revisions->list(), Qt::Key_Up);
        // The button is found by its caption, in which the "&" of the shortcut is part of the
        // text; a change of the wording has to be made here too.
        for (QPushButton *b : revisions->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("&Esporta PDF…"))
                b->click();
        QTest::keyClick(revisions->list(), Qt::Key_Return);
    });
    watch.start();
    // Alt+R: "Revisioni…".
    QTest::keyClick(dialog.searchBox(), Qt::Key_R, Qt::AltModifier);
    // Choosing a revision closes the outer dialog as well, as accepted, with the revision as its
    // choice.
    QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(listed);
    QCOMPARE(exported, (QVector<std::pair<Protocol, int>>{{Protocol{2004, 1}, 2}}));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.choice());
    QCOMPARE(dialog.choice()->protocol, (Protocol{2004, 1}));
    QCOMPARE(dialog.choice()->revision, 2);
    QCOMPARE(dialog.choice()->readOnly, true);
}

void TestArchiveDialogs::searchFailureIsSaid()
{
    // A front with no archive open fails every search: the dialog says why, and stays.
    archive::ArchiveFront closed;
    archive_ui::ArchiveSearchDialog dialog(closed, nullptr);
    dialog.show();
    QLabel *message = dialog.findChild<QLabel *>(QStringLiteral("message"));
    QTRY_COMPARE(message->text(), QStringLiteral("Nessun archivio aperto."));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.model()->rowCount(), 0);
    // With no rows there is nothing for Enter to open, so the dialog has to stay, neither accepted
    // nor closed.
    QTest::keyClick(dialog.searchBox(), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
}

void TestArchiveDialogs::busySignOnlyWhenTheArchiveIsSlow()
{
    if (place_.onSqlite())
        QSKIP("readers of an SQLite archive in WAL mode never wait for a writer");
    registerFive();
    openFront();
    const auto dialog = searchDialog();
    QVERIFY(dialog);
    QProgressBar *busy = dialog->findChild<QProgressBar *>(QStringLiteral("busy"));
    QVERIFY(busy->isHidden());
    // Another desk holds the table: the search waits on the server.
    QSqlDatabase other = place_.admin();
    QSqlQuery lock(other);
    QVERIFY(lock.exec(QStringLiteral("BEGIN")));
    QVERIFY(lock.exec(QStringLiteral("LOCK TABLE dichiarazioni IN ACCESS EXCLUSIVE MODE")));
    QTest::keyClicks(dialog->searchBox(), QStringLiteral("rossi"));
    // Time passes on purpose, less than the wait after which the sign shows.
    QTest::qWait(300);
    QVERIFY(busy->isHidden());
    QTRY_VERIFY(busy->isVisible());
    // Typing goes on meanwhile; what it finds is what shows once the server answers.
    QTest::keyClicks(dialog->searchBox(), QStringLiteral(" mario"));
    QCOMPARE(dialog->searchBox()->text(), QStringLiteral("rossi mario"));
    QVERIFY(lock.exec(QStringLiteral("COMMIT")));
    QTRY_COMPARE(protocolsShown(*dialog->model()), QStringList{"2004/000001"});
    QTRY_VERIFY(busy->isHidden());
}

void TestArchiveDialogs::importListsTheRefusedFileWithItsReason()
{
    openFront();
    // The broken file, whose JSON object is never closed, stands between two good ones, so that
    // TERZO being registered shows that a refusal does not end the import.
    const QStringList files = {
        writeFile("primo.ici", declaration::toJson(testDeclaration("PRIMO"))),
        writeFile("rotto.ici", "{ \"formato\": \"dichiarazione-ici\""),
        writeFile("terzo.ici", declaration::toJson(testDeclaration("TERZO"))),
    };
    QWidget window;
    window.show();
    const std::optional<archive::ImportResult> result = archive_ui::runImport(&window, *front_, files);
    QVERIFY(result);
    archive_ui::ImportSummaryDialog summary(*result, int(files.size()), &window);
    QCOMPARE(summary.headline(), QStringLiteral("Registrate 2 dichiarazioni su 3 file; 1 file rifiutato."));
    QCOMPARE(summary.registered()->count(), 2);
    QCOMPARE(summary.registered()->item(0)->text(),
             QStringLiteral("%1  %2").arg(result->registered.at(0).protocol.toString(), files.at(0)));
    // The two numbers follow each other: the refused file between them used up none.
    QCOMPARE(result->registered.at(0).protocol.number + 1, result->registered.at(1).protocol.number);
    QVERIFY(summary.registered()->item(1)->text().endsWith(QStringLiteral("terzo.ici")));
    QCOMPARE(summary.refused()->count(), 1);
    // The line shows the name of the file and the reason; the full path is in the tooltip, checked
    // below.
    const QString reason = summary.refused()->item(0)->text();
    QVERIFY2(reason.contains(QStringLiteral("rotto.ici")) && reason.contains(QStringLiteral("JSON")),
             qPrintable(reason));
    QCOMPARE(summary.refused()->item(0)->toolTip(), files.at(1));
    QCOMPARE(place_.query(QStringLiteral("SELECT count(*) FROM dichiarazioni")), QStringList{"2"});
}

// The command that started an import is off until the import is over: asked again meanwhile
// (a second click) it starts nothing, and it is on again afterwards.
void TestArchiveDialogs::importCommandIsOffWhileItRuns()
{
    openFront();
    const QStringList files = {
        writeFile("uno.ici", declaration::toJson(testDeclaration("UNO"))),
        writeFile("due.ici", declaration::toJson(testDeclaration("DUE"))),
    };
    QWidget window;
    window.show();
    QAction command(QStringLiteral("Importa file…"), &window);
    int asked = 0;
    connect(&command, &QAction::triggered, &window, [&asked] { ++asked; });
    // Starts true and can only turn false, so a single report of progress with the command on is
    // enough to fail. With no report at all it would stay true, which is why told is checked as
    // well.
    bool offMeanwhile = true;
    int told = 0;
    connect(front_.get(), &archive::ArchiveFront::importProgress, &window, [&] {
        ++told;
        offMeanwhile = offMeanwhile && !command.isEnabled();
        // Stands in for the second click. Triggering a QAction that is off emits nothing, so asked
        // stays 0 as long as the import keeps the command off.
        command.trigger();
    });
    const std::optional<archive::ImportResult> result = archive_ui::runImport(&window, *front_, files, &command);
    QVERIFY(result);
    QCOMPARE(result->registered.size(), 2);
    QVERIFY(told > 0);
    QVERIFY(offMeanwhile);
    QCOMPARE(asked, 0);
    QVERIFY(command.isEnabled());
}

// Stopped after its first file, the window's import says what the command line says, and names
// the value the rules changed as the sheet captions it.
void TestArchiveDialogs::importStoppedSaysWhatItRegistered()
{
    const QStringList files = {
        writeFile("quota.ici",
                  declaration::toJson(testDeclaration("QUOTA", {}, {}, {{"VIA ROMA 1", "1", "2", "", "99999"}}))),
        writeFile("secondo.ici", declaration::toJson(testDeclaration("SECONDO"))),
        writeFile("terzo.ici", declaration::toJson(testDeclaration("TERZO"))),
    };
    std::atomic_bool stop{false};
    // Run directly on an Archive, without a front, so that the stop falls at a known point: the
    // callback raises the flag after the first file and the import sees it before the second. That
    // leaves 1 registered and 3 - 1 = 2 not imported.
    const archive::ImportResult result =
        archive::Archive(place_.location()).importFiles(files, {}, &stop, [&stop](const archive::ImportResult &) {
            stop = true;
        });
    archive_ui::ImportSummaryDialog summary(result, int(files.size()));
    QCOMPARE(summary.headline(),
             QStringLiteral("Importazione interrotta: 1 registrata, 2 non importate; 1 valore cambiato "
                            "dalle regole del modulo."));
    QCOMPARE(summary.changed()->count(), 1);
    // The protocol and the file name say where, the sheet, the form, the property and the caption
    // say which field, and the two values say what changed: 99999 in the file, 100 in the archive.
    QCOMPARE(summary.changed()->item(0)->text(),
             QStringLiteral("%1 (quota.ici): Retro – modello 1, immobile 1, % POSSESSO: 99999 diventa 100")
                 .arg(result.registered.at(0).protocol.toString()));
}

// A program ended from outside during an import: the file in hand is finished, and what the
// import did then is what the archive holds.
void TestArchiveDialogs::importStoppedByAnEndingProgram()
{
    openFront();
    QStringList files;
    // Enough files for the import to be still under way when stopImport() is called right after it
    // starts; had it finished all 300, the check of cancelled would fail.
    for (int i = 0; i < 300; ++i)
        files << writeFile(QStringLiteral("d%1.ici").arg(i),
                           declaration::toJson(testDeclaration(QStringLiteral("COGNOME%1").arg(i))));
    front_->importFiles(files);
    // Waits up to 30 seconds for the import to end and hands over its result, so the count of the
    // table below is taken when nothing more is being added.
    const std::optional<archive::ImportResult> sofar = front_->stopImport(30000);
    QVERIFY(sofar);
    QVERIFY(sofar->cancelled);
    const QString registered = QString::number(sofar->registered.size());
    QCOMPARE(place_.query(QStringLiteral("SELECT count(*) FROM dichiarazioni")), QStringList{registered});
    QVERIFY2(sofar->summary(int(files.size())).startsWith(QStringLiteral("importazione interrotta: ")),
             qPrintable(sofar->summary(int(files.size()))));
}

// The window's import in a program of its own (see childImport), ended by SIGTERM as a shutdown
// ends it: the summary it leaves on standard error counts what the archive holds.
void TestArchiveDialogs::importInTheWindowEndedBySignal()
{
    // Far more than the 50 the test waits for, so that the signal arrives with files still to
    // import.
    constexpr int kFiles = 2000;
    QStringList files;
    for (int i = 0; i < kFiles; ++i)
        files << writeFile(QStringLiteral("d%1.ici").arg(i),
                           declaration::toJson(testDeclaration(QStringLiteral("COGNOME%1").arg(i))));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child shows a real window; with the offscreen platform it needs no display. The two XDG
    // folders below keep its settings and data inside the test's own folder, away from those of
    // the user who runs the tests.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), files_->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), files_->filePath(QStringLiteral("data")));
    child.setProcessEnvironment(env);
    // Starts this same executable again. main() sees the first argument and goes to childImport(),
    // which reads the archive's address from the second and the files from the rest.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--child-import"), place_.location().toString()} + files);
    QVERIFY(child.waitForStarted());
    // Polls the table until 50 declarations are in, for up to two minutes. It also stops when the
    // child has ended by itself, so that the next check can fail at once and print what the child
    // wrote.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QStringList count = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni"));
            return (!count.isEmpty() && count.constFirst().toInt() >= 50) || child.state() != QProcess::Running;
        },
        120000));
    QVERIFY2(child.state() == QProcess::Running, qPrintable(QString::fromUtf8(child.readAllStandardError())));
    ::kill(pid_t(child.processId()), SIGTERM);
    QVERIFY(child.waitForFinished(60000));
    // A process that a signal kills outright is reported as CrashExit. NormalExit shows that the
    // program took the signal and left by its own way out.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    const int registered = place_.query(QStringLiteral("SELECT COUNT(*) FROM dichiarazioni")).constFirst().toInt();
    // At least the 50 already seen, and fewer than all: with 2000 the import would have finished
    // and there would be no interruption to report.
    QVERIFY2(registered >= 50 && registered < kFiles, qPrintable(QString::number(registered)));
    // The message writes its numbers in the Italian way, where large ones may carry a thousands
    // separator, so the expected text is made with the same locale and not with plain digits.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QString err = QString::fromUtf8(child.readAllStandardError());
    // The two counts have to add up to the 2000 files, the first being what the table holds. The
    // text is looked for anywhere in standard error, which may carry other lines too.
    QVERIFY2(err.contains(
                 QStringLiteral("dichiarazione-ici: importazione interrotta: %1 registrate, %2 non importate.\n")
                     .arg(italian.toString(registered), italian.toString(kFiles - registered))),
             qPrintable(err));
}

void TestArchiveDialogs::csvExportWritesTheFile()
{
    registerFive();
    openFront();
    // The name proposed: the year's, in the folder the CSV went to last.
    const QString folder = files_->path();
    // Given the path of a file, it keeps the folder; "prima.csv" itself need not exist. The dialog
    // then proposes a name of its own in that folder.
    files::rememberFolder(QStringLiteral("csv"), folder + QStringLiteral("/prima.csv"));
    archive_ui::CsvExportDialog dialog(*front_);
    QCOMPARE(dialog.file()->text(), folder + QStringLiteral("/archivio.csv"));
    // The years come from the archive after the dialog is built, so 2004 is waited for before it
    // is chosen.
    QTRY_VERIFY(dialog.yearChoice()->findData(2004) >= 0);
    dialog.yearChoice()->setCurrentIndex(dialog.yearChoice()->findData(2004));
    QCOMPARE(dialog.file()->text(), folder + QStringLiteral("/archivio-2004.csv"));
    QCOMPARE(dialog.year(), 2004);

    QString error;
    // Gives the number of data rows, the header not counted, or no value on failure, with the
    // reason in error.
    const std::optional<int> rows = archive_ui::runCsvExport(&dialog, *front_, dialog.path(), dialog.year(), &error);
    QCOMPARE(rows, std::optional<int>(5)); // 1 + 2 + 1 (no property) + 1 of 2004
    QVERIFY(error.isEmpty());
    // Lines end in CR LF, the last one too; skipping empty parts drops what follows the last
    // ending. Five data rows and the header make the 6 lines checked next.
    const QStringList lines =
        QString::fromUtf8(support::readAll(dialog.path())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), archive::csvHeader().join(u';'));
    // The file begins with the lowest protocol, where the search table begins with the newest.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("2004/000001;03/05/2004;1;")));
    QVERIFY(!QString::fromUtf8(support::readAll(dialog.path())).contains(QStringLiteral("NERI")));
}

void TestArchiveDialogs::csvExportFailureNamesTheFile()
{
    registerFive();
    openFront();
    // The folder does not exist, so the file cannot be created. The message has to name the file,
    // and nothing may be left at that path.
    const QString path = files_->filePath(QStringLiteral("cartella-che-non-c-e/archivio.csv"));
    QString error;
    QCOMPARE(archive_ui::runCsvExport(nullptr, *front_, path, 0, &error), std::nullopt);
    QVERIFY2(error.contains(QStringLiteral("archivio.csv"))
                 && error.startsWith(QStringLiteral("Impossibile esportare")),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(path));
}

// "Archivio…": what it keeps, and what it refuses.
class TestArchiveSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void keepsAPostgresAddressWithoutAPassword();
    void refusesWhatIsNotAnAddress_data();
    void refusesWhatIsNotAnAddress();
    void keepsAnSqliteFile();
    void testsTheConnection();
    void keepsAServiceAndARootCertificate();
};

// The location chosen is kept in settings shared by all these tests. Removing the group and
// choosing the default gives each the same start, which refusesWhatIsNotAnAddress() and
// testsTheConnection() also compare with at their end.
void TestArchiveSettings::init()
{
    files::programSettings().remove(QStringLiteral("archivio"));
    archive_ui::chooseArchiveLocation(archive::Location::defaultLocation());
}

namespace {

// Finds a field of the dialog by type and object name. A missing one ends the whole test program
// through qFatal, so the pointer returned is never null and callers use it without a check.
template<class W>
W *part(QWidget *dialog, const char *name)
{
    W *w = dialog->findChild<W *>(QLatin1String(name));
    if (!w)
        qFatal("no %s", name);
    return w;
}

} // namespace

void TestArchiveSettings::keepsAPostgresAddressWithoutAPassword()
{
    archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
    dialog.show();
    QVERIFY(part<QRadioButton>(&dialog, "sqlite")->isChecked());
    QVERIFY(!part<QLineEdit>(&dialog, "host")->isEnabled());
    // No field of the dialog takes a password.
    for (const QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        QVERIFY(edit->echoMode() == QLineEdit::Normal);
    part<QRadioButton>(&dialog, "postgresql")->click();
    QVERIFY(part<QLineEdit>(&dialog, "host")->isEnabled());
    QTest::keyClicks(part<QLineEdit>(&dialog, "host"), QStringLiteral("archivio.comune.local"));
    QTest::keyClicks(part<QLineEdit>(&dialog, "port"), QStringLiteral("5433"));
    QTest::keyClicks(part<QLineEdit>(&dialog, "database"), QStringLiteral("ici"));
    QTest::keyClicks(part<QLineEdit>(&dialog, "user"), QStringLiteral("sportello2"));
    part<QComboBox>(&dialog, "sslMode")->setCurrentText(QStringLiteral("verify-full"));
    // Called directly, as the OK button would; acceptance or refusal is known on return, so no
    // waiting is needed.
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Fields not set here keep the defaults of Location, so the comparison also shows that the
    // dialog filled in nothing beyond what was typed.
    archive::Location expected;
    expected.engine = archive::Engine::PostgreSQL;
    expected.host = QStringLiteral("archivio.comune.local");
    expected.port = 5433;
    expected.database = QStringLiteral("ici");
    expected.user = QStringLiteral("sportello2");
    expected.sslMode = QStringLiteral("verify-full");
    QCOMPARE(dialog.chosen(), std::optional<archive::Location>(expected));
    QCOMPARE(archive_ui::archiveLocation(), expected);
    // The setting is one line of text in the form of an address: user, host, port and database,
    // with the SSL mode as a parameter and no password between user and host.
    QCOMPARE(files::programSettings().value(QStringLiteral("archivio/posizione")).toString(),
             QStringLiteral("postgresql://sportello2@archivio.comune.local:5433/ici?sslmode=verify-full"));

    // Shown again, the fields hold what was kept.
    archive_ui::ArchiveSettingsDialog again(archive_ui::archiveLocation());
    QVERIFY(part<QRadioButton>(&again, "postgresql")->isChecked());
    QCOMPARE(part<QLineEdit>(&again, "port")->text(), QStringLiteral("5433"));
    QCOMPARE(part<QComboBox>(&again, "sslMode")->currentText(), QStringLiteral("verify-full"));
}

// clang-format off
void TestArchiveSettings::refusesWhatIsNotAnAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("database");
    // A piece of the message, looked for with contains(), so a row can give only the part that
    // tells one refusal from another.
    QTest::addColumn<QString>("said");
    // The port is left empty here and the complaint is about the host alone: an empty port is
    // allowed, as keepsAServiceAndARootCertificate() shows by saving without one.
    QTest::newRow("no host") << "" << "" << "ici" << "Manca il server PostgreSQL";
    QTest::newRow("blank host") << "   " << "" << "ici" << "Manca il server PostgreSQL";
    QTest::newRow("no database") << "db.local" << "" << "" << "Manca il nome del database.";
    QTest::newRow("port not a number") << "db.local" << "54a" << "ici" << "La porta «54a» non è valida";
    QTest::newRow("port zero") << "db.local" << "0" << "ici" << "La porta «0» non è valida";
    // A port has 16 bits, so 65535 is the highest there is.
    QTest::newRow("port too large") << "db.local" << "70000" << "ici" << "La porta «70000» non è valida";
    // A plain conversion to a number would accept the sign and read 5432; the field takes digits
    // only.
    QTest::newRow("port with sign") << "db.local" << "+5432" << "ici" << "La porta «+5432» non è valida";
    // In the address that is kept, "@" divides the user from the host, so a host holding one would
    // be read back as a user and another host.
    QTest::newRow("host with a user") << "io@db.local" << "" << "ici" << "non è un nome di computer valido";
}
// clang-format on

void TestArchiveSettings::refusesWhatIsNotAnAddress()
{
    QFETCH(QString, host);
    QFETCH(QString, port);
    QFETCH(QString, database);
    QFETCH(QString, said);
    archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
    dialog.show();
    part<QRadioButton>(&dialog, "postgresql")->click();
    part<QLineEdit>(&dialog, "host")->setText(host);
    part<QLineEdit>(&dialog, "port")->setText(port);
    part<QLineEdit>(&dialog, "database")->setText(database);
    // Enter in a field acts as the dialog's confirmation. A refused address has to leave the
    // dialog open, with no choice made and the location kept before still in force.
    QTest::keyClick(part<QLineEdit>(&dialog, "database"), Qt::Key_Return);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.chosen());
    const QString message = part<QLabel>(&dialog, "message")->text();
    QVERIFY2(message.contains(said), qPrintable(message));
    QCOMPARE(archive_ui::archiveLocation(), archive::Location::defaultLocation());
}

void TestArchiveSettings::keepsAnSqliteFile()
{
    QTemporaryDir dir;
    archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
    // Empty: the desk's own, shown as the placeholder.
    QCOMPARE(part<QLineEdit>(&dialog, "path")->placeholderText(), archive::Location::defaultLocation().path);
    // The folder "manca" does not exist, and that is refused. Further down, a missing file in a
    // folder that exists is accepted, in the same dialog, after the path is corrected.
    part<QLineEdit>(&dialog, "path")->setText(dir.filePath(QStringLiteral("manca/archivio.sqlite")));
    dialog.accept();
    QVERIFY(!dialog.chosen());
    QVERIFY(part<QLabel>(&dialog, "message")->text().contains(QStringLiteral("non esiste")));
    part<QLineEdit>(&dialog, "path")->setText(dir.filePath(QStringLiteral("ufficio.sqlite")));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(archive_ui::archiveLocation().path, dir.filePath(QStringLiteral("ufficio.sqlite")));
    // Choosing is not making: the file is made when the archive is first used.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("ufficio.sqlite"))));
}

void TestArchiveSettings::testsTheConnection()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("esistente.sqlite"));
    archive::Location existing;
    existing.path = path;
    // Creates a real archive at the path and closes it at the end of the statement, so the test of
    // the connection has something to succeed on.
    archive::Archive(existing).registerDeclaration(testDeclaration("ROSSI"));
    archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
    dialog.show();
    QLabel *message = part<QLabel>(&dialog, "message");
    part<QLineEdit>(&dialog, "path")->setText(path);
    part<QPushButton>(&dialog, "testConnection")->click();
    QTRY_VERIFY2(message->text().startsWith(QStringLiteral("Connessione riuscita")), qPrintable(message->text()));

    // A file that is not an archive: refused, and left as it was.
    const QString other = dir.filePath(QStringLiteral("appunti.sqlite"));
    support::writeAll(other, "appunti, non un archivio");
    part<QLineEdit>(&dialog, "path")->setText(other);
    part<QPushButton>(&dialog, "testConnection")->click();
    // The button is off while a connection is being tried. Its coming back on marks the end of the
    // attempt, after which the message is that of this attempt and no longer the success before.
    QTRY_VERIFY(part<QPushButton>(&dialog, "testConnection")->isEnabled());
    QVERIFY2(message->text().contains(QStringLiteral("non è un archivio")), qPrintable(message->text()));
    QCOMPARE(support::readAll(other), QByteArray("appunti, non un archivio"));

    // A server nobody answers at.
    part<QRadioButton>(&dialog, "postgresql")->click();
    // Port 1 of the machine itself, where no server is expected to listen. The attempt may take
    // longer than the usual wait of the QTRY_ macros, so this one is given 20 seconds.
    part<QLineEdit>(&dialog, "host")->setText(QStringLiteral("127.0.0.1"));
    part<QLineEdit>(&dialog, "port")->setText(QStringLiteral("1"));
    part<QLineEdit>(&dialog, "database")->setText(QStringLiteral("ici"));
    part<QPushButton>(&dialog, "testConnection")->click();
    QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(&dialog, "testConnection")->isEnabled(), 20000);
    QVERIFY2(message->text().startsWith(QStringLiteral("Impossibile")), qPrintable(message->text()));
    // Nothing was kept by testing.
    QCOMPARE(archive_ui::archiveLocation(), archive::Location::defaultLocation());
}

void TestArchiveSettings::keepsAServiceAndARootCertificate()
{
    QTemporaryDir dir;
    const QString certificate = dir.filePath(QStringLiteral("ufficio.crt"));
    // Only the first line of a certificate: accept() is content with a file it can read, and what
    // is inside is not looked at by the dialog.
    support::writeAll(certificate, "-----BEGIN CERTIFICATE-----\n");
    {
        // A service alone names the server, the database and the SSL mode.
        archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
        dialog.show();
        part<QRadioButton>(&dialog, "postgresql")->click();
        QTest::keyClicks(part<QLineEdit>(&dialog, "service"), QStringLiteral("ufficio-tributi"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(files::programSettings().value(QStringLiteral("archivio/posizione")).toString(),
                 QStringLiteral("service=ufficio-tributi"));
    }
    {
        archive_ui::ArchiveSettingsDialog dialog(archive_ui::archiveLocation());
        dialog.show();
        QCOMPARE(part<QLineEdit>(&dialog, "service")->text(), QStringLiteral("ufficio-tributi"));
        // The service is cleared first, so that the server is named by host and database. At the
        // end of the test the service has to be empty in what was kept, not left over beside the
        // new host.
        part<QLineEdit>(&dialog, "service")->clear();
        part<QLineEdit>(&dialog, "host")->setText(QStringLiteral("db.comune.local"));
        part<QLineEdit>(&dialog, "database")->setText(QStringLiteral("ici"));
        part<QComboBox>(&dialog, "sslMode")->setCurrentText(QStringLiteral("verify-full"));
        // The path points to a file that does not exist; the refusal leaves the dialog open with
        // the other fields filled, so only this one is corrected before the second accept().
        part<QLineEdit>(&dialog, "sslRootCert")->setText(dir.filePath(QStringLiteral("manca.crt")));
        dialog.accept();
        QVERIFY(!dialog.chosen());
        QVERIFY2(
            part<QLabel>(&dialog, "message")->text().contains(QStringLiteral("non è un file che si possa leggere")),
            qPrintable(part<QLabel>(&dialog, "message")->text()));
        part<QLineEdit>(&dialog, "sslRootCert")->setText(certificate);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        archive::Location expected;
        expected.engine = archive::Engine::PostgreSQL;
        expected.host = QStringLiteral("db.comune.local");
        expected.database = QStringLiteral("ici");
        expected.sslMode = QStringLiteral("verify-full");
        expected.sslRootCert = certificate;
        QCOMPARE(archive_ui::archiveLocation(), expected);
    }
    archive_ui::ArchiveSettingsDialog again(archive_ui::archiveLocation());
    QCOMPARE(part<QLineEdit>(&again, "sslRootCert")->text(), certificate);
    QCOMPARE(part<QLineEdit>(&again, "service")->text(), QString());
}

// The child of importInTheWindowEndedBySignal: the program's window, and over it the import of
// the files given into the archive given, as "Importa file…" runs it, until a signal ends the
// program as it ends it.
static int childImport(int argc, char **argv)
{
    // main() comes here before making an application of its own; there can be only one in a
    // process.
    QApplication app(argc, argv);
    session::Termination::instance();
    // A QPointer turns null if the window is destroyed meanwhile, so the delete at the end then
    // does nothing and cannot destroy it twice.
    QPointer<shell::MainWindow> w = shell::startUp(QStringLiteral(PROGRAM_DIR));
    archive::ArchiveFront front;
    QSignalSpy opened(&front, &archive::ArchiveFront::opened);
    front.open(archive::Location::parse(QString::fromLocal8Bit(argv[2])));
    if (!opened.wait(60000))
        return 2;
    QStringList files;
    for (int i = 3; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    const std::optional<archive::ImportResult> result = archive_ui::runImport(w, front, files);
    delete w.data();
    return result ? 3 : 0;
}

int main(int argc, char **argv)
{
    // Looked at before anything else, since QTest would not know these arguments. With argc above
    // 2, argv[2] is there for childImport() to read.
    if (argc > 2 && qstrcmp(argv[1], "--child-import") == 0)
        return childImport(argc, argv);
    QApplication app(argc, argv);
    int failed = 0;
    {
        // Each test object lives in a block of its own and is destroyed, with its archive and
        // front, before the next one is made.
        TestArchiveSettings settings;
        failed += QTest::qExec(&settings, argc, argv);
    }
    {
        TestArchiveDialogsOnSqlite onSqlite;
        failed += QTest::qExec(&onSqlite, argc, argv);
    }
    {
        TestArchiveDialogsOnPostgres onPostgres;
        failed += QTest::qExec(&onPostgres, argc, argv);
    }
    // qExec() returns the number of failures, and their sum is reduced to 0 or 1 because a process
    // passes on only the low 8 bits of its exit code: 256 failures would otherwise read as 0, a
    // success.
    return failed == 0 ? 0 : 1;
}

#include "test_archive_dialogs.moc"
