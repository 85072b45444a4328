#include "cli/command_line.h"
#include "installation.h"
#include "shell/startup.h"
#include "shell/toolbar_pictures.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

namespace {

// Without a window, standard error carries the program's own messages, one line each: the
// toolkit's notes about its environment are left out, its errors kept.
void onlyErrors(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "dichiarazione-ici: %s\n", qPrintable(message));
}

// Whether the window has somewhere to appear: a platform that needs no display, or the
// display its platform needs. The toolkit cannot be asked: without a display it ends the
// program as it starts.
bool displayAvailable(const cli::ToolkitOptions &toolkit)
{
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY") || toolkit.values.contains(QStringLiteral("display"));
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platforms =
        toolkit.values.value(QStringLiteral("platform"), qEnvironmentVariable("QT_QPA_PLATFORM"));
    if (platforms.trimmed().isEmpty())
        return x11 || wayland;
    // A list of platforms, each tried in turn, each perhaps with options after a colon.
    for (const QString &entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0).trimmed();
        if (name == u"xcb" ? x11 : name.startsWith(QLatin1String("wayland")) ? wayland : true)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The whole command line is read before anything needs a display. Work that shows nothing
    // needs none: over ssh, in a batch, in CI.
    const cli::ToolkitOptions toolkitArguments = cli::toolkitOptions(argc, argv);
    if (cli::runsWithoutWindow(toolkitArguments.rest)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(onlyErrors);
    } else if (!displayAvailable(toolkitArguments)) {
        std::fprintf(stderr, "dichiarazione-ici: nessuno schermo disponibile, la finestra non si può "
                             "aprire; senza schermo, il PDF di una dichiarazione: dichiarazione-ici "
                             "--pdf USCITA.pdf FILE.ici (altro con --help).\n");
        return 1;
    }
    QApplication app(argc, argv);
    // The toolkit's own words (file dialogs, buttons, command-line errors) in Italian.
    QTranslator toolkit;
    if (toolkit.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkit);
    const QString programDir = QCoreApplication::applicationDirPath();
    QString file;
    try {
        if (const auto code = cli::run(QCoreApplication::arguments(), programDir, &file))
            return *code;
        QApplication::setWindowIcon(shell::programIcon());
        QGuiApplication::setDesktopFileName(installation::ApplicationId);
        shell::MainWindow *window = shell::startUp(programDir);
        // What a run that ended without saving left comes first: it is newer than any file.
        window->offerRecovery();
        if (!file.isEmpty())
            window->openFileAsking(file);
    } catch (const std::exception &e) {
        // Only a damaged installation gets here: the page drawings ship inside the program.
        std::fprintf(stderr, "dichiarazione-ici: %s\n", e.what());
        return 1;
    }
    return app.exec();
}
