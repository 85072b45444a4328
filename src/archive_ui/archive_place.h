#pragma once
// Which archive the window works with: the one --archivio names for this run, else the one
// chosen in "Archivio…" and kept in the settings, else the SQLite file of this desk. What is
// kept is Location::toString(), which never holds a password.

#include "archive/location.h"

namespace archive_ui {

archive::Location archiveLocation();
// Chosen in "Archivio…": kept for the next runs, and used from now on by this one too.
void chooseArchiveLocation(const archive::Location &where);
// Named on the command line: used by this run only, the settings left as they are.
void setRunArchiveLocation(const archive::Location &where);

} // namespace archive_ui
