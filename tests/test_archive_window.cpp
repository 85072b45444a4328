// The window on the archive: a declaration registered from the screen and saved as revisions,
// two desks saving one declaration, a revision opened to be read, the recovery of a declaration
// of the archive, and a server that goes away during the work. On SQLite and on PostgreSQL.

#include "archive/archive.h"
#include "archive_fixture.h"
#include "archive_ui/archive_place.h"
#include "archive_ui/archive_store.h"
#include "cli/command_line.h"
#include "declaration/declaration_file.h"
#include "declaration/recovery.h"
#include "pages/page_window.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>

using shell::MainWindow;

namespace {

void put(MainWindow *w, const char *name, const QString &value)
{
    pages::PageModel &m = w->pageWindow(0)->model();
    m.setText(m.require(QLatin1String(name)), value);
}

QString front(MainWindow *w, const char *name)
{
    const pages::PageModel &m = w->pageWindow(0)->model();
    return m.at(m.require(QLatin1String(name))).currentText();
}

// A value of the front of a stored declaration.
QString stored(const declaration::Declaration &d, const char *name)
{
    return d.pages.value(0).value(0).value(QLatin1String(name));
}

const archive_ui::ArchiveStore *storeOf(MainWindow *w)
{
    return dynamic_cast<const archive_ui::ArchiveStore *>(w->document().store());
}

// Revision `revision` (0: the latest) of `p` in the archive in use, opened as the search opens
// what is chosen in it: after asking whether to save the changes of the one shown.
bool openFromArchive(MainWindow *w, const archive::Protocol &p, int revision = 0, bool readOnly = false)
{
    return w->session().openAsking(declaration::Locator::ofArchive({}, p.toString(), revision), readOnly);
}

QString title(const archive::Protocol &p, int revision)
{
    return QStringLiteral("Archivio %1, revisione %2[*] - Dichiarazione di variazione").arg(p.toString()).arg(revision);
}

} // namespace

class TestArchiveWindow : public QObject {
    Q_OBJECT
public:
    explicit TestArchiveWindow(archive::Engine engine) : place_(engine) {}

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void registeredThenSavedAsRevisions();
    void foundByKeyboardAndOpened();
    void anotherDeskSavedFirst_data();
    void anotherDeskSavedFirst();
    void readOnlyRevisionIsNotChanged();
    void recoveredToItsProtocol();
    void registeringWithWarningsAsksFirst_data();
    void registeringWithWarningsAsksFirst();
    void ruleChangesSaidOnEveryWayIn_data();
    void ruleChangesSaidOnEveryWayIn();
    void unchangedSaveStoresNothing_data();
    void unchangedSaveStoresNothing();

protected:
    MainWindow *start();
    // Registers a declaration of ROSSI from a new window: its protocol.
    archive::Protocol registered(MainWindow *w);
    QVector<int> revisionsOf(const archive::Protocol &p);

    support::ArchivePlace place_;
    QScopedPointer<QTemporaryDir> dir_;
    QPointer<MainWindow> window_;
};

class TestArchiveWindowOnSqlite : public TestArchiveWindow {
    Q_OBJECT
public:
    TestArchiveWindowOnSqlite() : TestArchiveWindow(archive::Engine::SQLite) {}
private slots:
    void archiveNamedForTheWindow();
    void declarationOfAnotherArchiveIsNotSavedHere();
};

class TestArchiveWindowOnPostgres : public TestArchiveWindow {
    Q_OBJECT
public:
    TestArchiveWindowOnPostgres() : TestArchiveWindow(archive::Engine::PostgreSQL) {}
private slots:
    void serverStoppedDuringTheWork();
    void saveToAPausedServer_data();
    void saveToAPausedServer();
    void endedWhileTheServerIsStopped();
    void saveWhoseCommitGotNoAnswer_data();
    void saveWhoseCommitGotNoAnswer();
    void slowSaveShowsItsProgress();
    void passwordIsAskedForAndWrittenNowhere();
};

void TestArchiveWindow::initTestCase()
{
    if (const QString why = place_.prepare(); !why.isEmpty())
        QSKIP(qPrintable(why));
}

void TestArchiveWindow::init()
{
    dir_.reset(new QTemporaryDir);
    qputenv("XDG_DATA_HOME", dir_->filePath(QStringLiteral("data")).toUtf8());
    archive_ui::setRunArchiveLocation(place_.fresh());
}

void TestArchiveWindow::cleanup()
{
    if (window_) {
        for (auto *box : window_->findChildren<QMessageBox *>())
            box->close();
        window_->document().markSaved();
        delete window_.data();
    }
    support::settle();
    place_.closeAll();
}

MainWindow *TestArchiveWindow::start()
{
    window_ = shell::startUp(QStringLiteral(PROGRAM_DIR));
    support::settle();
    return window_;
}

archive::Protocol TestArchiveWindow::registered(MainWindow *w)
{
    put(w, "Text27", QStringLiteral("ROSSI"));
    // Nothing the checks warn of, so that registering asks nothing.
    support::giveEssentials(w->document());
    if (!w->session().registerInArchive())
        return {};
    const archive_ui::ArchiveStore *store = storeOf(w);
    return store ? store->protocol() : archive::Protocol{};
}

QVector<int> TestArchiveWindow::revisionsOf(const archive::Protocol &p)
{
    archive::Archive a(place_.location());
    QVector<int> numbers;
    for (const archive::Revision &r : a.revisions(p))
        numbers << r.number;
    return numbers;
}

// Registered from the screen: protocol and revision 1, the title and the status bar say so;
// each save is a revision more, and every revision keeps what it was saved with.
void TestArchiveWindow::registeredThenSavedAsRevisions()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    QCOMPARE(p.year, QDate::currentDate().year());
    QCOMPARE(w->windowTitle(), title(p, 1));
    QVERIFY(!w->isModified());
    QVERIFY(w->statusBar()->currentMessage().contains(p.toString()));
    QCOMPARE(w->currentFile(), QString());

    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(w->isModified());
    QVERIFY(w->session().save());
    QCOMPARE(w->windowTitle(), title(p, 2));
    QVERIFY(!w->isModified());
    put(w, "Text28", QStringLiteral("MARIA"));
    QVERIFY(w->session().save());
    QCOMPARE(w->windowTitle(), title(p, 3));
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2, 3}));

    archive::Archive a(place_.location());
    QCOMPARE(stored(a.load(p, 1).declaration, "Text28"), QString());
    QCOMPARE(stored(a.load(p, 2).declaration, "Text28"), QStringLiteral("MARIO"));
    QCOMPARE(stored(a.load(p, 3).declaration, "Text28"), QStringLiteral("MARIA"));

    // Opened again, the latest, saved as the next.
    QVERIFY(openFromArchive(w, p));
    QCOMPARE(front(w, "Text28"), QStringLiteral("MARIA"));
    QCOMPARE(w->windowTitle(), title(p, 3));
}

// The clerk's way back to a registered declaration: Ctrl+Shift+O, the surname typed, Enter.
void TestArchiveWindow::foundByKeyboardAndOpened()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    w->findChild<QAction *>(QStringLiteral("mnuNew"))->trigger();
    support::settle();
    QCOMPARE(front(w, "Text27"), QString());
    // Driven from inside the dialog's own loop; whatever happens, the dialog ends.
    int rows = -1;
    bool typed = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *search = nullptr;
        const bool opened = QTest::qWaitFor([&] {
            if (QWidget *m = QApplication::activeModalWidget(); m && m->objectName() == u"archiveSearch")
                search = m;
            return search != nullptr;
        });
        if (!opened)
            return;
        auto *box = search->findChild<QLineEdit *>(QStringLiteral("searchBox"));
        auto *results = search->findChild<QAbstractItemView *>(QStringLiteral("results"));
        if (box && results) {
            QTest::keyClicks(box, QStringLiteral("rossi"));
            // The answer of the archive comes from its own thread; then Enter opens it. What was
            // found is compared once the dialog has ended.
            if (QTest::qWaitFor([&] { return results->model()->rowCount() == 1; }))
                rows = 1;
            else
                rows = results->model()->rowCount();
            QTest::keyClick(box, Qt::Key_Return);
            typed = true;
            if (QTest::qWaitFor([&] { return !search->isVisible(); }))
                return;
        }
        if (search->isVisible())
            search->close();
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(typed);
    support::settle();
    QCOMPARE(rows, 1);
    QCOMPARE(front(w, "Text27"), QStringLiteral("ROSSI"));
    QCOMPARE(w->windowTitle(), title(p, 1));
    QVERIFY(!w->isModified());
}

// Another desk saved a revision after this one opened the declaration: the save says who, and
// stores nothing unless told; forced, both revisions stay.
// clang-format off
void TestArchiveWindow::anotherDeskSavedFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVector<int>>("revisions");
    QTest::newRow("Annulla") << "Annulla" << QVector<int>{1, 2};
    QTest::newRow("Salva come nuova revisione comunque") << "Salva come nuova revisione comunque" << QVector<int>{1, 2, 3};
    QTest::newRow("Salva in un file…") << "Salva in un file…" << QVector<int>{1, 2};
}
// clang-format on

void TestArchiveWindow::anotherDeskSavedFirst()
{
    QFETCH(QString, answer);
    QFETCH(QVector<int>, revisions);
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());

    QString otherDesk;
    {
        archive::Archive other(place_.location());
        declaration::Declaration d = other.load(p).declaration;
        support::frontOf(d).insert(QStringLiteral("Text28"), QStringLiteral("BRUNO"));
        const archive::SaveResult r = other.saveRevision(p, d, 1);
        QVERIFY(r.saved);
        otherDesk = r.revision.author;
    }

    put(w, "Text29", QStringLiteral("ROMA"));
    const QString file = dir_->filePath(QStringLiteral("rossi.ici"));
    QStringList answers{answer};
    if (answer == u"Salva in un file…")
        answers << file;
    support::ModalAnswers modal(answers);
    const bool saved = w->session().save();
    QVERIFY(modal.allGiven());
    const QString asked = modal.seen().value(0);
    QVERIFY2(asked.startsWith(QStringLiteral("changedElsewhere:")), qPrintable(asked));
    QVERIFY2(asked.contains(QStringLiteral("revisione 2")) && asked.contains(otherDesk), qPrintable(asked));
    QCOMPARE(saved, answer != u"Annulla");
    QCOMPARE(w->isModified(), !saved);
    QCOMPARE(revisionsOf(p), revisions);

    archive::Archive a(place_.location());
    QCOMPARE(stored(a.load(p, 2).declaration, "Text28"), QStringLiteral("BRUNO"));
    if (revisions.size() == 3) {
        QCOMPARE(stored(a.load(p, 3).declaration, "Text29"), QStringLiteral("ROMA"));
        QCOMPARE(w->windowTitle(), title(p, 3));
    }
    if (answer == u"Salva in un file…") {
        QVERIFY(support::readAll(file).contains("ROMA"));
        QCOMPARE(w->currentFile(), file);
    }
}

// clang-format off
void TestArchiveWindow::unchangedSaveStoresNothing_data()
{
    QTest::addColumn<QString>("before"); // what was done last with the declaration
    QTest::addColumn<QVector<int>>("revisions");
    QTest::newRow("just registered") << "registered" << QVector<int>{1};
    QTest::newRow("just saved") << "saved" << QVector<int>{1, 2};
    QTest::newRow("opened from the archive") << "opened" << QVector<int>{1, 2};
}
// clang-format on

// Ctrl+S with nothing changed since the declaration came from the archive or went there stores
// no revision the same as the last, and says so.
void TestArchiveWindow::unchangedSaveStoresNothing()
{
    QFETCH(QString, before);
    QFETCH(QVector<int>, revisions);
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    if (before != u"registered") {
        put(w, "Text28", QStringLiteral("MARIO"));
        QVERIFY(w->session().save());
    }
    if (before == u"opened")
        QVERIFY(openFromArchive(w, p));
    QVERIFY(!w->isModified());
    w->findChild<QAction *>(QStringLiteral("mnuSave"))->trigger();
    QCOMPARE(revisionsOf(p), revisions);
    QCOMPARE(w->windowTitle(), title(p, int(revisions.size())));
    QCOMPARE(w->statusBar()->currentMessage(),
             QStringLiteral("Nessuna modifica da salvare: Archivio %1, revisione %2 resta com'era.")
                 .arg(p.toString())
                 .arg(revisions.size()));
}

// A revision opened to be read: typing changes nothing, Save is off and saving asks for a
// file, and nothing is stored in the archive.
void TestArchiveWindow::readOnlyRevisionIsNotChanged()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text27", QStringLiteral("VERDI"));
    QVERIFY(w->session().save());

    QVERIFY(openFromArchive(w, p, 1, true));
    QCOMPARE(front(w, "Text27"), QStringLiteral("ROSSI"));
    QCOMPARE(
        w->windowTitle(),
        QStringLiteral("Archivio %1, revisione 1 (sola lettura)[*] - Dichiarazione di variazione").arg(p.toString()));
    w->showPage(0);
    pages::PageWindow *page = w->pageWindow(0);
    auto *surname = page->findChild<QLineEdit *>(QStringLiteral("Text27"));
    QVERIFY(surname);
    surname->setFocus();
    QTest::keyClicks(surname, QStringLiteral("BIANCHI"));
    QTest::keyClick(surname, Qt::Key_Backspace);
    support::settle();
    QCOMPARE(front(w, "Text27"), QStringLiteral("ROSSI"));
    QVERIFY(!w->isModified());
    auto *saveAction = w->findChild<QAction *>(QStringLiteral("mnuSave"));
    QVERIFY(saveAction);
    QVERIFY(!saveAction->isEnabled());
    support::ModalAnswers modal({QString()});
    QVERIFY(!w->session().save());
    QCOMPARE(modal.seen(), QStringList{QStringLiteral("file dialog")});
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));

    // The latest opened to be worked on: the fields take typing again.
    QVERIFY(openFromArchive(w, p));
    QVERIFY(saveAction->isEnabled());
    QVERIFY(!w->pageWindow(0)->findChild<QLineEdit *>(QStringLiteral("Text27"))->isReadOnly());
}

// A run that ended with changes to a declaration of the archive: the next start restores it as
// that declaration, based on the revision it was made from, and the save after it is checked
// against what was stored meanwhile.
void TestArchiveWindow::recoveredToItsProtocol()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(w->document().writeRecoveryNow());
    // The run ends without saving: the copy stays, its lock goes.
    delete window_.data();
    support::settle();

    {
        archive::Archive other(place_.location());
        QVERIFY(other.saveRevision(p, other.load(p).declaration, 1).saved);
    }
    w = start();
    support::ModalAnswers modal({QStringLiteral("Ripristina")});
    w->session().offerRecovery();
    QVERIFY(modal.allGiven());
    QVERIFY2(modal.seen().value(0).startsWith(QStringLiteral("offerRecovery:")), qPrintable(modal.seen().join(u'|')));
    QCOMPARE(front(w, "Text28"), QStringLiteral("MARIO"));
    QVERIFY(w->isModified());
    const archive_ui::ArchiveStore *store = storeOf(w);
    QVERIFY(store);
    QCOMPARE(store->protocol(), p);
    QCOMPARE(store->revision(), 1);
    QCOMPARE(w->windowTitle(), title(p, 1));

    support::ModalAnswers asked({QStringLiteral("Salva come nuova revisione comunque")});
    QVERIFY(w->session().save());
    QVERIFY(asked.seen().value(0).startsWith(QStringLiteral("changedElsewhere:")));
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2, 3}));
    QCOMPARE(w->windowTitle(), title(p, 3));
}

// clang-format off
void TestArchiveWindow::registeringWithWarningsAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("panel");
    QTest::newRow("registered all the same") << "Registra comunque" << true << false;
    QTest::newRow("cancelled") << "Annulla" << false << false;
    QTest::newRow("the warnings shown instead") << "Mostra gli avvisi" << false << true;
}
// clang-format on

// A protocol number makes the declaration the office's record: a wrong check letter is said
// before it is given one, and the clerk decides.
void TestArchiveWindow::registeringWithWarningsAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, registered);
    QFETCH(bool, panel);
    MainWindow *w = start();
    put(w, "Text27", QStringLiteral("ROSSI"));
    put(w, "Text1", QStringLiteral("12345678901"));
    support::giveEssentials(w->document());
    support::ModalAnswers modal({answer});
    QCOMPARE(w->session().registerInArchive(), registered);
    QVERIFY(modal.allGiven());
    QCOMPARE(modal.seen(), QStringList{QStringLiteral("askAboutWarnings:La dichiarazione ha 1 avviso")});
    QCOMPARE(storeOf(w) != nullptr, registered);
    QCOMPARE(w->isModified(), !registered);
    QCOMPARE(w->checksPanel()->isVisible(), panel);
    if (registered)
        QCOMPARE(revisionsOf(storeOf(w)->protocol()), QVector<int>{1});
    // What was typed is as it was, whatever the answer.
    QCOMPARE(front(w, "Text1"), QStringLiteral("12345678901"));
}

// clang-format off
void TestArchiveWindow::ruleChangesSaidOnEveryWayIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("a file") << "file";
    QTest::newRow("the archive") << "archive";
    QTest::newRow("a recovery copy") << "recovery";
}
// clang-format on

// A share of 99999 is on the pages as 100 however the declaration came in, and each way in says
// so as opening a file does.
void TestArchiveWindow::ruleChangesSaidOnEveryWayIn()
{
    QFETCH(QString, way);
    declaration::Declaration d = support::testDeclaration(QStringLiteral("ROSSI"));
    support::backOf(d, 0).insert(QStringLiteral("Text23"), QStringLiteral("99999"));
    MainWindow *w = start();
    if (way == u"file") {
        const QString path = dir_->filePath(QStringLiteral("quota.ici"));
        declaration::writeFile(path, d);
        QVERIFY(w->session().open(declaration::Locator::ofFile(path)));
    } else if (way == u"archive") {
        archive::Protocol p;
        {
            archive::Archive a(place_.location());
            p = a.registerDeclaration(d).protocol;
        }
        QVERIFY(openFromArchive(w, p));
    } else {
        // A copy left by a run that is gone, written as the file is.
        {
            const std::unique_ptr<declaration::RecoveryCopy> copy = declaration::RecoveryCopy::createForThisRun();
            QVERIFY(copy);
            QCOMPARE(copy->write(d), std::nullopt);
        }
        delete window_.data();
        support::settle();
        w = start();
        support::ModalAnswers modal({QStringLiteral("Ripristina")});
        w->session().offerRecovery();
        QVERIFY(modal.allGiven());
    }
    support::settle();
    QStringList lines;
    for (auto *dialog : w->findChildren<QDialog *>(QStringLiteral("rulesChanged")))
        if (dialog->isVisible())
            if (auto *list = dialog->findChild<QListWidget *>(QStringLiteral("changes")))
                for (int i = 0; i < list->count(); ++i)
                    lines << list->item(i)->text();
    QCOMPARE(lines, QStringList{QStringLiteral("Retro – modello 1, immobile 1, % POSSESSO: 99999 diventa 100")});
}

// "--archivio DSN" alone is the window on that archive, not a usage error.
void TestArchiveWindowOnSqlite::archiveNamedForTheWindow()
{
    const QString where = dir_->filePath(QStringLiteral("ufficio.sqlite"));
    const QStringList args{QStringLiteral("dichiarazione-ici"), QStringLiteral("--archivio"), where};
    QVERIFY(!cli::runsWithoutWindow(args));
    QString file, named;
    QCOMPARE(cli::run(args, QStringLiteral(PROGRAM_DIR), &file, &named), std::nullopt);
    QCOMPARE(named, where);
    QCOMPARE(file, QString());
    QVERIFY(cli::runsWithoutWindow(args + QStringList{QStringLiteral("--cerca"), QStringLiteral("rossi")}));
}

// The archive in use changed after the declaration came from another: its protocol number there
// is another declaration, which a save must not take a revision of.
void TestArchiveWindowOnSqlite::declarationOfAnotherArchiveIsNotSavedHere()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    const archive::Location first = place_.location();
    const archive::Location second = place_.fresh();
    {
        archive::Archive other(second);
        QCOMPARE(other.registerDeclaration(support::testDeclaration(QStringLiteral("VERDI"))).protocol, p);
    }
    archive_ui::setRunArchiveLocation(second);
    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(!w->session().save());
    QVERIFY(w->isModified());
    QString shown;
    for (auto *box : w->findChildren<QMessageBox *>(QStringLiteral("archiveError")))
        if (box->isVisible())
            shown = box->text();
    QVERIFY2(shown.contains(QStringLiteral("viene dall'archivio «%1»").arg(first.toString())), qPrintable(shown));
    QCOMPARE(revisionsOf(p), QVector<int>{1});
    // Back on its own archive, it saves there.
    archive_ui::setRunArchiveLocation(first);
    QVERIFY(w->session().save());
    {
        archive::Archive own(first);
        QCOMPARE(own.revisions(p).size(), 2);
    }
}

// The server stops: the save says so, the declaration stays on screen with its changes and in
// its recovery copy; once the server is back, the same save goes through.
void TestArchiveWindowOnPostgres::serverStoppedDuringTheWork()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(place_.server()->stopServer().isEmpty());
    const bool saved = w->session().save();
    const bool restarted = place_.server()->startServer().isEmpty();
    QVERIFY(!saved);
    QVERIFY(restarted);
    QVERIFY(w->isModified());
    QCOMPARE(front(w, "Text28"), QStringLiteral("MARIO"));
    QString shown;
    for (auto *box : w->findChildren<QMessageBox *>(QStringLiteral("archiveError")))
        if (box->isVisible())
            shown = box->text();
    QVERIFY2(shown.contains(QStringLiteral("archivio")), qPrintable(shown));
    QVERIFY(w->document().writeRecoveryNow());
    const QDir data(declaration::recoveryFolder());
    const QStringList copies = data.entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const declaration::Declaration kept = declaration::readFile(data.filePath(copies.constFirst()));
    QCOMPARE(kept.origin.protocol, p.toString());
    QCOMPARE(kept.origin.revision, 1);
    QCOMPARE(stored(kept, "Text28"), QStringLiteral("MARIO"));

    QVERIFY(w->session().save());
    QVERIFY(!w->isModified());
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));
    QCOMPARE(w->windowTitle(), title(p, 2));
}

// A save while the server's process for the window has stopped (SIGSTOP, as a frozen machine):
// the wait ends by the time limit or by Annulla, a key pressed meanwhile brings the progress up
// at once and changes nothing, and the window says the revision was not saved, keeps it
// unsaved and in its recovery copy, as the archive has it. Resumed, the same save is the next
// revision, not another desk's.
// clang-format off
void TestArchiveWindowOnPostgres::saveToAPausedServer_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("said");
    QTest::newRow("time limit") << QString() << QStringLiteral("non ha risposto entro 2 secondi");
    QTest::newRow("Annulla") << QStringLiteral("Annulla") << QStringLiteral("operazione annullata");
    QTest::newRow("Escape") << QStringLiteral("Escape") << QStringLiteral("operazione annullata");
}
// clang-format on

void TestArchiveWindowOnPostgres::saveToAPausedServer()
{
    QFETCH(QString, ending);
    QFETCH(QString, said);
    // The window waits 1.5 s (2 s as said), its server 1 s.
    qputenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS", "1000");
    const auto limit = qScopeGuard([] { qunsetenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS"); });
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(w->isModified());
    support::PostgresServer *server = place_.server();
    const qint64 pid = server->programBackend(place_.database());
    QVERIFY(pid > 0);
    support::PausedBackend paused(pid);
    QVERIFY(paused.paused());

    auto progress = [w]() -> QProgressDialog * {
        auto *dialog = w->findChild<QProgressDialog *>(QStringLiteral("archiveProgress"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    bool shownByKey = false, changedByKey = true, hung = false;
    QTimer::singleShot(100, w, [&] {
        QTest::keyClick(w->pageWindow(0), Qt::Key_X);
        shownByKey = progress() != nullptr;
        changedByKey = front(w, "Text28") != QStringLiteral("MARIO") || front(w, "Text27") != QStringLiteral("ROSSI");
    });
    QTimer ender;
    connect(&ender, &QTimer::timeout, w, [&] {
        QProgressDialog *dialog = progress();
        if (!dialog)
            return;
        ender.stop();
        if (ending == u"Annulla") {
            auto *button = dialog->findChild<QPushButton *>();
            QVERIFY(button && button->text().contains(QStringLiteral("Annulla")));
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (ending == u"Escape") {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    ender.start(300);
    // Never waits on the stopped server for ever, whatever the program does.
    QTimer::singleShot(30000, w, [&] {
        hung = true;
        paused.resume();
    });
    const bool saved = w->session().save();
    QVERIFY(!hung);
    QVERIFY(!saved);
    QVERIFY(shownByKey);
    QVERIFY(!changedByKey);
    QVERIFY(w->isModified());
    QCOMPARE(w->windowTitle(), title(p, 1));
    QString shown;
    for (auto *box : w->findChildren<QMessageBox *>(QStringLiteral("archiveError")))
        if (box->isVisible())
            shown = box->text();
    QVERIFY2(shown.contains(said), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("la revisione non è stata salvata")), qPrintable(shown));
    QVERIFY(w->document().writeRecoveryNow());
    const QDir data(declaration::recoveryFolder());
    const QStringList copies = data.entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    const declaration::Declaration kept = declaration::readFile(data.filePath(copies.constFirst()));
    QCOMPARE(kept.origin.revision, 1);
    QCOMPARE(stored(kept, "Text28"), QStringLiteral("MARIO"));

    // The stopped session, resumed, finds its client gone and ends with nothing committed.
    paused.resume();
    QTRY_VERIFY_WITH_TIMEOUT(!server->hasBackend(pid), 20000);
    QCOMPARE(revisionsOf(p), (QVector<int>{1}));
    QVERIFY(w->session().save());
    QVERIFY(w->findChildren<QMessageBox *>(QStringLiteral("changedElsewhere")).isEmpty());
    QVERIFY(!w->isModified());
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));
    QCOMPARE(w->windowTitle(), title(p, 2));
}

// The program ends (its window goes) while the server's process for it is stopped: closing the
// archive talks to the server too, and it is given up within the time limit; the changes stay
// in the recovery copy.
void TestArchiveWindowOnPostgres::endedWhileTheServerIsStopped()
{
    qputenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS", "1000");
    const auto limit = qScopeGuard([] { qunsetenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS"); });
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));
    const qint64 pid = place_.server()->programBackend(place_.database());
    QVERIFY(pid > 0);
    support::PausedBackend paused(pid);
    QVERIFY(paused.paused());
    w->endFromOutside();
    // The window's end blocks this thread: another one resumes the server if it lasts.
    std::atomic_bool ended{false}, hung{false};
    std::thread guard([&] {
        for (int waited = 0; waited < 20000 && !ended; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!ended) {
            hung = true;
            paused.resume();
        }
    });
    delete window_.data();
    ended = true;
    guard.join();
    QVERIFY(!hung);
    const QStringList copies =
        QDir(declaration::recoveryFolder()).entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(stored(declaration::readFile(QDir(declaration::recoveryFolder()).filePath(copies.constFirst())), "Text28"),
             QStringLiteral("MARIO"));
    // The application's end was asked: the loops run again for the tests after this one.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

// A save whose COMMIT went out and got no answer (the server waits for a standby that never
// comes). Its session ended, the window finds the revision it wrote stored and shows it saved,
// the recovery copy gone as after any save. When that session has stopped too (SIGSTOP) and
// cannot be ended, nobody can tell yet: the window says so and keeps the declaration unsaved,
// with its copy; once the server is back and that revision turns out stored, the next save
// is made after it, not refused as another desk's.
// clang-format off
void TestArchiveWindowOnPostgres::saveWhoseCommitGotNoAnswer_data()
{
    QTest::addColumn<bool>("stoppedInCommit");
    QTest::newRow("found stored") << false;
    QTest::newRow("not known until later") << true;
}
// clang-format on

void TestArchiveWindowOnPostgres::saveWhoseCommitGotNoAnswer()
{
    QFETCH(bool, stoppedInCommit);
    qputenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS", "1000");
    const auto limit = qScopeGuard([] { qunsetenv("DICHIARAZIONE_ICI_LIMITE_ARCHIVIO_MS"); });
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(w->document().writeRecoveryNow());
    support::PostgresServer *server = place_.server();
    const qint64 pid = server->programBackend(place_.database());
    QVERIFY(pid > 0);
    const auto standby = [server](const char *names) {
        return server
                   ->psql(QStringLiteral("postgres"),
                          QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = '%1'").arg(QLatin1String(names)))
                   .isEmpty()
               && server->psql(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()")).isEmpty();
    };
    QVERIFY(standby("nessuno"));
    const auto back = qScopeGuard([&] { standby(""); });
    // Commits wait for the standby once the server's processes have read the configuration
    // again: a commit of another session shows when. It waits until the standby is named no
    // more, at the end.
    QProcess probe;
    QProcessEnvironment probeEnv = QProcessEnvironment::systemEnvironment();
    probeEnv.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("probe"));
    probe.setProcessEnvironment(probeEnv);
    probe.start(QStringLiteral("psql"), {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(server->port()), "-U",
                                         "postgres", "-d", "postgres", "-c", "CREATE TEMP TABLE probe ()"});
    QTRY_COMPARE_WITH_TIMEOUT(
        server->query(QStringLiteral("postgres"),
                      QStringLiteral("SELECT wait_event FROM pg_stat_activity WHERE application_name = 'probe'")),
        QStringLiteral("SyncRep"), 10000);
    std::optional<support::PausedBackend> stopped;
    QTimer inCommit;
    connect(&inCommit, &QTimer::timeout, w, [&] {
        if (server->query(QStringLiteral("postgres"),
                          QStringLiteral("SELECT wait_event FROM pg_stat_activity WHERE pid = %1").arg(pid))
            != u"SyncRep")
            return;
        inCommit.stop();
        stopped.emplace(pid);
    });
    if (stoppedInCommit)
        inCommit.start(20);
    // Never waits for ever, whatever the program does.
    bool hung = false;
    QTimer::singleShot(30000, w, [&] {
        hung = true;
        standby("");
        stopped.reset();
    });
    const bool saved = w->session().save();
    QVERIFY(!hung);
    const QDir data(declaration::recoveryFolder());
    const QStringList copies = data.entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files);
    if (!stoppedInCommit) {
        QVERIFY(saved);
        // Its session was ended while it waited for the standby, the commit done.
        QVERIFY2(server->log().contains(QStringLiteral("already committed locally")), qPrintable(server->log()));
        QVERIFY(!w->isModified());
        QCOMPARE(w->windowTitle(), title(p, 2));
        QVERIFY(standby(""));
        QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));
        QCOMPARE(copies, QStringList());
        return;
    }
    QVERIFY(stopped && stopped->paused());
    QVERIFY(!saved);
    QString shown;
    for (auto *box : w->findChildren<QMessageBox *>(QStringLiteral("archiveError")))
        if (box->isVisible())
            shown = box->text();
    QVERIFY2(shown.contains(QStringLiteral("non si sa ancora se la revisione sia stata salvata")), qPrintable(shown));
    QVERIFY(w->isModified());
    QCOMPARE(w->windowTitle(), title(p, 1));
    QCOMPARE(copies.size(), 1);

    QVERIFY(standby(""));
    stopped.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!server->hasBackend(pid), 20000);
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));
    put(w, "Text28", QStringLiteral("MARIA"));
    bool askedAsAnotherDesks = false;
    QTimer asked;
    connect(&asked, &QTimer::timeout, w, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->objectName() == u"changedElsewhere") {
            askedAsAnotherDesks = true;
            box->reject();
        }
    });
    asked.start(50);
    QVERIFY(w->session().save());
    QVERIFY(!askedAsAnotherDesks);
    QVERIFY(!w->isModified());
    QCOMPARE(w->windowTitle(), title(p, 3));
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2, 3}));
}

// A save that waits on the database (another session holds the tables) shows its progress after
// half a second, not before, and goes through once the tables are free.
void TestArchiveWindowOnPostgres::slowSaveShowsItsProgress()
{
    MainWindow *w = start();
    const archive::Protocol p = registered(w);
    QVERIFY(p.isValid());
    put(w, "Text28", QStringLiteral("MARIO"));

    QProcess holder;
    holder.start(QStringLiteral("psql"),
                 {"-X", "-q", "-h", "127.0.0.1", "-p", QString::number(place_.server()->port()), "-U", "postgres", "-d",
                  place_.database(), "-c",
                  "BEGIN; LOCK TABLE dichiarazioni, revisioni IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(2); COMMIT;"});
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(place_.server()
                                     ->query(QStringLiteral("postgres"),
                                             QStringLiteral(
                                                 "SELECT count(*) FROM pg_locks WHERE mode = "
                                                 "'AccessExclusiveLock' AND granted AND relation IS NOT NULL"))
                                     .toInt()
                                 >= 2,
                             10000);
    bool shownEarly = true, shownLater = false;
    auto progress = [w] {
        auto *dialog = w->findChild<QProgressDialog *>(QStringLiteral("archiveProgress"));
        return dialog && dialog->isVisible();
    };
    QTimer::singleShot(200, w, [&] { shownEarly = progress(); });
    QTimer::singleShot(1200, w, [&] { shownLater = progress(); });
    QVERIFY(w->session().save());
    QVERIFY(!shownEarly);
    QVERIFY(shownLater);
    QVERIFY(!progress());
    // Ended already, or about to (an ended process answers no wait).
    QVERIFY(holder.state() == QProcess::NotRunning || holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(revisionsOf(p), (QVector<int>{1, 2}));
}

// A server that wants a password: it is asked for in a field that shows no characters, asked
// again when refused, and found in no file the program writes.
void TestArchiveWindowOnPostgres::passwordIsAskedForAndWrittenNowhere()
{
    support::PostgresServer *server = place_.server();
    QVERIFY(server->psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE tributi LOGIN PASSWORD 'Segreta1'"))
                .isEmpty());
    QVERIFY(server
                ->psql(QStringLiteral("postgres"),
                       QStringLiteral("ALTER DATABASE %1 OWNER TO tributi").arg(place_.database()))
                .isEmpty());
    const QString hba = server->query(QStringLiteral("postgres"), QStringLiteral("SHOW hba_file"));
    const QByteArray rules = support::readAll(hba);
    QVERIFY(!rules.isEmpty());
    QVERIFY(support::writeAll(hba, "host all tributi 127.0.0.1/32 scram-sha-256\n" + rules));
    QVERIFY(server->psql(QStringLiteral("postgres"), QStringLiteral("SELECT pg_reload_conf()")).isEmpty());
    archive_ui::setRunArchiveLocation(server->location(place_.database(), QStringLiteral("tributi")));

    MainWindow *w = start();
    QStringList given{QStringLiteral("sbagliata"), QStringLiteral("Segreta1")};
    QStringList asked;
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog || given.isEmpty())
            return;
        asked << dialog->labelText()
                     + (dialog->textEchoMode() == QLineEdit::Password ? QString() : QStringLiteral(" VISIBLE"));
        dialog->setTextValue(given.takeFirst());
        dialog->accept();
    });
    answer.start(20);
    const archive::Protocol p = registered(w);
    answer.stop();
    QVERIFY(p.isValid());
    QCOMPARE(asked.size(), 2);
    QVERIFY2(!asked.join(u'|').contains(QStringLiteral("VISIBLE")), qPrintable(asked.join(u'|')));
    QVERIFY2(asked.value(1).contains(QStringLiteral("non ha accettato la password")), qPrintable(asked.value(1)));
    {
        archive::Archive a(place_.location());
        QCOMPARE(a.revisions(p).value(0).author, QStringLiteral("tributi"));
    }

    put(w, "Text28", QStringLiteral("MARIO"));
    QVERIFY(w->document().writeRecoveryNow());
    QVERIFY(w->session().save());
    QVERIFY(given.isEmpty());
    for (const QString &folder : {qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME")}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QVERIFY2(!support::readAll(file).contains("Segreta1"), qPrintable(file));
        }
    }
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    {
        TestArchiveWindowOnSqlite onSqlite;
        failed += QTest::qExec(&onSqlite, argc, argv);
    }
    {
        TestArchiveWindowOnPostgres onPostgres;
        failed += QTest::qExec(&onPostgres, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}

#include "test_archive_window.moc"
