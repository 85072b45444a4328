/*
 * Keeps a submenu of recently used declarations in step with the session's list. The entries are
 * rebuilt from the stored list each time the menu is about to show, and a chosen entry hands its
 * locator to the callback given at construction.
 */
#include "shell/recent_menu.h"

#include "session/recent_stores.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

RecentMenu::RecentMenu(QWidget *parent, std::function<void(const declaration::Locator &)> open)
    : QMenu(QStringLiteral("File &recenti"), parent), open_(std::move(open))
{
    setObjectName(QStringLiteral("mnuRecent"));
    connect(this, &QMenu::aboutToShow, this, &RecentMenu::fill);
    // Sets the on or off state before the first opening: a submenu that is off does not open, so
    // aboutToShow cannot turn it on.
    fill();
}

void RecentMenu::fill()
{
    clear();
    const QVector<declaration::Locator> recent = session::recentStores();
    int n = 0;
    for (const declaration::Locator &where : recent) {
        const QString named = where.fromArchive() ? where.protocol : QDir::toNativeSeparators(where.file);
        QAction *a = addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(where.fromArchive() ? named : QFileInfo(where.file).fileName()));
        a->setToolTip(named);
        a->setStatusTip(named);
        // The locator is captured by value because `recent` ends with this call, while the entry
        // is chosen later.
        connect(a, &QAction::triggered, this, [this, where] { open_(where); });
    }
    setEnabled(!recent.isEmpty());
}

} // namespace shell
