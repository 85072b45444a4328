#include "shell/startup.h"

#include "pages/program_fonts.h"
#include "session/termination.h"

namespace shell {

MainWindow *startUp(const QString &programDir)
{
    pages::registerProgramFonts(programDir);
    // The front's heading is one of its load steps: the window shows the pages as loaded.
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->initialise();
    // A logout, a shutdown or Ctrl+C ends the program: what was typed goes to the recovery copy
    // first. A signal that came before the window was there is heard as soon as the events are.
    QObject::connect(&session::Termination::instance(), &session::Termination::requested, window, &MainWindow::endFromOutside);
    return window;
}

} // namespace shell
