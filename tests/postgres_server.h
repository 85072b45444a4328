#pragma once
// A private PostgreSQL server for tests: a cluster of its own in a temporary folder, owned by the
// postgres user (initdb refuses root), listening on a free port of 127.0.0.1 with trust
// authentication, beside any system server and beside other tests. Each test case takes a fresh
// database of its own; the server is stopped when the object goes.

#include "archive/location.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace support {

class PostgresServer {
public:
    PostgresServer() = default;
    ~PostgresServer() { stop(); }
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // Why this machine cannot run one, or an empty text.
    static QString unavailable()
    {
        if (geteuid() != 0)
            return QStringLiteral("a private PostgreSQL server needs root (it runs as the postgres user)");
        if (!QFile::exists(bin(QStringLiteral("initdb"))) || !QFile::exists(bin(QStringLiteral("pg_ctl"))))
            return QStringLiteral("PostgreSQL 15 is not installed (Debian package postgresql)");
        if (!getpwnam("postgres"))
            return QStringLiteral("there is no postgres user (Debian package postgresql)");
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            return QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)");
        return {};
    }

    int port() const { return port_; }

    // Makes the cluster and starts the server; an empty text, or what went wrong.
    QString start()
    {
        if (!dir_.isValid())
            return QStringLiteral("no temporary folder");
        const passwd *pw = getpwnam("postgres");
        if (!pw)
            return QStringLiteral("no postgres user");
        const QByteArray root = QFile::encodeName(dir_.path());
        if (::chown(root.constData(), pw->pw_uid, pw->pw_gid) != 0)
            return QStringLiteral("cannot hand the folder to postgres");
        const QString init =
            asPostgres(bin(QStringLiteral("initdb")),
                       {QStringLiteral("-D"), dataDir(), QStringLiteral("-A"), QStringLiteral("trust"),
                        QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                        QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
        if (!init.isEmpty())
            return init;
        return startServer();
    }

    // Starts the server again on the same cluster and port, after stopServer().
    QString startServer()
    {
        // fsync off: a test server need not survive the machine; it still survives its own crash.
        const QString why =
            asPostgres(bin(QStringLiteral("pg_ctl")),
                       {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), dir_.path() + QStringLiteral("/log"),
                        QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"),
                        QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                                       "-c full_page_writes=off")
                            .arg(port_)
                            .arg(dir_.path()),
                        QStringLiteral("start")});
        if (!why.isEmpty())
            return why + u' ' + log();
        running_ = true;
        return {};
    }

    // Stops the server as an administrator does, ending every session ("fast").
    QString stopServer()
    {
        running_ = false;
        return asPostgres(bin(QStringLiteral("pg_ctl")),
                          {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                           QStringLiteral("-w"), QStringLiteral("stop")});
    }

    void stop()
    {
        if (running_)
            stopServer();
    }

    // A fresh database, made from template0; its name.
    QString createDatabase()
    {
        const QString name = QStringLiteral("prova_%1").arg(++databases_);
        const QString why =
            psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name));
        return why.isEmpty() ? name : QString();
    }

    // The archive's location for `database`, reached as `user`.
    archive::Location location(const QString &database, const QString &user = QStringLiteral("postgres")) const
    {
        archive::Location l;
        l.engine = archive::Engine::PostgreSQL;
        l.host = QStringLiteral("127.0.0.1");
        l.port = port_;
        l.database = database;
        l.user = user;
        return l;
    }

    // Runs SQL in `database` as postgres, through psql, stopping at the first error; an empty
    // text, or what psql said.
    QString psql(const QString &database, const QString &sql) const
    {
        QProcess p;
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                 QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_),
                 QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("-d"), database, QStringLiteral("-c"),
                 sql});
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("psql: %1").arg(QString::fromUtf8(p.readAllStandardError()));
        return {};
    }

    // What psql prints for a query, one row a line, columns joined by '|'.
    QString query(const QString &database, const QString &sql) const
    {
        QProcess p;
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-h"),
                 QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QString::number(port_), QStringLiteral("-U"),
                 QStringLiteral("postgres"), QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The server's process serving this program's one session on `database` (its
    // application_name), or 0 when there is not exactly one.
    qint64 programBackend(const QString &database) const
    {
        const QStringList pids = query(QStringLiteral("postgres"),
                                       QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = '%1' AND "
                                                      "application_name = 'dichiarazione-ici'")
                                           .arg(database))
                                     .split(u'\n', Qt::SkipEmptyParts);
        return pids.size() == 1 ? pids.constFirst().toLongLong() : 0;
    }

    // Whether the server still has the process `pid`.
    bool hasBackend(qint64 pid) const
    {
        return query(QStringLiteral("postgres"),
                     QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid))
               == u"1";
    }

    QString log() const
    {
        QFile f(dir_.path() + QStringLiteral("/log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
    }

private:
    static QString bin(const QString &tool) { return QStringLiteral("/usr/lib/postgresql/15/bin/") + tool; }
    QString dataDir() const { return dir_.path() + QStringLiteral("/data"); }

    // Runs a server tool as the postgres user; an empty text, or what it said.
    static QString asPostgres(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(QDir::tempPath());
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return QStringLiteral("%1: %2 %3")
                .arg(program, QString::fromUtf8(p.readAllStandardOutput()),
                     QString::fromUtf8(p.readAllStandardError()));
        return {};
    }

    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        ::close(s);
        return port;
    }

    QTemporaryDir dir_{QDir::tempPath() + QStringLiteral("/postgres-test-XXXXXX")};
    int port_ = freePort();
    int databases_ = 0;
    bool running_ = false;
};

// A server process stopped (SIGSTOP) for as long as this lives, as a machine that froze: it
// takes connections no more and answers nothing. Always resumed at the end, so that no test
// waits on it for ever.
class PausedBackend {
public:
    explicit PausedBackend(qint64 pid) : pid_(pid) { paused_ = pid_ > 0 && ::kill(pid_t(pid_), SIGSTOP) == 0; }
    ~PausedBackend() { resume(); }
    PausedBackend(const PausedBackend &) = delete;
    PausedBackend &operator=(const PausedBackend &) = delete;
    bool paused() const { return paused_; }
    void resume()
    {
        if (paused_)
            ::kill(pid_t(pid_), SIGCONT);
        paused_ = false;
    }

private:
    qint64 pid_;
    bool paused_ = false;
};

} // namespace support
