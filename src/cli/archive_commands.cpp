/*
 * Runs the archive's commands from the command line (importing declarations, searching, exporting
 * to CSV) and supplies the archive's side of --controlla. runArchiveCommand first refuses options
 * that do not fit together, then works out the archive's location, opens it and hands it to one of
 * the three; with none asked for, it returns nothing and its caller goes on. Data goes to standard
 * output, messages to standard error, and the value returned is an exit code. An ArchiveError
 * raised on the way becomes a message and a code in failedOn. An import shares the stopAsked flag
 * with a signal handler installed for the length of that import.
 */
#include "cli/archive_commands.h"

#include "archive/archive.h"
#include "cli/command_line.h"
#include "declaration/declaration.h"
#include "declaration/declaration_checks.h"
#include "declaration/document.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

#include <unistd.h>

namespace cli {

namespace {

// Rows asked of the archive at a time by --cerca.
constexpr int kSearchPage = 500;

void say(const QString &line)
{
    std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(line));
}

// Gives back the exit code after speaking, so that a caller refuses and leaves in one statement.
int usage(const QString &why)
{
    say(why + QStringLiteral(" (dichiarazione-ici --help per l'aiuto)"));
    return kUsage;
}

// Standard output that cannot be written (a closed pipe, a full disk) fails the command.
bool print(const QString &text)
{
    errno = 0;
    // The flush brings a full disk or a closed pipe to light in this call, not at exit, when it
    // would be too late to change the result. The stream's error flag stays set after a failed
    // write, so later calls fail too.
    if (std::fputs(qPrintable(text), stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    say(QStringLiteral("impossibile scrivere sull'uscita standard."));
    return false;
}

// Asked from outside to stop (SIGTERM, SIGINT, SIGHUP): the import ends after the file in hand.
std::atomic_bool stopAsked{false};
// An atomic that took a lock could hang the program, if the handler interrupted the very code
// holding it.
static_assert(std::atomic_bool::is_always_lock_free, "set from a signal handler");

// Sets the flag and does no more: printing, allocating or using the archive is not allowed inside
// a handler. The import is given the flag's address and sees the request there.
void onStopSignal(int)
{
    stopAsked = true;
}

// The signals that end a command, caught for as long as it lives, then as they were.
class StopSignals {
public:
    StopSignals()
    {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // System calls that can be resumed go on after the signal instead of failing with EINTR,
        // so a request to stop does not look like an input or output error.
        action.sa_flags = SA_RESTART;
        // The old action is kept at the index its signal has in kCaught; the destructor relies on
        // the two arrays matching.
        for (size_t i = 0; i < std::size(kCaught); ++i)
            ::sigaction(kCaught[i], &action, &before_[i]);
        // A reader of the lines that went away fails the writes, not the import.
        struct sigaction ignored {};
        // By default SIGPIPE would kill the process; ignored, it leaves the write to fail with
        // EPIPE and print to return false.
        ignored.sa_handler = SIG_IGN;
        sigemptyset(&ignored.sa_mask);
        ::sigaction(SIGPIPE, &ignored, &pipeBefore_);
    }
    ~StopSignals()
    {
        for (size_t i = 0; i < std::size(kCaught); ++i)
            ::sigaction(kCaught[i], &before_[i], nullptr);
        ::sigaction(SIGPIPE, &pipeBefore_, nullptr);
    }
    // A copy destroyed early would put the old actions back while the import still needs these.
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    static constexpr int kCaught[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before_[std::size(kCaught)]{};
    struct sigaction pipeBefore_ {};
};

// Each file's line as it is committed, so that however the run ends its output says what it
// registered; the values the rules changed and the files refused on standard error, as they
// come; at the end the summary, on standard error when standard output cannot take it.
int importFiles(archive::Archive &a, const QStringList &files, bool outputClosed)
{
    const bool terminal = isatty(STDERR_FILENO);
    bool outputLost = outputClosed;
    qsizetype registered = 0, refused = 0;
    // `sofar` is read as everything done up to now, not just the news, so the two counters
    // remember how much has been reported. With 2 lines already out and 3 files registered, only
    // index 2 is printed.
    const auto done = [&](const archive::ImportResult &sofar) {
        for (; registered < sofar.registered.size(); ++registered) {
            const archive::ImportResult::Registered &r = sofar.registered.at(registered);
            const QString name = linePart(r.file);
            // One arg call with all three texts replaces the markers in a single pass, so a file
            // name that contains "%2" is left as it is.
            for (const declaration::RuleChange &c : r.changes)
                std::fprintf(stderr, "%s\n",
                             qPrintable(QStringLiteral("%1: %2: %3").arg(name, linePart(c.field()), c.change())));
            // After the first failed write no more are tried, but the import goes on: losing its
            // output is no reason to leave files unregistered.
            if (!outputLost && !print(QStringLiteral("%1\t%2\n").arg(r.protocol.toString(), name)))
                outputLost = true;
        }
        for (; refused < sofar.refused.size(); ++refused)
            say(sofar.refused.at(refused).reason);
    };
    // Cleared before the handlers are installed; done after, it could wipe out a request that had
    // just arrived.
    stopAsked = false;
    // Needs a name: a temporary would be destroyed at once and restore the old actions before the
    // import began. As it is, the summary too is written under these handlers.
    const StopSignals caught;
    const archive::ImportResult result = a.importFiles(
        files,
        [terminal](int n, int total, const QString &file) {
            // Progress is for someone watching; in a log or a pipe it would bury the messages that
            // matter.
            if (terminal)
                std::fprintf(stderr, "%d/%d %s\n", n, total, qPrintable(linePart(QFileInfo(file).fileName())));
        },
        &stopAsked, done);
    const QString summary = result.summary(int(files.size())) + u'.';
    if (outputLost || !print(summary + u'\n'))
        say(summary);
    // One refused file, a cancelled import or a lost file line is enough for kSomeFailed, even
    // when other files were registered.
    return result.refused.isEmpty() && !result.cancelled && !outputLost ? kDone : kSomeFailed;
}

// Prints page by page, so a long result is not held whole in memory, and the lines already out
// stand if a later page fails. Finding nothing gives kSomeFailed, which lets a script tell it from
// a match.
int searchArchive(archive::Archive &a, const QString &text, int year)
{
    const archive::SearchQuery query{text, year, archive::SortColumn::Protocol, Qt::AscendingOrder};
    // Read here for what the user must be told; the query carries the text as typed.
    const archive::SearchCriteria criteria = archive::readSearchText(text);
    if (criteria.nothingToFind) {
        say(criteria.note());
        return kSomeFailed;
    }
    if (criteria.wordsLeftOut > 0)
        say(criteria.note());
    int found = 0;
    for (int offset = 0;; offset += kSearchPage) {
        const QVector<archive::SearchRow> rows = a.search(query, offset, kSearchPage);
        QString lines;
        // Tabs and line breaks inside a name become single spaces, so that a name cannot add a
        // column or a line to the tab-separated output.
        for (const archive::SearchRow &r : rows)
            lines += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                         .arg(r.protocol.toString(), r.received.toString(QStringLiteral("dd/MM/yyyy")), r.taxCode,
                              (r.surname + u' ' + r.name).simplified())
                         .arg(r.properties);
        if (!lines.isEmpty() && !print(lines))
            return kSomeFailed;
        found += int(rows.size());
        // A short page is the last. 1200 matches come as 500, 500 and 200; exactly 1000 need a
        // third, empty page, for which nothing is printed.
        if (rows.size() < kSearchPage)
            break;
    }
    if (found == 0) {
        say(QStringLiteral("nessuna dichiarazione trovata."));
        return kSomeFailed;
    }
    return kDone;
}

// Keeps two cases apart: 0 when the option is not given, nothing when its value is not a year. The
// caller must test for the second before using the number.
std::optional<int> yearOf(const QCommandLineParser &parser, const ArchiveOptions &o)
{
    if (!parser.isSet(o.year))
        return 0;
    bool ok = false;
    const QString text = parser.value(o.year).trimmed();
    const int year = text.toInt(&ok);
    // Both the length and the lower bound are needed: "0999" has four characters but is 999,
    // "+200" is read as 200, and "12024" is a number but too long.
    if (!ok || text.size() != 4 || year < 1000)
        return std::nullopt;
    return year;
}

} // namespace

// An address that cannot be parsed throws ArchiveError, so this belongs inside the caller's try.
archive::Location locationOf(const QCommandLineParser &parser, const ArchiveOptions &o)
{
    return parser.isSet(o.archive) ? archive::Location::parse(parser.value(o.archive))
                                   : archive::Location::defaultLocation();
}

int failedOn(const archive::ArchiveError &e)
{
    if (e.kind() == archive::ErrorKind::Location)
        return usage(e.reason() + u'.');
    say(e.message());
    return kSomeFailed;
}

// Whether --archivio merely names the archive for the window. runsWithoutWindow and
// runArchiveCommand both ask here, so the choice made before the application exists agrees with
// the one made after.
bool ArchiveOptions::archiveForWindow(const QCommandLineParser &parser) const
{
    if (!parser.isSet(archive))
        return false;
    for (const QCommandLineOption &option : {import, search, exportCsv, year, protocol})
        if (parser.isSet(option))
            return false;
    // Looked up by name, as these are not among the archive's options. runArchiveCommand holds the
    // same list twice; an option added to one belongs in all three.
    for (const char *other : {"pdf", "pdf-dir", "stampa", "controlla", "copie", "stampante", "fronte-retro"})
        if (parser.isSet(QLatin1String(other)))
            return false;
    if (parser.positionalArguments().size() > 1)
        return false;
    // One that cannot be read is said as any wrong command line is, without a window.
    try {
        // Called for the exception alone; the location is dropped.
        archive::Location::parse(parser.value(archive));
    } catch (const archive::ArchiveError &) {
        return false;
    }
    return true;
}

bool ArchiveOptions::anySet(const QCommandLineParser &parser) const
{
    for (const QCommandLineOption &option : all())
        if (parser.isSet(option))
            return true;
    return false;
}

int importDeclarations(archive::Archive &a, const QStringList &files)
{
    return importFiles(a, files, outputClosedAtStart());
}

std::optional<int> runArchiveCommand(const QCommandLineParser &parser, const ArchiveOptions &o,
                                     const QList<QCommandLineOption> &all, Import import)
{
    // Stands ahead of every check, so that a wrong --importa line is reported once, by the part
    // that can import.
    if (parser.isSet(o.import) && !import)
        return std::nullopt;
    for (const QCommandLineOption &option : {o.archive, o.search, o.exportCsv, o.year, o.protocol}) {
        if (!parser.isSet(option))
            continue;
        // In "--cerca --esporta-csv x.csv" the parser takes "--esporta-csv" as the text to search.
        // Without its dashes and anything from "=" on, it is a known option name and is refused;
        // "-12" passes unless an option has that name.
        const QString value = parser.value(option);
        // Given where a value belongs, an option means the value was left out.
        const QString name = value.mid(value.startsWith(QStringLiteral("--")) ? 2 : 1).section(u'=', 0, 0);
        for (const QCommandLineOption &other : all)
            if (value.startsWith(u'-') && other.names().contains(name))
                return usage(QStringLiteral("--%1 vuole un valore, non l'opzione «%2».")
                                 .arg(option.names().constFirst(), value));
    }
    const int commands = int(parser.isSet(o.import)) + int(parser.isSet(o.search)) + int(parser.isSet(o.exportCsv));
    if (commands == 0) {
        if (parser.isSet(o.year))
            return usage(QStringLiteral("--anno-ricezione vale con --esporta-csv o --cerca."));
        if (parser.isSet(o.protocol) && !parser.isSet(QStringLiteral("pdf")))
            return usage(QStringLiteral("--protocollo vale solo con --pdf."));
        if (o.archiveForWindow(parser))
            return std::nullopt;
        // archiveForWindow has just said no. With at most one file and no option that rules out
        // the window, what remains is an address that cannot be parsed, so it is parsed again to
        // get the reason for the message.
        if (parser.isSet(o.archive) && !parser.isSet(o.protocol) && parser.positionalArguments().size() <= 1) {
            bool window = true;
            for (const char *other : {"pdf", "pdf-dir", "stampa", "controlla", "copie", "stampante", "fronte-retro"})
                window = window && !parser.isSet(QLatin1String(other));
            if (window) {
                try {
                    archive::Location::parse(parser.value(o.archive));
                } catch (const archive::ArchiveError &e) {
                    return usage(QStringLiteral("--archivio: %1.").arg(e.reason()));
                }
            }
        }
        // Met, for example, by --archivio with --pdf but no --protocollo, where the archive would
        // go unused.
        if (parser.isSet(o.archive) && !parser.isSet(o.protocol) && !parser.isSet(QStringLiteral("controlla")))
            return usage(QStringLiteral("--archivio vale con --importa, --cerca, --esporta-csv, --controlla o --pdf "
                                        "--protocollo."));
        return std::nullopt;
    }
    if (commands > 1)
        return usage(QStringLiteral("--importa, --cerca e --esporta-csv non vanno insieme."));
    for (const char *other : {"pdf", "pdf-dir", "stampa", "controlla", "copie", "stampante", "fronte-retro"})
        if (parser.isSet(QLatin1String(other)))
            return usage(
                QStringLiteral("--%1 non va con --importa, --cerca o --esporta-csv.").arg(QLatin1String(other)));
    if (parser.isSet(o.protocol))
        return usage(QStringLiteral("--protocollo vale solo con --pdf."));
    const QStringList files = parser.positionalArguments();
    if (parser.isSet(o.import) && files.isEmpty())
        return usage(QStringLiteral("manca la dichiarazione da importare (FILE.ici)."));
    if (!parser.isSet(o.import) && !files.isEmpty())
        return usage(QStringLiteral("«%1»: i file si indicano solo con --importa.").arg(files.constFirst()));
    // Exactly one command is left at this point, so this refuses the year given with --importa.
    if (parser.isSet(o.year) && !parser.isSet(o.exportCsv) && !parser.isSet(o.search))
        return usage(QStringLiteral("--anno-ricezione vale con --esporta-csv o --cerca."));
    const std::optional<int> year = yearOf(parser, o);
    if (!year)
        return usage(
            QStringLiteral("--anno-ricezione «%1»: l'anno si scrive con quattro cifre.").arg(parser.value(o.year)));
    try {
        const archive::Location where = locationOf(parser, o);
        // Asked before the archive is opened, but with its location known, so that an export aimed
        // at the archive's own file stops here.
        if (parser.isSet(o.exportCsv))
            if (const std::optional<QString> refusal = outputRefused(parser.value(o.exportCsv), {}, where)) {
                say(*refusal);
                return kSomeFailed;
            }
        archive::Archive a(where);
        // `import` cannot be null here: the first test of the function has already returned in
        // that case.
        if (parser.isSet(o.import))
            return import(a, files);
        if (parser.isSet(o.search))
            return searchArchive(a, parser.value(o.search), *year);
        a.exportCsv(parser.value(o.exportCsv), *year);
        return kDone;
    } catch (const archive::ArchiveError &e) {
        return failedOn(e);
    }
}

ArchiveCheck::ArchiveCheck(const QCommandLineParser &parser, const ArchiveOptions &options)
    : archive_(std::make_unique<archive::Archive>(locationOf(parser, options)))
{}

// Defined here, where Archive is a complete type, as unique_ptr needs to delete it; the header
// only declares it.
ArchiveCheck::~ArchiveCheck() = default;

QVector<std::pair<QString, QString>> ArchiveCheck::problemsOf(const declaration::Declaration &d)
{
    QVector<std::pair<QString, QString>> found;
    // Lines keep the order in which checkAcrossDeclarations gives the problems; nothing is sorted
    // here.
    for (const archive::RegisterProblem &p : archive_->checkAcrossDeclarations(d))
        found.append({p.isLead() ? QStringLiteral("pista") : QStringLiteral("archivio"), p.text});
    return found;
}

int ArchiveCheck::failed(const archive::ArchiveError &e)
{
    return failedOn(e);
}

} // namespace cli
