/*
 * Decides what the whole command line asks for, and either does it and returns an exit code or
 * returns nothing, so that the caller goes on to the window. runsWithoutWindow gives an early yes
 * or no from a parse of its own. runDrawingWith then does the work in a fixed order: help and
 * errors of form, the archive's commands, clashes between modes, and last the check of files, the
 * window or the drawing function it was handed. The remaining functions judge single matters: an
 * output path, the list of copies, a drawing command's arguments, a declaration's problems.
 */
#include "cli/command_line.h"

#include "archive/archive.h"
#include "archive/location.h"
#include "cli/archive_commands.h"
#include "common/system_reason.h"
#include "common/whole_file.h"
#include "declaration/declaration_checks.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

namespace cli {

namespace {

void say(const QString &line)
{
    tell(line);
}

bool print(const QString &text)
{
    return output(text);
}

int usage(const QString &why)
{
    return wrongUse(why);
}

// `--controlla`: the problems of each file on standard output; 1 when any has one or is no
// declaration of this edition, 3 when a file cannot be read at all. With `against`, each
// declaration is also checked across the declarations of that archive.
int checkFiles(const QStringList &files, ArchiveCheck *against)
{
    // Two flags, because the loop goes on past a bad file and the exit code must sum up all of
    // them at the end.
    bool found = false;
    bool unreadable = false;
    for (const QString &file : files) {
        try {
            declaration::Document d;
            // The changes made while loading are kept, since the checks on `d` see just the values
            // after them.
            const QVector<declaration::RuleChange> changes = d.load(declaration::readFile(file));
            QStringList lines = problemsOf(file, changes, d);
            if (against)
                for (const auto &[field, problem] : against->problemsOf(d.capture()))
                    lines << QStringLiteral("%1: %2: %3").arg(linePart(file), field, problem);
            // Each file's lines go out before the next is loaded. A failed write ends the run, as
            // the other reports would have nowhere to go.
            if (!lines.isEmpty() && !print(lines.join(u'\n') + u'\n'))
                return kSomeFailed;
            found = found || !lines.isEmpty();
        } catch (const declaration::DeclarationError &e) {
            say(e.message());
            (e.unreadable() ? unreadable : found) = true;
        } catch (const archive::ArchiveError &e) {
            // Ends the whole run: going on would report the remaining files without the check that
            // was asked for.
            return ArchiveCheck::failed(e);
        }
    }
    // Unreadable outweighs the rest: one file with problems and one that cannot be read give
    // kUnreadable.
    return unreadable ? kUnreadable : found ? kSomeFailed : kDone;
}

} // namespace

QStringList problemsOf(const QString &file, const QVector<declaration::RuleChange> &changes, declaration::Document &d)
{
    QStringList lines;
    const QString name = linePart(file);
    for (const declaration::RuleChange &c : changes)
        lines << QStringLiteral("%1: %2: %3").arg(name, linePart(c.field()), c.change());
    for (const declaration::Warning &w : declaration::checkDeclaration(d, QDate::currentDate()))
        lines << QStringLiteral("%1: %2: %3").arg(name, linePart(w.field), w.message);
    return lines;
}

std::optional<QString> outputRefused(const QString &path, const QStringList &inputs, const archive::Location &archive)
{
    // A name without a file's part is the export's own to refuse.
    if (QFileInfo(path).fileName().isEmpty())
        return std::nullopt;
    files::WholeFile out(path);
    // What must not be overwritten is named before check is called, so that its answer takes it
    // into account.
    out.keepApart(inputs);
    // SQLite keeps these companion files beside the database, and overwriting one can lose
    // committed data or damage the archive. Other engines have no such path to guard here.
    if (archive.engine == archive::Engine::SQLite && !archive.path.isEmpty())
        out.keepApart({archive.path, archive.path + QStringLiteral("-wal"), archive.path + QStringLiteral("-shm"),
                       archive.path + QStringLiteral("-journal")},
                      QStringLiteral("è un file dell'archivio delle dichiarazioni: non viene sovrascritto"));
    if (out.check())
        return std::nullopt;
    return QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path), out.reason());
}

std::optional<Copies> copiesNamed(const QString &list)
{
    // Null stands for an option not given, and drawingMistake passes a null string in that case; a
    // list that is given but names nothing is refused below.
    if (list.isNull())
        return Copies{true, true, true};
    Copies named;
    for (const QString &name : list.split(u',', Qt::SkipEmptyParts)) {
        // " Comune ,contribuente" names two copies, as spaces and capitals do not count. One
        // unknown name refuses the whole list, instead of leaving a copy out unnoticed.
        const QString n = name.trimmed().toLower();
        if (n == u"comune")
            named.comune = true;
        else if (n == u"meccanografica")
            named.meccanografica = true;
        else if (n == u"contribuente")
            named.contribuente = true;
        else
            return std::nullopt;
    }
    // A list of commas alone goes through the loop without naming a copy; accepted, it would ask
    // for a drawing of nothing.
    if (!named.comune && !named.meccanografica && !named.contribuente)
        return std::nullopt;
    return named;
}

std::optional<int> drawingMistake(const QCommandLineParser &parser, const Options &options)
{
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(options.printer) && !parser.isSet(options.printOut))
        return usage(QStringLiteral("--stampante vale solo con --stampa."));
    if (!copiesNamed(parser.isSet(options.copies) ? parser.value(options.copies) : QString()))
        return usage(QStringLiteral("--copie «%1»: le copie sono comune, meccanografica, contribuente.")
                         .arg(parser.value(options.copies)));
    // The tests above hold with --protocollo too; those below count files, which do not apply when
    // the declaration is taken from the archive.
    if (parser.isSet(options.archive.protocol))
        return std::nullopt;
    if (files.isEmpty())
        return usage(QStringLiteral("manca la dichiarazione (FILE.ici)."));
    if (!parser.isSet(options.pdfDir) && files.size() > 1)
        return usage(QStringLiteral("una dichiarazione sola con --pdf e --stampa; per molte, --pdf-dir."));
    if (!parser.isSet(options.pdfDir))
        return std::nullopt;
    const QString folder = parser.value(options.pdfDir);
    const QString shownFolder = QDir::toNativeSeparators(folder);
    struct stat st {};
    // stat follows links, so a link to a folder will do. A missing folder has its own sentence;
    // other failures, such as a denied permission, carry the system's reason.
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return usage(errno == ENOENT
                         ? QStringLiteral("la cartella «%1» non esiste.").arg(shownFolder)
                         : QStringLiteral("la cartella «%1»: %2.").arg(shownFolder, files::systemReason(errno)));
    if (!S_ISDIR(st.st_mode))
        return usage(QStringLiteral("«%1» non è una cartella.").arg(shownFolder));
    return std::nullopt;
}

bool runsWithoutWindow(const QStringList &arguments)
{
    // A parser of its own, used through parse, which returns false on an error; process would end
    // the program and needs the application object, which does not exist yet.
    QCommandLineParser parser;
    const Options o(parser);
    // A command line that is wrong is said to be so without a window, as is help.
    if (!parser.parse(arguments) || parser.isSet(o.help) || parser.isSet(o.version))
        return true;
    // Options that are wrong on their own, such as --copie without a command, count as well:
    // runDrawingWith will refuse them, and that needs no display. A single file, or --archivio
    // with an address that parses, gives false.
    return parser.isSet(o.pdf) || parser.isSet(o.pdfDir) || parser.isSet(o.printOut) || parser.isSet(o.check)
           || parser.isSet(o.copies) || parser.isSet(o.printer) || parser.isSet(o.together)
           || parser.positionalArguments().size() > 1
           || (o.archive.anySet(parser) && !o.archive.archiveForWindow(parser));
}

std::optional<int> runDrawingWith(Drawing draw, const QStringList &arguments, const QString &programDir,
                                  QString *fileToOpen, QString *archive)
{
    QCommandLineParser parser;
    const Options options(parser);
    const QCommandLineOption &pdf = options.pdf, &pdfDir = options.pdfDir, &copies = options.copies,
                             &printOut = options.printOut, &printer = options.printer, &together = options.together,
                             &check = options.check;
    // First of all, so that help or an error of form is answered before any file or archive is
    // touched.
    if (const std::optional<int> answer = answeredByForm(parser, options, arguments))
        return *answer;
    // Work without an event loop: a signal that ends it takes its unfinished files with it.
    if (parser.isSet(pdf) || parser.isSet(pdfDir) || parser.isSet(options.archive.exportCsv))
        files::removeTemporariesOnSignal();
    // A code means the command was done or refused. Nothing means that none of the three was asked
    // for and that the archive's options fit what follows.
    if (const std::optional<int> code = runArchiveCommand(parser, options.archive, options.all(), importDeclarations))
        return *code;
    const QStringList files = parser.positionalArguments();
    // --pdf with --stampa counts 2 and is refused; 0 leads to the window.
    const int modes =
        int(parser.isSet(pdf)) + int(parser.isSet(pdfDir)) + int(parser.isSet(printOut)) + int(parser.isSet(check));
    if (modes > 1)
        return usage(QStringLiteral("--pdf, --pdf-dir, --stampa e --controlla non vanno insieme."));
    if (parser.isSet(check)) {
        if (parser.isSet(copies) || parser.isSet(printer) || parser.isSet(together))
            return usage(QStringLiteral("--copie, --fronte-retro e --stampante non valgono con --controlla."));
        if (files.isEmpty())
            return usage(QStringLiteral("manca la dichiarazione (FILE.ici)."));
        if (!parser.isSet(options.archive.archive))
            return checkFiles(files, nullptr);
        // The archive is opened once for all the files. A failure to open it is caught here; one
        // during a file's check is caught in checkFiles.
        try {
            ArchiveCheck against(parser, options.archive);
            return checkFiles(files, &against);
        } catch (const archive::ArchiveError &e) {
            return ArchiveCheck::failed(e);
        }
    }
    if (modes == 0) {
        // Without a command to act on, these options would be dropped silently and the window
        // opened.
        if (parser.isSet(copies) || parser.isSet(printer) || parser.isSet(together))
            return usage(
                QStringLiteral("--copie, --fronte-retro e --stampante valgono con --pdf, --pdf-dir o --stampa."));
        if (files.size() > 1)
            return usage(QStringLiteral("la finestra apre una dichiarazione sola."));
        *fileToOpen = files.value(0);
        // The pointer may be null, and the string is left untouched when --archivio is absent, so
        // the caller should start from an empty one.
        if (archive && parser.isSet(options.archive.archive))
            *archive = parser.value(options.archive.archive);
        return std::nullopt;
    }
    // Returns nothing, as for the window, but without setting `fileToOpen`: the caller has to tell
    // the two cases apart by other means.
    if (!draw)
        return std::nullopt;
    return draw(parser, options, programDir);
}

} // namespace cli
