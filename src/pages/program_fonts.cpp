#include "pages/program_fonts.h"

#include "installation.h"
#include "pages/typefaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace pages {

namespace {

// The contents of a regular file, a symbolic link to one included, or nothing. Whatever else
// takes a font's name (a FIFO, a device, a folder) would block the start or be read without
// end, so the file is opened without waiting and judged by what was opened, not by a look at
// the name beforehand that could be out of date by the time it is opened.
std::optional<QByteArray> regularFileContents(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QFile file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

const QStringList &namedFontFiles()
{
    static const QStringList files = {
        QStringLiteral("Futurab.ttf"), QStringLiteral("Futurabi.ttf"), QStringLiteral("Futurak.ttf"),
        QStringLiteral("Futural.ttf"), QStringLiteral("Futurali.ttf"), QStringLiteral("Futuraxk.ttf"),
    };
    return files;
}

QString fontFolderPath(const QString &programDir)
{
    return programDir + QStringLiteral("/Font/");
}

QStringList fontFolders(const QString &programDir, const QString &dataFolder)
{
    QStringList candidates = {fontFolderPath(programDir)};
    if (!dataFolder.isEmpty()) {
        candidates << fontFolderPath(dataFolder);
    } else {
        candidates << fontFolderPath(QDir::cleanPath(programDir + u'/' + installation::DataFolderFromProgram))
                   << fontFolderPath(installation::DataFolder);
    }
    QStringList folders;
    for (const QString &folder : candidates)
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders.append(folder);
    return folders;
}

QStringList registerFonts(const QString &fontFolder)
{
    QStringList registered;
    auto add = [&registered](const QString &path) {
        const std::optional<QByteArray> data = regularFileContents(path);
        if (data && QFontDatabase::addApplicationFontFromData(*data) >= 0)
            registered.append(path);
    };
    for (const QString &name : namedFontFiles())
        add(fontFolder + name);
    // The free stand-ins ship beside the program for a system that lacks them; where the system
    // has them all, reading the copies again would only slow the start down.
    if (!standInsInstalled()) {
        const QStringList others =
            QDir(fontFolder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
        for (const QString &name : others)
            if (!namedFontFiles().contains(name))
                add(fontFolder + name);
    }
    installSubstitutions();
    return registered;
}

void registerProgramFonts(const QString &programDir)
{
    for (const QString &folder : fontFolders(programDir))
        registerFonts(folder);
    // Without any Font folder the pages still name their faces through the stand-ins.
    installSubstitutions();
}

} // namespace pages
