#include "shell/display.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QStringList>

#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace shell {

namespace {

// The platforms the toolkit tries, in order: the command line's, else the environment's, else
// its own choice, which follows the kind of session (a Wayland session but GNOME's, where it
// keeps to X).
QStringList platformsToTry(const QHash<QString, QString> &toolkitValues, bool *chosenByToolkit)
{
    QString list = toolkitValues.value(QStringLiteral("platform"));
    if (list.trimmed().isEmpty())
        list = qEnvironmentVariable("QT_QPA_PLATFORM");
    *chosenByToolkit = list.trimmed().isEmpty();
    if (!*chosenByToolkit) {
        QStringList names;
        for (const QString &entry : list.split(u';', Qt::SkipEmptyParts))
            names << entry.section(u':', 0, 0).trimmed();
        return names;
    }
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland") {
        const QString desktops =
            (qEnvironmentVariable("XDG_CURRENT_DESKTOP") + u':' + qEnvironmentVariable("XDG_SESSION_DESKTOP"))
                .toLower();
        if (!desktops.contains(QLatin1String("gnome")))
            return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    }
    return {QStringLiteral("xcb")};
}

// Whether a Wayland platform plugin is installed where the toolkit looks for one.
bool waylandPluginInstalled()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")};
    folders += qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    for (const QString &folder : std::as_const(folders))
        if (!QDir(folder).entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty())
            return true;
    return false;
}

// Whether the X display `name` (DISPLAY when empty) takes a connection. Asked through the same
// library the toolkit's X platform uses, loaded only for the question; without it the toolkit
// could not use X either, and the question is left to the toolkit.
bool xDisplayAnswers(const QString &name)
{
    void *xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb)
        return true;
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool answers = true;
    if (connect && hasError && disconnect) {
        const QByteArray display = name.toLocal8Bit();
        // A server that refuses has the library say so in English on standard error: the
        // program says it in its own line instead.
        const int error = ::dup(STDERR_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (error >= 0 && nowhere >= 0)
            ::dup2(nowhere, STDERR_FILENO);
        void *connection = connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        answers = connection && hasError(connection) == 0;
        if (connection)
            disconnect(connection);
        if (error >= 0 && nowhere >= 0)
            ::dup2(error, STDERR_FILENO);
        for (const int fd : {error, nowhere})
            if (fd >= 0)
                ::close(fd);
    }
    ::dlclose(xcb);
    return answers;
}

// Whether the Wayland display `name` takes a connection on its socket.
bool waylandDisplayAnswers(const QString &name)
{
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true; // a connection handed over already made
    const QString path = QDir::isAbsolutePath(name) ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

} // namespace

DisplayCheck checkDisplay(const QHash<QString, QString> &toolkitValues)
{
    DisplayCheck check;
    bool chosenByToolkit = false;
    const QStringList platforms = platformsToTry(toolkitValues, &chosenByToolkit);
    for (const QString &platform : platforms) {
        if (platform == u"xcb") {
            const QString display = toolkitValues.value(QStringLiteral("display"), qEnvironmentVariable("DISPLAY"));
            if (display.isEmpty())
                continue;
            if (!xDisplayAnswers(display)) {
                // Set but dead: the toolkit goes on to the next platform, if there is one.
                if (check.dead.isEmpty())
                    check.dead = display;
                continue;
            }
        } else if (platform.startsWith(QLatin1String("wayland"))) {
            // Without its plugin the toolkit goes on to the next platform.
            if (!waylandPluginInstalled())
                continue;
            const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
            if (!waylandDisplayAnswers(display)) {
                if (check.dead.isEmpty() && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
                    check.dead = display;
                continue;
            }
        }
        // Any other platform (offscreen, vnc, a framebuffer) needs no display to be asked.
        check.usable = true;
        if (chosenByToolkit)
            check.platform = platform;
        return check;
    }
    return check;
}

} // namespace shell
