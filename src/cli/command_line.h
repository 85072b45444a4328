#pragma once
// The program's command line: help and version, PDFs of declaration files, one or many, and
// printing a declaration file, all without a window; or the declaration to open in the window.

#include <QString>
#include <QStringList>

#include <optional>

namespace cli {

// Exit codes: all went well, some files failed, the command line itself was wrong.
inline constexpr int kDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kUsage = 2;

// Whether `argv` asks for work that shows nothing (help, version, PDFs, printing), so that the
// program can choose a platform that needs no display before its application object exists.
bool runsWithoutWindow(int argc, char **argv);

// Does what the command line asks and returns the exit code; or, when it asks for the window,
// nothing, with `fileToOpen` set to the declaration named, if any. The application object must
// exist. Messages go to standard error, in Italian, one line each; help and version to standard
// output.
std::optional<int> run(const QStringList &arguments, const QString &programDir, QString *fileToOpen);

} // namespace cli
