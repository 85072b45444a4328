#include "shell/startup.h"
#include "shell/toolbar_pictures.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(shell::programIcon());
    try {
        shell::startUp(QCoreApplication::applicationDirPath());
    } catch (const std::exception &e) {
        // Only a damaged installation gets here: the page drawings ship inside the program.
        std::fprintf(stderr, "dichiarazione-ici: %s\n", e.what());
        return 1;
    }
    return app.exec();
}
