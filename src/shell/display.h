#pragma once
// Whether the window has somewhere to appear, asked before the application object exists: the
// toolkit cannot be asked, since with no display it ends the program as it starts (SIGABRT, a
// core, English text). The platforms are tried as the toolkit would try them, and a display is
// asked for a connection, so that one set but dead (a server that is down or refuses, a Wayland
// socket with no Wayland support installed) is told apart from one that answers.

#include <QHash>
#include <QString>

namespace shell {

struct DisplayCheck {
    bool usable = false;
    // The platform found usable when the choice was the toolkit's own, to be handed to it so
    // that it uses the one asked; empty when the command line or the environment chose.
    QString platform;
    // The display that was set but could not be opened (":99"), empty when none was.
    QString dead;
};

// `toolkitValues`: the toolkit's own options on the command line, by name (`platform`,
// `display`), which come before the environment.
DisplayCheck checkDisplay(const QHash<QString, QString> &toolkitValues);

} // namespace shell
