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

} // namespace

int main(int argc, char **argv)
{
    // Work that shows nothing needs no display: over ssh, in a batch, in CI.
    if (cli::runsWithoutWindow(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(onlyErrors);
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
