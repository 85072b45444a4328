#pragma once
// The archive on the command line, without a window: --importa FILE.ici..., --cerca TESTO,
// --esporta-csv USCITA.csv [--anno-ricezione ANNO], --pdf USCITA.pdf --protocollo 2004/000123,
// each on the archive --archivio names (by default the SQLite file in the data folder).

#include "declaration/declaration.h"
#include "printing/print_run.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <memory>
#include <optional>
#include <utility>

namespace archive {
class Archive;
class ArchiveError;
} // namespace archive

namespace cli {

struct ArchiveOptions {
    QCommandLineOption archive{QStringLiteral("archivio"), QString(), QStringLiteral("DSN")};
    QCommandLineOption import{QStringLiteral("importa"), QString()};
    QCommandLineOption search{QStringLiteral("cerca"), QString(), QStringLiteral("TESTO")};
    QCommandLineOption exportCsv{QStringLiteral("esporta-csv"), QString(), QStringLiteral("USCITA")};
    QCommandLineOption year{QStringLiteral("anno-ricezione"), QString(), QStringLiteral("ANNO")};
    QCommandLineOption protocol{QStringLiteral("protocollo"), QString(), QStringLiteral("NUMERO")};

    QList<QCommandLineOption> all() const { return {archive, import, search, exportCsv, year, protocol}; }
    // Whether the command line names any of them.
    bool anySet(const QCommandLineParser &parser) const;
    // Whether it names --archivio and nothing else to do: the window, working on that archive.
    bool archiveForWindow(const QCommandLineParser &parser) const;
};

// Before anything else opens a file: a standard stream the program was started without is
// taken by /dev/null, so that no file opened later — the archive itself — gets its number and
// the lines meant for it; an import then says its summary on standard error.
void holdStandardStreams();

// The lines of --help about the archive.
QString archiveHelp();

// Runs --importa, --cerca or --esporta-csv and returns the exit code; refuses (exit code 2) the
// archive's options where they do not belong. Nothing when the command line asks for none of
// the three: the other commands go on (--pdf with --protocollo among them). `all` is every option
// of the program, for telling a missing value from the next option.
std::optional<int> runArchiveCommand(const QCommandLineParser &parser, const ArchiveOptions &options,
                                     const QList<QCommandLineOption> &all);

// --pdf OUT --protocollo NUMBER: the PDF of the latest revision of that declaration, with the
// copies chosen; the exit code.
int pdfFromArchive(const QCommandLineParser &parser, const ArchiveOptions &options, const QString &out,
                   const printing::RunChoice &choice, const QString &programDir);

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
