#include "archive/property_identity.h"

#include "archive/search_text.h"
#include "parametri.h"

#include <QRegularExpression>

namespace archive {

// A cadastral reference as compared: folded, only its letters and digits, the zeros before a
// number dropped ("014" and "14" are one sheet). A mark between the characters ("12-A") would
// stand where the identity puts its own.
QString identityComponent(const QString &text)
{
    QString kept;
    for (const QChar c : folded(text))
        if (c.isLetterOrNumber())
            kept += c;
    static const QRegularExpression zeros(QStringLiteral("^0+(?=\\d)"));
    return kept.remove(zeros);
}

namespace {

// A year of two digits is of the century that puts it no later than the year after the tax
// year: a request is made before the declaration that names it.
QString requestYear(const QString &text)
{
    const QString year = identityComponent(text);
    static const QRegularExpression two(QStringLiteral("^\\d{1,2}$"));
    if (!two.match(year).hasMatch())
        return year;
    const int last = Parametri::AnnoDichiarazione.toInt() + 1;
    int full = last / 100 * 100 + year.toInt();
    if (full > last)
        full -= 100;
    return QString::number(full);
}

bool isLand(const QString &characteristics)
{
    const QString code = identityComponent(characteristics);
    return code == u"1" || code == u"2";
}

} // namespace

PropertyIdentity propertyIdentity(const CadastralData &data)
{
    const QString sheet = identityComponent(data.sheet);
    const QString parcel = identityComponent(data.parcel);
    if (!sheet.isEmpty() && !parcel.isEmpty()) {
        QString key = sheet + u'/' + parcel;
        const QString sub = identityComponent(data.subUnit);
        if (!sub.isEmpty() && !isLand(data.characteristics))
            key += u'/' + sub;
        if (const QString section = identityComponent(data.section); !section.isEmpty())
            key = QStringLiteral("sez. %1 %2").arg(section, key);
        return {PropertyIdentity::Kind::Cadastral, key};
    }
    const QString request = identityComponent(data.requestNumber);
    const QString year = requestYear(data.requestYear);
    if (!request.isEmpty() && !year.isEmpty())
        return {PropertyIdentity::Kind::Request, QStringLiteral("accatastamento %1/%2").arg(request, year)};
    // Every word of the address, each as often as it is written ("VIA 1 MAGGIO 1" is not
    // "VIA 1 MAGGIO"), the zeros before a number dropped.
    static const QRegularExpression nonWord(QStringLiteral("[^\\p{L}\\p{N}]+"));
    QStringList words;
    for (const QString &word : folded(data.address).split(nonWord, Qt::SkipEmptyParts))
        words << identityComponent(word);
    if (!words.isEmpty())
        return {PropertyIdentity::Kind::Address, words.join(u' ')};
    return {};
}

CadastralData cadastralDataOf(const declaration::KeyedProperty &p)
{
    return {p.value(QStringLiteral("immobile.caratteristiche")),
            p.value(QStringLiteral("immobile.sezione")),
            p.value(QStringLiteral("immobile.foglio")),
            p.value(QStringLiteral("immobile.particella")),
            p.value(QStringLiteral("immobile.subalterno")),
            p.value(QStringLiteral("immobile.protocollo_accatastamento")),
            p.value(QStringLiteral("immobile.anno_accatastamento")),
            p.value(QStringLiteral("immobile.indirizzo"))};
}

QString kindName(PropertyIdentity::Kind kind)
{
    switch (kind) {
    case PropertyIdentity::Kind::Cadastral:
        return QStringLiteral("catasto");
    case PropertyIdentity::Kind::Request:
        return QStringLiteral("accatastamento");
    case PropertyIdentity::Kind::Address:
        return QStringLiteral("indirizzo");
    case PropertyIdentity::Kind::None:
        break;
    }
    return QString();
}

PropertyIdentity::Kind identityKindOf(const QString &name)
{
    for (const PropertyIdentity::Kind kind :
         {PropertyIdentity::Kind::Cadastral, PropertyIdentity::Kind::Request, PropertyIdentity::Kind::Address})
        if (kindName(kind) == name)
            return kind;
    return PropertyIdentity::Kind::None;
}

} // namespace archive
