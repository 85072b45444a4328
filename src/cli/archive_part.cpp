// The part of the program for searching and exporting the archive (--cerca, --esporta-csv): a
// core application on Qt Core and Sql alone, without the pages' model, fonts or drawing, so that
// a search costs little more than the database's own shell.

#include "cli/archive_commands.h"
#include "cli/parts.h"
#include "common/whole_file.h"

#include <QCoreApplication>
#include <QTranslator>

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int dichiarazione_ici_archivio(int argc, char **argv,
                                                                                 bool outputClosed)
{
    static_assert(std::is_same_v<decltype(dichiarazione_ici_archivio), cli::PartEntry>);
    cli::rememberOutputClosed(outputClosed);
    cli::keepOnlyToolkitErrors();
    QCoreApplication app(argc, argv);
    // The toolkit's own words (command-line errors, the database drivers') in Italian.
    QTranslator toolkit;
    cli::speakItalian(toolkit);
    // The command line read as the whole program reads it, up to the archive's commands.
    QCommandLineParser parser;
    const cli::Options options(parser);
    if (const std::optional<int> answer = cli::answeredByForm(parser, options, cli::toolkitOptions(argc, argv).rest))
        return *answer;
    if (parser.isSet(options.archive.exportCsv))
        files::removeTemporariesOnSignal();
    const std::optional<int> code = cli::runArchiveCommand(parser, options.archive, options.all(), nullptr);
    return code ? *code : cli::kElsewhere;
}
