#include "cli/command_line.h"

#include "archive/location.h"
#include "cli/archive_commands.h"
#include "common/system_reason.h"
#include "common/whole_file.h"
#include "declaration/declaration_file.h"
#include "installation.h"
#include "declaration/declaration_checks.h"
#include "declaration/document.h"
#include "pages/program_fonts.h"
#include "parametri.h"
#include "printing/pdf_export.h"
#include "printing/printer_choice.h"
#include "printing/printer_jobs.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// The options of the program itself.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QString()};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("USCITA")};
    QCommandLineOption pdfDir{QStringLiteral("pdf-dir"), QString(), QStringLiteral("CARTELLA")};
    QCommandLineOption copies{QStringLiteral("copie"), QString(), QStringLiteral("COPIE")};
    QCommandLineOption printOut{QStringLiteral("stampa"), QString()};
    QCommandLineOption printer{QStringLiteral("stampante"), QString(), QStringLiteral("NOME")};
    QCommandLineOption together{QStringLiteral("fronte-retro"), QString()};
    QCommandLineOption check{QStringLiteral("controlla"), QString()};
    ArchiveOptions archive;

    QList<QCommandLineOption> all() const
    {
        return QList<QCommandLineOption>{help, version, pdf, pdfDir, copies, printOut, printer, together, check}
               + archive.all();
    }

    explicit Options(QCommandLineParser &parser)
    {
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOptions(all());
    }
};

// The toolkit's own options, which the application object takes off the command line before
// the program reads it: those that take a value, and those that do not.
const char *const kToolkitValued[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "qwindowtitle", "qwindowicon", "session",
                                      "display", "style", "stylesheet"};
const char *const kToolkitFlags[] = {"reverse", "widgetcount"};

// The toolkit takes its options with one dash or two.
QString toolkitOption(const QString &argument)
{
    if (!argument.startsWith(u'-') || argument.startsWith(QLatin1String("---")))
        return {};
    return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
}

// What a control character is written as inside a line: "\n", "\x1B".
QString escapedControl(QChar c)
{
    if (c == u'\n')
        return QStringLiteral("\\n");
    if (c == u'\r')
        return QStringLiteral("\\r");
    return QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// One message, one line: a name in it that holds a line break (or a terminal's control
// sequence) cannot make two of it.
void say(const QString &line)
{
    QString shown;
    for (const QChar c : line)
        shown += isControl(c) ? escapedControl(c) : QString(c);
    std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(shown));
}

// The program's own output: what cannot be written (a full disk, a closed pipe) is a failure of
// the command, not a success with nothing to show.
bool print(const QString &text)
{
    errno = 0;
    const bool written = std::fputs(qPrintable(text), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written)
        say(QStringLiteral("impossibile scrivere sull'uscita standard: %1.")
                .arg(errno != 0 ? files::systemReason(errno) : QStringLiteral("errore di scrittura")));
    return written;
}

// Whether `value` is one of `options` as the parser takes it (one dash or two, with or without
// "=..."): given where a value belongs, it means the value was left out, not a file named so.
bool namesAnOption(const QString &value, const QList<QCommandLineOption> &options)
{
    if (!value.startsWith(u'-'))
        return false;
    const QString name = value.mid(value.startsWith(QStringLiteral("--")) ? 2 : 1).section(u'=', 0, 0);
    for (const QCommandLineOption &option : options)
        if (option.names().contains(name))
            return true;
    return false;
}

// "-", "--", "--bogus": what a command line reads as an option or the standard streams.
bool looksLikeAnOption(const QString &value)
{
    return value == u"-" || value.startsWith(QLatin1String("--"));
}

QString helpText()
{
    return QStringLiteral(
        "Uso: dichiarazione-ici [FILE.ici]\n"
        "     dichiarazione-ici --pdf USCITA.pdf [--copie COPIE] [--fronte-retro] FILE.ici\n"
        "     dichiarazione-ici --pdf-dir CARTELLA [--copie COPIE] [--fronte-retro] FILE.ici...\n"
        "     dichiarazione-ici --controlla FILE.ici...\n"
        "     dichiarazione-ici --stampa [--stampante NOME] [--copie COPIE] [--fronte-retro] FILE.ici\n"
        "     dichiarazione-ici [--archivio DSN] --importa FILE.ici...\n"
        "     dichiarazione-ici [--archivio DSN] --cerca TESTO [--anno-ricezione ANNO]\n"
        "     dichiarazione-ici [--archivio DSN] --esporta-csv USCITA.csv [--anno-ricezione ANNO]\n"
        "     dichiarazione-ici [--archivio DSN] --pdf USCITA.pdf [--copie COPIE] --protocollo NUMERO\n"
        "\n"
        "Compila e stampa la dichiarazione ICI (Comune di %1, anno %2).\n"
        "Senza opzioni apre la finestra, con la dichiarazione FILE.ici se indicata.\n"
        "\n"
        "Opzioni:\n"
        "  --pdf USCITA.pdf     scrive il PDF di FILE.ici in USCITA.pdf, senza finestra\n"
        "  --pdf-dir CARTELLA   scrive un PDF per ogni FILE.ici in CARTELLA, con lo stesso nome\n"
        "  --stampa             stampa FILE.ici, una copia per lavoro di stampa, senza finestra\n"
        "  --stampante NOME     la stampante per --stampa (altrimenti quella predefinita)\n"
        "  --copie COPIE        le copie, separate da virgole: comune, meccanografica,\n"
        "                       contribuente (predefinito: tutte e tre, fronte e retro)\n"
        "  --fronte-retro       ogni copia con il retro subito dopo il fronte (per la stampa\n"
        "                       su due facciate); altrimenti tutti i fronti, poi tutti i retro\n"
        "  --controlla          controlla ogni FILE.ici e scrive una riga per problema\n"
        "                       (FILE: campo: problema), anche per ogni valore che le\n"
        "                       regole del modulo cambiano; esce con 1 se ne trova, con 3\n"
        "                       se un file non si può leggere (non c'è, è una cartella,\n"
        "                       manca il permesso)\n"
        "%3"
        "  -h, --help           mostra questo aiuto\n"
        "  -v, --version        mostra la versione\n"
        "\n"
        "--pdf, --pdf-dir e --stampa scrivono gli stessi avvisi sullo standard error e fanno\n"
        "comunque il loro lavoro.\n"
        "\n"
        "Nelle righe FILE: campo: problema, il nome del file e il campo si scrivono così:\n"
        "\\ come \\\\, i due punti come \\:, un a capo come \\n, un ritorno a capo come \\r, ogni\n"
        "altro carattere di controllo come \\xHH; la riga si divide ai primi due \": \".\n"
        "\n"
        "Codici di uscita: 0 tutto riuscito, 1 qualche file non riuscito (o, con --controlla,\n"
        "qualche problema trovato; con --cerca, nessuna dichiarazione trovata), 2 uso errato,\n"
        "3 (con --controlla) qualche file che non si può leggere.\n")
        .arg(Parametri::NomeComune, Parametri::AnnoDichiarazione, archiveHelp());
}

// What is wrong with the declaration of `file`, one line each, "file: campo: problema": every
// value the pages' rules changed as it was put on them (paper shows the value changed, not the
// file's), then what the checks find.
QStringList problemsOf(const QString &file, const QVector<declaration::RuleChange> &changes,
                       declaration::Document &d)
{
    QStringList lines;
    const QString name = linePart(file);
    for (const declaration::RuleChange &c : changes)
        lines << QStringLiteral("%1: %2: %3").arg(name, linePart(c.field()), c.change());
    for (const declaration::Warning &w : declaration::checkDeclaration(d, QDate::currentDate()))
        lines << QStringLiteral("%1: %2: %3").arg(name, linePart(w.field), w.message);
    return lines;
}

// The declaration of `file`, loaded without a window. What was changed and what its checks find
// is said on standard error, as warnings: the work goes on.
std::unique_ptr<declaration::Document> loaded(const QString &file)
{
    auto d = std::make_unique<declaration::Document>();
    const QVector<declaration::RuleChange> changes = d->load(declaration::readFile(file));
    for (const QString &line : problemsOf(file, changes, *d))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    return d;
}

// `--controlla`: the problems of each file on standard output; 1 when any has one or is no
// declaration of this edition, 3 when a file cannot be read at all.
int checkFiles(const QStringList &files)
{
    bool found = false;
    bool unreadable = false;
    for (const QString &file : files) {
        try {
            declaration::Document d;
            const QVector<declaration::RuleChange> changes = d.load(declaration::readFile(file));
            const QStringList lines = problemsOf(file, changes, d);
            if (!lines.isEmpty() && !print(lines.join(u'\n') + u'\n'))
                return kSomeFailed;
            found = found || !lines.isEmpty();
        } catch (const declaration::DeclarationError &e) {
            say(e.message());
            (e.unreadable() ? unreadable : found) = true;
        }
    }
    return unreadable ? kUnreadable : found ? kSomeFailed : kDone;
}

// The copies `--copie` names, of every side; nothing when a name is not a copy.
std::optional<printing::RunChoice> chosenCopies(const QString &list, bool frontAndBackTogether)
{
    printing::RunChoice choice{false, false, false, {}, frontAndBackTogether};
    if (list.isNull()) {
        choice.comune = choice.meccanografica = choice.contribuente = true;
        return choice;
    }
    for (const QString &name : list.split(u',', Qt::SkipEmptyParts)) {
        const QString n = name.trimmed().toLower();
        if (n == u"comune")
            choice.comune = true;
        else if (n == u"meccanografica")
            choice.meccanografica = true;
        else if (n == u"contribuente")
            choice.contribuente = true;
        else
            return std::nullopt;
    }
    if (!choice.comune && !choice.meccanografica && !choice.contribuente)
        return std::nullopt;
    return choice;
}

// `inputs`: every declaration of the command, none of which a PDF may take the place of, nor
// may it take the archive's.
bool writePdf(const QString &file, const QString &out, const printing::RunChoice &choice,
              const QStringList &inputs, const archive::Location &archive)
{
    if (const std::optional<QString> refusal = outputRefused(out, inputs, archive)) {
        say(*refusal);
        return false;
    }
    try {
        const std::unique_ptr<declaration::Document> pages = loaded(file);
        QString error;
        if (!printing::exportPdf(out, printing::chosenRun(choice, *pages), *pages, &error, inputs)) {
            say(error);
            return false;
        }
        return true;
    } catch (const declaration::DeclarationError &e) {
        say(e.message());
        return false;
    }
}

// The copies a paused queue holds, in one line: all of them, or those from the first it holds.
void sayHeld(const QString &queue, const QVector<printing::JobSpec> &jobs, const printing::PageSource &pages,
             const std::optional<QList<bool>> &waiting)
{
    const qsizetype held = waiting ? waiting->count(true) : jobs.size();
    if (held == 0)
        return;
    if (held >= jobs.size() || !waiting) {
        say(QStringLiteral("la stampante «%1» è in pausa: %2 restano in coda finché non viene riattivata.")
                .arg(queue, held == 1 ? QStringLiteral("la copia") : QStringLiteral("le %1 copie").arg(held)));
        return;
    }
    const printing::JobSpec &first = jobs.at(waiting->indexOf(true));
    say(QStringLiteral("la stampante «%1» è in pausa: %2 delle %3 copie restano in coda finché non viene "
                       "riattivata, dalla %4 del %5.")
            .arg(queue)
            .arg(held)
            .arg(jobs.size())
            .arg(printing::copyCaption(first.copy), printing::pageInSentence(first, pages)));
}

int printFile(const QString &file, const QString &printer, const printing::RunChoice &chosen)
{
    try {
        const std::unique_ptr<declaration::Document> pages = loaded(file);
        auto choice = std::make_shared<printing::PrinterChoice>();
        // A scheduler not heard from knows no printer at all: that is what to say, not that the
        // printer is missing.
        const printing::QueueList queues = choice->look();
        if (!queues.reached) {
            say(queues.reason + u'.');
            return kSomeFailed;
        }
        if (!printer.isEmpty()) {
            if (!queues.names.contains(printer)) {
                say(QStringLiteral("la stampante «%1» non è installata.").arg(printer));
                return kSomeFailed;
            }
            choice->setCurrent(printer);
        } else if (choice->current().isEmpty()) {
            say(QStringLiteral("nessuna stampante predefinita: indicarne una con --stampante."));
            return kSomeFailed;
        }
        printing::QueueJobFactory factory(choice);
        const printing::RunResult result = printing::printRun(printing::chosenRun(chosen, *pages), *pages, factory);
        if (!result.ok) {
            // The run's message, one line: the copy that failed, why, what went out.
            say(printing::failureMessage(result).split(u'\n', Qt::SkipEmptyParts).join(u' '));
            return kSomeFailed;
        }
        // A paused queue takes the jobs and holds them: done, but not everything comes out yet.
        // Asked once the run is over, for a queue paused while the copies went out too.
        if (const QString queue = choice->current(); choice->look().stopped.contains(queue))
            sayHeld(queue, printing::chosenRun(chosen, *pages), *pages,
                    printing::jobsWaiting(factory.accepted()));
        return kDone;
    } catch (const declaration::DeclarationError &e) {
        say(e.message());
        return kSomeFailed;
    }
}

} // namespace

std::optional<QString> outputRefused(const QString &path, const QStringList &inputs, const archive::Location &archive)
{
    // A name without a file's part is the export's own to refuse.
    if (QFileInfo(path).fileName().isEmpty())
        return std::nullopt;
    files::WholeFile out(path);
    out.keepApart(inputs);
    if (archive.engine == archive::Engine::SQLite && !archive.path.isEmpty())
        out.keepApart({archive.path, archive.path + QStringLiteral("-wal"), archive.path + QStringLiteral("-shm"),
                       archive.path + QStringLiteral("-journal")},
                      QStringLiteral("è un file dell'archivio delle dichiarazioni: non viene sovrascritto"));
    if (out.check())
        return std::nullopt;
    return QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path), out.reason());
}

QString linePart(const QString &name)
{
    QString part;
    for (const QChar c : name) {
        if (c == u'\\')
            part += QStringLiteral("\\\\");
        else if (c == u':')
            part += QStringLiteral("\\:");
        else if (isControl(c))
            part += escapedControl(c);
        else
            part += c;
    }
    return part;
}

ToolkitOptions toolkitOptions(int argc, char **argv)
{
    ToolkitOptions found;
    found.rest << QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == u"--") { // what follows is the program's, whatever it looks like
            for (; i < argc; ++i)
                found.rest << QString::fromLocal8Bit(argv[i]);
            break;
        }
        QString name = toolkitOption(argument);
        // `-style=fusion` as well as `-style fusion`.
        const QString joined = name.section(u'=', 1);
        name = name.section(u'=', 0, 0);
        bool valued = false, flag = false;
        for (const char *option : kToolkitValued)
            valued = valued || name == QLatin1String(option);
        for (const char *option : kToolkitFlags)
            flag = flag || name == QLatin1String(option);
        if (valued && argument.contains(u'=')) {
            found.values.insert(name, joined);
            continue;
        }
        if (valued && i + 1 < argc) {
            found.values.insert(name, QString::fromLocal8Bit(argv[++i]));
            continue;
        }
        if (flag)
            continue;
        found.rest << argument;
    }
    return found;
}

bool runsWithoutWindow(const QStringList &arguments)
{
    QCommandLineParser parser;
    const Options o(parser);
    // A command line that is wrong is said to be so without a window, as is help.
    if (!parser.parse(arguments) || parser.isSet(o.help) || parser.isSet(o.version))
        return true;
    return parser.isSet(o.pdf) || parser.isSet(o.pdfDir) || parser.isSet(o.printOut) || parser.isSet(o.check)
           || parser.isSet(o.copies) || parser.isSet(o.printer) || parser.isSet(o.together)
           || parser.positionalArguments().size() > 1
           || (o.archive.anySet(parser) && !o.archive.archiveForWindow(parser));
}

QStringList optionNames()
{
    QCommandLineParser parser;
    const Options options(parser);
    QStringList names;
    for (const QCommandLineOption &option : options.all())
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return names;
}

std::optional<int> run(const QStringList &arguments, const QString &programDir, QString *fileToOpen,
                       QString *archive)
{
    QCommandLineParser parser;
    const Options options(parser);
    const QCommandLineOption &help = options.help, &version = options.version, &pdf = options.pdf,
                             &pdfDir = options.pdfDir, &copies = options.copies,
                             &printOut = options.printOut, &printer = options.printer,
                             &together = options.together, &check = options.check;
    const QList<QCommandLineOption> all = options.all();
    auto usage = [](const QString &why) {
        say(why + QStringLiteral(" (dichiarazione-ici --help per l'aiuto)"));
        return kUsage;
    };
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    for (const QCommandLineOption &option : {pdf, pdfDir, copies, printer})
        if (parser.isSet(option) && namesAnOption(parser.value(option), all))
            return usage(QStringLiteral("--%1 vuole un valore, non l'opzione «%2».")
                             .arg(option.names().constFirst(), parser.value(option)));
    // "-" stands for standard output and "--" for the end of the options, as "--bogus" would
    // for an option: never taken for the name of a file to write.
    for (const QCommandLineOption &option : {pdf, pdfDir, options.archive.exportCsv})
        if (parser.isSet(option) && looksLikeAnOption(parser.value(option)))
            return usage(QStringLiteral("--%1 «%2»: il nome sembra un'opzione; per un file con questo nome, "
                                        "./%2.")
                             .arg(option.names().constFirst(), parser.value(option)));
    if (parser.isSet(help))
        return print(helpText()) ? kDone : kSomeFailed;
    if (parser.isSet(version))
        return print(QStringLiteral("dichiarazione-ici %1 (Comune di %2, anno %3)\n")
                         .arg(installation::Version, Parametri::NomeComune, Parametri::AnnoDichiarazione))
                   ? kDone
                   : kSomeFailed;
    // Work without an event loop: a signal that ends it takes its unfinished files with it.
    if (parser.isSet(pdf) || parser.isSet(pdfDir) || parser.isSet(options.archive.exportCsv))
        files::removeTemporariesOnSignal();
    if (const std::optional<int> code = runArchiveCommand(parser, options.archive, all))
        return *code;
    const QStringList files = parser.positionalArguments();
    const int modes = int(parser.isSet(pdf)) + int(parser.isSet(pdfDir)) + int(parser.isSet(printOut))
                      + int(parser.isSet(check));
    if (modes > 1)
        return usage(QStringLiteral("--pdf, --pdf-dir, --stampa e --controlla non vanno insieme."));
    if (parser.isSet(check)) {
        if (parser.isSet(copies) || parser.isSet(printer) || parser.isSet(together))
            return usage(QStringLiteral("--copie, --fronte-retro e --stampante non valgono con --controlla."));
        if (files.isEmpty())
            return usage(QStringLiteral("manca la dichiarazione (FILE.ici)."));
        return checkFiles(files);
    }
    if (modes == 0) {
        if (parser.isSet(copies) || parser.isSet(printer) || parser.isSet(together))
            return usage(QStringLiteral("--copie, --fronte-retro e --stampante valgono con --pdf, --pdf-dir o --stampa."));
        if (files.size() > 1)
            return usage(QStringLiteral("la finestra apre una dichiarazione sola."));
        *fileToOpen = files.value(0);
        if (archive && parser.isSet(options.archive.archive))
            *archive = parser.value(options.archive.archive);
        return std::nullopt;
    }
    if (parser.isSet(printer) && !parser.isSet(printOut))
        return usage(QStringLiteral("--stampante vale solo con --stampa."));
    const auto chosen = chosenCopies(parser.isSet(copies) ? parser.value(copies) : QString(), parser.isSet(together));
    if (!chosen)
        return usage(QStringLiteral("--copie «%1»: le copie sono comune, meccanografica, contribuente.")
                         .arg(parser.value(copies)));
    const printing::RunChoice &jobs = *chosen;
    if (parser.isSet(options.archive.protocol))
        return pdfFromArchive(parser, options.archive, parser.value(pdf), jobs, programDir);
    if (files.isEmpty())
        return usage(QStringLiteral("manca la dichiarazione (FILE.ici)."));
    if (!parser.isSet(pdfDir) && files.size() > 1)
        return usage(QStringLiteral("una dichiarazione sola con --pdf e --stampa; per molte, --pdf-dir."));

    // The archive a PDF must not take the place of: this desk's, the command naming none.
    const archive::Location deskArchive = archive::Location::defaultLocation();
    pages::registerProgramFonts(programDir);
    if (parser.isSet(pdf))
        return writePdf(files.first(), parser.value(pdf), jobs, files, deskArchive) ? kDone : kSomeFailed;
    if (parser.isSet(printOut))
        return printFile(files.first(), parser.value(printer), jobs);

    const QString folder = parser.value(pdfDir);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return usage(errno == ENOENT ? QStringLiteral("la cartella «%1» non esiste.").arg(shownFolder)
                                     : QStringLiteral("la cartella «%1»: %2.").arg(shownFolder, files::systemReason(errno)));
    if (!S_ISDIR(st.st_mode))
        return usage(QStringLiteral("«%1» non è una cartella.").arg(shownFolder));
    // Two files of one name would write one PDF over the other.
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).completeBaseName();
    const bool progress = isatty(STDERR_FILENO);
    int failed = 0;
    for (int n = 0; n < files.size(); ++n) {
        const QString &file = files.at(n);
        if (progress)
            std::fprintf(stderr, "%d/%d %s\n", n + 1, int(files.size()), qPrintable(linePart(QFileInfo(file).fileName())));
        if (names.count(names.at(n)) > 1) {
            say(QStringLiteral("«%1»: un altro file dà lo stesso nome al PDF; non scritto.").arg(file));
            ++failed;
            continue;
        }
        if (!writePdf(file, QDir(folder).filePath(names.at(n) + QStringLiteral(".pdf")), jobs, files, deskArchive))
            ++failed;
    }
    return failed == 0 ? kDone : kSomeFailed;
}

} // namespace cli
