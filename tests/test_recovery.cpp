// What was typed outlives the program: the unsaved state of the whole declaration, whichever
// page is shown; a recovery copy for every running copy of the program, written soon and often,
// kept on a logout or a kill, never written through a link, and offered at the next start.

#include "counted_jobs.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "pages/page_window.h"
#include "shell/main_window.h"
#include "shell/output_commands.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pages;
using shell::MainWindow;

namespace {

using support::readAll;
using support::writeAll;

// The recovery copies in the data folder, by file name.
QStringList copies()
{
    return QDir(declaration::recoveryFolder())
        .entryList({QStringLiteral("ripristino-*.ici")}, QDir::Files | QDir::System, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("^ripristino-\\d")));
}

QString copyHolding(const QByteArray &text)
{
    for (const QString &name : copies())
        if (readAll(declaration::recoveryFolder() + u'/' + name).contains(text))
            return name;
    return {};
}

// The locks left in `folder`, hidden ones included.
QStringList locksIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden | QDir::System);
}

// The copies in `folder` holding `text`, hidden ones included.
QStringList copiesIn(const QString &folder, const QByteArray &text)
{
    QStringList found;
    for (const QString &name :
         QDir(folder).entryList({QStringLiteral("*ripristino-*.ici")}, QDir::Files | QDir::Hidden))
        if (readAll(folder + u'/' + name).contains(text))
            found << name;
    return found;
}

QString textOf(const PageModel &m, const char *name, int index = -1)
{
    const int i = m.require(QLatin1String(name), index);
    return m.at(i).kind == ElementKind::ComboBox ? m.at(i).currentText() : m.at(i).text;
}

// Types into a field as the user does: key presses on its widget.
void typeInto(PageWindow *page, const char *name, const QString &text, int index = -1)
{
    QWidget *field = page->canvas()->widgetFor(page->model().require(QLatin1String(name), index));
    field->setFocus(Qt::MouseFocusReason);
    support::type(field, text);
}

} // namespace

class TestRecovery : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageSwitchKeepsTheDeclarationModified_data();
    void pageSwitchKeepsTheDeclarationModified();
    void everyRunningCopyKeepsItsOwnCopy();
    void endedFromOutsideLeavesACopy_data();
    void endedFromOutsideLeavesACopy();
    void firstCopySoonThenEveryFewSeconds();
    void aLinkAtTheCopysPlaceIsReplaced();
    void unwritableFolderIsSaidOnce_data();
    void unwritableFolderIsSaidOnce();
    void unreadableCopyIsSetAside();
    void signalsEndTheProgramKeepingTheWork_data();
    void signalsEndTheProgramKeepingTheWork();
    void copyGoesElsewhereWhenItsFolderCannotBeWritten_data();
    void copyGoesElsewhereWhenItsFolderCannotBeWritten();

private:
    MainWindow *start();
    QProcess *child(const QString &name, const QString &moment = QStringLiteral("typed"),
                    const QHash<QString, QString> &environment = {});

    QScopedPointer<QTemporaryDir> dir;
    QPointer<MainWindow> window;
    QList<QProcess *> children;
};

void TestRecovery::init()
{
    dir.reset(new QTemporaryDir);
    // Each case with a data folder of its own.
    qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
}

void TestRecovery::cleanup()
{
    for (QProcess *p : std::as_const(children)) {
        p->kill();
        p->waitForFinished();
        delete p;
    }
    children.clear();
    if (window) {
        for (auto *box : window->findChildren<QMessageBox *>())
            box->close();
        support::settle();
        delete window.data();
    }
}

MainWindow *TestRecovery::start()
{
    support::registerProgramFonts();
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    support::settle();
    return window;
}

// The program's own run in a child process, with this case's data folder: it types `name` as
// the taxpayer's surname and waits, until it is killed or a file "quit-NAME" appears beside the
// data folder, when it ends as a user does who discards the work. `moment`: what it is doing
// when a signal may come (see childRun), said by a file "at-NAME" it writes then.
// `environment`: variables set for it (an empty value removes one).
QProcess *TestRecovery::child(const QString &name, const QString &moment, const QHash<QString, QString> &environment)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), name, dir->path(), moment});
    children << p;
    return p;
}

// clang-format off
void TestRecovery::pageSwitchKeepsTheDeclarationModified_data()
{
    QTest::addColumn<QString>("where");  // front, back, both
    QTest::addColumn<QString>("action");
    for (const char *where : {"front", "back", "both"})
        for (const char *action : {"Cancella Modulo", "Nuovo", "Apri…", "Esci", "close"})
            QTest::addRow("%s, %s", where, action) << QString::fromLatin1(where) << QString::fromUtf8(action);
}
// clang-format on

// Typed on one page, then the other page shown (F1/F2 go through the same command): every way
// of discarding the declaration asks first, and the title keeps its mark.
void TestRecovery::pageSwitchKeepsTheDeclarationModified()
{
    QFETCH(QString, where);
    QFETCH(QString, action);
    MainWindow *w = start();
    if (where != u"back")
        typeInto(w->pageWindow(0), "Text27", QStringLiteral("rossi"));
    if (where != u"front") {
        w->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
        typeInto(w->pageWindow(1), "Text19", QStringLiteral("via roma"));
    }
    // The page the changes were not typed on is shown last.
    w->findChild<QAction *>(where == u"front" ? QStringLiteral("mnuNext") : QStringLiteral("mnuPrevious"))->trigger();
    support::settle();
    QVERIFY(w->isModified());
    QVERIFY(w->isWindowModified());

    support::ModalAnswers modal({QStringLiteral("Annulla")});
    support::discardBy(w, action);
    support::settle();

    QVERIFY(modal.allGiven());
    QVERIFY(modal.seen().value(0).startsWith(QStringLiteral("askToSave:")));
    QVERIFY(!window.isNull());
    QVERIFY(w->isModified());
    if (where != u"back")
        QCOMPARE(textOf(w->pageWindow(0)->model(), "Text27"), QStringLiteral("ROSSI"));
    if (where != u"front")
        QCOMPARE(textOf(w->pageWindow(1)->model(), "Text19"), QStringLiteral("VIA ROMA"));
}

// Two copies of the program at once: each keeps its own recovery copy; one killed leaves its
// copy, the other ending cleanly removes only its own; the next start offers the killed one's.
void TestRecovery::everyRunningCopyKeepsItsOwnCopy()
{
    QProcess *a = child(QStringLiteral("ROSSI"));
    QProcess *b = child(QStringLiteral("VERDI"));
    QVERIFY(a->waitForStarted() && b->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!copyHolding("ROSSI").isEmpty() && !copyHolding("VERDI").isEmpty(), 20000);
    QCOMPARE(copies().size(), 2);
    const QString ofA = copyHolding("ROSSI");

    a->kill(); // SIGKILL: nothing of the program runs after it
    QVERIFY(a->waitForFinished());
    QVERIFY(writeAll(dir->filePath(QStringLiteral("quit-VERDI")), "now"));
    QVERIFY(b->waitForFinished(20000));
    QCOMPARE(b->exitCode(), 0);
    QCOMPARE(copies(), QStringList{ofA});

    // A copy of the program started now while another runs offers only what is left by the
    // dead one, and removes nothing before the user chose.
    MainWindow *w = start();
    {
        support::ModalAnswers modal({QStringLiteral("Più tardi")});
        w->session().offerRecovery();
        QCOMPARE(modal.seen().size(), 1);
        QVERIFY(modal.seen().value(0).startsWith(QStringLiteral("offerRecovery:")));
    }
    QCOMPARE(copies(), QStringList{ofA});
    QVERIFY(!w->isModified());
    {
        support::ModalAnswers modal({QStringLiteral("Ripristina")});
        w->session().offerRecovery();
        QVERIFY(modal.allGiven());
    }
    QCOMPARE(textOf(w->pageWindow(0)->model(), "Text27"), QStringLiteral("ROSSI"));
    QVERIFY(w->isModified());
    // Restored, the copy is this run's own: a clean end that discards the work removes it.
    {
        support::ModalAnswers modal({QStringLiteral("Non salvare")});
        QVERIFY(w->close());
        support::settle();
    }
    QVERIFY(window.isNull());
    QCOMPARE(copies(), QStringList());
}

// clang-format off
void TestRecovery::endedFromOutsideLeavesACopy_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}
// clang-format on

// A logout or a shutdown ends the program at once, before any copy was due: the work goes to
// the recovery copy on the way out, and the next start offers it.
void TestRecovery::endedFromOutsideLeavesACopy()
{
    QFETCH(int, signal);
    QProcess *p = child(QStringLiteral("BIANCHI"));
    QVERIFY(p->waitForStarted());
    QVERIFY(p->waitForReadyRead(20000)); // the child says when it has typed
    ::kill(pid_t(p->processId()), signal);
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QVERIFY(!copyHolding("BIANCHI").isEmpty());

    MainWindow *w = start();
    support::ModalAnswers modal({QStringLiteral("Ripristina")});
    w->session().offerRecovery();
    QCOMPARE(textOf(w->pageWindow(0)->model(), "Text27"), QStringLiteral("BIANCHI"));
}

// The first copy within two seconds of the first change; while the typing goes on, copies at
// most five seconds apart, and not on every key.
void TestRecovery::firstCopySoonThenEveryFewSeconds()
{
    // What a timer may fire late on a busy machine (a sanitizer build, tests run side by side).
    constexpr qint64 kLate = 700;
    QVector<qint64> writes;
    QElapsedTimer clock;
    declaration::Document doc;
    connect(&doc, &declaration::Document::recoveryWritten, this, [&] { writes << clock.elapsed(); });
    clock.start();
    while (clock.elapsed() < 8500) {
        doc.changed(); // a key every tenth of a second: time passes on purpose
        QTest::qWait(100);
    }
    QVERIFY2(writes.size() >= 2, qPrintable(QString::number(writes.size())));
    QVERIFY2(writes.first() <= declaration::Document::kFirstWriteMs + kLate,
             qPrintable(QString::number(writes.first())));
    for (int i = 1; i < writes.size(); ++i) {
        const qint64 gap = writes[i] - writes[i - 1];
        QVERIFY2(gap <= declaration::Document::kWriteSpacingMs + kLate, qPrintable(QString::number(gap)));
        QVERIFY2(gap >= declaration::Document::kFirstWriteMs, qPrintable(QString::number(gap)));
    }
}

// A link put where the copy lies is replaced by the copy, never written through; the folder is
// the user's alone.
void TestRecovery::aLinkAtTheCopysPlaceIsReplaced()
{
    MainWindow *w = start();
    typeInto(w->pageWindow(0), "Text27", QStringLiteral("rossi"));
    QVERIFY(w->document().writeRecoveryNow());
    const QString copy = declaration::recoveryFolder() + u'/' + copyHolding("ROSSI");
    QVERIFY(QFileInfo(copy).isFile());
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(declaration::recoveryFolder()).constData(), &folder), 0);
    QCOMPARE(folder.st_mode & 0777, mode_t(0700));

    const QString victim = dir->filePath(QStringLiteral("victim.txt"));
    QVERIFY(writeAll(victim, "untouched"));
    QVERIFY(QFile::remove(copy));
    QVERIFY(QFile::link(victim, copy));
    typeInto(w->pageWindow(0), "Text28", QStringLiteral("mario"));
    QVERIFY(w->document().writeRecoveryNow());
    QCOMPARE(readAll(victim), QByteArray("untouched"));
    QVERIFY(!QFileInfo(copy).isSymLink());
    QVERIFY(readAll(copy).contains("MARIO"));
}

// clang-format off
void TestRecovery::unwritableFolderIsSaidOnce_data()
{
    QTest::addColumn<bool>("fileInItsPlace");
    QTest::newRow("a file in the folder's place") << true;
    QTest::newRow("a folder made read-only") << false;
}
// clang-format on

// Said once in the status line, naming the folder; a folder the user made read-only stays so,
// whoever runs the program.
void TestRecovery::unwritableFolderIsSaidOnce()
{
    QFETCH(bool, fileInItsPlace);
    const QString folder = declaration::recoveryFolder();
    QVERIFY(QDir().mkpath(QFileInfo(folder).path()));
    if (fileInItsPlace) {
        QVERIFY(writeAll(folder, "not a folder"));
    } else {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    MainWindow *w = start();
    QSignalSpy said(&w->document(), &declaration::Document::recoveryUnavailable);
    typeInto(w->pageWindow(0), "Text27", QStringLiteral("rossi"));
    QVERIFY(!w->document().writeRecoveryNow());
    typeInto(w->pageWindow(0), "Text28", QStringLiteral("mario"));
    QVERIFY(!w->document().writeRecoveryNow());
    QCOMPARE(said.size(), 1);
    QVERIFY(w->statusBar()->currentMessage().contains(folder));
    if (!fileInItsPlace) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0500));
        QVERIFY2(w->statusBar()->currentMessage().contains(QStringLiteral("sola lettura")),
                 qPrintable(w->statusBar()->currentMessage()));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

void TestRecovery::unreadableCopyIsSetAside()
{
    QVERIFY(declaration::makeRecoveryFolder());
    const QString copy = declaration::recoveryFolder() + QStringLiteral("/ripristino-20260101-101010-000-1.ici");
    QVERIFY(writeAll(copy, "{\"formato\": \"dichiarazione-ici\", \"vers"));
    MainWindow *w = start();
    w->session().offerRecovery();
    QVERIFY(!QFileInfo::exists(copy));
    const QStringList aside =
        QDir(declaration::recoveryFolder()).entryList({QStringLiteral("ripristino-illeggibile-*.ici")});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readAll(declaration::recoveryFolder() + u'/' + aside.first()),
             QByteArray("{\"formato\": \"dichiarazione-ici\", \"vers"));
    bool told = false;
    for (auto *box : w->findChildren<QMessageBox *>(QStringLiteral("recoveryUnreadable")))
        told = told || box->text().contains(aside.first());
    QVERIFY(told);
    QVERIFY(!w->isModified());
}

// clang-format off
void TestRecovery::signalsEndTheProgramKeepingTheWork_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("moment");
    const struct {
        int number;
        const char *name;
    } signals_[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto &s : signals_)
        for (const char *moment : {"offer", "question", "export", "print"})
            QTest::addRow("%s during the %s", s.name, moment) << s.number << QString::fromLatin1(moment);
}
// clang-format on

// A logout, a shutdown or Ctrl+C at any moment: during the recovery offer at start (before the
// event loop runs), during a question, during an export or a print run. The work is kept for
// the next start, the program ends at once, and the run's locks go with it.
void TestRecovery::signalsEndTheProgramKeepingTheWork()
{
    QFETCH(int, signal);
    QFETCH(QString, moment);
    const QString data = dir->filePath(QStringLiteral("data/dichiarazione-ici"));
    QProcess *p = nullptr;
    QString name = QStringLiteral("BIANCHI");
    if (moment == u"offer") {
        // The program itself, offering what an earlier run left; while it asks, it holds that
        // copy's lock.
        QVERIFY(declaration::makeRecoveryFolder());
        declaration::Declaration left;
        support::frontOf(left).insert(QStringLiteral("Text27"), name);
        const QString copy = data + QStringLiteral("/ripristino-20260101-101010-000-1.ici");
        QVERIFY(writeAll(copy, declaration::toJson(left)));
        p = new QProcess;
        children << p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir->filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), QStringList());
        QVERIFY(p->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(copy + QStringLiteral(".lock")), 20000);
    } else {
        p = child(name, moment);
        QVERIFY(p->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir->filePath(QStringLiteral("at-") + name)), 60000);
    }
    ::kill(pid_t(p->processId()), signal);
    QVERIFY2(p->waitForFinished(20000), "the program goes on after the signal");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    QVERIFY(!copyHolding(name.toUtf8()).isEmpty());
    QCOMPARE(locksIn(data), QStringList());
    // Stopped, the export leaves no file behind, whole or half; the print run stops at the
    // next copy.
    QCOMPARE(
        QDir(dir->path()).entryList({QStringLiteral("*.pdf"), QStringLiteral(".dici-*")}, QDir::Files | QDir::Hidden),
        QStringList());
    if (moment == u"print")
        QVERIFY2(readAll(dir->filePath(QStringLiteral("jobs-") + name)).toInt() <= 2,
                 readAll(dir->filePath(QStringLiteral("jobs-") + name)).constData());

    MainWindow *w = start();
    support::ModalAnswers modal({QStringLiteral("Ripristina")});
    w->session().offerRecovery();
    QVERIFY(modal.allGiven());
    QCOMPARE(textOf(w->pageWindow(0)->model(), "Text27"), name);
}

// clang-format off
void TestRecovery::copyGoesElsewhereWhenItsFolderCannotBeWritten_data()
{
    QTest::addColumn<bool>("withFile");    // the declaration has a file of its own
    QTest::addColumn<bool>("withRuntime"); // the user has a runtime folder
    QTest::addColumn<QString>("where");    // beside the file, runtime, nowhere
    QTest::newRow("beside the declaration's file") << true << true << "file";
    QTest::newRow("in the runtime folder") << false << true << "runtime";
    QTest::newRow("nowhere") << false << false << "nowhere";
}
// clang-format on

// The data folder cannot be written (a file lies at its place): a signal puts the work beside
// the declaration's file, or in the runtime folder, and the next start offers it from there;
// with nowhere to put it, the program says what was lost in one line and exits with 1.
void TestRecovery::copyGoesElsewhereWhenItsFolderCannotBeWritten()
{
    QFETCH(bool, withFile);
    QFETCH(bool, withRuntime);
    QFETCH(QString, where);
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("data"))));
    QVERIFY(writeAll(declaration::recoveryFolder(), "not a folder"));
    const QString runtime = dir->filePath(QStringLiteral("run"));
    const QString office = dir->filePath(QStringLiteral("pratiche"));
    QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(office));
    qputenv("XDG_RUNTIME_DIR", withRuntime ? runtime.toUtf8() : QByteArray());
    if (!withRuntime)
        qunsetenv("XDG_RUNTIME_DIR");
    const auto noRuntime = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
    QHash<QString, QString> env{{QStringLiteral("XDG_RUNTIME_DIR"), withRuntime ? runtime : QString()}};
    QString moment = QStringLiteral("typed");
    if (withFile) {
        declaration::writeFile(office + QStringLiteral("/rossi.ici"), declaration::emptyDeclaration());
        moment = QStringLiteral("typed:") + office + QStringLiteral("/rossi.ici");
    }
    QProcess *p = child(QStringLiteral("VERDI"), moment, env);
    QVERIFY(p->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(dir->filePath(QStringLiteral("at-VERDI"))), 60000);
    ::kill(pid_t(p->processId()), SIGTERM);
    QVERIFY(p->waitForFinished(20000));
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    // The program's own lines; the toolkit's notes about the test's platform are not its.
    const QStringList said = QString::fromUtf8(p->readAllStandardError())
                                 .split(u'\n', Qt::SkipEmptyParts)
                                 .filter(QRegularExpression(QStringLiteral("^dichiarazione-ici: ")));
    if (where == u"nowhere") {
        QCOMPARE(p->exitCode(), 1);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().startsWith(QStringLiteral("dichiarazione-ici: chiusura forzata: la dichiarazione non "
                                                        "salvata (contribuente VERDI) è persa")),
                 qPrintable(said.first()));
        return;
    }
    QCOMPARE(p->exitCode(), 0);
    const QString folder = where == u"file" ? office : runtime + QStringLiteral("/dichiarazione-ici");
    const QStringList kept = copiesIn(folder, "VERDI");
    QCOMPARE(kept.size(), 1);
    QCOMPARE(locksIn(folder), QStringList());
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(folder + u'/' + kept.first()).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0600));

    MainWindow *w = start();
    support::ModalAnswers modal({QStringLiteral("Ripristina")});
    w->session().offerRecovery();
    QVERIFY(modal.allGiven());
    QCOMPARE(textOf(w->pageWindow(0)->model(), "Text27"), QStringLiteral("VERDI"));
}

namespace {

// Writes "at-NAME" beside the data folder once `reached` holds, asked every few milliseconds.
void sayWhenReached(QObject *parent, const QString &marker, const std::function<bool()> &reached)
{
    auto *poll = new QTimer(parent);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, marker, reached] {
        if (!reached())
            return;
        poll->stop();
        writeAll(marker, "now");
    });
    poll->start(20);
}

} // namespace

// The child of the cases above: the program as started, a surname typed, then one of:
//   typed[:FILE]  waiting (FILE opened first, when given)
//   question      the question before discarding the work, asked as Esci asks it
//   export        a declaration of many models being exported to a PDF
//   print         a declaration being printed, each copy taking its time
// A signal ends it as it ends the program; the window goes as main() lets it go.
static int childRun(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const QString moment = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("typed");
    const QString quit = folder + QStringLiteral("/quit-") + name;
    const QString at = folder + QStringLiteral("/at-") + name;
    QPointer<MainWindow> w = shell::startUp(QStringLiteral(PROGRAM_DIR));
    if (moment.startsWith(QLatin1String("typed:")))
        w->session().open(declaration::Locator::ofFile(moment.section(u':', 1)));
    PageModel &front = w->pageWindow(0)->model();
    front.setText(front.require(u"Text27"), name);
    std::printf("typed\n");
    std::fflush(stdout);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!QFileInfo::exists(quit))
            return;
        poll.stop();
        auto *answers = new support::ModalAnswers({QStringLiteral("Non salvare")});
        answers->setParent(&app);
        w->close();
    });
    poll.start(100);
    auto jobs = std::make_shared<support::Jobs>();
    if (moment.startsWith(QLatin1String("typed"))) {
        writeAll(at, "now");
    } else if (moment == u"question") {
        sayWhenReached(&app, at,
                       [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; });
        QTimer::singleShot(0, w, [w] { w->close(); });
    } else if (moment == u"export") {
        // As many as a declaration may have: on a fast machine fewer are written before the
        // progress shows, and the signal would come after the export instead of during it.
        while (w->document().models() < 99)
            w->document().addModel();
        sayWhenReached(&app, at, [w] {
            auto *progress = w->findChild<QProgressDialog *>(QStringLiteral("runProgress"));
            return progress && progress->isVisible();
        });
        QTimer::singleShot(0, w,
                           [w, folder] { shell::exportPdfTo(*w, folder + QStringLiteral("/dichiarazione.pdf")); });
    } else if (moment == u"print") {
        jobs->whileSent = [at](int job) {
            if (job == 0)
                writeAll(at, "now");
            QThread::msleep(300);
        };
        w->setJobFactory(std::make_unique<support::CountedJobs>(jobs));
        QTimer::singleShot(0, w, [w] { w->print(printing::fullRun(w->document())); });
    }
    const int code = w->endRequested() ? w->endCode() : app.exec();
    delete w.data();
    // How many copies the print run made before it ended.
    writeAll(folder + QStringLiteral("/jobs-") + name, QByteArray::number(jobs->log.size()));
    return code;
}

int main(int argc, char **argv)
{
    if (argc > 3 && qstrcmp(argv[1], "--child") == 0)
        return childRun(argc, argv);
    QApplication app(argc, argv);
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
