#pragma once
// What the program remembers between runs for the user, as every part of it opens it: the
// settings file, and the folders its dialogs open in.

#include "common/whole_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace files {

// The settings name taxpayers' files and folders: their file is made its owner's alone before
// the toolkit first writes it, which then keeps the file's permissions.
inline QSettings programSettings()
{
    const auto open = [] {
        return QSettings(QStringLiteral("dichiarazione-ici"), QStringLiteral("dichiarazione-ici"));
    };
    makePrivateFile(open().fileName());
    return open();
}

// The folder a dialog of this kind ("dichiarazioni", "pdf") was last used in, when it is still
// there; the user's documents otherwise.
inline QString rememberedFolder(const QString &kind)
{
    const QString folder = programSettings().value(QStringLiteral("cartelle/") + kind).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Remembers the folder of `file` for the dialogs of this kind.
inline void rememberFolder(const QString &kind, const QString &file)
{
    programSettings().setValue(QStringLiteral("cartelle/") + kind, QFileInfo(file).absolutePath());
}

} // namespace files
