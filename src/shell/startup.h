#pragma once
// The program's start-up: fonts, then the main window.

#include "pages/program_fonts.h"
#include "shell/main_window.h"

#include <QString>

namespace shell {

// Runs the start-up, the fonts of each of the program's Font folders first, and returns the
// main window, shown maximised with the front.
MainWindow *startUp(const QString &programDir);

} // namespace shell
