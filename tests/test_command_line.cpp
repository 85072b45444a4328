// The program's command line, run as a user runs it: the built program in a process of its own,
// with no display at all.

#include "declaration/declaration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// What one start of the program leaves for a test to judge: run() fills it from the finished
// process, and each test compares the exit code and the two streams with its row. The streams are
// decoded as UTF-8, because the messages hold accents and «» quotes. When run() sends standard
// output to a file, out stays empty.
struct Run {
    // No row expects -1, so a program that ends by a signal can't be mistaken for one that exits
    // with a code of its own.
    int code = -1;
    QString out, err;
};

// The smallest declaration that --controlla passes without a word: the row "checked, nothing
// wrong" expects silence about two files made here, so a value added must not bring a warning. The
// same surname has to give the same number of bytes each time, since commands() calls this again
// to learn what size the untouched files should have.
QByteArray declarationText(const QString &surname)
{
    declaration::Declaration d = declaration::emptyDeclaration();
    // A company's code: nothing of a person is wanted beside it.
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    // The surname is also the text that several rows look for in the finished PDF, so it has to be
    // one that the printed form shows.
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text27"), surname);
    d.pages[pages::backKind().index][0].insert(QStringLiteral("Combo3(0)"), QStringLiteral("acquisto"));
    return declaration::toJson(d);
}

// Two models with three problems: a tax code whose check letter is wrong, and one order number
// on both back sheets.
QByteArray withProblemsText()
{
    // Two back sheets are asked for here because the loop below writes to sheets 0 and 1.
    declaration::Declaration d = declaration::emptyDeclaration(2);
    declaration::PageValues &front = d.pages[pages::frontKind().index][0];
    // The last letter should be U, and the expected message names it ("atteso U"). The 01, 01, 80
    // and M entered below agree with the 80A01 inside the code, so the check letter stays the one
    // problem of the front.
    front.insert(QStringLiteral("Text1"), QStringLiteral("RSSMRA80A01H501X"));
    front.insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    front.insert(QStringLiteral("Text35(0)"), QStringLiteral("01"));
    front.insert(QStringLiteral("Text36"), QStringLiteral("01"));
    front.insert(QStringLiteral("Text37"), QStringLiteral("80"));
    front.insert(QStringLiteral("Combo3"), QStringLiteral("M"));
    // The repeated number is reported once for each sheet that has it. With the front's one
    // problem that makes three lines, a count on which commands(), linesKeepTheirThreeParts() and
    // unreadableFilesAreToldApart() all rely.
    for (int sheet = 0; sheet < 2; ++sheet)
        d.pages[pages::backKind().index][sheet].insert(QStringLiteral("Text64(2)"), QStringLiteral("1"));
    return declaration::toJson(d);
}

// Three models, each back sheet with a street of its own: "VIA UNO", "VIA DUE", "VIA TRE".
QByteArray threeModelsText()
{
    declaration::Declaration d = declaration::emptyDeclaration(3);
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text27"), QStringLiteral("NERI"));
    // The last word of each street is what frontAndBackTogether() reads back from a page to know
    // its sheet, so these names and the pattern there have to change together.
    const QStringList streets = {"VIA UNO", "VIA DUE", "VIA TRE"};
    for (int sheet = 0; sheet < 3; ++sheet)
        d.pages[pages::backKind().index][sheet].insert(QStringLiteral("Text19"), streets.at(sheet));
    return declaration::toJson(d);
}

// A share typed as 99999 on the first property of the back: the page's rule makes it 100.
QByteArray shareOverAHundredText()
{
    declaration::Declaration d = declaration::emptyDeclaration();
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text27"), QStringLiteral("ROSSI"));
    // The value goes into the file as typed, without the rule applied: the expected message names
    // both numbers, "99999 diventa 100", and could not if the file already held 100.
    d.pages[pages::backKind().index][0].insert(QStringLiteral("Text23"), QStringLiteral("99999"));
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    return declaration::toJson(d);
}

// `count` empty back sheets, as a file holds them: a few bytes each.
QByteArray sheetsText(int count)
{
    // A taxpayer, so that many empty sheets have nothing to warn about.
    declaration::Declaration d = declaration::emptyDeclaration(2);
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text1"), QStringLiteral("12345678903"));
    d.pages[pages::frontKind().index][0].insert(QStringLiteral("Text27"), QStringLiteral("ACME SRL"));
    // The declaration is turned into JSON first and its list of back sheets replaced there. A
    // declaration of 100,000 sheets is thus never built in the test itself, and a count above the
    // permitted 99 can still be written.
    QJsonObject o = QJsonDocument::fromJson(declaration::toJson(d)).object();
    // An empty QVariantMap becomes an empty JSON object. In compact form each sheet takes two
    // braces and a comma, so 100,000 sheets come to about 300 KB: a small file that asks for a
    // great many pages.
    o.insert(QStringLiteral("pagina2"), QJsonArray::fromVariantList(QVariantList(count, QVariantMap())));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A line of `--controlla` cut as its help says: at the first two ": " whose colon is not
// escaped; each part with its escapes undone.
QStringList partsOf(const QString &line)
{
    // One empty part is there from the start, so last() has something to append to even when the
    // line begins with an escape. An empty line gives one empty part.
    QStringList parts{QString()};
    // A line "a\: b: Fronte: x: y" gives "a: b", "Fronte" and "x: y". The escaped colon doesn't
    // cut, the next two do, and once the third part has begun neither a backslash nor a colon is
    // special any more, so the rest is copied as it stands.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size() && parts.size() < 3) {
            // Stepping past the backslash here means the character after it is consumed as part of
            // the escape, so an escaped colon never reaches the test for a cut. A backslash that
            // ends the line has nothing after it and is kept as a plain character.
            const QChar e = line.at(++i);
            if (e == u'n')
                parts.last() += u'\n';
            else if (e == u'r')
                parts.last() += u'\r';
            else if (e == u'x' && i + 2 < line.size()) {
                // With i on the x of \x1b, the two characters after it, "1b", are read as
                // hexadecimal and give 27, the escape character. The condition above makes sure
                // that both digits are within the line; with fewer left, the x is taken literally.
                parts.last() += QChar(line.mid(i + 1, 2).toUShort(nullptr, 16));
                i += 2;
            } else
                parts.last() += e;
        } else if (c == u':' && parts.size() < 3 && line.mid(i + 1, 1) == u" ") {
            // The blank was looked for with mid(), which gives an empty string past the end, so a
            // colon that closes the line is not a cut and no index runs out of range.
            parts << QString();
            // The blank belongs to the separator, so it is skipped and doesn't begin the next
            // part.
            ++i;
        } else {
            parts.last() += c;
        }
    }
    return parts;
}

// The page count as pdfinfo prints it. A file that is missing or is no PDF yields no "Pages:" line
// and so -1, which differs from any count a row expects; callers need no check of their own that
// the file exists.
int pdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // Static, so the pattern is compiled once and not again for each PDF.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto m = pages.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString &path)
{
    QProcess text;
    // The "-" sends the text to standard output, where it can be read directly, with no text file
    // left beside the PDF.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

} // namespace

// Each test is a pair: the _data slot lists the rows, and the slot of the same name runs the
// program once per row and compares exit code, streams and files. initTestCase() writes the sample
// files into one temporary folder, which is also the program's working directory, so rows name
// files by bare relative names. That folder is shared by every test and row and is not emptied
// between them: what one row writes the next can see, so a row must not change a sample file that
// another one reads.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // Qt Test joins a slot to its rows by the name ending in _data. A table whose name doesn't
    // match its test is not used for it, and QFETCH then finds no columns.
    void frontAndBackTogether_data();
    void frontAndBackTogether();
    // Qt Test calls this one before the other slots wherever it stands in the list, so the sample
    // files are there for the first test too.
    void initTestCase();
    void commands_data();
    void commands();
    void ownOutputThatCannotBeWritten_data();
    void ownOutputThatCannotBeWritten();

    void linesKeepTheirThreeParts_data();
    void linesKeepTheirThreeParts();
    void unreadableFilesAreToldApart_data();
    void unreadableFilesAreToldApart();
    void tooManyModelsAreRefusedWithinBoundedMemory_data();
    void tooManyModelsAreRefusedWithinBoundedMemory();
    void deadDisplayIsSaidInOneLine_data();
    void deadDisplayIsSaidInOneLine();
    void usageLinesNameEveryOption();
    void commandsWithoutDrawingReadNoFonts_data();
    void commandsWithoutDrawingReadNoFonts();

private:
    // The defaults suit most tests: standard output captured, no variables beyond those run() sets
    // itself, and no limit on memory.
    Run run(const QStringList &arguments, const QString &outputFile = QString(),
            const QHash<QString, QString> &environment = {}, rlim_t addressSpace = 0);
    // Removed with all its contents when the test object goes, so the PDFs and copies that rows
    // leave behind need no clearing up.
    QTemporaryDir dir;
};

// Writes the files that the rows name. A skip or a failure here keeps Qt Test from running the
// other tests at all, which is wanted: without the samples, or without the tools that read PDFs,
// their results would mean nothing.
void TestCommandLine::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("poppler-utils is needed to read the PDFs back");
    // QVERIFY leaves only the lambda when it fails, not initTestCase() itself. The failure is
    // recorded all the same. The QFile closes as the lambda returns, so each sample is complete on
    // disk before any run.
    auto write = [this](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("rossi.ici", declarationText(QStringLiteral("ROSSI")));
    write("bianchi.ici", declarationText(QStringLiteral("BIANCHI")));
    write("tre.ici", threeModelsText());
    write("problemi.ici", withProblemsText());
    write("rotto.ici", "{\"formato\": \"dichiarazione-ici\", \"vers");
    // Holds what rossi.ici holds, under a name of its own: a row tries to write a PDF over it, and
    // if that ever succeeded rossi.ici, which many rows read, would still be whole.
    write("copia.ici", declarationText(QStringLiteral("ROSSI")));
    // A declaration despite its ending. With --pdf-dir the PDF takes the declaration's base name,
    // so in this same folder source and output would be one file.
    write("dichiarazione.pdf", declarationText(QStringLiteral("ROSSI")));
    write("doppio.ici", "{\"formato\": \"dichiarazione-ici\", \"formato\": \"dichiarazione-ici\"}");
    write("quota.ici", shareOverAHundredText());
    // The link's target is relative, and so is looked up in the folder of the link: giro.ici
    // points to itself. symlink() returns 0 on success.
    QCOMPARE(::symlink("giro.ici", QFile::encodeName(dir.filePath(QStringLiteral("giro.ici"))).constData()), 0);
    // These two folders have to be made beforehand, as the program refuses a --pdf-dir that
    // doesn't exist. "out" serves a second time as the folder given where a declaration belongs.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("many")));
}

// `environment`: variables set for this run (an empty value removes one); `addressSpace`: the
// most memory the program may take, in bytes, 0 for no limit of the test's own.
Run TestCommandLine::run(const QStringList &arguments, const QString &outputFile,
                         const QHash<QString, QString> &environment, rlim_t addressSpace)
{
    // The process inherits nothing of the desktop the tests may be running on: the environment is
    // stripped first, then given the row's own variables, then the program is started and waited
    // for. The caller gets the result only when the wait is over.
    QProcess p;
    if (!outputFile.isEmpty())
        p.setStandardOutputFile(outputFile);
    // No display, and no platform chosen for it: the program must do without by itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Left in place, any of these would let the program find the developer's own screen, and the
    // rows that expect "nessuno schermo disponibile" would open a window.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    // A print scheduler that is not there, whatever the machine runs: nothing listens on port 1.
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:1"));
    // Applied last, so that a test can put back a variable removed above, as the dead-display rows
    // do with DISPLAY, or replace the print server.
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    p.setProcessEnvironment(env);
    // The modifier runs in the child process just before the program is loaded, so the limit binds
    // the program and not the test, which needs its own memory afterwards.
    if (addressSpace > 0)
        p.setChildProcessModifier([addressSpace] {
            // Soft and hard limit are the same, so an ordinary process can't raise its own limit
            // again.
            const rlimit limit{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    // Makes names such as "rossi.ici" and "out/rossi.pdf" resolve inside the temporary folder. The
    // messages repeat names as they were given, so the expected texts can use the short names too.
    p.setWorkingDirectory(dir.path());
    // PROGRAM_DIR has to be defined by the build as a quoted string, because it is joined here to
    // the literal that follows it.
    p.start(QStringLiteral(PROGRAM_DIR "/dichiarazione-ici"), arguments);
    if (!p.waitForFinished(60000))
        p.kill();
    // Only a normal end has an exit code worth reading; a crash is turned into -1 so that the
    // comparison with the row's code fails.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// clang-format off
void TestCommandLine::frontAndBackTogether_data()
{
    // Each row asks for the copies comune and contribuente, so the length of "order" is models × 2
    // copies × 2 sides: 4 for rossi.ici and 12 for tre.ici.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("options");
    // The side of each page, as the page's own text tells; a back as the street of its sheet.
    QTest::addColumn<QStringList>("order");
    // Without the option the two fronts, one for each copy, come before the two backs.
    QTest::newRow("as the run prints") << "rossi.ici" << QStringList{} << QStringList{"F", "F", "B", "B"};
    QTest::newRow("front and back together")
        << "rossi.ici" << QStringList{"--fronte-retro"} << QStringList{"F", "B", "F", "B"};
    QTest::newRow("three models: every front, then every back")
        << "tre.ici" << QStringList{}
        << QStringList{"F", "F", "F", "F", "F", "F", "UNO", "UNO", "DUE", "DUE", "TRE", "TRE"};
    // The copies of one model follow each other before the next model begins: front and back of
    // model 1 twice, then model 2, then model 3.
    QTest::newRow("three models, front and back together")
        << "tre.ici" << QStringList{"--fronte-retro"}
        << QStringList{"F", "UNO", "F", "UNO", "F", "DUE", "F", "DUE", "F", "TRE", "F", "TRE"};
}
// clang-format on

// Each copy's back right after its front, for a PDF printed on both sides of the sheet.
void TestCommandLine::frontAndBackTogether()
{
    QFETCH(QString, file);
    QFETCH(QStringList, options);
    QFETCH(QStringList, order);
    // Every row writes this same file, so each run also has to replace the PDF of the row before
    // it.
    const QString pdf = dir.filePath(QStringLiteral("out/ordine.pdf"));
    const Run r =
        run(QStringList{"--pdf", pdf, "--copie", "comune,contribuente"} + options + QStringList{dir.filePath(file)});
    QCOMPARE(r.code, 0);
    // Checked before the pages are read: the loop below visits only as many pages as the row
    // lists, and would not notice further ones.
    QCOMPARE(pdfPages(pdf), int(order.size()));
    QStringList seen;
    // pdftotext counts pages from 1, and the same number as first and last page restricts it to
    // that one page.
    for (int page = 1; page <= order.size(); ++page) {
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                 QString::number(page), pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpression street(QStringLiteral("VIA (UNO|DUE|TRE)"));
        // The order of the tests matters. The street is tried before "MODELLO N.", so that a back
        // with a street is told by its sheet and not merely as a back. The search for
        // "CONTRIBUENTE" heeds case, so a line such as "Copia per il Contribuente" doesn't count
        // as a front. A page that fits none becomes "?" and shows up in the comparison.
        seen << (t.contains(QStringLiteral("CONTRIBUENTE")) ? QStringLiteral("F")
                 : street.match(t).hasMatch()               ? street.match(t).captured(1)
                 : t.contains(QStringLiteral("MODELLO N.")) ? QStringLiteral("B")
                                                            : QStringLiteral("?"));
    }
    QCOMPARE(seen, order);
}

// clang-format off
void TestCommandLine::commands_data()
{
    // The columns say what commands() checks after each run. "pdfs" and "pages" go together by
    // position, so they need the same length; an empty "pdfs" means that no PDF is looked for,
    // though a run may have been asked for one.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");      // found in standard output
    QTest::addColumn<QStringList>("err");  // each line of standard error, in order
    // PDFs that must exist afterwards, with their page counts and a text each holds
    QTest::addColumn<QStringList>("pdfs");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<QString>("text");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Uso: dichiarazione-ici" << QStringList{}
                          << QStringList{} << QList<int>{} << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "dichiarazione-ici 1.0" << QStringList{}
                             << QStringList{} << QList<int>{} << "";
    // Only the beginnings of the lines, since standard error is compared by prefix. The order
    // counts: the front first, then the back sheets in turn.
    const QStringList threeWarnings = {"problemi.ici: Fronte, ", "problemi.ici: Retro – modello 1 di 2, immobile 1, ",
                                       "problemi.ici: Retro – modello 2 di 2, immobile 1, "};
    // rossi.ici and bianchi.ici hold the same code and differ in the surname; neither may produce
    // a line or a non-zero exit.
    QTest::newRow("checked, nothing wrong") << QStringList{"--controlla", "rossi.ici", "bianchi.ici"} << 0 << ""
                                            << QStringList{} << QStringList{} << QList<int>{} << "";
    // The text has to appear as one stretch, so these two lines must follow each other directly.
    // Exit 1 stands for problems found, even though one of the two files has none.
    QTest::newRow("checked, problems found")
        << QStringList{"--controlla", "rossi.ici", "problemi.ici"} << 1
        << "problemi.ici: Fronte, Codice fiscale contribuente: carattere di controllo errato (atteso U)\n"
           "problemi.ici: Retro – modello 1 di 2, immobile 1, N° d'ordine progressivo immobile: numero d'ordine ripetuto\n"
        << QStringList{} << QStringList{} << QList<int>{} << "";
    QTest::newRow("checked, a file refused") << QStringList{"--controlla", "rotto.ici"} << 1 << ""
                                             << QStringList{"dichiarazione-ici: "} << QStringList{} << QList<int>{} << "";
    // The problems that --controlla prints on standard output and answers with exit 1 go to
    // standard error here, and the exit is 0, since the PDF was made. Twelve pages are 2 models ×
    // 2 sides × 3 copies.
    QTest::newRow("a PDF with problems: warned, written")
        << QStringList{"--pdf", "out/problemi.pdf", "problemi.ici"} << 0 << "" << threeWarnings
        << QStringList{"out/problemi.pdf"} << QList<int>{12} << "RSSMRA80A01H501X";
    QTest::newRow("checking with copies") << QStringList{"--controlla", "--copie", "comune", "rossi.ici"} << 2 << ""
                                          << QStringList{"dichiarazione-ici: --copie, --fronte-retro e --stampante non valgono con --controlla."}
                                          << QStringList{} << QList<int>{} << "";
    // With no --copie all three copies are made, so one model gives 3 × 2 = 6 pages.
    QTest::newRow("one file") << QStringList{"--pdf", "out/rossi.pdf", "rossi.ici"} << 0 << "" << QStringList{}
                              << QStringList{"out/rossi.pdf"} << QList<int>{6} << "ROSSI";
    // Two copies of two sides give 4 pages, and the text sought is the line naming the second copy
    // chosen.
    QTest::newRow("chosen copies") << QStringList{"--pdf", "out/due.pdf", "--copie", "comune,contribuente", "rossi.ici"}
                                   << 0 << "" << QStringList{} << QStringList{"out/due.pdf"} << QList<int>{4}
                                   << "Copia per il Contribuente";
    // The broken file stands between two good ones on purpose: the one after it must still be
    // turned into a PDF, while the exit code 1 keeps the failure from going unnoticed.
    QTest::newRow("a folder of files, one broken")
        << QStringList{"--pdf-dir", "many", "rossi.ici", "rotto.ici", "bianchi.ici"} << 1 << ""
        << QStringList{"dichiarazione-ici: Impossibile aprire «rotto.ici»: il testo JSON finisce a metà (riga 1, colonna 39)."}
        << QStringList{"many/rossi.pdf", "many/bianchi.pdf"} << QList<int>{6, 6} << "Copia per il Comune";
    QTest::newRow("a file that is not there")
        << QStringList{"--pdf", "out/nessuno.pdf", "nessuno.ici"} << 1 << ""
        << QStringList{"dichiarazione-ici: Impossibile aprire «nessuno.ici»: il file non esiste."} << QStringList{}
        << QList<int>{} << "";
    // rossi.ici is a file and not a folder, so nothing can be created below it whoever runs the
    // test. A folder without write permission would not stop the superuser.
    QTest::newRow("output that cannot be written")
        << QStringList{"--pdf", "rossi.ici/x.pdf", "rossi.ici"} << 1 << ""
        << QStringList{"dichiarazione-ici: Impossibile scrivere «rossi.ici/x.pdf»"} << QStringList{} << QList<int>{} << "";
    // Without a scheduler no printer is known: that is no reason to call one missing.
    const QString unheard = QStringLiteral("dichiarazione-ici: il servizio di stampa non risponde.");
    // The answer depends on the CUPS_SERVER that run() sets: with the machine's real scheduler the
    // message would vary with the printers installed.
    QTest::newRow("printer named, no scheduler")
        << QStringList{"--stampa", "--stampante", "nessuna", "rossi.ici"} << 1 << "" << QStringList{unheard}
        << QStringList{} << QList<int>{} << "";
    QTest::newRow("default printer, no scheduler, one dash")
        << QStringList{"-stampa", "rossi.ici"} << 1 << "" << QStringList{unheard} << QStringList{}
        << QList<int>{} << "";
    QTest::newRow("one dash") << QStringList{"-pdf", "out/trattino.pdf", "rossi.ici"} << 0 << "" << QStringList{}
                              << QStringList{"out/trattino.pdf"} << QList<int>{6} << "ROSSI";
    // The window, asked for with no display: said in one line, never a crash.
    const QStringList noScreen{QStringLiteral("dichiarazione-ici: nessuno schermo disponibile, la finestra "
                                              "non si può aprire; senza schermo, il PDF di una "
                                              "dichiarazione: dichiarazione-ici --pdf USCITA.pdf FILE.ici")};
    // Counts on run() having removed the display variables. The line is compared as a prefix; its
    // full text, with the ending that names --help, is checked by deadDisplayIsSaidInOneLine().
    QTest::newRow("window, nothing named") << QStringList{} << 1 << "" << noScreen << QStringList{}
                                           << QList<int>{} << "";
    QTest::newRow("window, a file to open") << QStringList{"rossi.ici"} << 1 << "" << noScreen
                                            << QStringList{} << QList<int>{} << "";
    // After "--" the word "--pdf" is a file name, so this asks for the window and fails with 1 for
    // want of a screen. Read as an option it would be a usage error with 2.
    QTest::newRow("window, a file named after --") << QStringList{"--", "--pdf"} << 1 << "" << noScreen
                                                   << QStringList{} << QList<int>{} << "";
    // A platform named outright must not get round the check for a screen: the answer is the same
    // line as without it.
    QTest::newRow("window, platform xcb") << QStringList{"-platform", "xcb", "rossi.ici"} << 1 << ""
                                          << noScreen << QStringList{} << QList<int>{} << "";
    QTest::newRow("window, platform wayland") << QStringList{"--platform", "wayland"} << 1 << ""
                                              << noScreen << QStringList{} << QList<int>{} << "";
    // Usage errors end with this hint and exit with 2, while failures met in doing the work exit
    // with 1.
    const QString help = QStringLiteral(" (dichiarazione-ici --help per l'aiuto)");
    // Asked without a display, yet answered with 2: the mistake in the options is found before the
    // missing screen is.
    QTest::newRow("unknown option alone") << QStringList{"--bogus"} << 2 << ""
                                          << QStringList{"dichiarazione-ici: Opzione sconosciuta 'bogus'." + help}
                                          << QStringList{} << QList<int>{} << "";
    QTest::newRow("printer without printing") << QStringList{"--stampante", "q1", "rossi.ici"} << 2 << ""
                                              << QStringList{"dichiarazione-ici: --copie, --fronte-retro e --stampante valgono "
                                                             "con --pdf, --pdf-dir o --stampa." + help}
                                              << QStringList{} << QList<int>{} << "";
    QTest::newRow("two files for the window") << QStringList{"rossi.ici", "bianchi.ici"} << 2 << ""
                                              << QStringList{"dichiarazione-ici: la finestra apre una "
                                                             "dichiarazione sola." + help}
                                              << QStringList{} << QList<int>{} << "";
    QTest::newRow("unknown option") << QStringList{"--pdf", "x.pdf", "--bogus", "rossi.ici"} << 2 << ""
                                    << QStringList{"dichiarazione-ici: Opzione sconosciuta 'bogus'." + help}
                                    << QStringList{} << QList<int>{} << "";
    QTest::newRow("no file") << QStringList{"--pdf", "x.pdf"} << 2 << ""
                             << QStringList{"dichiarazione-ici: manca la dichiarazione (FILE.ici)." + help}
                             << QStringList{} << QList<int>{} << "";
    QTest::newRow("two files for one PDF") << QStringList{"--pdf", "x.pdf", "rossi.ici", "bianchi.ici"} << 2 << ""
                                           << QStringList{"dichiarazione-ici: una dichiarazione sola con --pdf e --stampa; per molte, --pdf-dir." + help}
                                           << QStringList{} << QList<int>{} << "";
    QTest::newRow("two things at once") << QStringList{"--pdf", "x.pdf", "--stampa", "rossi.ici"} << 2 << ""
                                        << QStringList{"dichiarazione-ici: --pdf, --pdf-dir, --stampa e --controlla non vanno insieme." + help}
                                        << QStringList{} << QList<int>{} << "";
    // One wrong name spoils the whole list, and the message quotes the list as typed and not only
    // the wrong name.
    QTest::newRow("unknown copy") << QStringList{"--pdf", "x.pdf", "--copie", "comune,ufficio", "rossi.ici"} << 2 << ""
                                  << QStringList{"dichiarazione-ici: --copie «comune,ufficio»: le copie sono comune, meccanografica, contribuente." + help}
                                  << QStringList{} << QList<int>{} << "";
    QTest::newRow("folder missing") << QStringList{"--pdf-dir", "nowhere", "rossi.ici"} << 2 << ""
                                    << QStringList{"dichiarazione-ici: la cartella «nowhere» non esiste." + help}
                                    << QStringList{} << QList<int>{} << "";
    QTest::newRow("a file for the folder") << QStringList{"--pdf-dir", "rossi.ici", "bianchi.ici"} << 2 << ""
                                           << QStringList{"dichiarazione-ici: «rossi.ici» non è una cartella." + help}
                                           << QStringList{} << QList<int>{} << "";
    // An option where a value belongs: the value was left out; no file is named after the option.
    QTest::newRow("an option for the PDF's name") << QStringList{"--pdf", "--stampa", "rossi.ici"} << 2 << ""
                                                  << QStringList{"dichiarazione-ici: --pdf vuole un valore, non l'opzione «--stampa»." + help}
                                                  << QStringList{} << QList<int>{} << "";
    QTest::newRow("an option, one dash, for the folder") << QStringList{"--pdf-dir", "-stampa", "rossi.ici"} << 2 << ""
                                                         << QStringList{"dichiarazione-ici: --pdf-dir vuole un valore, non l'opzione «-stampa»." + help}
                                                         << QStringList{} << QList<int>{} << "";
    // The option is recognised with its value attached as well, so "--copie=comune" is not taken
    // for a printer's name.
    QTest::newRow("an option for the printer") << QStringList{"--stampa", "--stampante", "--copie=comune", "rossi.ici"} << 2 << ""
                                               << QStringList{"dichiarazione-ici: --stampante vuole un valore, non l'opzione «--copie=comune»." + help}
                                               << QStringList{} << QList<int>{} << "";
    // The counterpart of the rows above: a leading dash alone is no reason to refuse a value.
    // Since "-rossi.pdf" is no option, it becomes the PDF's name.
    QTest::newRow("a name that only starts with a dash") << QStringList{"--pdf", "-rossi.pdf", "rossi.ici"} << 0 << ""
                                                         << QStringList{} << QStringList{"-rossi.pdf"} << QList<int>{6} << "ROSSI";
    // The refusal is checked twice: by this message, and by commands(), which compares the size of
    // copia.ici after every row.
    QTest::newRow("the declaration as its own PDF") << QStringList{"--pdf", "copia.ici", "copia.ici"} << 1 << ""
                                                    << QStringList{"dichiarazione-ici: Impossibile scrivere «copia.ici»: è il file da cui si legge: non viene sovrascritto"}
                                                    << QStringList{} << QList<int>{} << "";
    // Named .pdf, the declaration would be written over by its own PDF.
    QTest::newRow("a declaration as its own PDF in a folder")
        << QStringList{"--pdf-dir", dir.path(), "dichiarazione.pdf"} << 1 << ""
        << QStringList{"dichiarazione-ici: Impossibile scrivere «" + dir.filePath(QStringLiteral("dichiarazione.pdf"))
                       + "»: è il file da cui si legge: non viene sovrascritto"}
        << QStringList{} << QList<int>{} << "";
    // The link is told apart from a file that is missing: a loop has its own message, not "il file
    // non esiste".
    QTest::newRow("a loop of links") << QStringList{"--pdf", "out/giro.pdf", "giro.ici"} << 1 << ""
                                     << QStringList{"dichiarazione-ici: Impossibile aprire «giro.ici»: i collegamenti simbolici del percorso formano un ciclo."}
                                     << QStringList{} << QList<int>{} << "";
    // What the page's rules change is what paper shows: named, and a problem for --controlla.
    const QString share = QStringLiteral("quota.ici: Retro – modello 1, immobile 1, % POSSESSO: 99999 diventa 100");
    // The same sentence serves this row and the next. Checking prints it on standard output with
    // exit 1; making the PDF prints it on standard error with exit 0.
    QTest::newRow("checked, a value the rules change") << QStringList{"--controlla", "quota.ici"} << 1 << share + "\n"
                                                       << QStringList{} << QStringList{} << QList<int>{} << "";
    QTest::newRow("a PDF of a value the rules change: said, written")
        << QStringList{"--pdf", "out/quota.pdf", "quota.ici"} << 0 << "" << QStringList{share}
        << QStringList{"out/quota.pdf"} << QList<int>{6} << "ROSSI";
    // "-" is standard output and "--" the end of the options: neither names the PDF.
    QTest::newRow("a PDF named -") << QStringList{"--pdf", "-", "rossi.ici"} << 2 << ""
                                   << QStringList{"dichiarazione-ici: --pdf «-»: il nome sembra un'opzione; per un file "
                                                  "con questo nome, ./-." + help}
                                   << QStringList{} << QList<int>{} << "";
    QTest::newRow("a PDF named --") << QStringList{"--pdf", "--", "rossi.ici"} << 2 << ""
                                    << QStringList{"dichiarazione-ici: --pdf «--»: il nome sembra un'opzione; per un "
                                                   "file con questo nome, ./--." + help}
                                    << QStringList{} << QList<int>{} << "";
    QTest::newRow("a folder named -") << QStringList{"--pdf-dir", "-", "rossi.ici"} << 2 << ""
                                      << QStringList{"dichiarazione-ici: --pdf-dir «-»: il nome sembra un'opzione; per "
                                                     "un file con questo nome, ./-." + help}
                                      << QStringList{} << QList<int>{} << "";
    QTest::newRow("a CSV named -") << QStringList{"--esporta-csv", "-"} << 2 << ""
                                   << QStringList{"dichiarazione-ici: --esporta-csv «-»: il nome sembra un'opzione; "
                                                  "per un file con questo nome, ./-." + help}
                                   << QStringList{} << QList<int>{} << "";
    QTest::newRow("a CSV named --") << QStringList{"--esporta-csv", "--"} << 2 << ""
                                    << QStringList{"dichiarazione-ici: --esporta-csv «--»: il nome sembra un'opzione; "
                                                   "per un file con questo nome, ./--." + help}
                                    << QStringList{} << QList<int>{} << "";
    // The way out that the messages above suggest, tried for real. It leaves a file named "-" in
    // the folder, and commands() hands pdfinfo its full path, so the dash is not read there as
    // standard input.
    QTest::newRow("a PDF named ./-") << QStringList{"--pdf", "./-", "rossi.ici"} << 0 << "" << QStringList{}
                                     << QStringList{"-"} << QList<int>{6} << "ROSSI";
    // Alone, it asks for nothing but a usage error, display or not.
    QTest::newRow("front and back together alone") << QStringList{"--fronte-retro"} << 2 << ""
                                                    << QStringList{"dichiarazione-ici: --copie, --fronte-retro e --stampante valgono "
                                                                   "con --pdf, --pdf-dir o --stampa." + help}
                                                    << QStringList{} << QList<int>{} << "";
    // A repeated key is refused even though both values are equal, so the program never has to
    // choose which one counts.
    QTest::newRow("a key twice") << QStringList{"--pdf", "out/doppio.pdf", "doppio.ici"} << 1 << ""
                                 << QStringList{"dichiarazione-ici: Impossibile aprire «doppio.ici»: la voce «formato» compare due volte."}
                                 << QStringList{} << QList<int>{} << "";
}
// clang-format on

void TestCommandLine::commands()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    QFETCH(QStringList, pdfs);
    QFETCH(QList<int>, pages);
    QFETCH(QString, text);
    const Run r = run(arguments);
    // The message carries standard error along, because a wrong code alone would not say what the
    // program complained about.
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1, standard error: %2").arg(r.code).arg(r.err)));
    // An empty text is found in any output, so a row with "" here doesn't check standard output at
    // all.
    QVERIFY2(r.out.contains(out), qPrintable(r.out));
    // Dropping the empty parts takes care of the newline that ends the last line, which would
    // otherwise count as one line more.
    const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
    // The number of lines must match exactly, so a stray warning from a library fails the row. It
    // also keeps the index in the loop below within range.
    QCOMPARE(lines.size(), err.size());
    for (int i = 0; i < err.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(err.at(i)), qPrintable(lines.at(i)));
    // The page count is compared first, and for a PDF that was not written it is -1, so the text
    // is looked for only in a file known to exist.
    for (int i = 0; i < pdfs.size(); ++i) {
        const QString path = dir.filePath(pdfs.at(i));
        QCOMPARE(pdfPages(path), pages.at(i));
        QVERIFY(pdfText(path).contains(text));
    }
    // No declaration is ever replaced by a PDF, nor a file named after an option.
    for (const char *name : {"copia.ici", "dichiarazione.pdf"})
        QCOMPARE(QFile(dir.filePath(QLatin1String(name))).size(), declarationText(QStringLiteral("ROSSI")).size());
    // These are the words that rows give where a file or folder name belongs. "-" is absent from
    // the list because the "./-" row creates a file of that name legitimately.
    for (const char *option : {"--stampa", "-stampa", "--copie=comune", "--"})
        QVERIFY(!QFileInfo::exists(dir.filePath(QLatin1String(option))));
}

// clang-format off
void TestCommandLine::ownOutputThatCannotBeWritten_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("help") << QStringList{"--help"};
    QTest::newRow("version") << QStringList{"--version"};
}
// clang-format on

// Help or version into a full disk: the command failed, and says so.
void TestCommandLine::ownOutputThatCannotBeWritten()
{
    QFETCH(QStringList, arguments);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("/dev/full is needed");
    // On Linux every write to /dev/full fails with "no space left on device", which gives a full
    // disk without filling one. Standard error is still captured, so the complaint can be read.
    const Run r = run(arguments, QStringLiteral("/dev/full"));
    QCOMPARE(r.code, 1);
    // Compared whole, with the newline: one line and nothing after it.
    QCOMPARE(r.err, QStringLiteral(
                        "dichiarazione-ici: impossibile scrivere sull'uscita standard: spazio esaurito sul disco.\n"));
}

// clang-format off
void TestCommandLine::linesKeepTheirThreeParts_data()
{
    QTest::addColumn<QString>("name");
    // Printed raw, this name would end its line early, and the rest would look like a second
    // finding about a file called falso.ici.
    QTest::newRow("a line break") << QStringLiteral("rossi\nfalso.ici: Fronte, Codice fiscale: nessun problema.ici");
    QTest::newRow("a colon and a blank") << QStringLiteral("rossi: falso.ici");
    // The backslash has to be escaped as well as the colon. With only the colon escaped the line
    // would hold two backslashes before it, which read as one backslash, and the colon after them
    // would then cut the name in two.
    QTest::newRow("a backslash before a colon") << QStringLiteral("rossi\\: falso.ici");
    QTest::newRow("a carriage return") << QStringLiteral("rossi\rfalso.ici");
    // The sequence after the escape character clears a terminal's screen. The control character
    // must come out as visible text.
    QTest::newRow("a terminal's escape") << QStringLiteral("rossi\x1b[2Jfalso.ici");
}
// clang-format on

// However a file is named, each line of --controlla is one line of three parts, the first the
// file's name as given, once the escapes the help describes are undone.
void TestCommandLine::linesKeepTheirThreeParts()
{
    QFETCH(QString, name);
    // The copy keeps the three known problems and changes only the name. QFile::copy() doesn't
    // overwrite, so it fails if a file of that name is still there.
    QVERIFY(QFile::copy(dir.filePath(QStringLiteral("problemi.ici")), dir.filePath(name)));
    // Runs however the test function is left, including the early return of a failed check.
    const auto remove = qScopeGuard([&] { QFile::remove(dir.filePath(name)); });
    const Run r = run({QStringLiteral("--controlla"), name});
    QCOMPARE(r.code, 1);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // A line break let through unescaped would split each of the three lines and make six of them.
    QCOMPARE(lines.size(), 3);
    for (const QString &line : lines) {
        const QStringList parts = partsOf(line);
        QCOMPARE(parts.size(), 3);
        // The full round trip: the program's escaping, undone by partsOf(), must give back exactly
        // the name on the command line.
        QCOMPARE(parts.at(0), name);
        QVERIFY2(!parts.at(2).isEmpty(), qPrintable(line));
        // Checked on the raw line, before any escape is undone, since that is what a terminal or a
        // script receives. Blank and letters with accents pass; tabs, escapes and the delete
        // character don't.
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(line));
    }
}

// clang-format off
void TestCommandLine::unreadableFilesAreToldApart_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lines"); // on standard output
    QTest::newRow("not there") << QStringList{"nessuno.ici"} << 3 << 0;
    QTest::newRow("a folder") << QStringList{"out"} << 3 << 0;
    // The 3 outweighs the 1, but the file that could be read is still checked in full: its three
    // lines are there.
    QTest::newRow("not there, and one with problems") << QStringList{"problemi.ici", "nessuno.ici"} << 3 << 3;
    QTest::newRow("no permission") << QStringList{"chiuso.ici"} << 3 << 0;
    // Read, and found to be no declaration: a problem found, not a file that could not be checked.
    QTest::newRow("read, not a declaration") << QStringList{"rotto.ici"} << 1 << 0;
    QTest::newRow("all read, problems") << QStringList{"problemi.ici"} << 1 << 3;
}
// clang-format on

// A script tells "problems found" (1) from "could not check" (3).
void TestCommandLine::unreadableFilesAreToldApart()
{
    QFETCH(QStringList, files);
    QFETCH(int, code);
    QFETCH(int, lines);
    if (files.contains(QStringLiteral("chiuso.ici"))) {
        // Permissions don't hold the superuser back, so the program would read the file and the
        // row would fail for no fault of its own.
        if (geteuid() == 0)
            QSKIP("the superuser reads any file");
        QVERIFY(QFile::copy(dir.filePath(QStringLiteral("rossi.ici")), dir.filePath(QStringLiteral("chiuso.ici"))));
        // Set after the copy, because the file takes over the permissions of rossi.ici when it is
        // copied. Write permission alone leaves even its owner unable to read it.
        QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("chiuso.ici")), QFileDevice::WriteOwner));
    }
    const Run r = run(QStringList{QStringLiteral("--controlla")} + files);
    QVERIFY2(r.code == code, qPrintable(r.err));
    // Counts line ends on standard output only; what is said about a file that can't be read is
    // not counted here.
    QCOMPARE(r.out.count(u'\n'), lines);
}

// clang-format off
void TestCommandLine::tooManyModelsAreRefusedWithinBoundedMemory_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // The last count accepted, next to the first one refused, so that a limit moved by one is
    // caught. An empty "said" requires that nothing at all is written to standard error.
    QTest::newRow("99, the most") << 99 << 0 << QString();
    QTest::newRow("100") << 100 << 1
                         << QStringLiteral("dichiarazione-ici: Impossibile aprire «fogli.ici»: ha 100 modelli, più dei "
                                           "99 che una dichiarazione può avere.\n");
    QTest::newRow("100,000") << 100000 << 1
                             << QStringLiteral("dichiarazione-ici: Impossibile aprire «fogli.ici»: ha 100000 modelli, "
                                               "più dei 99 che una dichiarazione può avere.\n");
}
// clang-format on

// The box of the total has two digits: a file of more models is refused, naming the count,
// before any page is made, within the memory a modest machine gives a program.
void TestCommandLine::tooManyModelsAreRefusedWithinBoundedMemory()
{
    QFETCH(int, sheets);
    QFETCH(int, code);
    QFETCH(QString, said);
    QFile file(dir.filePath(QStringLiteral("fogli.ici")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(sheetsText(sheets));
    // Closed before the run, so that what QFile still holds in its buffer is on disk when the
    // program reads the file.
    file.close();
    // AddressSanitizer and ThreadSanitizer reserve far more address space than any limit of this
    // kind for their own books: a build with one checks the refusal, the ordinary build the
    // memory too.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr rlim_t kLimit = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The test for the feature has a line of its own because a compiler without __has_feature
    // could not parse it within the #elif above. A limit of 0 makes run() set none.
    constexpr rlim_t kLimit = 0;
#else
    // 3,000,000 KiB are 3,072,000,000 bytes, more than a 32-bit int holds, hence the conversion to
    // rlim_t before multiplying. The limit counts address space, mapped libraries included, and
    // not just the memory in use.
    constexpr rlim_t kLimit = rlim_t(3000000) * 1024;
#endif
#else
    constexpr rlim_t kLimit = rlim_t(3000000) * 1024;
#endif
    const Run r = run({QStringLiteral("--controlla"), QStringLiteral("fogli.ici")}, QString(), {}, kLimit);
    QCOMPARE(r.code, code);
    QCOMPARE(r.err, said);
}

// clang-format off
void TestCommandLine::deadDisplayIsSaidInOneLine_data()
{
    // A display number nothing listens on, on this machine, now.
    int free = 7300;
    // An X server for display N keeps a socket named XN in this folder, so a number without one
    // has no local server. The search starts high, far from the displays in ordinary use.
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free)))
        ++free;
    const QString dead = QStringLiteral(":%1").arg(free);
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    // The tail shared by the messages of all the rows about a window. The beginning differs: a
    // display that was named is quoted as not answering, while with none named it says that no
    // screen is available.
    const QString noWindow = QStringLiteral(", la finestra non si può aprire; senza schermo, il PDF di una dichiarazione: "
                                            "dichiarazione-ici --pdf USCITA.pdf FILE.ici (altro con --help).\n");
    QTest::newRow("DISPLAY naming nothing") << QStringList{} << QStringList{"DISPLAY=" + dead} << 1
                                            << "dichiarazione-ici: lo schermo «" + dead + "» non risponde" + noWindow;
    // REFUSING stands for a server of the test's own that wants a key the program lacks.
    QTest::newRow("DISPLAY naming a server that refuses")
        << QStringList{} << QStringList{"DISPLAY=REFUSING", "XAUTHORITY=/nonexistent"} << 1
        << "dichiarazione-ici: lo schermo «REFUSING» non risponde" + noWindow;
    QTest::newRow("DISPLAY naming nothing, a file to open")
        << QStringList{"rossi.ici"} << QStringList{"DISPLAY=" + dead} << 1
        << "dichiarazione-ici: lo schermo «" + dead + "» non risponde" + noWindow;
    // Here the display comes from the command line and the environment has none, so the option has
    // to be checked as the variable is.
    QTest::newRow("-display naming nothing") << QStringList{"-display", dead} << QStringList{} << 1
                                             << "dichiarazione-ici: lo schermo «" + dead + "» non risponde" + noWindow;
    // No Wayland server is meant to answer to this name, and DISPLAY stays unset, so this ends
    // like a machine without any screen and not like a dead one.
    QTest::newRow("a Wayland session without Wayland, no X")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_SESSION_TYPE=wayland"} << 1
        << "dichiarazione-ici: nessuno schermo disponibile" + noWindow;
    QTest::newRow("a Wayland session without Wayland, X dead")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-9", "XDG_SESSION_TYPE=wayland", "DISPLAY=" + dead} << 1
        << "dichiarazione-ici: lo schermo «" + dead + "» non risponde" + noWindow;
    const QString help = QStringLiteral(" (dichiarazione-ici --help per l'aiuto)");
    // A usage error comes before any look at the display: exit 2 and the hint, with no word of the
    // screen that doesn't answer.
    QTest::newRow("front and back together alone, DISPLAY naming nothing")
        << QStringList{"--fronte-retro"} << QStringList{"DISPLAY=" + dead} << 2
        << "dichiarazione-ici: --copie, --fronte-retro e --stampante valgono con --pdf, --pdf-dir o --stampa." + help + "\n";
}
// clang-format on

// A display set but dead ends the program as no display does: one Italian line, exit 1, never
// the toolkit's abort and its core.
void TestCommandLine::deadDisplayIsSaidInOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(int, code);
    QFETCH(QString, said);
    // Started only for the refusing row, but declared out here so that it lives through the run
    // below. The guard comes after it and therefore acts before the process object is destroyed;
    // in the other rows it finds nothing running.
    QProcess server;
    // Asked to end, the server takes its socket and lock away with it.
    const auto stop = qScopeGuard([&server] {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
    });
    if (environment.contains(QStringLiteral("DISPLAY=REFUSING"))) {
        // An X server that lets in only who holds its key, which the program is not given.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty())
            QSKIP("Xvfb and xauth are needed (Debian packages xvfb, xauth)");
        // A search of its own, from 7400, keeps this server clear of the numbers that the table
        // chose as dead.
        int number = 7400;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        const QString display = QStringLiteral(":%1").arg(number);
        const QString keys = dir.filePath(QStringLiteral("xauthority"));
        // Writes a key for this display into a file that only the server is given. Having a key to
        // ask for is what makes the server turn away a client that brings none.
        QCOMPARE(QProcess::execute(QStringLiteral("xauth"),
                                   {QStringLiteral("-f"), keys, QStringLiteral("add"), display, QStringLiteral("."),
                                    QStringLiteral("0123456789abcdef0123456789abcdef")}),
                 0);
        server.start(QStringLiteral("Xvfb"),
                     {display, QStringLiteral("-auth"), keys, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QVERIFY(server.waitForStarted());
        // A started process is not yet a server that listens. The socket's appearance is awaited
        // for up to ten seconds; without that the program might meet a dead display instead of a
        // refusal.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)), 10000);
        // The number is known only now, so the placeholder is exchanged both in the variable and
        // in the expected message, for instance "DISPLAY=REFUSING" becoming "DISPLAY=:7400". These
        // are the row's fetched copies; the table keeps its text.
        environment.replaceInStrings(QStringLiteral("REFUSING"), display);
        said.replace(QStringLiteral("REFUSING"), display);
    }
    QHash<QString, QString> env;
    // Split at the first "=" only: section() from field 1 on returns all the rest, so a value may
    // itself contain that sign.
    for (const QString &variable : environment)
        env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const Run r = run(arguments, QString(), env);
    QCOMPARE(r.code, code);
    // The whole of standard error, so a second line from the toolkit would fail the row even if
    // the first were right.
    QCOMPARE(r.err, said);
}

// Whoever reads only the usage lines at the top of the help finds every option of the list below
// them in a command it goes with.
void TestCommandLine::usageLinesNameEveryOption()
{
    const Run r = run({QStringLiteral("--help")});
    QCOMPARE(r.code, 0);
    const QStringList lines = r.out.split(u'\n');
    // The usage lines end at the first empty line. The check that follows refuses both a help
    // without an empty line, where this is -1, and one that begins with it.
    const qsizetype blank = lines.indexOf(QString());
    QVERIFY(blank > 0);
    const QString usage = lines.mid(0, blank).join(u'\n');
    // Matches a line of the option list: two blanks, perhaps a short form such as "-h, ", then the
    // long name, which is what gets captured.
    const QRegularExpression listed(QStringLiteral("^  (?:-\\w, )?(--[a-z-]+)"));
    QStringList missing;
    int options = 0;
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = listed.match(line);
        if (!m.hasMatch() || m.captured(1) == u"--help" || m.captured(1) == u"--version")
            continue;
        ++options;
        // The word boundary keeps a longer name from standing in for a shorter one: "--stampante"
        // in the usage lines doesn't count as a mention of "--stampa".
        if (!usage.contains(QRegularExpression(QRegularExpression::escape(m.captured(1)) + QStringLiteral("\\b"))))
            missing << m.captured(1);
    }
    // Without this a change in the help's layout could leave the pattern matching nothing, and the
    // test would pass with no option examined.
    QVERIFY(options > 5);
    // The missing options are gathered first and shown together, so one run names them all.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

// The main() made here finds the slots through the class's meta-object, so the test whose body
// comes after this line is run like the others.
QTEST_MAIN(TestCommandLine)
// clang-format off
void TestCommandLine::commandsWithoutDrawingReadNoFonts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("version") << QStringList{"--version"} << 0;
    QTest::newRow("an option unknown") << QStringList{"--bogus"} << 2;
    // This row and the next use the archive's options wrongly; exit 2 shows that the mistake ended
    // the command as a usage error, before any work with fonts.
    QTest::newRow("a mistake of the archive's options") << QStringList{"--anno-ricezione", "2004"} << 2;
    QTest::newRow("an archive's name that is none") << QStringList{"--archivio", "postgresql://h/db?bogus=1"} << 2;
    QTest::newRow("a PDF of no declaration") << QStringList{"--pdf", "out/nessuna.pdf"} << 2;
    QTest::newRow("copies that are none") << QStringList{"--pdf", "out/rossi.pdf", "--copie", "tutte", "rossi.ici"} << 2;
    QTest::newRow("PDFs into no folder") << QStringList{"--pdf-dir", "nessuna", "rossi.ici"} << 2;
    QTest::newRow("checked, nothing wrong") << QStringList{"--controlla", "rossi.ici"} << 0;
    QTest::newRow("checked, problems found") << QStringList{"--controlla", "problemi.ici"} << 1;
    // The first row to name this archive, which is not among the sample files. The two rows after
    // it work on what this one leaves, so the three have to keep their order.
    QTest::newRow("imported") << QStringList{"--archivio", "fonts.sqlite", "--importa", "bianchi.ici"} << 0;
    // The archive holds only what the row before imported, from bianchi.ici, so this name isn't
    // found, and a search without a result exits with 1.
    QTest::newRow("searched, nothing found") << QStringList{"--archivio", "fonts.sqlite", "--cerca", "NESSUNO"} << 1;
    QTest::newRow("exported") << QStringList{"--archivio", "fonts.sqlite", "--esporta-csv", "out/fonts.csv"} << 0;
}
// clang-format on

// The commands that neither draw nor open a window, and the mistakes of any command line, never
// start the font system: a font configuration that cannot be read says nothing of its own on
// their standard error.
void TestCommandLine::commandsWithoutDrawingReadNoFonts()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    const QString config = dir.filePath(QStringLiteral("broken-fonts.conf"));
    QFile broken(config);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // Not even XML, so the font system would complain on standard error as soon as it read its
    // configuration. That complaint is the sign the test watches for.
    broken.write("not a font configuration\n");
    broken.close();
    // FONTCONFIG_FILE makes fontconfig read this file in place of the system's configuration, for
    // this one run only.
    const Run r = run(arguments, QString(), {{QStringLiteral("FONTCONFIG_FILE"), config}});
    QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1, standard error: %2").arg(r.code).arg(r.err)));
    // Fontconfig begins its own messages with its name, so that word is enough to tell them from
    // the program's lines, which some of these rows do expect.
    QVERIFY2(!r.err.contains(QStringLiteral("Fontconfig")), qPrintable(r.err));
}

#include "test_command_line.moc"
