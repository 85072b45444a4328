#pragma once
// The "Aiuto" menu: the keys of every command, and what this program and edition are.

#include <QString>

class QMainWindow;

namespace shell {

// Adds "Aiuto" at the end of the window's menu bar, with "Tasti di scelta rapida" and
// "Informazioni".
void buildHelpMenu(QMainWindow &window);

// The keys of the window: each command of its menus and toolbar that has one, then the keys
// that move through the pages.
QString shortcutList(const QMainWindow &window);

} // namespace shell
