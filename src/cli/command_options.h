#pragma once
// The program's command line as read before anything else is loaded: its options, the toolkit's
// options taken off it, help, version and the mistakes of its form, and which part of the
// program does the rest. Qt Core only, so that what is answered here starts as fast as a process
// can.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <optional>

namespace cli {

// Exit codes: all went well, some files failed (with `--controlla`: some problem found), the
// command line itself was wrong, and (`--controlla`) some file could not be read at all, so that
// a script tells "problems found" from "could not check".
inline constexpr int kDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsage = 2;
inline constexpr int kUnreadable = 3;

// The archive's options: --archivio, --importa, --cerca, --esporta-csv, --anno-ricezione,
// --protocollo.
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
    // (With the archive, which reads the name.)
    bool archiveForWindow(const QCommandLineParser &parser) const;
};

// The options of the program itself, given to `parser`.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}, QString()};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")}, QString()};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("USCITA")};
    QCommandLineOption pdfDir{QStringLiteral("pdf-dir"), QString(), QStringLiteral("CARTELLA")};
    QCommandLineOption copies{QStringLiteral("copie"), QString(), QStringLiteral("COPIE")};
    QCommandLineOption printOut{QStringLiteral("stampa"), QString()};
    QCommandLineOption printer{QStringLiteral("stampante"), QString(), QStringLiteral("NOME")};
    QCommandLineOption together{QStringLiteral("fronte-retro"), QString()};
    QCommandLineOption check{QStringLiteral("controlla"), QString()};
    ArchiveOptions archive;

    QList<QCommandLineOption> all() const;
    explicit Options(QCommandLineParser &parser);
};

// The toolkit's own options on a command line (`-platform offscreen`, `-style fusion`), which
// the application object takes for itself, and the program's arguments without them.
struct ToolkitOptions {
    QHash<QString, QString> values; // by name, without dashes
    QStringList rest;               // the program's name first, as in `argv`
};
ToolkitOptions toolkitOptions(int argc, char **argv);

// Every option the program's command line takes, as written on it ("--pdf", "-h").
QStringList optionNames();

// A file's name or a field's as a part of a line "file: campo: problema", written so that the
// line always has its three parts whatever the name holds: a backslash as "\\", a colon as
// "\:", a line break as "\n", a carriage return as "\r", any other control character as
// "\xHH". The line is then cut at its first two ": ".
QString linePart(const QString &name);

// One message on standard error, "dichiarazione-ici: ..." on one line: a name in it that holds a
// line break (or a terminal's control sequence) cannot make two of it.
void tell(const QString &line);
// The program's own output: what cannot be written (a full disk, a closed pipe) is said, and is
// a failure of the command, not a success with nothing to show.
bool output(const QString &text);
// A command line that is wrong: said so, with where the help is; the exit code.
int wrongUse(const QString &why);

// Before anything else opens a file: a standard stream the program was started without is
// taken by /dev/null, so that no file opened later — the archive itself — gets its number and
// the lines meant for it. Returns whether standard output was one of them.
bool holdStandardStreams();
// Whether standard output was closed when the program started: an import then says its summary
// on standard error. Told by the part of the program that held the streams.
void rememberOutputClosed(bool closed);
bool outputClosedAtStart();

// What the command line's form alone answers, in the order the whole command line is read:
// an option the program does not know or a value left out, a value that names an option or looks
// like one, help, version. The exit code, or nothing when the rest of the program has to look.
// `parser` is given `options` already; the toolkit's own translations, when installed, word its
// errors.
std::optional<int> answeredByForm(QCommandLineParser &parser, const Options &options, const QStringList &arguments);

// The parts of the program, in the order a command line goes through them until one does what
// it asks: the archive's search and export (and the name of an archive for the window, read); the
// other commands that need neither drawing nor a window (--importa, --controlla, and every
// mistake of a command line but the archive's and --protocollo's); the window and the commands
// that draw (--pdf, --pdf-dir, --stampa).
enum class Part { Archive, Commands, Window };
// The first part to try, and the one after `part`.
Part partFor(const QCommandLineParser &parser, const Options &options);
Part partAfter(Part part, const QCommandLineParser &parser, const Options &options);

// Standard error carries the program's own messages, one line each, once this is called: the
// toolkit's notes about its environment are left out, its errors kept.
void keepOnlyToolkitErrors();
// The toolkit's own words (command-line errors, the database drivers', the dialogs') in Italian,
// for as long as `toolkit` lives, once the application object is made.
void speakItalian(QTranslator &toolkit);

} // namespace cli
