#pragma once
// The program's fonts: the type files of its Font folders registered, and the faces the pages
// name mapped onto installed ones. What drawing a page needs, with or without a window.

#include <QString>
#include <QStringList>

namespace pages {

// The six type files an office may drop into the Font folder, in the order they are registered.
const QStringList &namedFontFiles();

// The folder of the program followed by "/Font/", nothing added or removed at the join.
QString fontFolderPath(const QString &programDir);

// The Font folders start-up registers, in this order: the one beside the program, where an
// office may drop the named files, then the one in the program's installed data folder, which
// holds the stand-ins of an installed program. Folders that do not exist are left out.
// The installed data folder is looked for beside the program first (an installed tree moved
// or installed under another prefix), then where this build installs it; `dataFolder` names
// it instead.
QStringList fontFolders(const QString &programDir, const QString &dataFolder = {});

// Registers the named files, then, unless the system has them already, every other type file
// of the folder (the free stand-ins), and maps each face the pages name to an installed one. A
// file that is missing or cannot be read, or is not a regular file, is passed over. Returns the
// files that were registered.
QStringList registerFonts(const QString &fontFolder);

// The fonts of each of the program's Font folders, then the faces the pages name mapped onto
// installed ones: what drawing a page needs, with or without a window.
void registerProgramFonts(const QString &programDir);

} // namespace pages
