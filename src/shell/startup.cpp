#include "shell/startup.h"

#include "pages/model_factory.h"
#include "pages/page_kind.h"
#include "pages/program_fonts.h"
#include "session/termination.h"

#include <future>

namespace shell {

MainWindow *startUp(const QString &programDir)
{
    // The pages' definitions are read while the fonts are registered: neither needs the other,
    // and the window needs both. Nothing else reads the definitions until the reading is over.
    std::future<void> definitions = std::async(std::launch::async, [] {
        for (const pages::PageKind &kind : pages::pageKinds())
            pages::shippedDefinition(kind);
    });
    pages::registerProgramFonts(programDir);
    // A definition that cannot be read (a damaged installation) is said as it always was.
    definitions.get();
    // The front's heading is one of its load steps: the window shows the pages as loaded.
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->initialise();
    // A logout, a shutdown or Ctrl+C ends the program: what was typed goes to the recovery copy
    // first. A signal that came before the window was there is heard as soon as the events are.
    QObject::connect(&session::Termination::instance(), &session::Termination::requested, window,
                     &MainWindow::endFromOutside);
    return window;
}

} // namespace shell
