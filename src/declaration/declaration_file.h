#pragma once
// Declaration files on disk: written whole or not at all, read only when they are what they
// claim to be. Every failure is a DeclarationError whose message names the file and the reason,
// in Italian, ready to show.

#include "declaration/declaration.h"

namespace declaration {

// Reads and checks the declaration in `path` (see fromJson).
Declaration readFile(const QString &path);
// Writes `d` to `path` through a temporary file that replaces the old one only once it is
// complete, so that a failure (no room, no permission, the folder gone) leaves the old file as
// it was.
void writeFile(const QString &path, const Declaration &d);

} // namespace declaration
