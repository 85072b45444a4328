#include "declaration/locator.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringList>

#include <cctype>

namespace declaration {

namespace {

const QString kFileScheme = QStringLiteral("file://");
const QString kArchiveScheme = QStringLiteral("archivio:");
const QString kProtocolKey = QStringLiteral("protocollo");
const QString kRevisionKey = QStringLiteral("revisione");

// `text` as %XX escapes of its UTF-8 bytes, but for the letters, digits, "-._~" and `kept`.
QString encoded(const QString &text, const QByteArray &kept)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(kept));
}

// The text of `part`, or nothing when a '%' in it starts no escape of two hex digits, or when
// it holds a character that only an escape may stand for there (`escapedOnly`), or bytes that
// are no UTF-8.
std::optional<QString> decoded(const QString &part, const QString &escapedOnly)
{
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (c.unicode() > 0x7e || c.unicode() <= 0x20 || escapedOnly.contains(c))
            return std::nullopt;
        if (c == u'%') {
            if (i + 2 >= part.size() || !isxdigit(part.at(i + 1).toLatin1()) || !isxdigit(part.at(i + 2).toLatin1()))
                return std::nullopt;
            i += 2;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(part.toLatin1());
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

std::optional<Locator> parseFile(const QString &rest)
{
    // No host: the file is on this machine, "file:///…".
    if (!rest.startsWith(u'/'))
        return std::nullopt;
    const std::optional<QString> path = decoded(rest, QStringLiteral("?#"));
    if (!path || path->contains(QChar(0)))
        return std::nullopt;
    Locator l;
    l.file = *path;
    return l;
}

std::optional<Locator> parseArchive(const QString &rest)
{
    const qsizetype question = rest.indexOf(u'?');
    if (question <= 0)
        return std::nullopt;
    const std::optional<QString> archive = decoded(rest.left(question), QStringLiteral("?#&="));
    if (!archive)
        return std::nullopt;
    std::optional<QString> protocol;
    std::optional<int> revision;
    for (const QString &pair : rest.mid(question + 1).split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0)
            return std::nullopt;
        const QString key = pair.left(equals);
        const std::optional<QString> value = decoded(pair.mid(equals + 1), QStringLiteral("?#&="));
        if (!value)
            return std::nullopt;
        if (key == kProtocolKey && !protocol && !value->isEmpty()) {
            protocol = *value;
        } else if (key == kRevisionKey && !revision) {
            bool number = false;
            const int n = value->toInt(&number);
            // Written as the program writes it: no sign, no leading zero, no blank.
            if (!number || n < 1 || QString::number(n) != *value)
                return std::nullopt;
            revision = n;
        } else {
            return std::nullopt;
        }
    }
    if (!protocol || !revision)
        return std::nullopt;
    return Locator::ofArchive(*archive, *protocol, *revision);
}

} // namespace

Locator Locator::ofFile(const QString &path)
{
    Locator l;
    l.file = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    return l;
}

Locator Locator::ofArchive(const QString &archive, const QString &protocol, int revision)
{
    Locator l;
    l.archive = archive;
    l.protocol = protocol;
    l.revision = revision;
    return l;
}

QString Locator::toString() const
{
    if (fromArchive())
        return kArchiveScheme + encoded(archive, "/:@") + u'?' + kProtocolKey + u'=' + encoded(protocol, "/") + u'&'
               + kRevisionKey + u'=' + QString::number(revision);
    if (!file.isEmpty())
        return kFileScheme + encoded(file, "/");
    return {};
}

std::optional<Locator> Locator::parse(const QString &text)
{
    if (text.startsWith(kFileScheme))
        return parseFile(text.mid(kFileScheme.size()));
    if (text.startsWith(kArchiveScheme))
        return parseArchive(text.mid(kArchiveScheme.size()));
    return std::nullopt;
}

std::optional<Locator> Locator::fromRecord(const QString &text)
{
    // What earlier editions kept: the file's absolute path, as it was.
    if (text.startsWith(u'/')) {
        Locator l;
        l.file = text;
        return l;
    }
    return parse(text);
}

} // namespace declaration
