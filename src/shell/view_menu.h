#pragma once
// The "Visualizza" menu: how large the pages are shown, and whether a field's help pops up.
// Both choices hold for every page and are remembered between runs; the status bar shows the
// zoom.

#include <QMainWindow>

namespace shell {

// Adds the menu to `window`'s menu bar, after what is there, and the zoom to its status bar;
// takes back the choices of the last run.
void buildViewMenu(QMainWindow *window);

} // namespace shell
