#pragma once
// The main window's pages as a run finds them.

#include "printing/print_run.h"
#include "shell/main_window.h"

namespace shell {

// A run reaches the pages through the window, which opens anew a page the user closed.
class WindowPages : public printing::PageSource {
public:
    explicit WindowPages(MainWindow &w) : window_(w) {}
    pages::PageModel &page(printing::Side side) override
    {
        return (side == printing::Side::Front ? window_.page1() : window_.page2())->model();
    }

private:
    MainWindow &window_;
};

} // namespace shell
