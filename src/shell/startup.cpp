#include "shell/startup.h"

#include "pages/page1/page1_rules.h"
#include "pages/typefaces.h"
#include "shell/termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace shell {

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
        QStringLiteral("Futurab.ttf"),  QStringLiteral("Futurabi.ttf"),
        QStringLiteral("Futurak.ttf"),  QStringLiteral("Futural.ttf"),
        QStringLiteral("Futurali.ttf"), QStringLiteral("Futuraxk.ttf"),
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
    if (!pages::standInsInstalled()) {
        const QStringList others =
            QDir(fontFolder).entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                       QDir::Files, QDir::Name);
        for (const QString &name : others)
            if (!namedFontFiles().contains(name))
                add(fontFolder + name);
    }
    pages::installSubstitutions();
    return registered;
}

void registerProgramFonts(const QString &programDir)
{
    for (const QString &folder : fontFolders(programDir))
        registerFonts(folder);
    // Without any Font folder the pages still name their faces through the stand-ins.
    pages::installSubstitutions();
}

MainWindow *startUp(const QString &programDir)
{
    registerProgramFonts(programDir);
    // The frame exists before the front page so that the page is created as its child window;
    // its initialisation still runs once, after the heading is written.
    auto *window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    pages::PageWindow *front = window->page1();
    front->model().setText(front->model().require(u"testoprova"), pages::page1::heading());
    window->initialise();
    // A logout or a shutdown ends the program: what was typed goes to the recovery copy first.
    auto *termination = new Termination(window);
    QObject::connect(termination, &Termination::requested, window, &MainWindow::endFromOutside);
    return window;
}

} // namespace shell
