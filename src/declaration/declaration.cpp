#include "declaration/declaration.h"

#include "common/strict_json.h"
#include "pages/amount.h"
#include "pages/field_input.h"
#include "pages/field_rules.h"
#include "pages/page_factory.h"
#include "parametri.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <optional>

namespace declaration {

using pages::ElementKind;
using pages::PageElement;
using pages::PageId;
using pages::PageModel;

namespace {

constexpr char16_t kFormatKey[] = u"formato";
constexpr char16_t kVersionKey[] = u"versione";
constexpr char16_t kMunicipalityKey[] = u"comune";
constexpr char16_t kYearKey[] = u"anno";
constexpr char16_t kOriginKey[] = u"origine";
constexpr char16_t kFrontKey[] = u"pagina1";
constexpr char16_t kBackKey[] = u"pagina2";

// What a line edit holds at most, whatever the field's own limit.
constexpr int kLongestText = 32767;

QString pageKey(PageId id)
{
    return QString::fromUtf16(id == PageId::Front ? kFrontKey : kBackKey);
}

QString pageName(PageId id)
{
    return id == PageId::Front ? QStringLiteral("pagina 1") : QStringLiteral("pagina 2");
}

// A field's value as the file holds it: a list's blank item is no pick at all.
QString valueOf(const PageElement &e)
{
    const QString v = e.currentText();
    return e.kind == ElementKind::ComboBox && v.trimmed().isEmpty() ? QString() : v;
}

// A page as it is just loaded, kept to compare with and to look fields up in.
const PageModel &freshPage(PageId id)
{
    static std::map<PageId, std::unique_ptr<PageModel>> pages;
    std::unique_ptr<PageModel> &page = pages[id];
    if (!page)
        page = pages::createModel(id);
    return *page;
}

PageValues captured(const PageModel &m, PageId id)
{
    const PageModel &fresh = freshPage(id);
    PageValues values;
    for (int i = 0; i < m.size(); ++i) {
        const PageElement &e = m.at(i);
        if (e.isField() && valueOf(e) != valueOf(fresh.at(i)))
            values.insert(e.displayName(), valueOf(e));
    }
    return values;
}

QJsonObject toObject(const PageValues &values)
{
    QJsonObject o;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

[[noreturn]] void refuse(const QString &why)
{
    throw DeclarationError(why);
}

QString fieldNamed(const QString &name, PageId id)
{
    return QStringLiteral("il campo «%1» (%2)").arg(name, pageName(id));
}

// The first character of `value` that the field would not let in as it stands, or nothing.
// An amount field holds the grouping points its formatting puts there, which no key types.
std::optional<QString> refusedCharacter(const PageElement &e, const QString &value)
{
    const pages::FieldInput input(e);
    const bool formattedAmount =
        e.field.formatAmountOnLeave && pages::FormattaImporto(QString(value).remove(u'.')) == value;
    const QList<uint> characters = value.toUcs4();
    for (const uint c : characters) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        if (formattedAmount && c == u'.')
            continue;
        if (one.isEmpty() || input.filterText(one) != one)
            return c < 0x20 || c == 0x7F ? QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper()
                                         : QStringLiteral("«%1»").arg(one);
    }
    return std::nullopt;
}

void checkValue(const PageElement &e, const QString &value, PageId id)
{
    const QString field = fieldNamed(e.displayName(), id);
    if (e.kind == ElementKind::ComboBox) {
        if (!value.isEmpty() && !e.items.contains(value))
            refuse(QStringLiteral("%1 non ha la voce «%2»").arg(field, value));
        return;
    }
    const int longest = e.maxLength > 0 ? e.maxLength : kLongestText;
    if (value.size() > longest)
        refuse(QStringLiteral("%1 contiene %2 caratteri, più dei %3 che ammette")
                   .arg(field).arg(value.size()).arg(longest));
    if (const auto c = refusedCharacter(e, value))
        refuse(QStringLiteral("%1 contiene un carattere che non ammette: %2").arg(field, *c));
}

PageValues readPage(const QJsonValue &json, PageId id)
{
    if (json.isUndefined())
        return {};
    if (!json.isObject())
        refuse(QStringLiteral("la voce «%1» non è un elenco di campi").arg(pageKey(id)));
    const PageModel &fresh = freshPage(id);
    const QJsonObject o = json.toObject();
    PageValues values;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString &name = it.key();
        const int i = fresh.findDisplayed(name);
        if (i < 0 || !fresh.at(i).isField())
            refuse(QStringLiteral("la %1 non ha un campo «%2»").arg(pageName(id), name));
        if (!it.value().isString())
            refuse(QStringLiteral("%1 non ha per valore un testo").arg(fieldNamed(name, id)));
        const QString value = it.value().toString();
        checkValue(fresh.at(i), value, id);
        values.insert(name, value);
    }
    return values;
}

QString readText(const QJsonObject &o, const char16_t *key)
{
    const QJsonValue v = o.value(QString::fromUtf16(key));
    if (!v.isString())
        refuse(QStringLiteral("manca la voce «%1» o non è un testo").arg(QString::fromUtf16(key)));
    return v.toString();
}

void putOnPage(const PageValues &values, PageModel &m)
{
    QVector<int> order = m.keyboardOrder();
    // Fields the keyboard does not reach (the heading) come last, in page order.
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).isField() && m.at(i).field.order < 0)
            order.append(i);
    for (const int i : order) {
        const PageElement &e = m.at(i);
        const auto it = values.constFind(e.displayName());
        // What the user could not have typed or picked here stays as the rules left it.
        if (it == values.constEnd() || !e.enabled)
            continue;
        if (e.kind == ElementKind::ComboBox) {
            qsizetype pick = e.items.indexOf(*it);
            if (it->isEmpty())
                pick = e.items.indexOf(QStringLiteral(" "));
            m.setListIndex(i, int(pick));
        } else {
            m.setText(i, *it);
            m.setText(i, pages::settledValue(m.at(i)));
        }
    }
}

void listDifferences(const PageValues &wanted, const PageValues &got, PageId id, QStringList &out)
{
    QStringList names = wanted.keys() + got.keys();
    names.removeDuplicates();
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        if (wanted.value(name) != got.value(name) || wanted.contains(name) != got.contains(name))
            out.append(QStringLiteral("%1 (%2)").arg(name, pageName(id)));
}

} // namespace

Declaration capture(const PageModel &front, const PageModel &back)
{
    return {captured(front, PageId::Front), captured(back, PageId::Back), {}};
}

QByteArray toJson(const Declaration &d)
{
    QJsonObject o;
    o.insert(QString::fromUtf16(kFormatKey), QString::fromUtf16(kFormatName));
    o.insert(QString::fromUtf16(kVersionKey), kFormatVersion);
    o.insert(QString::fromUtf16(kMunicipalityKey), Parametri::NomeComune);
    o.insert(QString::fromUtf16(kYearKey), Parametri::AnnoDichiarazione);
    if (!d.origin.isEmpty())
        o.insert(QString::fromUtf16(kOriginKey), d.origin);
    o.insert(QString::fromUtf16(kFrontKey), toObject(d.front));
    o.insert(QString::fromUtf16(kBackKey), toObject(d.back));
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

Declaration fromJson(const QByteArray &bytes)
{
    // The toolkit's reader would let a key given twice or half a character through unseen.
    if (const std::optional<QString> problem = files::jsonProblem(bytes))
        refuse(*problem);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value(QString::fromUtf16(kFormatKey)).toString() != QString::fromUtf16(kFormatName))
        refuse(QStringLiteral("non è una dichiarazione ICI"));
    const QJsonObject o = doc.object();

    const QJsonValue version = o.value(QString::fromUtf16(kVersionKey));
    if (!version.isDouble() || version.toDouble() != kFormatVersion) {
        if (version.isDouble() && version.toDouble() > kFormatVersion)
            refuse(QStringLiteral("è stata scritta da una versione più recente del programma "
                                  "(formato %1; questa legge il formato %2)")
                       .arg(version.toDouble())
                       .arg(kFormatVersion));
        refuse(QStringLiteral("la versione del formato non è una che questo programma conosce"));
    }
    const QString municipality = readText(o, kMunicipalityKey);
    if (municipality != Parametri::NomeComune)
        refuse(QStringLiteral("è una dichiarazione per il Comune di %1, non per il Comune di %2")
                   .arg(municipality, Parametri::NomeComune));
    const QString year = readText(o, kYearKey);
    if (year != Parametri::AnnoDichiarazione)
        refuse(QStringLiteral("è una dichiarazione per l'anno %1, non per l'anno %2")
                   .arg(year, Parametri::AnnoDichiarazione));
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString &k = it.key();
        if (k != kFormatKey && k != kVersionKey && k != kMunicipalityKey && k != kYearKey
            && k != kOriginKey && k != kFrontKey && k != kBackKey)
            refuse(QStringLiteral("contiene la voce sconosciuta «%1»").arg(k));
    }
    Declaration d;
    const QJsonValue origin = o.value(QString::fromUtf16(kOriginKey));
    if (!origin.isUndefined() && !origin.isString())
        refuse(QStringLiteral("la voce «%1» non è un testo").arg(QString::fromUtf16(kOriginKey)));
    d.origin = origin.toString();
    d.front = readPage(o.value(QString::fromUtf16(kFrontKey)), PageId::Front);
    d.back = readPage(o.value(QString::fromUtf16(kBackKey)), PageId::Back);
    return d;
}

QStringList apply(const Declaration &d, PageModel &front, PageModel &back)
{
    putOnPage(d.front, front);
    putOnPage(d.back, back);
    const Declaration got = capture(front, back);
    QStringList changed;
    listDifferences(d.front, got.front, PageId::Front, changed);
    listDifferences(d.back, got.back, PageId::Back, changed);
    return changed;
}

} // namespace declaration
