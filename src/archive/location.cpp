/*
 * Reads the archive's address into a Location and writes it back as text. parse() tells a
 * PostgreSQL address, a service and a file path apart; the first goes through parseUri(), and both
 * server forms check their settings in setParameter(). Whatever is not accepted leaves through
 * refuse() as an ArchiveError of kind Location, so a caller gets a complete Location or none.
 * toString() percent-encodes the parts that could be mistaken for the address's own punctuation.
 */
#include "archive/location.h"

#include "archive/archive_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace archive {

namespace {

// Compared exactly, so "Require" is refused. The error message lists the modes in this order.
const QStringList kSslModes = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

// Being noreturn, it lets the callers carry on below a check without an else or a dummy return.
[[noreturn]] void refuse(const QString &why)
{
    throw ArchiveError(ErrorKind::Location, why);
}

// The text is fixed and quotes nothing of the address, so the password cannot show up in the
// message.
[[noreturn]] void refusePassword()
{
    refuse(QStringLiteral("l'indirizzo dell'archivio contiene una password, che il programma non conserva: "
                          "indicarla in ~/.pgpass, nella variabile PGPASSWORD o in un file di servizio "
                          "(service=NOME)"));
}

// A service's name goes into libpq's connection text as it is: nothing in it may end it or
// start another setting.
bool plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(name).hasMatch();
}

// Shared by the address's query and the bare service=NOME form, so a service name meets the same
// test in both.
void setParameter(Location &l, const QString &name, const QString &value)
{
    if (name == u"sslmode") {
        if (!kSslModes.contains(value))
            refuse(QStringLiteral("l'indirizzo dell'archivio ha sslmode «%1», che non è tra quelli ammessi (%2)")
                       .arg(value, kSslModes.join(QStringLiteral(", "))));
        l.sslMode = value;
    } else if (name == u"service") {
        if (!plainName(value))
            refuse(QStringLiteral("l'indirizzo dell'archivio nomina il servizio «%1», ma il nome di un servizio può "
                                  "contenere solo lettere, cifre, «_», «.» e «-»")
                       .arg(value));
        l.service = value;
    } else if (name == u"connect_timeout") {
        bool ok = false;
        const int seconds = value.toInt(&ok);
        // Negative values must stay out because -1 means "not given" in the Location. toInt()
        // accepts a leading plus, hence the separate test.
        if (!ok || seconds < 0 || seconds > 3600 || value.startsWith(u'+'))
            refuse(QStringLiteral("nell'indirizzo dell'archivio connect_timeout è un numero di secondi da 0 a 3600"));
        l.connectTimeout = seconds;
    } else if (name == u"password") {
        refusePassword();
    } else {
        refuse(QStringLiteral("l'indirizzo dell'archivio ha il parametro sconosciuto «%1» (sono ammessi sslmode, "
                              "service e connect_timeout)")
                   .arg(name));
    }
}

Location parseUri(const QString &text)
{
    // Strict mode reports a malformed address instead of quietly repairing it.
    const QUrl url(text, QUrl::StrictMode);
    // The user part is looked at before anything else: a password is refused whatever else is
    // wrong with the address.
    const qsizetype authorityStart = text.indexOf(QStringLiteral("://")) + 3;
    const QString authority = text.mid(authorityStart).section(u'/', 0, 0).section(u'?', 0, 0);
    if (authority.contains(u'@') && authority.section(u'@', 0, -2).contains(u':'))
        refusePassword();
    if (!url.isValid() || url.hasFragment())
        refuse(QStringLiteral("l'indirizzo dell'archivio non è un indirizzo PostgreSQL valido "
                              "(postgresql://utente@server:porta/database)"));
    Location l;
    l.engine = Engine::PostgreSQL;
    l.host = url.host(QUrl::FullyDecoded);
    l.port = url.port(-1);
    l.user = url.userName(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    // The path comes as "/ici"; the slash only separates it from the server.
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    // The path is already decoded, so a slash written as %2F is refused too.
    if (path.contains(u'/'))
        refuse(QStringLiteral("il nome del database nell'indirizzo dell'archivio non può contenere «/»"));
    l.database = path;
    QStringList seen;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // A repeated parameter is refused, so that neither value silently wins over the other.
        if (seen.contains(name))
            refuse(QStringLiteral("l'indirizzo dell'archivio indica due volte il parametro «%1»").arg(name));
        seen.append(name);
        setParameter(l, name, value);
    }
    return l;
}

// A user "a@b" becomes "a%40b", so its "@" is not taken for the one before the server.
QString encoded(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

Location Location::parse(const QString &written)
{
    const QString text = written.trimmed();
    if (text.isEmpty())
        refuse(QStringLiteral("manca l'indirizzo dell'archivio"));
    // The scheme may be in any case, but "service=" below must be in lower case; "Service=x" is
    // taken as a file name.
    if (text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive))
        return parseUri(text);
    if (text.startsWith(QStringLiteral("service="))) {
        Location l;
        l.engine = Engine::PostgreSQL;
        // "service=" is 8 characters long. All the rest counts as the name, so "service=a
        // dbname=b" is refused for its blank and its "=".
        setParameter(l, QStringLiteral("service"), text.mid(8));
        return l;
    }
    // Anything else names a file; what is given stays as it was given, whitespace and all.
    if (written.contains(QChar(0)))
        refuse(QStringLiteral("il percorso dell'archivio contiene un carattere nullo"));
    Location l;
    l.engine = Engine::SQLite;
    // A relative path is fixed against the working directory of this moment: "dati/../a.sqlite"
    // asked in /home/ufficio gives /home/ufficio/a.sqlite. The file need not exist.
    l.path = QDir::cleanPath(QFileInfo(written).absoluteFilePath());
    return l;
}

QString Location::dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dichiarazione-ici");
}

// The engine is left at its default, SQLite.
Location Location::defaultLocation()
{
    Location l;
    l.path = dataFolder() + QStringLiteral("/archivio.sqlite");
    return l;
}

QString Location::toString() const
{
    if (engine == Engine::SQLite)
        return path;
    // When no other server setting is given, the short form is enough. One more setting, even a
    // timeout alone, needs the full address with the service among its parameters.
    if (host.isEmpty() && port < 0 && database.isEmpty() && user.isEmpty() && sslMode.isEmpty() && connectTimeout < 0)
        return QStringLiteral("service=") + service;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + u'@';
    // An IPv6 host holds colons itself, so "::1" is written "[::1]" to keep it apart from the
    // port.
    text += host.contains(u':') ? u'[' + host + u']' : encoded(host);
    if (port >= 0)
        text += u':' + QString::number(port);
    // The slash is written even when the database is empty; parseUri() takes it off again.
    text += u'/' + encoded(database);
    QStringList parameters;
    if (!sslMode.isEmpty())
        parameters << QStringLiteral("sslmode=") + sslMode;
    if (!service.isEmpty())
        parameters << QStringLiteral("service=") + service;
    // 0 is a timeout the user gave and is written; only -1 is left out.
    if (connectTimeout >= 0)
        parameters << QStringLiteral("connect_timeout=") + QString::number(connectTimeout);
    if (!parameters.isEmpty())
        text += u'?' + parameters.join(u'&');
    return text;
}

} // namespace archive
