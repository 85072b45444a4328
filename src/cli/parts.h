#pragma once
// The parts of the program its executable loads, each only when the command line needs it: the
// archive's search and export (Qt Core and Sql), the other commands that neither draw nor open a
// window (Qt Gui besides, for the pages' model), and the window with everything that draws (Qt
// Widgets, PrintSupport, CUPS). Each part is a library
// that names one entry point; the executable finds the libraries as it finds its data.

namespace cli {

extern "C" {
// Does what the command line asks and returns the exit code, or kElsewhere. `outputClosed`: the
// executable found standard output closed at its start (see holdStandardStreams).
typedef int PartEntry(int argc, char **argv, bool outputClosed);
}

// What a part answers for a command line it is not the part for: the next part does it (the
// archive's, the commands', the window's).
inline constexpr int kElsewhere = -1;

inline constexpr char kArchivePart[] = "dichiarazione-ici-archivio.so";
inline constexpr char kArchiveEntry[] = "dichiarazione_ici_archivio";
inline constexpr char kCommandsPart[] = "dichiarazione-ici-comandi.so";
inline constexpr char kCommandsEntry[] = "dichiarazione_ici_comandi";
inline constexpr char kWindowPart[] = "dichiarazione-ici-finestra.so";
inline constexpr char kWindowEntry[] = "dichiarazione_ici_finestra";

} // namespace cli
