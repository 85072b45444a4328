#include "installation.h"
#include "shell/startup.h"
#include "shell/toolbar_pictures.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(shell::programIcon());
    QGuiApplication::setDesktopFileName(installation::ApplicationId);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("La dichiarazione da aprire."),
                                 QStringLiteral("[file.ici]"));
    parser.process(app);
    try {
        shell::MainWindow *window = shell::startUp(QCoreApplication::applicationDirPath());
        // What a run that ended without saving left comes first: it is newer than any file.
        window->offerRecovery();
        if (!parser.positionalArguments().isEmpty())
            window->openFileAsking(parser.positionalArguments().constFirst());
    } catch (const std::exception &e) {
        // Only a damaged installation gets here: the page drawings ship inside the program.
        std::fprintf(stderr, "dichiarazione-ici: %s\n", e.what());
        return 1;
    }
    return app.exec();
}
