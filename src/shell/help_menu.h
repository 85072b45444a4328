#pragma once
// The "Aiuto" menu: the keys of every command, and what this program and edition are.

#include <QString>

class QMainWindow;
class QToolBar;

namespace shell {

// Adds "Aiuto" at the end of the window's menu bar, with "Tasti di scelta rapida" and
// "Informazioni"; `toolbar` is the window's, whose commands are listed with the menus'.
void buildHelpMenu(QMainWindow &window, const QToolBar &toolbar);

// The keys of the window: each command of its menus and of `toolbar` that has one, then the
// keys that move through the pages.
QString shortcutList(const QMainWindow &window, const QToolBar &toolbar);

} // namespace shell
