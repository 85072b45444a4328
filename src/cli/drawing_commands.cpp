#include "cli/drawing_commands.h"

#include "archive/archive.h"
#include "cli/archive_commands.h"
#include "declaration/declaration_checks.h"
#include "declaration/declaration_file.h"
#include "declaration/document.h"
#include "pages/program_fonts.h"
#include "printing/pdf_export.h"
#include "printing/printer_choice.h"
#include "printing/printer_jobs.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace cli {

namespace {

void say(const QString &line)
{
    tell(line);
}

// The archive's own messages, as its commands write them.
void archiveSay(const QString &line)
{
    std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(line));
}

int archiveUsage(const QString &why)
{
    archiveSay(why + QStringLiteral(" (dichiarazione-ici --help per l'aiuto)"));
    return kUsage;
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

// The copies `--copie` names, of every side; nothing when a name is not a copy.
std::optional<printing::RunChoice> chosenCopies(const QString &list, bool frontAndBackTogether)
{
    const std::optional<Copies> named = copiesNamed(list);
    if (!named)
        return std::nullopt;
    return printing::RunChoice{named->contribuente, named->comune, named->meccanografica, {}, frontAndBackTogether};
}

// `inputs`: every declaration of the command, none of which a PDF may take the place of, nor
// may it take the archive's.
bool writePdf(const QString &file, const QString &out, const printing::RunChoice &choice, const QStringList &inputs,
              const archive::Location &archive)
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
            sayHeld(queue, printing::chosenRun(chosen, *pages), *pages, printing::jobsWaiting(factory.accepted()));
        return kDone;
    } catch (const declaration::DeclarationError &e) {
        say(e.message());
        return kSomeFailed;
    }
}

// --pdf OUT --protocollo NUMBER: the PDF of the latest revision of that declaration, with the
// copies chosen; the exit code.
int pdfFromArchive(const QCommandLineParser &parser, const ArchiveOptions &o, const QString &out,
                   const printing::RunChoice &choice, const QString &programDir)
{
    const auto protocol = archive::Protocol::parse(parser.value(o.protocol));
    if (!protocol)
        return archiveUsage(
            QStringLiteral("--protocollo «%1»: il numero di protocollo si scrive ANNO/NUMERO (2004/000123).")
                .arg(parser.value(o.protocol)));
    if (!parser.positionalArguments().isEmpty())
        return archiveUsage(QStringLiteral("con --protocollo la dichiarazione viene dall'archivio: «%1» è di troppo.")
                                .arg(parser.positionalArguments().constFirst()));
    try {
        const archive::Location where = locationOf(parser, o);
        if (const std::optional<QString> refusal = outputRefused(out, {}, where)) {
            archiveSay(*refusal);
            return kSomeFailed;
        }
        archive::Archive a(where);
        const archive::StoredDeclaration stored = a.load(*protocol);
        pages::registerProgramFonts(programDir);
        declaration::Document d;
        d.load(stored.declaration);
        const QString name = protocol->toString();
        for (const declaration::Warning &w : declaration::checkDeclaration(d, QDate::currentDate()))
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("%1: %2: %3").arg(name, w.field, w.message)));
        QString error;
        if (!printing::exportPdf(out, printing::chosenRun(choice, d), d, &error)) {
            archiveSay(error);
            return kSomeFailed;
        }
        return kDone;
    } catch (const archive::ArchiveError &e) {
        return failedOn(e);
    }
}

} // namespace

int drawingCommand(const QCommandLineParser &parser, const Options &options, const QString &programDir)
{
    const QCommandLineOption &pdf = options.pdf, &pdfDir = options.pdfDir, &copies = options.copies,
                             &printOut = options.printOut, &printer = options.printer, &together = options.together;
    const QStringList files = parser.positionalArguments();
    if (const std::optional<int> mistake = drawingMistake(parser, options))
        return *mistake;
    const printing::RunChoice jobs =
        *chosenCopies(parser.isSet(copies) ? parser.value(copies) : QString(), parser.isSet(together));
    if (parser.isSet(options.archive.protocol))
        return pdfFromArchive(parser, options.archive, parser.value(pdf), jobs, programDir);

    // The archive a PDF must not take the place of: this desk's, the command naming none.
    const archive::Location deskArchive = archive::Location::defaultLocation();
    pages::registerProgramFonts(programDir);
    if (parser.isSet(pdf))
        return writePdf(files.first(), parser.value(pdf), jobs, files, deskArchive) ? kDone : kSomeFailed;
    if (parser.isSet(printOut))
        return printFile(files.first(), parser.value(printer), jobs);

    const QString folder = parser.value(pdfDir);
    // Two files of one name would write one PDF over the other.
    QStringList names;
    for (const QString &file : files)
        names << QFileInfo(file).completeBaseName();
    const bool progress = isatty(STDERR_FILENO);
    int failed = 0;
    for (int n = 0; n < files.size(); ++n) {
        const QString &file = files.at(n);
        if (progress)
            std::fprintf(stderr, "%d/%d %s\n", n + 1, int(files.size()),
                         qPrintable(linePart(QFileInfo(file).fileName())));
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

std::optional<int> run(const QStringList &arguments, const QString &programDir, QString *fileToOpen, QString *archive)
{
    return runDrawingWith(drawingCommand, arguments, programDir, fileToOpen, archive);
}

} // namespace cli
