#include "shell/startup.h"

#include "pages/program_fonts.h"
#include "shell/termination.h"

namespace shell {

MainWindow *startUp(const QString &programDir)
{
    pages::registerProgramFonts(programDir);
    // The front's heading is one of its load steps: the window shows the pages as loaded.
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->initialise();
    // A logout or a shutdown ends the program: what was typed goes to the recovery copy first.
    auto *termination = new Termination(window);
    QObject::connect(termination, &Termination::requested, window, &MainWindow::endFromOutside);
    return window;
}

} // namespace shell
