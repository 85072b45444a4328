#pragma once
// "File recenti": the declarations opened last, files and revisions of the archive, as the
// session records them (session/recent_stores.h), newest first; choosing one opens it.

#include "declaration/locator.h"

#include <QMenu>

#include <functional>

namespace shell {

class RecentMenu : public QMenu {
public:
    // `open`: what choosing an entry does with where it names.
    RecentMenu(QWidget *parent, std::function<void(const declaration::Locator &)> open);
    // The entries as recorded now; off when there are none.
    void fill();

private:
    std::function<void(const declaration::Locator &)> open_;
};

} // namespace shell
