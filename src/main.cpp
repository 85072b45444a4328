// The program's executable: it reads the command line, answers help, version and a command line
// of the wrong form itself, on Qt Core alone, and loads the part of the program that does the
// rest — the commands that neither draw nor open a window, or the window with everything that
// draws — so that a command loads only what it needs.

#include "cli/command_options.h"
#include "cli/parts.h"
#include "installation.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include <cstdio>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

// The folder of the running program, as the system knows it.
QString programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    return n > 0 ? QFileInfo(QFile::decodeName(QByteArray(path, int(n)))).absolutePath() : QString();
}

// The library of `part`, looked for where the program finds its data: beside the program (as
// built), then where an installation of this build puts it, seen from the program and as
// configured.
QString partPath(const char *part)
{
    const QString name = QString::fromLatin1(part);
    const QString folder = programFolder();
    const QStringList candidates = {folder + u'/' + name,
                                    QDir::cleanPath(folder + u'/' + installation::PartsFolderFromProgram) + u'/' + name,
                                    installation::PartsFolder + u'/' + name};
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    return candidates.constFirst();
}

int runPart(const char *part, const char *entry, int argc, char **argv, bool outputClosed)
{
    const QByteArray path = QFile::encodeName(partPath(part));
    void *library = ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
    auto *run = library ? reinterpret_cast<cli::PartEntry *>(::dlsym(library, entry)) : nullptr;
    if (!run) {
        // Only a damaged installation gets here.
        std::fprintf(stderr, "dichiarazione-ici: installazione danneggiata: %s\n", ::dlerror());
        return 1;
    }
    // The library stays loaded until the program ends: what it left behind lives until then.
    return run(argc, argv, outputClosed);
}

} // namespace

int main(int argc, char **argv)
{
    const bool outputClosed = cli::holdStandardStreams();
    // The program's arguments, without the toolkit's own.
    const QStringList arguments = cli::toolkitOptions(argc, argv).rest;
    QCommandLineParser parser;
    const cli::Options options(parser);
    if (!parser.parse(arguments)) {
        // The toolkit says what is wrong, in its own words: in Italian.
        QCoreApplication app(argc, argv);
        QTranslator toolkit;
        cli::speakItalian(toolkit);
        QCommandLineParser translated;
        const cli::Options again(translated);
        return cli::answeredByForm(translated, again, arguments).value_or(cli::kUsage);
    }
    if (const std::optional<int> answer = cli::answeredByForm(parser, options, arguments))
        return *answer;
    // From the part the command line asks for on, each leaving to the next what is not its own.
    for (cli::Part part = cli::partFor(parser, options);; part = cli::partAfter(part, parser, options)) {
        const int code =
            part == cli::Part::Archive    ? runPart(cli::kArchivePart, cli::kArchiveEntry, argc, argv, outputClosed)
            : part == cli::Part::Commands ? runPart(cli::kCommandsPart, cli::kCommandsEntry, argc, argv, outputClosed)
                                          : runPart(cli::kWindowPart, cli::kWindowEntry, argc, argv, outputClosed);
        if (code != cli::kElsewhere || part == cli::Part::Window)
            return code;
    }
}
