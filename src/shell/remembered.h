#pragma once
// What the program remembers between runs for the user: the files used last and the folders
// its dialogs open in.

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace shell {

inline QSettings programSettings()
{
    return QSettings(QStringLiteral("dichiarazione-ici"), QStringLiteral("dichiarazione-ici"));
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

} // namespace shell
