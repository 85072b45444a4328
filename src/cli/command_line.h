#pragma once
// The program's command line: help and version, PDFs of declaration files, one or many, and
// printing a declaration file, all without a window; or the declaration to open in the window.

#include "cli/command_options.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace archive {
struct Location;
}
namespace declaration {
class Document;
struct RuleChange;
} // namespace declaration

namespace cli {

// Whether `arguments` (the program's, as toolkitOptions leaves them) ask for anything but the
// window: help, version, PDFs, printing, or a command line that is wrong and will be said so.
// Read before the application object exists, so that the program can choose a platform that
// needs no display.
bool runsWithoutWindow(const QStringList &arguments);

// The one guard of every file the command line writes (--pdf, --pdf-dir, --esporta-csv, and each
// export to come, before it writes anything): `path` never takes the place of a file the command
// reads (`inputs`) nor of the archive's own files (its SQLite file with -wal, -shm and -journal),
// by whatever name it reaches them — a link, a second hard link, "..", a file not there yet — and
// never of a device, a FIFO or a file its permissions keep from being written. Nothing when it
// may be written; otherwise the sentence refusing it.
std::optional<QString> outputRefused(const QString &path, const QStringList &inputs, const archive::Location &archive);

// What is wrong with the declaration of `file`, one line each, "file: campo: problema": every
// value the pages' rules changed as it was put on them (`changes`: paper shows the value changed,
// not the file's), then what the checks find.
QStringList problemsOf(const QString &file, const QVector<declaration::RuleChange> &changes, declaration::Document &d);

// The copies --copie names ("comune,contribuente"), or all three when it names none (`list`
// null); nothing when a name is not a copy.
struct Copies {
    bool comune = false, meccanografica = false, contribuente = false;
};
std::optional<Copies> copiesNamed(const QString &list);

// What is wrong with a command line that draws (--pdf, --pdf-dir, --stampa), said before anything
// is loaded for drawing: the exit code, or nothing when it is right. The mistakes of
// --protocollo, which the archive tells, are left to the drawing.
std::optional<int> drawingMistake(const QCommandLineParser &parser, const Options &options);

// The commands that draw (--pdf, --pdf-dir, --stampa), once the rest of the command line is known
// to be right for one: the exit code.
using Drawing = int (*)(const QCommandLineParser &parser, const Options &options, const QString &programDir);

// Does what the command line asks and returns the exit code; or, when it asks for the window,
// nothing, with `fileToOpen` set to the declaration named, if any, and `archive` to the archive
// --archivio names for the window (empty: the one chosen before). The application object must
// exist. Messages go to standard error, in Italian, one line each; help and version to standard
// output.
std::optional<int> run(const QStringList &arguments, const QString &programDir, QString *fileToOpen,
                       QString *archive = nullptr);

// The same, drawing through `draw`: with none, a command line that asks to draw gets nothing, as
// one asking for the window does, and is left to the part of the program that draws.
std::optional<int> runDrawingWith(Drawing draw, const QStringList &arguments, const QString &programDir,
                                  QString *fileToOpen, QString *archive = nullptr);

} // namespace cli
