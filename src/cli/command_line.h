#pragma once
// The program's command line: help and version, PDFs of declaration files, one or many, and
// printing a declaration file, all without a window; or the declaration to open in the window.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace archive {
struct Location;
}

namespace cli {

// Exit codes: all went well, some files failed (with `--controlla`: some problem found), the
// command line itself was wrong, and (`--controlla`) some file could not be read at all, so that
// a script tells "problems found" from "could not check".
inline constexpr int kDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsage = 2;
inline constexpr int kUnreadable = 3;

// A file's name or a field's as a part of a line "file: campo: problema", written so that the
// line always has its three parts whatever the name holds: a backslash as "\\", a colon as
// "\:", a line break as "\n", a carriage return as "\r", any other control character as
// "\xHH". The line is then cut at its first two ": ".
QString linePart(const QString &name);

// The toolkit's own options on a command line (`-platform offscreen`, `-style fusion`), which
// the application object takes for itself, and the program's arguments without them.
struct ToolkitOptions {
    QHash<QString, QString> values; // by name, without dashes
    QStringList rest;               // the program's name first, as in `argv`
};
ToolkitOptions toolkitOptions(int argc, char **argv);

// Whether `arguments` (the program's, as toolkitOptions leaves them) ask for anything but the
// window: help, version, PDFs, printing, or a command line that is wrong and will be said so.
// Read before the application object exists, so that the program can choose a platform that
// needs no display.
bool runsWithoutWindow(const QStringList &arguments);

// Every option the program's command line takes, as written on it ("--pdf", "-h").
QStringList optionNames();

// The one guard of every file the command line writes (--pdf, --pdf-dir, --esporta-csv, and each
// export to come, before it writes anything): `path` never takes the place of a file the command
// reads (`inputs`) nor of the archive's own files (its SQLite file with -wal, -shm and -journal),
// by whatever name it reaches them — a link, a second hard link, "..", a file not there yet — and
// never of a device, a FIFO or a file its permissions keep from being written. Nothing when it
// may be written; otherwise the sentence refusing it.
std::optional<QString> outputRefused(const QString &path, const QStringList &inputs, const archive::Location &archive);

// Does what the command line asks and returns the exit code; or, when it asks for the window,
// nothing, with `fileToOpen` set to the declaration named, if any, and `archive` to the archive
// --archivio names for the window (empty: the one chosen before). The application object must
// exist. Messages go to standard error, in Italian, one line each; help and version to standard
// output.
std::optional<int> run(const QStringList &arguments, const QString &programDir, QString *fileToOpen,
                       QString *archive = nullptr);

} // namespace cli
