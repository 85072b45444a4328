#pragma once
// The "Visualizza" menu: how large the pages are shown, and whether a field's help pops up.
// Both choices hold for every page and are remembered between runs; the status bar shows the
// zoom.

#include <QMainWindow>

#include <functional>

namespace pages {
class PageWindow;
}

namespace shell {

// Adds the menu to `window`'s menu bar, after what is there, and the zoom to its status bar;
// takes back the choices of the last run. `shownPage` is the page on screen, whose width
// "Adatta alla larghezza" fits (nullptr while none is).
void buildViewMenu(QMainWindow *window, std::function<pages::PageWindow *()> shownPage);

} // namespace shell
