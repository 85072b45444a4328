/*
 * Turns the written address of an archive into a Location, and a Location back into text or into
 * settings for libpq. Location::parse() tells three forms apart: a PostgreSQL URI, "service=NAME",
 * and anything else, taken as a file path. The parameters of a URI pass one by one through
 * setParameter(), which checks each value before storing it; what does not fit is thrown as an
 * ArchiveError of kind Location. Going out, libpqSettings() and toString() share libpqParameters()
 * and each applies its own escaping. An empty string or a negative number in a field means that it
 * was not given.
 */
#include "archive/location.h"

#include "archive/archive_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <utility>

namespace archive {

namespace {

// Compared exactly, case included: "require" is accepted, "Require" is not.
const QStringList kSslModes = {QStringLiteral("disable"), QStringLiteral("allow"),     QStringLiteral("prefer"),
                               QStringLiteral("require"), QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

// Being noreturn, it lets the checks below go straight on to the accepted case.
[[noreturn]] void refuse(const QString &why)
{
    throw ArchiveError(ErrorKind::Location, why);
}

[[noreturn]] void refusePassword()
{
    // The address is not quoted in the message, so the password does not end up on screen.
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

// A number of seconds in an address, from 0 to `largest`.
int seconds(const QString &name, const QString &value, int largest)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    // toInt() accepts a leading plus, hence the separate test. With `largest` 3600, "0" and "3600"
    // pass, while "3601", "-1", "+5" and an empty value are refused.
    if (!ok || n < 0 || n > largest || value.startsWith(u'+'))
        refuse(
            QStringLiteral("nell'indirizzo dell'archivio %1 è un numero di secondi da 0 a %2").arg(name).arg(largest));
    return n;
}

// A file or a name handed to libpq as it is: Qt's driver reads «;» as the end of a setting, and
// a line break or a control character has no place in either.
QString plainValue(const QString &name, const QString &value)
{
    // Other_Control covers line breaks, tabs and the null character.
    const bool control =
        std::any_of(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (value.isEmpty() || value.contains(u';') || control)
        refuse(QStringLiteral("nell'indirizzo dell'archivio il valore di %1 è vuoto o contiene «;» o un carattere "
                              "di controllo")
                   .arg(name));
    return value;
}

// The settings of libpq an address may carry besides sslmode, service and connect_timeout.
bool setLibpqParameter(Location &l, const QString &name, const QString &value)
{
    // False means only that the name is not one of these, and setParameter() goes on looking; a
    // known name with a bad value throws instead.
    if (name == u"sslrootcert")
        l.sslRootCert = plainValue(name, value);
    else if (name == u"sslcert")
        l.sslCert = plainValue(name, value);
    else if (name == u"sslkey")
        l.sslKey = plainValue(name, value);
    else if (name == u"sslcrl")
        l.sslCrl = plainValue(name, value);
    else if (name == u"application_name")
        l.applicationName = plainValue(name, value);
    else if (name == u"keepalives_idle")
        l.keepalivesIdle = seconds(name, value, 86400);
    else
        return false;
    return true;
}

const QString kParameters = QStringLiteral("sslmode, sslrootcert, sslcert, sslkey, sslcrl, service, connect_timeout, "
                                           "keepalives_idle e application_name");

void setParameter(Location &l, const QString &name, const QString &value)
{
    if (setLibpqParameter(l, name, value))
        return;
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
        l.connectTimeout = seconds(name, value, 3600);
    } else if (name == u"password") {
        // A known name of its own, so that the user is told where a password may go instead of
        // reading that the parameter is unknown.
        refusePassword();
    } else {
        // Quotes the name alone, not the value that came with it.
        refuse(QStringLiteral("l'indirizzo dell'archivio ha il parametro sconosciuto «%1» (sono ammessi %2)")
                   .arg(name, kParameters));
    }
}

Location parseUri(const QString &text)
{
    // StrictMode makes a malformed address invalid, where the tolerant mode would try to repair
    // it.
    const QUrl url(text, QUrl::StrictMode);
    // The user part is looked at before anything else: a password is refused whatever else is
    // wrong with the address.
    const qsizetype authorityStart = text.indexOf(QStringLiteral("://")) + 3;
    const QString authority = text.mid(authorityStart).section(u'/', 0, 0).section(u'?', 0, 0);
    if (authority.contains(u'@') && authority.section(u'@', 0, -2).contains(u':'))
        refusePassword();
    // A fragment is refused because nothing below would read it, and what follows the «#» would be
    // lost without a word.
    if (!url.isValid() || url.hasFragment())
        refuse(QStringLiteral("l'indirizzo dell'archivio non è un indirizzo PostgreSQL valido "
                              "(postgresql://utente@server:porta/database)"));
    Location l;
    l.engine = Engine::PostgreSQL;
    l.host = url.host(QUrl::FullyDecoded);
    // -1 stands for no port given; toString() then leaves it out.
    l.port = url.port(-1);
    l.user = url.userName(QUrl::FullyDecoded);
    QString path = url.path(QUrl::FullyDecoded);
    if (path.startsWith(u'/'))
        path.remove(0, 1);
    // The path is already decoded, so "/a%2Fb" is refused just like "/a/b". A lone "/" gives an
    // empty database name.
    if (path.contains(u'/'))
        refuse(QStringLiteral("il nome del database nell'indirizzo dell'archivio non può contenere «/»"));
    l.database = path;
    QStringList seen;
    for (const auto &[name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // A repeated name is refused, so neither value silently wins. Names are compared after
        // decoding.
        if (seen.contains(name))
            refuse(QStringLiteral("l'indirizzo dell'archivio indica due volte il parametro «%1»").arg(name));
        seen.append(name);
        setParameter(l, name, value);
    }
    return l;
}

QString encoded(const QString &part)
{
    // The encoded form is plain ASCII, so nothing is lost in fromLatin1().
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

} // namespace

Location Location::parse(const QString &written)
{
    const QString text = written.trimmed();
    if (text.isEmpty())
        refuse(QStringLiteral("manca l'indirizzo dell'archivio"));
    if (text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive))
        return parseUri(text);
    // Unlike the URI schemes, this prefix is matched with its case. A file whose name begins this
    // way can be given as "./service=x".
    if (text.startsWith(QStringLiteral("service="))) {
        Location l;
        l.engine = Engine::PostgreSQL;
        // 8 is the length of "service="; the name goes through the same check as in a URI.
        setParameter(l, QStringLiteral("service"), text.mid(8));
        return l;
    }
    // Anything else names a file; what is given stays as it was given, whitespace and all.
    if (written.contains(QChar(0)))
        refuse(QStringLiteral("il percorso dell'archivio contiene un carattere nullo"));
    Location l;
    l.engine = Engine::SQLite;
    // Made absolute here, so that a later change of working directory does not move the archive:
    // "./a/../b.sqlite" given in /home/u becomes "/home/u/b.sqlite".
    l.path = QDir::cleanPath(QFileInfo(written).absoluteFilePath());
    return l;
}

QString Location::dataFolder()
{
    // The generic data location has no part for the program, so its folder is added here. The path
    // is only put together; nothing is created on disk.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/dichiarazione-ici");
}

Location Location::defaultLocation()
{
    Location l;
    l.path = dataFolder() + QStringLiteral("/archivio.sqlite");
    return l;
}

namespace {

// libpq's quoting of a value in a connection text: between quotes, a quote or a backslash
// escaped by a backslash.
QString libpqQuoted(QString value)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // before a quote would itself be doubled and the quote would end the value.
    return u'\'' + value.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'")) + u'\'';
}

// The settings of libpq beyond sslmode, service and connect_timeout, by name, as they are set.
QList<std::pair<QString, QString>> libpqParameters(const Location &l)
{
    // Values are returned raw, because the two callers escape them differently: quotes for libpq,
    // percent-encoding for the address.
    QList<std::pair<QString, QString>> set;
    auto add = [&set](const char *name, const QString &value) {
        if (!value.isEmpty())
            set.append({QString::fromLatin1(name), value});
    };
    add("sslrootcert", l.sslRootCert);
    add("sslcert", l.sslCert);
    add("sslkey", l.sslKey);
    add("sslcrl", l.sslCrl);
    add("application_name", l.applicationName);
    // 0 is a value that was given and is passed on; only a negative number is left out.
    if (l.keepalivesIdle >= 0)
        add("keepalives_idle", QString::number(l.keepalivesIdle));
    return set;
}

} // namespace

QStringList Location::libpqSettings() const
{
    QList<std::pair<QString, QString>> set = libpqParameters(*this);
    if (!sslMode.isEmpty())
        set.prepend({QStringLiteral("sslmode"), sslMode});
    // Prepended after sslmode, so service comes first in the list when both are set.
    if (!service.isEmpty())
        set.prepend({QStringLiteral("service"), service});
    if (connectTimeout >= 0)
        set.append({QStringLiteral("connect_timeout"), QString::number(connectTimeout)});
    QStringList settings;
    for (const auto &[name, value] : set)
        settings << name + u'=' + libpqQuoted(value);
    return settings;
}

QString Location::toString() const
{
    if (engine == Engine::SQLite)
        return path;
    if (host.isEmpty() && port < 0 && database.isEmpty() && user.isEmpty() && sslMode.isEmpty() && connectTimeout < 0
        && libpqParameters(*this).isEmpty())
        return QStringLiteral("service=") + service;
    QString text = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        text += encoded(user) + u'@';
    // An IPv6 address needs its brackets back, since QUrl::host() gives it without them: "::1" is
    // written "[::1]". Encoding would have turned its colons into "%3A".
    text += host.contains(u':') ? u'[' + host + u']' : encoded(host);
    if (port >= 0)
        text += u':' + QString::number(port);
    // The slash is written even when the database is empty; parseUri() reads that back as no name.
    text += u'/' + encoded(database);
    QStringList parameters;
    if (!sslMode.isEmpty())
        parameters << QStringLiteral("sslmode=") + sslMode;
    if (!service.isEmpty())
        parameters << QStringLiteral("service=") + service;
    if (connectTimeout >= 0)
        parameters << QStringLiteral("connect_timeout=") + QString::number(connectTimeout);
    // These may be file names with any sign in them. "/ca&1.pem" becomes "%2Fca%261.pem", so that
    // the «&» does not start another parameter.
    for (const auto &[name, value] : libpqParameters(*this))
        parameters << name + u'=' + encoded(value);
    if (!parameters.isEmpty())
        text += u'?' + parameters.join(u'&');
    return text;
}

} // namespace archive
