#pragma once
// Declaration files on disk: written whole or not at all, read only when they are what they
// claim to be. Every failure is a DeclarationError whose message names the file and the reason,
// in Italian, ready to show.

#include "declaration/declaration.h"

namespace declaration {

// Reads and checks the declaration in `path` (see fromJson); the bytes read in `bytes`, when
// given.
Declaration readFile(const QString &path, QByteArray *bytes = nullptr);
// Writes `d` to `path` through a temporary file that replaces the old one only once it is
// complete, so that a failure (no room, no permission, the folder gone) leaves the old file as
// it was. Returns the bytes written.
QByteArray writeFile(const QString &path, const Declaration &d);

} // namespace declaration
