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

// Where the declaration being worked on is kept while it has changes not saved, in the user's
// data folder: a run that ends without saving (a crash, a power cut) leaves it behind.
QString recoveryFilePath();
// Writes the recovery file; false when it could not be written (the work goes on regardless).
bool writeRecoveryFile(const Declaration &d);
void removeRecoveryFile();
// Moves a recovery file that cannot be read out of the way, keeping it for whoever wants to
// look at it; returns where it went, or nothing when it could not be moved.
QString setRecoveryFileAside();

} // namespace declaration
