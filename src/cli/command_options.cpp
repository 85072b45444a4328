/*
 * Reads the command line with Qt Core and answers what its form alone decides: mistakes, help and
 * version. toolkitOptions separates the toolkit's options from the program's, because the parser
 * is given just the program's and would report the others as unknown. answeredByForm then parses,
 * and the parser it fills is what partFor and partAfter query to route the remaining work. Answers
 * go out through output, complaints through tell. The one piece of shared state is whether
 * standard output was closed at the start: holdStandardStreams finds it out before other files are
 * opened, and rememberOutputClosed sets it from a value handed over.
 */
#include "cli/command_options.h"

#include "common/system_reason.h"
#include "installation.h"
#include "parametri.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// The toolkit's own options, which the application object takes off the command line before
// the program reads it: those that take a value, and those that do not.
const char *const kToolkitValued[] = {"platform",        "platformpluginpath",
                                      "platformtheme",   "plugin",
                                      "qwindowgeometry", "qwindowtitle",
                                      "qwindowicon",     "session",
                                      "display",         "style",
                                      "stylesheet"};
// These are dropped without a trace in ToolkitOptions::values, since they carry no value to keep.
const char *const kToolkitFlags[] = {"reverse", "widgetcount"};

// The toolkit takes its options with one dash or two.
QString toolkitOption(const QString &argument)
{
    // Three dashes or none give an empty name, which matches no entry of the tables above, so the
    // argument stays with the program.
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
    // Two hexadecimal digits, padded with zero: 0x1B gives "\x1B" and 0x07 gives "\x07". The
    // upper-casing applies to the digits alone, so the "x" stays small.
    return QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
}

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Whether `value` is one of `options` as the parser takes it (one dash or two, with or without
// "=..."): given where a value belongs, it means the value was left out, not a file named so.
bool namesAnOption(const QString &value, const QList<QCommandLineOption> &options)
{
    if (!value.startsWith(u'-'))
        return false;
    // The dashes go first, then anything from the first "=" on: "--copie=comune" is looked up as
    // "copie", "-h" as "h". A lone "-" leaves an empty name, which no option has.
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

// The lines of --help about the archive.
QString archiveHelp()
{
    return QStringLiteral(
        "  --archivio DSN       l'archivio delle dichiarazioni: un file SQLite o un database\n"
        "                       PostgreSQL (postgresql://utente@server:porta/db?sslmode=require\n"
        "                       o service=NOME); predefinito il file archivio.sqlite nella\n"
        "                       cartella dei dati (~/.local/share/dichiarazione-ici); mai una\n"
        "                       password: si usano ~/.pgpass, PGPASSWORD o il file dei servizi\n"
        "  --importa            registra ogni FILE.ici nell'archivio, ciascuno con un suo numero di\n"
        "                       protocollo (una riga PROTOCOLLO<tab>FILE appena il file è\n"
        "                       registrato, poi il riepilogo); SIGTERM o Ctrl+C la fermano dopo\n"
        "                       il file in corso\n"
        "  --cerca TESTO        cerca nell'archivio per codice fiscale, cognome o nome (anche solo\n"
        "                       l'inizio), protocollo, parole dell'indirizzo, foglio e particella\n"
        "                       (14/120); una riga per dichiarazione: protocollo, data di ricezione,\n"
        "                       codice fiscale, cognome e nome, immobili\n"
        "  --esporta-csv USCITA scrive in USCITA il CSV per il sistema tributario: una riga per\n"
        "                       immobile dichiarato, campi separati da «;»\n"
        "  --anno-ricezione ANNO\n"
        "                       con --esporta-csv e --cerca, solo le dichiarazioni ricevute in ANNO\n"
        "  --protocollo NUMERO  con --pdf, la dichiarazione dell'archivio con quel protocollo\n"
        "                       (2004/000123) invece di FILE.ici\n"
        "  --controlla con --archivio\n"
        "                       confronta anche ogni FILE.ici con le dichiarazioni dell'archivio\n"
        "                       (quote, mesi, contitolari, immobili dichiarati due volte):\n"
        "                       FILE: archivio: problema, poi FILE: pista: da verificare\n");
}

QString helpText()
{
    // The three places are filled by a single arg call, so a "%" sequence inside an inserted text
    // is not taken for another place.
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

// Whether descriptor `fd` is open. One the program was started without is taken by /dev/null
// at once, so that no file opened later gets its number and the lines meant for it.
bool holdStream(int fd)
{
    // F_GETFD reads the descriptor's flags and changes nothing. EBADF is the one error that means
    // the descriptor is closed; any other failure counts as open and leaves it alone.
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return true;
    const int nowhere = ::open("/dev/null", O_RDWR);
    // open returns the lowest free number, so it may already have landed on `fd`; closing it then
    // would undo the work. Otherwise the copy is put on `fd` and the spare descriptor closed. If
    // /dev/null cannot be opened the stream stays closed, and the answer is still false.
    if (nowhere >= 0 && nowhere != fd) {
        ::dup2(nowhere, fd);
        ::close(nowhere);
    }
    return false;
}

// Kept because it cannot be found out again: once /dev/null holds the descriptor, fcntl reports it
// open and writes to it succeed.
bool outputClosed = false;

} // namespace

QList<QCommandLineOption> Options::all() const
{
    // The one list behind the parser's set-up, optionNames, the check for a value that names an
    // option, and the routing to a part. An option missing here is unknown to the parser and
    // unseen by the others.
    return QList<QCommandLineOption>{help, version, pdf, pdfDir, copies, printOut, printer, together, check}
           + archive.all();
}

Options::Options(QCommandLineParser &parser)
{
    // With this, "-pdf x" means "--pdf x" rather than the letters p, d and f. It has to be set
    // before parsing, and agrees with namesAnOption, which accepts one dash or two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The member options are already built by their default initializers when this body runs, so
    // all() can be used here.
    parser.addOptions(all());
}

QString linePart(const QString &name)
{
    QString part;
    for (const QChar c : name) {
        // The backslash is doubled so that a name holding a backslash followed by "n" comes out as
        // "\\n" and stays distinct from a real line break, written "\n".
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

void tell(const QString &line)
{
    QString shown;
    // Backslashes and colons stay as they are, unlike in linePart: this is a sentence to read, not
    // a line to split. A line break ending `line` would also be spelled out, so callers pass none;
    // the one below is the real end.
    for (const QChar c : line)
        shown += isControl(c) ? escapedControl(c) : QString(c);
    std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(shown));
}

bool output(const QString &text)
{
    // A stream already in error can make the test below fail without a new system error. Clearing
    // errno keeps an older, unrelated reason out of the message; zero then selects the generic
    // wording.
    errno = 0;
    // fputs may just fill the buffer, so a full disk can show up first at the flush. Without the
    // flush here, the failure would come after success had been reported.
    const bool written = std::fputs(qPrintable(text), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written)
        tell(QStringLiteral("impossibile scrivere sull'uscita standard: %1.")
                 .arg(errno != 0 ? files::systemReason(errno) : QStringLiteral("errore di scrittura")));
    return written;
}

int wrongUse(const QString &why)
{
    tell(why + QStringLiteral(" (dichiarazione-ici --help per l'aiuto)"));
    return kUsage;
}

ToolkitOptions toolkitOptions(int argc, char **argv)
{
    ToolkitOptions found;
    found.rest << QString::fromLocal8Bit(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The "--" itself is kept in `rest` too, so the program's parser also stops reading
        // options there. The inner loop moves the same index, copying the remaining arguments
        // unexamined: after "--", "-style" is a file name.
        if (argument == u"--") { // what follows is the program's, whatever it looks like
            for (; i < argc; ++i)
                found.rest << QString::fromLocal8Bit(argv[i]);
            break;
        }
        // For "-style=a=b" the name becomes "style" and the joined value "a=b", as the cut is at
        // the first "=".
        QString name = toolkitOption(argument);
        // `-style=fusion` as well as `-style fusion`.
        const QString joined = name.section(u'=', 1);
        name = name.section(u'=', 0, 0);
        bool valued = false, flag = false;
        for (const char *option : kToolkitValued)
            valued = valued || name == QLatin1String(option);
        for (const char *option : kToolkitFlags)
            flag = flag || name == QLatin1String(option);
        // Tested before the separate form so that "-style=fusion" does not swallow the next
        // argument. "-style=" records an empty value. When an option is repeated, the last value
        // replaces the earlier one.
        if (valued && argument.contains(u'=')) {
            found.values.insert(name, joined);
            continue;
        }
        // The next argument is taken as the value whatever it looks like, even with a dash. A
        // valued option that ends the line has none to take and falls through to `rest`, where the
        // program's parser rejects it as unknown.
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

QStringList optionNames()
{
    // This parser never reads a command line; it is here because the Options constructor needs one
    // to register with.
    QCommandLineParser parser;
    const Options options(parser);
    QStringList names;
    for (const QCommandLineOption &option : options.all())
        for (const QString &name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    return names;
}

bool holdStandardStreams()
{
    // Standard input goes first: if descriptors 0 and 1 are both closed, filling 0 at once means
    // the next free number is 1. Just the answer for standard output is kept.
    holdStream(STDIN_FILENO);
    outputClosed = !holdStream(STDOUT_FILENO);
    holdStream(STDERR_FILENO);
    return outputClosed;
}

void rememberOutputClosed(bool closed)
{
    outputClosed = closed;
}

bool outputClosedAtStart()
{
    return outputClosed;
}

std::optional<int> answeredByForm(QCommandLineParser &parser, const Options &options, const QStringList &arguments)
{
    const QList<QCommandLineOption> all = options.all();
    // parse, unlike the parser's process, returns on a mistake instead of ending the program, so
    // the exit code stays with the caller.
    if (!parser.parse(arguments))
        return wrongUse(parser.errorText());
    // The parser takes the next argument as a value even when it begins with a dash: "--pdf
    // --copie comune" gives --pdf the value "--copie" and leaves "comune" as a file. It is refused
    // here, before that reading can be acted on.
    for (const QCommandLineOption &option : {options.pdf, options.pdfDir, options.copies, options.printer})
        if (parser.isSet(option) && namesAnOption(parser.value(option), all))
            return wrongUse(QStringLiteral("--%1 vuole un valore, non l'opzione «%2».")
                                .arg(option.names().constFirst(), parser.value(option)));
    // "-" stands for standard output and "--" for the end of the options, as "--bogus" would
    // for an option: never taken for the name of a file to write.
    for (const QCommandLineOption &option : {options.pdf, options.pdfDir, options.archive.exportCsv})
        if (parser.isSet(option) && looksLikeAnOption(parser.value(option)))
            return wrongUse(QStringLiteral("--%1 «%2»: il nome sembra un'opzione; per un file con questo nome, "
                                           "./%2.")
                                .arg(option.names().constFirst(), parser.value(option)));
    // Help comes before version, so with both given just the help is printed. An answer that could
    // not be written exits with kSomeFailed.
    if (parser.isSet(options.help))
        return output(helpText()) ? kDone : kSomeFailed;
    if (parser.isSet(options.version))
        return output(QStringLiteral("dichiarazione-ici %1 (Comune di %2, anno %3)\n")
                          .arg(installation::Version, Parametri::NomeComune, Parametri::AnnoDichiarazione))
                   ? kDone
                   : kSomeFailed;
    return std::nullopt;
}

namespace {

// Whether the command line names anything but the archive: a command, a file, an option of one.
bool namesMoreThanTheArchive(const QCommandLineParser &parser, const Options &o)
{
    // Options are compared by their names, as QCommandLineOption has no equality operator.
    for (const QCommandLineOption &option : o.all())
        if (parser.isSet(option) && option.names() != o.archive.archive.names())
            return true;
    // A single file still counts as nothing more, because the window can open it; two or more need
    // a command.
    return parser.positionalArguments().size() > 1;
}

} // namespace

Part partFor(const QCommandLineParser &parser, const Options &o)
{
    const bool draws = parser.isSet(o.pdf) || parser.isSet(o.pdfDir) || parser.isSet(o.printOut);
    // "--cerca Rossi" starts at Archive, and so does "--archivio X" with at most one file. Adding
    // --importa or a drawing option sends the line to Commands instead, even beside --cerca.
    if (!draws && !parser.isSet(o.archive.import)
        && (parser.isSet(o.archive.search) || parser.isSet(o.archive.exportCsv)
            || (parser.isSet(o.archive.archive) && !namesMoreThanTheArchive(parser, o))))
        return Part::Archive;
    // Drawing commands start at Commands too, where their mistakes are looked for without a
    // display. No options and at most one file goes straight to Window.
    return namesMoreThanTheArchive(parser, o) ? Part::Commands : Part::Window;
}

Part partAfter(Part part, const QCommandLineParser &parser, const Options &o)
{
    // After Archive, "--archivio X" alone skips Commands and goes to Window, while a line with
    // --cerca passes through Commands. Window is followed by Window again, so the result does not
    // mark an end: the caller has to stop there itself.
    if (part == Part::Archive && namesMoreThanTheArchive(parser, o))
        return Part::Commands;
    return Part::Window;
}

namespace {

void onlyErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped. For a fatal one Qt still ends the process once
    // this handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(message));
}

} // namespace

void keepOnlyToolkitErrors()
{
    // The handler serves the whole process, and has to be in place before the application object
    // is made to catch what is said during its construction.
    qInstallMessageHandler(onlyErrors);
}

void speakItalian(QTranslator &toolkit)
{
    // The locale is fixed, whatever the system's own is. If no Italian catalogue is found nothing
    // is installed and the toolkit keeps its built-in wording. The application does not take
    // ownership, so `toolkit` has to outlive the messages it translates.
    if (toolkit.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
}

} // namespace cli
