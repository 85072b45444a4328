#pragma once
// A private CUPS scheduler for tests: its own configuration and spool in a temporary folder,
// listening on a free port of 127.0.0.1, with file-backed queues. It runs beside any system
// scheduler and beside other tests, and is stopped when the object goes.
//
// Clients reach it through CUPS_SERVER, which libcups reads once per process: set it (see
// server()) before the first printer look-up of the process.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ftw.h>

namespace support {

class CupsScheduler {
public:
    CupsScheduler() = default;
    ~CupsScheduler() { stop(); }
    CupsScheduler(const CupsScheduler &) = delete;
    CupsScheduler &operator=(const CupsScheduler &) = delete;

    // Why this machine cannot run one, or an empty text.
    static QString unavailable()
    {
        if (geteuid() != 0)
            return QStringLiteral("a private CUPS scheduler needs root (it runs its jobs as lp)");
        if (cupsd().isEmpty())
            return QStringLiteral("cupsd is not installed (Debian packages cups, cups-client)");
        if (QStandardPaths::findExecutable(QStringLiteral("lpadmin"), kSbin).isEmpty())
            return QStringLiteral("lpadmin is not installed (Debian package cups-client)");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return QStringLiteral("pdftotext is not installed (Debian package poppler-utils)");
        return {};
    }

    // "127.0.0.1:PORT", fixed at construction so that CUPS_SERVER can be set before start().
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

    // Starts the scheduler and adds one file queue per name, `defaultQueue` the default.
    // Returns an empty text, or what went wrong.
    QString start(const QStringList &queues, const QString &defaultQueue)
    {
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        const QString root = dir_.path();
        for (const char *sub : {"spool", "cache", "state", "tmp", "log", "out", "ppd"})
            QDir(root).mkpath(QLatin1String(sub));
        writeFile(root + QStringLiteral("/cupsd.conf"), cupsdConf());
        writeFile(root + QStringLiteral("/cups-files.conf"), filesConf(root));
        // The scheduler writes its state and runs its backends as lp.
        giveToLp(root);
        daemon_.setProgram(cupsd());
        daemon_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                              QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Should the test itself die, the scheduler goes with it.
        daemon_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        daemon_.start();
        if (!daemon_.waitForStarted(5000))
            return QStringLiteral("cupsd did not start");
        if (!waitUntilListening())
            return QStringLiteral("cupsd did not answer on %1: %2").arg(server(), log());
        for (const QString &q : queues) {
            const QString why = tool("lpadmin", {QStringLiteral("-p"), q, QStringLiteral("-E"), QStringLiteral("-v"),
                                                 QStringLiteral("file://") + root + QStringLiteral("/out/") + q});
            if (!why.isEmpty())
                return why;
        }
        return tool("lpadmin", {QStringLiteral("-d"), defaultQueue});
    }

    void stop()
    {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        resume();
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    // Freezes the scheduler as a hung one is: connections are taken, nothing is answered.
    void pause() { ::kill(pid_t(daemon_.processId()), SIGSTOP); }
    void resume()
    {
        if (daemon_.state() != QProcess::NotRunning)
            ::kill(pid_t(daemon_.processId()), SIGCONT);
    }

    // Adds one more file queue, described by the PPD text `ppd` when there is one; an empty
    // text, or what went wrong.
    QString addQueue(const QString &name, const QString &ppd = {})
    {
        QStringList args = {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                            QStringLiteral("file://") + dir_.path() + QStringLiteral("/out/") + name};
        if (!ppd.isEmpty()) {
            const QString file = dir_.path() + QStringLiteral("/ppd/") + name + QStringLiteral(".in.ppd");
            writeFile(file, ppd);
            args << QStringLiteral("-P") << file;
        }
        return tool("lpadmin", args);
    }

    // Runs a CUPS tool against this scheduler (cupsreject, cupsdisable, lpadmin...); an empty
    // text when it succeeded, otherwise what it said.
    QString command(const char *program, const QStringList &args) const { return tool(program, args); }

    // The numbers of the jobs a queue has received, completed ones included, in order.
    QList<int> jobs(const QString &queue) const
    {
        QList<int> ids;
        const QString out = run("lpstat", {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o"), queue});
        for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts)) {
            const QString id = line.section(u' ', 0, 0);
            if (id.startsWith(queue + u'-'))
                ids << id.mid(queue.size() + 1).toInt();
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The name a job was submitted under, read from the scheduler's own record of the job.
    QString jobName(int id) const { return jobAttribute(id, "job-name"); }

    // The first value of a job's text attribute ("media", "job-name"), read from the
    // scheduler's own record of the job; empty when the job has none.
    QString jobAttribute(int id, const QByteArray &name) const
    {
        QFile control(QStringLiteral("%1/spool/c%2").arg(dir_.path()).arg(id, 5, 10, QLatin1Char('0')));
        if (!control.open(QIODevice::ReadOnly))
            return {};
        const QByteArray ipp = control.readAll();
        // An attribute is its name's length and name, then its value's length and value: the
        // name is looked for with its length, so that "media" is not found in "media-col".
        const QByteArray key = QByteArray(1, char(name.size() >> 8)) + char(name.size() & 0xff) + name;
        const qsizetype at = ipp.indexOf(key);
        if (at < 0 || at + key.size() + 2 > ipp.size())
            return {};
        const qsizetype v = at + key.size();
        const int length = (uchar(ipp[v]) << 8) | uchar(ipp[v + 1]);
        return QString::fromUtf8(ipp.mid(v + 2, length));
    }

    // Where the scheduler keeps the job's document.
    QString documentPath(int id) const
    {
        return QStringLiteral("%1/spool/d%2-001").arg(dir_.path()).arg(id, 5, 10, QLatin1Char('0'));
    }

    // The job's document as text.
    QString documentText(int id) const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), documentPath(id), QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString log() const
    {
        QFile f(dir_.path() + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

private:
    inline static const QStringList kSbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                             QStringLiteral("/usr/bin"), QStringLiteral("/bin")};

    static QString cupsd() { return QStandardPaths::findExecutable(QStringLiteral("cupsd"), kSbin); }

    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    bool waitUntilListening() const
    {
        for (int i = 0; i < 100 && daemon_.state() == QProcess::Running; ++i) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(quint16(port_));
            const bool up = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            ::close(s);
            if (up)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    QString cupsdConf() const
    {
        // No authentication and no private job attributes: the test reads job names back.
        return QStringLiteral("Listen 127.0.0.1:%1\n"
                              "WebInterface No\n"
                              "Browsing No\n"
                              "LogLevel warn\n"
                              "PreserveJobFiles Yes\n"
                              "PreserveJobHistory Yes\n"
                              "DirtyCleanInterval 0\n"
                              "DefaultAuthType None\n"
                              "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                              "<Location /admin>\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                              "<Policy default>\n"
                              "  JobPrivateAccess all\n  JobPrivateValues none\n"
                              "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                              "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                              "</Policy>\n")
            .arg(port_);
    }

    static QString filesConf(const QString &root)
    {
        return QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                              "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                              "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                              "FileDevice Yes\nUser lp\nGroup lp\n")
            .arg(root);
    }

    static void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(text.toUtf8());
    }

    static void giveToLp(const QString &root)
    {
        const passwd *pw = getpwnam("lp");
        const group *gr = getgrnam("lp");
        if (!pw || !gr)
            return;
        static uid_t uid;
        static gid_t gid;
        uid = pw->pw_uid;
        gid = gr->gr_gid;
        ::chmod(QFile::encodeName(root).constData(), 0755);
        nftw(
            QFile::encodeName(root).constData(),
            [](const char *path, const struct stat *, int, FTW *) {
                // What cannot be handed over shows as a scheduler that does not start.
                [[maybe_unused]] const int ignored = ::chown(path, uid, gid);
                return 0;
            },
            16, FTW_PHYS);
    }

    // Starts a CUPS tool talking to this scheduler; true when it ran to a clean end.
    bool runTool(QProcess &p, const char *program, const QStringList &args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), server());
        p.setProcessEnvironment(env);
        p.start(QStandardPaths::findExecutable(QLatin1String(program), kSbin), args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QString run(const char *program, const QStringList &args) const
    {
        QProcess p;
        runTool(p, program, args);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Runs a CUPS tool; an empty text when it succeeded.
    QString tool(const char *program, const QStringList &args) const
    {
        QProcess p;
        if (runTool(p, program, args))
            return {};
        return QStringLiteral("%1 %2: %3")
            .arg(QLatin1String(program), args.join(u' '), QString::fromUtf8(p.readAllStandardError()));
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/cups-test-XXXXXX")};
    int port_ = freePort();
    QProcess daemon_;
};

} // namespace support
