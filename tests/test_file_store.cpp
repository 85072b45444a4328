// A declaration file as a store: a save never replaces what another program wrote after this
// copy opened or last saved the file, and opening a file another running copy has open says so.

#include "declaration/declaration_file.h"
#include "declaration/file_store.h"
#include "declaration/open_marks.h"
#include "pages/page_window.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>

using shell::MainWindow;

namespace {

void put(pages::PageModel &m, const char *name, const QString &value)
{
    m.setText(m.require(QLatin1String(name)), value);
}

QString front(MainWindow *w, const char *name)
{
    const pages::PageModel &m = w->pageWindow(0)->model();
    return m.at(m.require(QLatin1String(name))).currentText();
}

// The file's modification time put back as it was, to the nanosecond.
bool setModified(const QString &path, const timespec &when)
{
    const timespec both[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, 0) == 0;
}

timespec modifiedOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mtim;
}

} // namespace

class TestFileStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void secondSaveIsAskedAbout_data();
    void secondSaveIsAskedAbout();
    void changeOnDiskIsFound_data();
    void changeOnDiskIsFound();
    void fileOpenInAnotherRunIsSaid_data();
    void fileOpenInAnotherRunIsSaid();

private:
    MainWindow *start();
    QScopedPointer<QTemporaryDir> dir;
    QPointer<MainWindow> window;
};

void TestFileStore::init()
{
    dir.reset(new QTemporaryDir);
    qputenv("XDG_DATA_HOME", dir->filePath(QStringLiteral("data")).toUtf8());
}

void TestFileStore::cleanup()
{
    if (window) {
        for (auto *box : window->findChildren<QMessageBox *>())
            box->close();
        window->document().markSaved();
        delete window.data();
    }
    support::settle();
}

MainWindow *TestFileStore::start()
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    support::settle();
    return window;
}

// Copy A saves ROSSI; copy B opens the file, adds the name BRUNO and saves; A then saves an
// address: A is asked, and BRUNO is gone only on "Sovrascrivi".
// clang-format off
void TestFileStore::secondSaveIsAskedAbout_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::addColumn<bool>("savedElsewhere");
    QTest::newRow("Annulla") << "Annulla" << false << false;
    QTest::newRow("Sovrascrivi") << "Sovrascrivi" << true << false;
    QTest::newRow("Salva con nome…") << "Salva con nome…" << false << true;
}
// clang-format on

void TestFileStore::secondSaveIsAskedAbout()
{
    QFETCH(QString, answer);
    QFETCH(bool, overwritten);
    QFETCH(bool, savedElsewhere);
    MainWindow *a = start();
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    const QString other = dir->filePath(QStringLiteral("rossi-2.ici"));
    put(a->pageWindow(0)->model(), "Text27", QStringLiteral("ROSSI"));
    QVERIFY(a->session().saveTo(path));

    // The other copy, as a document of its own on the same file.
    declaration::Document b;
    auto [read, store] = declaration::FileStore::open(path);
    b.load(read);
    b.setStore(std::move(store));
    put(b.page(0), "Text28", QStringLiteral("BRUNO"));
    QCOMPARE(b.save().kind, declaration::SaveOutcome::Kind::Saved);
    b.markSaved();

    put(a->pageWindow(0)->model(), "Text29", QStringLiteral("ROMA"));
    QStringList answers{answer};
    if (savedElsewhere)
        answers << other;
    support::ModalAnswers modal(answers);
    const bool saved = a->session().save();
    QVERIFY(modal.allGiven());
    QCOMPARE(modal.seen().value(0),
             QStringLiteral("changedElsewhere:Il file è stato modificato da un altro programma dopo l'apertura"));
    QCOMPARE(saved, overwritten || savedElsewhere);
    QCOMPARE(a->isModified(), !saved);
    const QByteArray onDisk = support::readAll(path);
    QCOMPARE(onDisk.contains("BRUNO"), !overwritten);
    QCOMPARE(onDisk.contains("ROMA"), overwritten);
    QCOMPARE(QFile::exists(other), savedElsewhere);
    if (savedElsewhere) {
        QVERIFY(support::readAll(other).contains("ROMA"));
        QCOMPARE(a->currentFile(), other);
    }
    // Asked once: what was answered holds, and the next save of the same state is not asked
    // again once it went through.
    if (saved) {
        put(a->pageWindow(0)->model(), "Text29", QStringLiteral("MILANO"));
        support::ModalAnswers none({});
        QVERIFY(a->session().save());
        QVERIFY(none.seen().isEmpty());
    }
}

// What another program did to the file since it was opened: the store refuses to save over it,
// and writes nothing, even when the size and the time were kept.
// clang-format off
void TestFileStore::changeOnDiskIsFound_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("refused");
    QTest::newRow("untouched") << "untouched" << false;
    QTest::newRow("rewritten as it was") << "same" << false;
    QTest::newRow("same size and time, other bytes") << "bytes" << true;
    QTest::newRow("longer") << "longer" << true;
    QTest::newRow("only its time") << "time" << true;
    QTest::newRow("removed") << "removed" << false;
}
// clang-format on

void TestFileStore::changeOnDiskIsFound()
{
    QFETCH(QString, change);
    QFETCH(bool, refused);
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    declaration::Declaration d = declaration::emptyDeclaration();
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    declaration::writeFile(path, d);
    auto [read, store] = declaration::FileStore::open(path);
    QCOMPARE(read, d);

    const QByteArray before = support::readAll(path);
    const timespec when = modifiedOf(path);
    QByteArray after = before;
    if (change == u"bytes")
        after.replace("ROSSI", "BRUNO");
    else if (change == u"longer")
        after.replace("ROSSI", "BRUNONE");
    if (change == u"removed") {
        QVERIFY(QFile::remove(path));
    } else if (change != u"untouched") {
        QVERIFY(support::writeAll(path, after));
        QCOMPARE(QFileInfo(path).size(), qint64(after.size()));
        if (change == u"time") {
            timespec later = when;
            later.tv_nsec = (later.tv_nsec + 1) % 1000000000;
            QVERIFY(setModified(path, later));
        } else {
            QVERIFY(setModified(path, when));
        }
    }
    QCOMPARE(store->changedOnDisk(), refused);

    declaration::Declaration mine = d;
    support::frontOf(mine).insert(QStringLiteral("Text28"), QStringLiteral("ANNA"));
    const declaration::SaveOutcome outcome = store->save(mine, false);
    QCOMPARE(outcome.kind, refused ? declaration::SaveOutcome::Kind::Changed : declaration::SaveOutcome::Kind::Saved);
    QCOMPARE(support::readAll(path).contains("ANNA"), !refused);
    if (refused) {
        QCOMPARE(support::readAll(path), after);
        // Told to, it writes.
        QCOMPARE(store->save(mine, true).kind, declaration::SaveOutcome::Kind::Saved);
        QVERIFY(support::readAll(path).contains("ANNA"));
    }
    // What it wrote is what it compares with from now on.
    QVERIFY(!store->changedOnDisk());
}

// Another running copy of the program has the file open: opening it here asks first. Once that
// copy ends, its mark goes and nothing is asked.
// clang-format off
void TestFileStore::fileOpenInAnotherRunIsSaid_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("Annulla") << "Annulla" << false;
    QTest::newRow("Apri comunque") << "Apri comunque" << true;
}
// clang-format on

void TestFileStore::fileOpenInAnotherRunIsSaid()
{
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    const QString path = dir->filePath(QStringLiteral("rossi.ici"));
    declaration::Declaration d = declaration::emptyDeclaration();
    support::frontOf(d).insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    declaration::writeFile(path, d);
    QCOMPARE(declaration::otherRunsWith(path), QVector<qint64>{});

    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), {path});
    QVERIFY(other.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(declaration::otherRunsWith(path), QVector<qint64>{other.processId()}, 30000);
    // However the file is named.
    QCOMPARE(declaration::otherRunsWith(dir->path() + QStringLiteral("/./rossi.ici")),
             QVector<qint64>{other.processId()});
    // Through a link, or by a second name of the same file (a hard link).
    const QString linked = dir->filePath(QStringLiteral("collegamento.ici"));
    const QString secondName = dir->filePath(QStringLiteral("secondo-nome.ici"));
    QVERIFY(QFile::link(path, linked));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(secondName).constData()), 0);
    for (const QString &name : {linked, secondName})
        QCOMPARE(declaration::otherRunsWith(name), QVector<qint64>{other.processId()});

    MainWindow *w = start();
    support::ModalAnswers modal({answer});
    QCOMPARE(w->session().open(declaration::Locator::ofFile(path)), opened);
    QVERIFY(modal.allGiven());
    QVERIFY2(modal.seen().value(0).startsWith(
                 QStringLiteral("openElsewhere:Il file «%1» è aperto in un'altra copia").arg(path)),
             qPrintable(modal.seen().join(u'|')));
    QCOMPARE(front(w, "Text27"), opened ? QStringLiteral("ROSSI") : QString());
    QCOMPARE(w->currentFile(), opened ? path : QString());

    other.terminate();
    QVERIFY(other.waitForFinished(30000));
    QCOMPARE(declaration::otherRunsWith(path), QVector<qint64>{});
    support::ModalAnswers none({});
    QVERIFY(w->session().open(declaration::Locator::ofFile(path)));
    QVERIFY(none.seen().isEmpty());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestFileStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_file_store.moc"
