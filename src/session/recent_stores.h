#pragma once
// "File recenti": the stores opened or saved last, most recent first, as the program's settings
// keep them between runs — each as its locator, or as the absolute path an earlier edition kept,
// which is still read as the file it names.

#include "declaration/locator.h"

#include <QVector>

namespace session {

// As many as the menu shows.
inline constexpr int kRecentStores = 10;

// The list; one grown long elsewhere (an older edition, an edited settings file) is read only
// as far as the menu goes, and kept so. A record that names nothing is passed over.
QVector<declaration::Locator> recentStores();
// `where` first in the list, once.
void rememberRecent(const declaration::Locator &where);

} // namespace session
