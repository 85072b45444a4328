// The declaration as one PDF file and its print preview: what the file holds, read back with
// poppler's tools; what a failure leaves behind; the menu, toolbar and preview commands of the
// window.

#include "archive/archive.h"
#include "archive_ui/archive_place.h"
#include "counted_jobs.h"
#include "declaration/document.h"
#include "pages/model_factory.h"
#include "pages/page_rules.h"
#include "parametri.h"
#include "printing/pdf_export.h"
#include "printing/preview_dialog.h"
#include "shell/output_commands.h"
#include "support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <limits>
#include <stdexcept>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace pages;
using namespace printing;
using shell::MainWindow;
using namespace support;

namespace {

// The shipped pages as models alone, loaded and with their rules, as a declaration without a
// window has them.
using ModelPages = declaration::Document;

// A source whose back cannot be had: a page that fails to open.
class BackMissing : public PageSource {
public:
    explicit BackMissing(PageSource &pages) : pages_(pages) {}
    int pageCount() const override { return pages_.pageCount(); }
    const PageKind &kindOf(int index) const override { return pages_.kindOf(index); }
    PageModel &page(int index) override
    {
        if (pages_.kindOf(index).perModel)
            throw std::runtime_error("pagina mancante");
        return pages_.page(index);
    }

private:
    PageSource &pages_;
};

// "Text27=ROSSINI" types a text; "Combo3=F" picks a list's item, as a click on it does.
void fill(PageModel &m, const QString &entry)
{
    const int e = support::element(m, entry.section(u'=', 0, 0));
    const QString value = entry.section(u'=', 1);
    if (m.at(e).kind == ElementKind::ComboBox)
        m.setListIndex(e, int(m.at(e).items.indexOf(value)));
    else
        m.setText(e, value);
}

// What the typed texts below leave on each side's paper.
const QStringList kFrontTexts = {QStringLiteral("ROSSINI"), QStringLiteral("GIOVANNA"), QStringLiteral("PADOVA")};
const QStringList kBackTexts = {QStringLiteral("VIA DEI MILLE"), QStringLiteral("1.234,00")};

// A declaration filled on both sides: texts, the sex (a cross on the front's paper only) and a
// "SI" in box 11 of the back (a cross on the back).
void fillDeclaration(PageSource &pages)
{
    for (const char *entry : {"Text27=ROSSINI", "Text28=GIOVANNA", "Text29=PADOVA", "Combo3=F"})
        fill(pages.page(0), QString::fromUtf8(entry));
    for (const char *entry : {"Text19=VIA DEI MILLE", "Text99(0)=1.234,00", "ComboStor(0)=SI"})
        fill(pages.page(1), QString::fromUtf8(entry));
}

// The tools of the list missing from this machine, or nothing.
QString missingTools(const QStringList &tools)
{
    QStringList missing;
    for (const QString &t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty())
            missing << t;
    return missing.isEmpty() ? QString() : QStringLiteral("not installed: ") + missing.join(u", ");
}

QString run(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(tool, QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of page `n` (from 1).
QString pageText(const QString &pdf, int n)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"),
                                             QString::number(n), pdf, QStringLiteral("-")});
}

// Every page's size as pdfinfo gives it ("595 x 842 pts (A4)"), and the title.
struct Info {
    QStringList sizes;
    QString title;
};

Info info(const QString &pdf)
{
    const QString text = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                         QStringLiteral("-l"), QStringLiteral("1000"), pdf});
    Info i;
    static const QRegularExpression size(QStringLiteral("^Page +\\d+ size: +(.*)$"),
                                         QRegularExpression::MultilineOption);
    for (auto m = size.globalMatch(text); m.hasNext();)
        i.sizes << m.next().captured(1).trimmed();
    static const QRegularExpression title(QStringLiteral("^Title: +(.*)$"), QRegularExpression::MultilineOption);
    i.title = title.match(text).captured(1).trimmed();
    return i;
}

// Each page rendered small and grey, to compare drawings.
QVector<QImage> rendered(const QString &pdf, const QString &prefix)
{
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    QVector<QImage> pages;
    const QFileInfo base(prefix);
    const QStringList files =
        QDir(base.absolutePath()).entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        pages << QImage(base.absolutePath() + u'/' + f);
    return pages;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// What a page shows: every element's text, caption, choice and visibility, one line each.
QStringList shown(const PageModel &m)
{
    QStringList lines;
    for (const PageElement &e : m.elements())
        lines << QStringLiteral("%1 [%2] [%3] %4 %5 %6 %7")
                     .arg(e.displayName(), e.text, e.caption)
                     .arg(e.listIndex)
                     .arg(e.visible)
                     .arg(e.enabled)
                     .arg(e.alignment);
    return lines;
}

// The sheet's own drawing on screen, without the fields lying on it.
QImage drawing(PageCanvas *canvas)
{
    QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
    canvas->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

QStringList documentNames(const QVector<JobSpec> &jobs, const PageSource &pages)
{
    QStringList n;
    for (const JobSpec &j : jobs)
        n << documentName(j, pages);
    return n;
}

} // namespace

Q_DECLARE_METATYPE(QVector<printing::JobSpec>)

class TestPdfExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void holdsEachCopyOfTheRunInOrder_data();
    void holdsEachCopyOfTheRunInOrder();
    void fontsAreEmbeddedAsSubsets();
    void crossesReachTheirSideOnly_data();
    void crossesReachTheirSideOnly();
    void writesTheFileWhole_data();
    void writesTheFileWhole();
    void failureLeavesWhatWasThere_data();
    void failureLeavesWhatWasThere();
    void refusesWhatItWouldDestroy_data();
    void refusesWhatItWouldDestroy();
    void commandsExportTheWindowsPages_data();
    void commandsExportTheWindowsPages();
    void fieldsLeaveTheWindowsKeysToIt();
    void exportLeavesTheWindowAsItWas_data();
    void exportLeavesTheWindowAsItWas();
    void windowExportNeverReplacesTheArchive_data();
    void windowExportNeverReplacesTheArchive();
    void previewPagesThrough();
    void previewPrintsTheRunAsJobs_data();
    void previewPrintsTheRunAsJobs();
    void longRunsShowProgressAndStopOnAnnulla_data();
    void longRunsShowProgressAndStopOnAnnulla();
    void keysDuringAnExportAreHeldAndSaidSo();

private:
    MainWindow *openWindow(std::shared_ptr<Jobs> jobs = std::make_shared<Jobs>());
    QTemporaryDir dir;
    QPointer<MainWindow> window;
};

void TestPdfExport::initTestCase()
{
    support::registerProgramFonts();
    QVERIFY(dir.isValid());
}

void TestPdfExport::cleanup()
{
    delete window.data();
    support::settle();
}

MainWindow *TestPdfExport::openWindow(std::shared_ptr<Jobs> jobs)
{
    window = shell::startUp(QStringLiteral(PROGRAM_DIR));
    window->setJobFactory(std::make_unique<CountedJobs>(std::move(jobs)));
    support::settle();
    return window;
}

// clang-format off
void TestPdfExport::holdsEachCopyOfTheRunInOrder_data()
{
    QTest::addColumn<QVector<JobSpec>>("jobs");
    const declaration::Document model;
    QTest::newRow("full run") << fullRun(model);
    RunChoice frontOnly;
    frontOnly.kinds = {true, false};
    QTest::newRow("front only") << chosenRun(frontOnly, model);
    RunChoice backOnly;
    backOnly.kinds = {false, true};
    QTest::newRow("back only") << chosenRun(backOnly, model);
    RunChoice contribuente;
    contribuente.comune = contribuente.meccanografica = false;
    QTest::newRow("one copy of each side") << chosenRun(contribuente, model);
    RunChoice one = contribuente;
    one.contribuente = false;
    one.meccanografica = true;
    one.kinds = {false, true};
    QTest::newRow("one copy of one side") << chosenRun(one, model);
}
// clang-format on

// One A4 page per copy in the order of the run, each with its own caption and its side's typed
// texts, found by text search; the preview shows as many pages.
void TestPdfExport::holdsEachCopyOfTheRunInOrder()
{
    QFETCH(QVector<JobSpec>, jobs);
    if (const QString missing = missingTools({QStringLiteral("pdfinfo"), QStringLiteral("pdftotext")});
        !missing.isEmpty())
        QSKIP(qPrintable(missing));
    ModelPages pages;
    fillDeclaration(pages);
    const QStringList before = shown(pages.page(0)) + shown(pages.page(1));
    const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
    QString error;
    QVERIFY2(exportPdf(pdf, jobs, pages, &error), qPrintable(error));
    // The copy captions drawn are the pages' own again.
    QCOMPARE(shown(pages.page(0)) + shown(pages.page(1)), before);

    const Info i = info(pdf);
    QCOMPARE(i.sizes, QStringList(jobs.size(), QStringLiteral("595 x 842 pts (A4)")));
    QCOMPARE(i.title, QStringLiteral("Dichiarazione ICI - Comune di ") + Parametri::NomeComune);
    for (int n = 0; n < jobs.size(); ++n) {
        const QString text = pageText(pdf, n + 1);
        const QString where = QStringLiteral("page %1: %2").arg(n + 1).arg(text.left(2000));
        for (const QString &caption : {kComune, kMecc, kContr})
            QVERIFY2(text.contains(caption) == (caption == copyCaption(jobs[n].copy)), qPrintable(where));
        const bool front = jobs[n].page == 0;
        for (const QString &typed : kFrontTexts)
            QVERIFY2(text.contains(typed) == front, qPrintable(typed + u' ' + where));
        for (const QString &typed : kBackTexts)
            QVERIFY2(text.contains(typed) == !front, qPrintable(typed + u' ' + where));
    }

    PreviewDialog preview(jobs, pages);
    preview.show();
    support::settle();
    QCOMPARE(preview.findChild<QPrintPreviewWidget *>(QStringLiteral("previewPages"))->pageCount(), int(jobs.size()));
}

// Every face is in the file, with its text mapped back to characters; and only the glyphs
// used: each embedded font program is smaller than any whole face the program ships.
void TestPdfExport::fontsAreEmbeddedAsSubsets()
{
    if (const QString missing = missingTools({QStringLiteral("pdffonts")}); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    ModelPages pages;
    fillDeclaration(pages);
    const QString pdf = dir.filePath(QStringLiteral("fonts.pdf"));
    QVERIFY(exportPdf(pdf, fullRun(pages), pages));
    // name, type, encoding, emb, sub, uni, object, ID: two lines of heading, then one a font.
    // Qt names a subset without the tag that makes pdffonts say "sub yes".
    const QStringList lines = run(QStringLiteral("pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() > 2, qPrintable(lines.join(u'\n')));
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 7, qPrintable(line));
        QCOMPARE(columns.at(columns.size() - 5), QStringLiteral("yes")); // emb
        QCOMPARE(columns.at(columns.size() - 3), QStringLiteral("yes")); // uni
    }
    qint64 smallestFace = std::numeric_limits<qint64>::max();
    const QDir faces(QStringLiteral(PROGRAM_DIR "/Font"));
    for (const QFileInfo &face : faces.entryInfoList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files))
        smallestFace = std::min(smallestFace, face.size());
    QVERIFY(smallestFace < std::numeric_limits<qint64>::max());
    static const QRegularExpression program(QStringLiteral("/Length1 (\\d+)"));
    int programs = 0;
    for (auto m = program.globalMatch(QString::fromLatin1(contents(pdf))); m.hasNext(); ++programs) {
        const QRegularExpressionMatch length = m.next();
        QVERIFY2(length.captured(1).toLongLong() < smallestFace, qPrintable(length.captured(0)));
    }
    QCOMPARE(programs, lines.size() - 2);
}

// clang-format off
void TestPdfExport::crossesReachTheirSideOnly_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<int>("side"); // 0 front, 1 back
    QTest::addColumn<bool>("differs");
    QTest::newRow("sex F, drawn at print time") << "Combo3=F" << 0 << true;
    QTest::newRow("sex M, drawn at print time") << "Combo3=M" << 0 << true;
    QTest::newRow("box 11 SI") << "ComboStor(0)=SI" << 1 << true;
    QTest::newRow("box 23 acquisto") << "Combo3(0)=acquisto" << 1 << true;
    QTest::newRow("box 11 NO leaves no mark") << "ComboStor(0)=NO" << 1 << false;
}
// clang-format on

// A pick that stands for a cross changes the copies of its side, every one of them, and nothing
// on the other side.
void TestPdfExport::crossesReachTheirSideOnly()
{
    QFETCH(QString, pick);
    QFETCH(int, side);
    QFETCH(bool, differs);
    if (const QString missing = missingTools({QStringLiteral("pdftoppm")}); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    ModelPages plain, marked;
    fill(marked.page(side == 0 ? 0 : 1), pick);
    const QString name = QString::fromUtf8(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("\\W")), QStringLiteral("_"));
    const QString plainPdf = dir.filePath(name + QStringLiteral("-plain.pdf"));
    const QString markedPdf = dir.filePath(name + QStringLiteral("-marked.pdf"));
    QVERIFY(exportPdf(plainPdf, fullRun(plain), plain));
    QVERIFY(exportPdf(markedPdf, fullRun(marked), marked));
    const QVector<QImage> before = rendered(plainPdf, dir.filePath(name + QStringLiteral("-plain")));
    const QVector<QImage> after = rendered(markedPdf, dir.filePath(name + QStringLiteral("-marked")));
    QCOMPARE(before.size(), 6);
    QCOMPARE(after.size(), 6);
    for (int n = 0; n < 6; ++n) {
        const bool ofSide = (n < 3) == (side == 0);
        QVERIFY2((before[n] != after[n]) == (ofSide && differs), qPrintable(QStringLiteral("page %1").arg(n + 1)));
    }
}

// clang-format off
void TestPdfExport::writesTheFileWhole_data()
{
    QTest::addColumn<int>("existingMode"); // -1: no file there before
    QTest::newRow("new file") << -1;
    QTest::newRow("over a file, its permissions kept") << 0640;
}
// clang-format on

// The document takes the file's place, with the file's permissions, or its owner's alone for a
// new file; nothing else is left in the folder.
void TestPdfExport::writesTheFileWhole()
{
    QFETCH(int, existingMode);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("dichiarazione.pdf"));
    if (existingMode >= 0) {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("vecchio contenuto");
        old.close();
        QCOMPARE(::chmod(QFile::encodeName(pdf).constData(), mode_t(existingMode)), 0);
    }
    ModelPages pages;
    QString error;
    QVERIFY2(exportPdf(pdf, fullRun(pages), pages, &error), qPrintable(error));
    QVERIFY(contents(pdf).startsWith("%PDF-"));
    QVERIFY(contents(pdf).trimmed().endsWith("%%EOF"));
    struct stat written {};
    QCOMPARE(::stat(QFile::encodeName(pdf).constData(), &written), 0);
    // A new file is its owner's alone: it holds a taxpayer's particulars.
    QCOMPARE(int(written.st_mode & 07777), existingMode >= 0 ? existingMode : 0600);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("dichiarazione.pdf")});
}

// clang-format off
void TestPdfExport::failureLeavesWhatWasThere_data()
{
    QTest::addColumn<QString>("target");  // under a fresh folder
    QTest::addColumn<QString>("prepare"); // what the folder holds first
    QTest::addColumn<bool>("drawingFails");
    QTest::addColumn<QString>("reason"); // %1: the fresh folder
    QTest::newRow("folder missing") << "manca/dichiarazione.pdf" << "" << false << "la cartella «%1/manca» non esiste";
    QTest::newRow("a file in the path") << "file.txt/dichiarazione.pdf" << "file.txt" << false
                                        << "una parte del percorso non è una cartella";
    QTest::newRow("folder not writable") << "chiusa/dichiarazione.pdf" << "chiusa/dichiarazione.pdf readonly"
                                         << false << "permesso negato sulla cartella «%1/chiusa»";
    QTest::newRow("the name of a folder") << "cartella" << "cartella/dentro.txt" << false << "è una cartella";
    QTest::newRow("a page that cannot be drawn")
        << "dichiarazione.pdf" << "dichiarazione.pdf" << true
        << "la Copia per il Comune del fronte non si è potuta disegnare (errore interno (pagina mancante))";
    QTest::newRow("no name") << "manca/" << "" << false << "nome del file mancante";
}
// clang-format on

// A failed export says which file and why, in one sentence, and leaves the folder exactly as it
// was: an old file byte for byte, no half-written document beside it.
void TestPdfExport::failureLeavesWhatWasThere()
{
    QFETCH(QString, target);
    QFETCH(QString, prepare);
    QFETCH(bool, drawingFails);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString root = folder.path();
    QByteArray before;
    if (!prepare.isEmpty()) {
        const QString file = root + u'/' + prepare.section(u' ', 0, 0);
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 il documento di ieri\n");
        f.close();
        if (prepare.endsWith(QLatin1String(" readonly"))) {
            const QByteArray parent = QFile::encodeName(QFileInfo(file).absolutePath());
            QCOMPARE(::chmod(parent.constData(), 0555), 0);
            if (::access(parent.constData(), W_OK) == 0) {
                ::chmod(parent.constData(), 0755);
                QSKIP("this user writes into any folder (root)");
            }
        }
    }
    const auto snapshot = [&root] {
        QStringList all;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            all << path + u' ' + (QFileInfo(path).isFile() ? QString::fromLatin1(contents(path).toHex()) : QString());
        }
        all.sort();
        return all;
    };
    before = snapshot().join(u'\n').toUtf8();

    ModelPages pages;
    fillDeclaration(pages);
    BackMissing failing(pages);
    const QString path = root + u'/' + target;
    QString error;
    QVERIFY(!exportPdf(path, fullRun(pages), drawingFails ? static_cast<PageSource &>(failing) : pages, &error));
    QCOMPARE(error, QStringLiteral("Impossibile scrivere «%1»: %2")
                        .arg(path, QString(reason).replace(QStringLiteral("%1"), root)));
    const QByteArray after = snapshot().join(u'\n').toUtf8();
    for (const QString &dirName : {QStringLiteral("chiusa")})
        ::chmod(QFile::encodeName(root + u'/' + dirName).constData(), 0755);
    QCOMPARE(after, before);
}

// clang-format off
void TestPdfExport::refusesWhatItWouldDestroy_data()
{
    QTest::addColumn<QString>("standing"); // what stands at the output's name
    QTest::addColumn<QString>("reason");
    const QString input = QStringLiteral("è il file da cui si legge: non viene sovrascritto");
    const QString fifo = QStringLiteral("è una FIFO, non un file: non viene sostituita");
    QTest::newRow("the declaration read") << "input" << input;
    QTest::newRow("the declaration, spelled otherwise") << "input by another path" << input;
    QTest::newRow("the declaration through a link") << "link to the input" << input;
    QTest::newRow("the declaration by a second name") << "hard link to the input" << input;
    QTest::newRow("a FIFO") << "fifo" << fifo;
    QTest::newRow("a link to a FIFO") << "link to a fifo" << fifo;
    QTest::newRow("a device node") << "device" << "è un dispositivo, non un file: non viene sostituito";
    QTest::newRow("a read-only file") << "read-only file" << "il file è in sola lettura";
}
// clang-format on

// A rename replaces whatever holds the name: the declaration being exported, /dev/null, a file
// set read-only. Each is refused, named, and left exactly as it was, whoever runs the program.
void TestPdfExport::refusesWhatItWouldDestroy()
{
    QFETCH(QString, standing);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("rossi.ici"));
    {
        QFile f(input);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"formato\": \"dichiarazione-ici\"}\n");
    }
    QString out = folder.filePath(QStringLiteral("uscita.pdf"));
    const QByteArray name = QFile::encodeName(out);
    const QByteArray fifoName = QFile::encodeName(folder.filePath(QStringLiteral("coda")));
    if (standing == u"input") {
        out = input;
    } else if (standing == u"input by another path") {
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("x")));
        out = folder.path() + QStringLiteral("/x/../rossi.ici");
    } else if (standing == u"link to the input") {
        QCOMPARE(::symlink(QFile::encodeName(input).constData(), name.constData()), 0);
    } else if (standing == u"hard link to the input") {
        QCOMPARE(::link(QFile::encodeName(input).constData(), name.constData()), 0);
    } else if (standing == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0666), 0);
    } else if (standing == u"link to a fifo") {
        QCOMPARE(::mkfifo(fifoName.constData(), 0666), 0);
        QCOMPARE(::symlink(fifoName.constData(), name.constData()), 0);
    } else if (standing == u"device") {
        if (geteuid() != 0)
            QSKIP("only the superuser makes device nodes");
        if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("device nodes cannot be made here");
    } else {
        QFile f(out);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 il documento di ieri\n");
        f.close();
        QCOMPARE(::chmod(name.constData(), 0444), 0);
    }
    // Each entry of the folder as the system has it, and a regular file's bytes.
    const auto snapshot = [&folder] {
        QStringList all;
        for (const QString &entry :
             QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat st {};
            const QString path = folder.filePath(entry);
            ::lstat(QFile::encodeName(path).constData(), &st);
            all << QStringLiteral("%1 %2 %3 %4")
                       .arg(entry)
                       .arg(st.st_mode, 0, 8)
                       .arg(st.st_ino)
                       .arg(S_ISREG(st.st_mode) ? QString::fromLatin1(contents(path).toHex()) : QString());
        }
        return all;
    };
    const QStringList before = snapshot();
    ModelPages pages;
    QString error;
    QVERIFY(!exportPdf(out, fullRun(pages), pages, &error, {input}));
    QCOMPARE(error, QStringLiteral("Impossibile scrivere «%1»: %2").arg(out, reason));
    QCOMPARE(snapshot(), before);
}

// clang-format off
void TestPdfExport::commandsExportTheWindowsPages_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("existing"); // "" for none, "replace" or "keep" when asked
    QTest::newRow("menu item") << "menu" << "";
    QTest::newRow("Ctrl+E") << "shortcut" << "";
    QTest::newRow("toolbar button") << "toolbar" << "";
    QTest::newRow("over a file, replaced") << "menu" << "replace";
    QTest::newRow("over a file, kept") << "menu" << "keep";
}
// clang-format on

// Each way in asks for a PDF file name in Italian, then writes the six copies of the window's
// pages with the field being edited settled first, the focus left in it. A file already there
// is replaced only when the user says so; otherwise the name is asked again.
void TestPdfExport::commandsExportTheWindowsPages()
{
    QFETCH(QString, how);
    QFETCH(QString, existing);
    if (const QString missing = missingTools({QStringLiteral("pdfinfo"), QStringLiteral("pdftotext")});
        !missing.isEmpty())
        QSKIP(qPrintable(missing));
    openWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    fill(window->pageWindow(0)->model(), QStringLiteral("Text27=ROSSINI"));
    window->findChild<QAction *>(QStringLiteral("mnuNext"))->trigger();
    PageWindow *back = window->pageWindow(1);
    QWidget *value = back->canvas()->widgetFor(back->model().require(u"Text99", 0));
    value->setFocus(Qt::TabFocusReason);
    support::type(value, QStringLiteral("1234"));
    // The rest of the property, so that the checks have nothing to ask about.
    fill(back->model(), QStringLiteral("Text19=VIA ROMA 1"));
    fill(back->model(), QStringLiteral("Text23=100"));
    support::giveEssentials(window->document());
    support::settle();

    const QString pdf = dir.filePath(QStringLiteral("da-%1-%2.pdf").arg(how, existing));
    const QByteArray old = "%PDF-1.4 il documento di ieri\n";
    if (!existing.isEmpty()) {
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    // Answers each modal window as it comes up, as the user would.
    QStringList seen;
    QTimer answer;
    bool answering = false; // typing into a dialog lets the timer fire again meanwhile
    connect(&answer, &QTimer::timeout, this, [&] {
        if (answering)
            return;
        const QScopedValueRollback<bool> once(answering, true);
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<QFileDialog *>(modal)) {
            const bool again = seen.contains(QStringLiteral("file dialog"));
            seen << QStringLiteral("file dialog");
            if (again) {
                d->reject();
                return;
            }
            seen << d->windowTitle() << d->nameFilters() << d->defaultSuffix()
                 << QString::number(d->acceptMode() == QFileDialog::AcceptSave) << d->labelText(QFileDialog::Accept)
                 << d->labelText(QFileDialog::Reject);
            // In place of the name offered, without the suffix, which comes by itself.
            auto *name = qobject_cast<QLineEdit *>(d->focusWidget());
            QVERIFY(name);
            name->setText(dir.filePath(QFileInfo(pdf).completeBaseName()));
            static_cast<QDialog *>(d)->accept(); // as its Salva does
        } else if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->objectName() == u"exportReplace") {
            seen << box->text();
            // Nothing is replaced by Enter or Esc pressed in haste.
            QVERIFY(box->defaultButton());
            QCOMPARE(QString(box->defaultButton()->text()).remove(u'&'), QStringLiteral("Annulla"));
            QCOMPARE(box->escapeButton(), box->defaultButton());
            for (QAbstractButton *b : box->buttons())
                if (QString(b->text()).remove(u'&') == (existing == u"replace" ? u"Sostituisci" : u"Annulla"))
                    b->click();
        }
    });
    answer.start(20);
    if (how == u"menu") {
        QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
        QAction *item = file->findChild<QAction *>(QStringLiteral("mnuExportPdf"));
        QVERIFY(item);
        QVERIFY(file->actions().contains(item));
        QCOMPARE(item->text().remove(u'&'), QStringLiteral("Esporta PDF…"));
        item->trigger();
    } else if (how == u"shortcut") {
        QTest::keyClick(value, Qt::Key_E, Qt::ControlModifier);
    } else {
        QAction *button = window->findChild<QAction *>(QStringLiteral("mnuExportPdf"));
        QVERIFY(button);
        button->trigger();
    }
    answer.stop();
    support::settle();

    QStringList expected = {
        QStringLiteral("file dialog"), QStringLiteral("Esporta PDF"), QStringLiteral("Documenti PDF (*.pdf)"),
        QStringLiteral("pdf"),         QStringLiteral("1"),           QStringLiteral("Salva"),
        QStringLiteral("Annulla")};
    if (!existing.isEmpty())
        expected << QStringLiteral("Il file «%1» esiste già.\nSostituirlo?").arg(pdf);
    if (existing == u"keep")
        expected << QStringLiteral("file dialog");
    QCOMPARE(seen, expected);
    QCOMPARE(QApplication::focusWidget(), value);
    QVERIFY(!window->findChild<QMessageBox *>(QStringLiteral("exportFailure")));
    if (existing == u"keep") {
        QCOMPARE(contents(pdf), old);
        return;
    }
    QCOMPARE(info(pdf).sizes.size(), 6);
    QVERIFY(pageText(pdf, 1).contains(QStringLiteral("ROSSINI")));
    const QString backText = pageText(pdf, 4);
    QVERIFY2(backText.contains(QStringLiteral("1.234,00")), qPrintable(backText));
}

// A key the window's commands answer reaches them from a field even where the field would take
// it for itself: on X11 a line edit takes Ctrl+E (end of line) from Esporta PDF. Ctrl+A,
// which a field takes on every desktop (select all), stands in for it here.
void TestPdfExport::fieldsLeaveTheWindowsKeysToIt()
{
    openWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    PageWindow *front = window->pageWindow(0);
    auto *field = qobject_cast<QLineEdit *>(front->canvas()->widgetFor(front->model().require(u"Text27")));
    QVERIFY(field);
    field->setFocus(Qt::TabFocusReason);
    support::type(field, QStringLiteral("ROSSINI"));
    QKeyEvent probe(QEvent::ShortcutOverride, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field, &probe);
    QVERIFY2(probe.isAccepted(), "a field takes Ctrl+A for itself when no command has it");

    auto *command = new QAction(window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    window->addAction(command);
    QSignalSpy triggered(command, &QAction::triggered);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
    QVERIFY(!field->hasSelectedText());
    command->setEnabled(false);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(field->selectedText(), QStringLiteral("ROSSINI"));
}

// clang-format off
void TestPdfExport::exportLeavesTheWindowAsItWas_data()
{
    QTest::addColumn<bool>("writable");
    QTest::newRow("written") << true;
    QTest::newRow("refused") << false;
}
// clang-format on

// Whether the file is written or refused, the pages show what they showed, captions included,
// to the pixel ("EURO" once moved right against the € sign until the file was opened again);
// a refusal is one message naming the file.
void TestPdfExport::exportLeavesTheWindowAsItWas()
{
    QFETCH(bool, writable);
    openWindow();
    fillDeclaration(window->document());
    const QStringList front = shown(window->pageWindow(0)->model());
    const QStringList back = shown(window->pageWindow(1)->model());
    const QImage before = drawing(window->pageWindow(0)->canvas());
    const QString pdf =
        writable ? dir.filePath(QStringLiteral("finestra.pdf")) : dir.filePath(QStringLiteral("manca/finestra.pdf"));
    QCOMPARE(shell::exportPdfTo(*window, pdf), writable);
    support::settle();
    QCOMPARE(shown(window->pageWindow(0)->model()), front);
    QCOMPARE(shown(window->pageWindow(1)->model()), back);
    QVERIFY(drawing(window->pageWindow(0)->canvas()) == before);
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("exportFailure"));
    QCOMPARE(box != nullptr, !writable);
    if (box) {
        QVERIFY(box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Impossibile scrivere «%1»: la cartella «%2» non esiste")
                                  .arg(pdf, dir.filePath(QStringLiteral("manca"))));
    }
}

// clang-format off
void TestPdfExport::windowExportNeverReplacesTheArchive_data()
{
    QTest::addColumn<QString>("aim"); // what the PDF's name reaches
    QTest::newRow("the archive") << "archive";
    QTest::newRow("its write-ahead log") << "-wal";
    QTest::newRow("a link to the archive") << "link";
    QTest::newRow("a second name of the archive") << "hard link";
}
// clang-format on

// "Esporta PDF…" in the window keeps off the archive's files as the command line does, by
// whatever name the file dialog was given them.
void TestPdfExport::windowExportNeverReplacesTheArchive()
{
    QFETCH(QString, aim);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("archivio.sqlite"));
    archive_ui::setRunArchiveLocation(archive::Location::parse(file));
    {
        archive::Archive a(archive::Location::parse(file));
        a.registerDeclaration(declaration::emptyDeclaration());
    }
    support::writeAll(file + QStringLiteral("-wal"), "wal");
    QString pdf = file;
    if (aim == u"-wal")
        pdf = file + QStringLiteral("-wal");
    else if (aim == u"link" || aim == u"hard link") {
        pdf = folder.filePath(QStringLiteral("finestra.pdf"));
        const QByteArray from = QFile::encodeName(file), to = QFile::encodeName(pdf);
        QCOMPARE(aim == u"link" ? ::symlink(from.constData(), to.constData())
                                : ::link(from.constData(), to.constData()),
                 0);
    }
    const QByteArray before = support::readAll(file), walBefore = support::readAll(file + QStringLiteral("-wal"));
    openWindow();
    fillDeclaration(window->document());
    QVERIFY(!shell::exportPdfTo(*window, pdf));
    support::settle();
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("exportFailure"));
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Impossibile scrivere «%1»: è un file dell'archivio delle dichiarazioni: non "
                                         "viene sovrascritto")
                              .arg(pdf));
    QCOMPARE(support::readAll(file), before);
    QCOMPARE(support::readAll(file + QStringLiteral("-wal")), walBefore);
    archive_ui::setRunArchiveLocation(archive::Location::defaultLocation());
}

// One preview page per copy, paged through by its buttons.
void TestPdfExport::previewPagesThrough()
{
    openWindow();
    QMenu *file = window->menuBar()->findChild<QMenu *>(QStringLiteral("mnuFile"));
    QAction *item = file->findChild<QAction *>(QStringLiteral("mnuPreview"));
    QVERIFY(item);
    QCOMPARE(item->text().remove(u'&'), QStringLiteral("Anteprima di stampa"));
    item->trigger();
    support::settle();
    auto *preview = qobject_cast<PreviewDialog *>(QApplication::activeModalWidget());
    QVERIFY(preview);
    auto *pages = preview->findChild<QPrintPreviewWidget *>(QStringLiteral("previewPages"));
    QCOMPARE(pages->pageCount(), 6);
    QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("previewPage"))->text(), QStringLiteral("Pagina 1 di 6"));
    preview->findChild<QAction *>(QStringLiteral("previewNext"))->trigger();
    support::settle();
    QCOMPARE(pages->currentPage(), 2);
    QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("previewPage"))->text(), QStringLiteral("Pagina 2 di 6"));
    const qreal zoom = pages->zoomFactor();
    preview->findChild<QAction *>(QStringLiteral("previewZoomIn"))->trigger();
    QVERIFY(pages->zoomFactor() > zoom);
    // The captions on screen are the pages' own again once the copies are drawn.
    for (PageWindow *p : {window->pageWindow(0), window->pageWindow(1)})
        QCOMPARE(p->model().at(p->model().require(u"lblCopia")).caption, QStringLiteral("Copia per il contribuente"));
}

// clang-format off
void TestPdfExport::previewPrintsTheRunAsJobs_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("jobsSent");
    QTest::newRow("every copy goes out") << -1 << 6;
    QTest::newRow("a copy refused") << 2 << 3;
}
// clang-format on

// The preview's Stampa is the print run: each copy a job of its own on the current printer, the
// preview closed once all went out, left open under the message when the run stopped.
void TestPdfExport::previewPrintsTheRunAsJobs()
{
    QFETCH(int, failAt);
    QFETCH(int, jobsSent);
    auto jobs = std::make_shared<Jobs>();
    jobs->failAt = failAt;
    jobs->failAtBegin = false; // refused once sent
    openWindow(jobs);
    QPointer<PreviewDialog> preview = shell::showPrintPreview(*window);
    support::settle();
    QVERIFY(preview->isVisible());
    QTest::mouseClick(preview->findChild<QPushButton *>(QStringLiteral("previewPrint")), Qt::LeftButton);
    support::settle();
    QCOMPARE(names(jobs->log), documentNames(fullRun(window->document()), window->document()).mid(0, jobsSent));
    const bool allSent = failAt < 0;
    QCOMPARE(!preview || !preview->isVisible(), allSent);
    if (!allSent)
        QVERIFY(preview->findChild<QMessageBox *>(QStringLiteral("printFailure")));
}

QTEST_MAIN(TestPdfExport)
// clang-format off
void TestPdfExport::longRunsShowProgressAndStopOnAnnulla_data()
{
    QTest::addColumn<QString>("run");
    QTest::newRow("export") << "export";
    QTest::newRow("preview") << "preview";
}
// clang-format on

// An export or a preview of 99 models takes seconds: it shows how far it is, with the window
// answering, and "Annulla" stops it: no file is written, the preview closes.
void TestPdfExport::longRunsShowProgressAndStopOnAnnulla()
{
    QFETCH(QString, run);
    openWindow();
    while (window->document().models() < pages::kMostModels)
        window->document().addModel();
    support::giveEssentials(window->document());
    QString shown;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        // The progress of this run: one an earlier run left behind, stopped, may still be there.
        bool seen = false;
        for (QProgressDialog *progress : window->findChildren<QProgressDialog *>(QStringLiteral("runProgress"))) {
            if (!progress->isVisible() || progress->wasCanceled())
                continue;
            seen = true;
            shown = progress->labelText();
            for (QPushButton *b : progress->findChildren<QPushButton *>())
                if (b->text() == u"Annulla")
                    b->click();
        }
        // As on an office's slower machine: a fast one draws a preview of 99 models in less than
        // the half second after which the progress shows, and there is then nothing to stop.
        if (!seen)
            QThread::msleep(20);
    });
    poll.start(10);
    const QString path = dir.filePath(QStringLiteral("lunga.pdf"));
    if (run == u"export") {
        QVERIFY(!shell::exportPdfTo(*window, path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!window->findChild<QMessageBox *>());
        QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("annullata")),
                 qPrintable(window->statusBar()->currentMessage()));
    } else {
        const QPointer<PreviewDialog> preview = shell::showPrintPreview(*window);
        QTRY_VERIFY(preview.isNull() || !preview->isVisible());
    }
    poll.stop();
    QVERIFY2(shown.contains(QStringLiteral(" in corso: pagina ")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral(" di 594")), qPrintable(shown));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".dici-*")}, QDir::Files | QDir::Hidden), QStringList());
}

// What is typed while an export draws its pages changes nothing on the form, and is not lost
// without a word: the status bar says why the key was not taken. The file is written all the
// same.
void TestPdfExport::keysDuringAnExportAreHeldAndSaidSo()
{
    openWindow();
    support::giveEssentials(window->document());
    pages::PageWindow *front = window->pageWindow(0);
    const int name = front->model().require(u"Text28");
    QWidget *field = front->canvas()->widgetFor(name);
    field->setFocus(Qt::TabFocusReason);
    bool typed = false;
    QString said;
    // Queued before the export starts, so it comes while the export's pages are being drawn.
    QTimer::singleShot(0, window, [&] {
        QTest::keyClicks(field, QStringLiteral("XY"));
        typed = true;
        said = window->statusBar()->currentMessage();
    });
    const QString path = dir.filePath(QStringLiteral("tasti.pdf"));
    QVERIFY(shell::exportPdfTo(*window, path));
    QVERIFY(typed);
    QCOMPARE(front->model().at(name).text, QString());
    QVERIFY2(said.contains(QStringLiteral("non vengono presi")), qPrintable(said));
    QVERIFY(QFileInfo(path).size() > 0);
}

#include "test_pdf_export.moc"
