// The part of the program with the window and everything that draws: the window itself, and the
// commands --pdf, --pdf-dir and --stampa, on an application of their own without a display.

#include "archive_ui/archive_commands.h"
#include "cli/command_line.h"
#include "cli/command_options.h"
#include "cli/parts.h"
#include "installation.h"
#include "session/termination.h"
#include "shell/display.h"
#include "shell/startup.h"
#include "shell/toolbar_pictures.h"

#include <QApplication>
#include <QPointer>
#include <QTranslator>

#include <cstdio>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) int dichiarazione_ici_finestra(int argc, char **argv,
                                                                                 bool outputClosed)
{
    static_assert(std::is_same_v<decltype(dichiarazione_ici_finestra), cli::PartEntry>);
    cli::rememberOutputClosed(outputClosed);
    // The whole command line is read before anything needs a display. Work that shows nothing
    // needs none: over ssh, in a batch, in CI.
    const cli::ToolkitOptions toolkitArguments = cli::toolkitOptions(argc, argv);
    bool platformGiven = false;
    if (cli::runsWithoutWindow(toolkitArguments.rest)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a window, standard error carries the program's own messages alone.
        cli::keepOnlyToolkitErrors();
    } else if (const shell::DisplayCheck display = shell::checkDisplay(toolkitArguments.values); !display.usable) {
        const QString none = display.dead.isEmpty() ? QStringLiteral("nessuno schermo disponibile")
                                                    : QStringLiteral("lo schermo «%1» non risponde").arg(display.dead);
        std::fprintf(stderr,
                     "dichiarazione-ici: %s, la finestra non si può aprire; senza schermo, il PDF di una "
                     "dichiarazione: dichiarazione-ici --pdf USCITA.pdf FILE.ici (altro con --help).\n",
                     qPrintable(none));
        return 1;
    } else if (!display.platform.isEmpty()) {
        // The toolkit uses the platform found to answer, not one it would pick by itself.
        qputenv("QT_QPA_PLATFORM", display.platform.toUtf8());
        platformGiven = true;
    }
    QApplication app(argc, argv);
    // Read once at start: the programs the window opens (a PDF viewer) choose their own.
    if (platformGiven)
        qunsetenv("QT_QPA_PLATFORM");
    // The toolkit's own words (file dialogs, buttons, command-line errors) in Italian.
    QTranslator toolkit;
    cli::speakItalian(toolkit);
    const QString programDir = QCoreApplication::applicationDirPath();
    QString file;
    QPointer<shell::MainWindow> window;
    int code = 0;
    try {
        QString archiveNamed;
        if (const auto done = cli::run(QCoreApplication::arguments(), programDir, &file, &archiveNamed))
            return *done;
        // Read and checked by the command line already.
        if (!archiveNamed.isEmpty())
            archive_ui::ArchiveCommands::useArchiveNamed(archiveNamed);
        // A logout, a shutdown or Ctrl+C from here on ends the window through its own way out;
        // work without a window ends as any command does.
        session::Termination::instance();
        QApplication::setWindowIcon(shell::programIcon());
        QGuiApplication::setDesktopFileName(installation::ApplicationId);
        window = shell::startUp(programDir);
        // What a run that ended without saving left comes first: it is newer than any file.
        window->session().offerRecovery(file);
        if (!file.isEmpty() && !window->endRequested())
            window->session().openAsking(declaration::Locator::ofFile(file));
        // Ended from outside before the event loop ran (during a question of the start): the
        // loop is not started, since starting it would forget that the end was asked for.
        code = window->endRequested() ? window->endCode() : app.exec();
    } catch (const std::exception &e) {
        // Only a damaged installation gets here: the page drawings ship inside the program.
        std::fprintf(stderr, "dichiarazione-ici: %s\n", e.what());
        return 1;
    }
    // The declaration goes with its window: its recovery copy, when there is one, stays for the
    // next start, and the lock that made it this run's goes.
    delete window.data();
    return code;
}
