#pragma once
// The archive on the command line, without a window: --importa FILE.ici..., --cerca TESTO,
// --esporta-csv USCITA.csv [--anno-ricezione ANNO], each on the archive --archivio names (by
// default the SQLite file in the data folder); and what --pdf --protocollo needs of it.

#include "archive/location.h"
#include "cli/command_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>
#include <optional>
#include <utility>

namespace archive {
class Archive;
class ArchiveError;
} // namespace archive

namespace declaration {
struct Declaration;
} // namespace declaration

namespace archive {
class Archive;
class ArchiveError;
} // namespace archive

namespace cli {

// --importa: each file read, checked and registered in `a`; the exit code. Reading declarations
// needs the pages' model, which the parts of the program that search and export leave out.
int importDeclarations(archive::Archive &a, const QStringList &files);
using Import = int (*)(archive::Archive &a, const QStringList &files);

// Runs --importa (through `import`), --cerca or --esporta-csv and returns the exit code; refuses
// (exit code 2) the archive's options where they do not belong. Nothing when the command line asks
// for none of the three: the other commands go on (--pdf with --protocollo among them); nothing
// too, before anything is said or done, when it asks for --importa and `import` is nothing. `all`
// is every option of the program, for telling a missing value from the next option.
std::optional<int> runArchiveCommand(const QCommandLineParser &parser, const ArchiveOptions &options,
                                     const QList<QCommandLineOption> &all, Import import);

// The archive the command line names, or this desk's.
archive::Location locationOf(const QCommandLineParser &parser, const ArchiveOptions &o);

// What the archive said, on standard error: a place that is not an archive's address is the
// command line's fault, anything else a command that failed. The exit code.
int failedOn(const archive::ArchiveError &e);

// --controlla --archivio DSN: each declaration checked across the declarations of that archive,
// against the latest revision of every other one.
class ArchiveCheck {
public:
    // Opens the archive --archivio names; throws archive::ArchiveError.
    ArchiveCheck(const QCommandLineParser &parser, const ArchiveOptions &options);
    ~ArchiveCheck();
    // What `d` meets in the archive, as the field and the problem of a line: "archivio" for each
    // error, then "pista" for each lead for the office. Throws archive::ArchiveError.
    QVector<std::pair<QString, QString>> problemsOf(const declaration::Declaration &d);
    // The exit code of a check the archive could not do, said on standard error.
    static int failed(const archive::ArchiveError &e);

private:
    std::unique_ptr<archive::Archive> archive_;
};

} // namespace cli
