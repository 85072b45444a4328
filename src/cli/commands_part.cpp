// The part of the program for the commands that neither draw nor open a window: the archive's
// (--importa, --cerca, --esporta-csv), --controlla, and the mistakes of a command line, those of
// the commands that draw among them. A core application: no display, no fonts, no drawing.

#include "cli/command_line.h"
#include "cli/parts.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cstdio>
#include <type_traits>

namespace {

// A command line that draws is looked at for its mistakes alone: right, it is the drawing part's.
int drawingLeftToItsPart(const QCommandLineParser &parser, const cli::Options &options, const QString &)
{
    return cli::drawingMistake(parser, options).value_or(cli::kElsewhere);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int dichiarazione_ici_comandi(int argc, char **argv,
                                                                                bool outputClosed)
{
    static_assert(std::is_same_v<decltype(dichiarazione_ici_comandi), cli::PartEntry>);
    cli::rememberOutputClosed(outputClosed);
    cli::keepOnlyToolkitErrors();
    QCoreApplication app(argc, argv);
    // The toolkit's own words (command-line errors, the database drivers') in Italian.
    QTranslator toolkit;
    cli::speakItalian(toolkit);
    try {
        QString file;
        const std::optional<int> code = cli::runDrawingWith(drawingLeftToItsPart, cli::toolkitOptions(argc, argv).rest,
                                                            QCoreApplication::applicationDirPath(), &file);
        return code ? *code : cli::kElsewhere;
    } catch (const std::exception &e) {
        // Only a damaged installation gets here: the page drawings ship inside the program.
        std::fprintf(stderr, "dichiarazione-ici: %s\n", e.what());
        return 1;
    }
}
