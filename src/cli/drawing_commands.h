#pragma once
// The commands that draw, without a window: --pdf USCITA.pdf FILE.ici, --pdf-dir CARTELLA
// FILE.ici..., --stampa FILE.ici, and --pdf USCITA.pdf --protocollo 2004/000123 from the archive.
// Linked only into the part of the program that loads what drawing needs.

#include "cli/command_line.h"

namespace cli {

// The command that draws, once the rest of the command line was found right for one: the exit
// code.
int drawingCommand(const QCommandLineParser &parser, const Options &options, const QString &programDir);

} // namespace cli
