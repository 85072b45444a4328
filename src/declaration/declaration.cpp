#include "declaration/declaration.h"

#include "common/strict_json.h"
#include "declaration/declaration_checks.h"
#include "declaration/field_place.h"
#include "pages/amount.h"
#include "pages/field_input.h"
#include "pages/model_factory.h"
#include "pages/settled_value.h"
#include "parametri.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <optional>

namespace declaration {

using pages::ElementKind;
using pages::PageElement;
using pages::PageKind;
using pages::PageList;
using pages::PageModel;

namespace {

constexpr char16_t kFormatKey[] = u"formato";
constexpr char16_t kVersionKey[] = u"versione";
constexpr char16_t kMunicipalityKey[] = u"comune";
constexpr char16_t kYearKey[] = u"anno";
// The store the work came from, as its locator: "file:///…", "archivio:…?protocollo=…".
constexpr char16_t kLocatorKey[] = u"locatore";
// What earlier editions wrote in its place, still read: the file's path, and
// {"archivio": "...", "protocollo": "2004/000123", "revisione": 3}.
constexpr char16_t kOriginKey[] = u"origine";
// {"archivio": "...", "protocollo": "2004/000123", "revisione": 3}
constexpr char16_t kArchiveOriginKey[] = u"origine_archivio";
constexpr char16_t kOriginArchive[] = u"archivio";
constexpr char16_t kOriginProtocol[] = u"protocollo";
constexpr char16_t kOriginRevision[] = u"revisione";
// Files of one model are still written as the editions that knew only one wrote them.
constexpr int kOneModelVersion = 1;

// What a line edit holds at most, whatever the field's own limit.
constexpr int kLongestText = 32767;

// Where a sheet is, for a message: "pagina 2", or "pagina 2, modello 3" in a declaration of
// several.
struct Where {
    // Held by reference: a Where is made for one reading and must not outlive its kind.
    const PageKind &kind;
    // Counted from 0, while name() shows it from 1: sheet 2 of 3 reads "modello 3".
    int sheet = 0;
    int sheets = 1;
    QString name() const
    {
        return sheets < 2 ? kind.fileName : QStringLiteral("%1, modello %2").arg(kind.fileName).arg(sheet + 1);
    }
};

// A field's value as the file holds it: a list's blank item is no pick at all.
QString valueOf(const PageElement &e)
{
    const QString v = e.currentText();
    return e.kind == ElementKind::ComboBox && v.trimmed().isEmpty() ? QString() : v;
}

// A page as it is just loaded, kept to compare with and to look fields up in.
const PageModel &freshPage(const PageKind &kind)
{
    return pages::freshModel(kind);
}

PageValues captured(const PageModel &m, const PageKind &kind)
{
    // Elements are compared by position, which works because both pages are of the same kind. A
    // field emptied where the fresh page has text is stored with an empty value: a key with an
    // empty value says "emptied", a missing key says "as on a fresh page".
    const PageModel &fresh = freshPage(kind);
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

// Declared as not returning, so the checks that call it go on below as if their condition held,
// with no return of their own.
[[noreturn]] void refuse(const QString &why)
{
    throw DeclarationError(why);
}

// As the sheet captions the field and where it stands, its name in the file after it for
// whoever looks into the file itself.
QString fieldNamed(const PageModel &fresh, int element, const Where &where)
{
    const int model = where.kind.perModel ? where.sheet + 1 : 0;
    return QStringLiteral("il campo «%1» (%2)")
        .arg(fieldPlace(where.kind, model, where.sheets, fresh, element), fresh.at(element).displayName());
}

// The first character of `value` that the field would not let in as it stands, or nothing.
// An amount field holds the grouping points its formatting puts there, and a date the slashes
// of its own (or the dashes a date may be written with), which no key types. A character that
// shows nothing, or not itself, is named by its number.
std::optional<QString> refusedCharacter(const PageElement &e, const QString &value)
{
    const pages::FieldInput input(e);
    const bool formattedAmount =
        e.field.hasFormat(u"amount") && pages::FormattaImporto(QString(value).remove(u'.')) == value;
    const QList<uint> characters = value.toUcs4();
    for (const uint c : characters) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        if (formattedAmount && c == u'.')
            continue;
        if (e.field.hasFormat(u"date") && (c == u'/' || c == u'-'))
            continue;
        if (one.isEmpty() || input.filterText(one) != one)
            return pages::isNotText(c) ? QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper()
                                       : QStringLiteral("«%1»").arg(one);
    }
    return std::nullopt;
}

void checkValue(const PageModel &fresh, int element, const QString &value, const Where &where)
{
    const PageElement &e = fresh.at(element);
    const QString field = fieldNamed(fresh, element, where);
    if (e.kind == ElementKind::ComboBox) {
        if (!value.isEmpty() && !e.items.contains(value))
            refuse(QStringLiteral("%1 non ha la voce «%2»").arg(field, value));
        return;
    }
    const int longest = e.maxLength > 0 ? e.maxLength : kLongestText;
    if (value.size() > longest)
        refuse(QStringLiteral("%1 contiene %2 caratteri, più dei %3 che ammette")
                   .arg(field)
                   .arg(value.size())
                   .arg(longest));
    if (const auto c = refusedCharacter(e, value))
        refuse(QStringLiteral("%1 contiene un carattere che non ammette: %2").arg(field, *c));
}

PageValues readPage(const QJsonValue &json, const Where &where)
{
    if (!json.isObject())
        refuse(where.sheets < 2 ? QStringLiteral("la voce «%1» non è un elenco di campi").arg(where.kind.fileKey)
                                : QStringLiteral("il modello %2 della voce «%1» non è un elenco di campi")
                                      .arg(where.kind.fileKey)
                                      .arg(where.sheet + 1));
    const PageModel &fresh = freshPage(where.kind);
    const QJsonObject o = json.toObject();
    PageValues values;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString &name = it.key();
        const int i = fresh.findDisplayed(name);
        if (i < 0 || !fresh.at(i).isField())
            refuse(QStringLiteral("la %1 non ha un campo «%2»").arg(where.name(), name));
        if (!it.value().isString())
            refuse(QStringLiteral("%1 non ha per valore un testo").arg(fieldNamed(fresh, i, where)));
        // A non-breaking space is the plain space it looks like, as where it is typed.
        const QString value = pages::withPlainSpaces(it.value().toString());
        checkValue(fresh, i, value, where);
        values.insert(name, value);
    }
    return values;
}

QString readText(const QJsonObject &o, const char16_t *key)
{
    // A missing key gives an undefined value, which is no string, so one test covers both a
    // missing entry and one of the wrong type.
    const QJsonValue v = o.value(QString::fromUtf16(key));
    if (!v.isString())
        refuse(QStringLiteral("manca la voce «%1» o non è un testo").arg(QString::fromUtf16(key)));
    return v.toString();
}

void putOnPage(const PageValues &values, PageModel &m)
{
    // The order matters: setting a field runs rules that may change or disable those after it, so
    // fields are set in the sequence a user would go through them.
    QVector<int> order = m.keyboardOrder();
    // Fields the keyboard does not reach (the heading) come last, in page order.
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).isField() && m.at(i).field.order < 0)
            order.append(i);
    for (const int i : order) {
        // Looked at only when its turn comes, so that `enabled` reflects what the rules did for
        // the fields set before it.
        const PageElement &e = m.at(i);
        const auto it = values.constFind(e.displayName());
        // What the user could not have typed or picked here stays as the rules left it.
        if (it == values.constEnd() || !e.enabled)
            continue;
        if (e.kind == ElementKind::ComboBox) {
            // No pick is looked up as the blank item " "; where the list has none, the index is
            // -1.
            qsizetype pick = e.items.indexOf(*it);
            if (it->isEmpty())
                pick = e.items.indexOf(QStringLiteral(" "));
            m.setListIndex(i, int(pick));
        } else {
            // Set twice on purpose: settledValue() works on the element as it stands once the text
            // is in, and its result is then set as leaving the field would.
            m.setText(i, *it);
            m.setText(i, pages::settledValue(m.at(i)));
        }
    }
}

// The sheets of a kind as a file holds them: one object, or (from version 2, for a kind with a
// sheet per model) a list of them.
QVector<PageValues> readKind(const QJsonValue &json, const PageKind &kind, int version)
{
    // A kind missing from the file still gets one empty sheet, which keeps the rule that each kind
    // has at least one.
    if (json.isUndefined())
        return {PageValues()};
    // A list is read as sheets only from version 2 and for a kind with a sheet per model;
    // elsewhere it goes to readPage(), which refuses it for not being an object. A single object
    // is accepted in version 2 too, as one sheet.
    if (!json.isArray() || version < 2 || !kind.perModel)
        return {readPage(json, Where{kind})};
    const QJsonArray sheets = json.toArray();
    if (sheets.isEmpty())
        refuse(QStringLiteral("la voce «%1» non ha alcun modello").arg(kind.fileKey));
    // Counted before any sheet is read: a file of a hundred thousand sheets is refused at once.
    if (sheets.size() > pages::kMostModels)
        refuse(QStringLiteral("ha %1 modelli, più dei %2 che una dichiarazione può avere")
                   .arg(sheets.size())
                   .arg(pages::kMostModels));
    QVector<PageValues> read;
    for (int i = 0; i < sheets.size(); ++i)
        read.append(readPage(sheets.at(i), Where{kind, i, int(sheets.size())}));
    return read;
}

} // namespace

PageValues Declaration::values(const PageKind &kind, int sheet) const
{
    // Only the upper ends are tested, so the caller must not pass a negative sheet; apply() clamps
    // its own to 0. The empty result lets callers ask for a sheet that one kind has and another
    // lacks.
    if (kind.index >= pages.size() || sheet >= pages.at(kind.index).size())
        return {};
    return pages.at(kind.index).at(sheet);
}

int Declaration::models() const
{
    // Kinds may differ in length, since fromJson() reads each list by itself, and the longest
    // decides: with 3 sheets of one kind and 2 of another this gives 3, and values() returns the
    // missing third sheet as empty.
    int most = 1;
    for (const PageKind &kind : pages::pageKinds())
        if (kind.perModel && kind.index < pages.size())
            most = std::max(most, int(pages.at(kind.index).size()));
    return most;
}

Declaration emptyDeclaration(int models)
{
    Declaration d;
    // Appended in the order of pageKinds(), which must agree with each kind's index, because
    // values() finds a kind by its index. A count below 1 still gives one sheet.
    for (const PageKind &kind : pages::pageKinds())
        d.pages.append(QVector<PageValues>(kind.perModel ? std::max(1, models) : 1));
    return d;
}

Declaration capture(PageList &list)
{
    Declaration d;
    d.pages.resize(pages::pageKinds().size());
    for (int i = 0; i < list.pageCount(); ++i) {
        const PageKind &kind = list.kindOf(i);
        // Sheets are stored in the order the list's pages come, so pages of one kind must stand
        // there in the order of the models.
        d.pages[kind.index].append(captured(list.page(i), kind));
    }
    // A kind with no page in the list gets its one empty sheet here.
    for (QVector<PageValues> &sheets : d.pages)
        if (sheets.isEmpty())
            sheets.append(PageValues());
    return d;
}

QByteArray toJson(const Declaration &d, JsonLayout layout)
{
    const int models = d.models();
    QJsonObject o;
    o.insert(QString::fromUtf16(kFormatKey), QString::fromUtf16(kFormatName));
    o.insert(QString::fromUtf16(kVersionKey), models < 2 ? kOneModelVersion : kFormatVersion);
    o.insert(QString::fromUtf16(kMunicipalityKey), Parametri::NomeComune);
    o.insert(QString::fromUtf16(kYearKey), Parametri::AnnoDichiarazione);
    if (!d.origin.isEmpty())
        o.insert(QString::fromUtf16(kLocatorKey), d.origin.toString());
    for (const PageKind &kind : pages::pageKinds()) {
        if (!kind.perModel || models < 2) {
            o.insert(kind.fileKey, toObject(d.values(kind)));
            continue;
        }
        QJsonArray sheets;
        for (int sheet = 0; sheet < models; ++sheet)
            sheets.append(toObject(d.values(kind, sheet)));
        o.insert(kind.fileKey, sheets);
    }
    return QJsonDocument(o).toJson(layout == JsonLayout::Compact ? QJsonDocument::Compact : QJsonDocument::Indented);
}
Declaration fromJson(const QByteArray &bytes)
{
    // The toolkit's reader would let a key given twice or half a character through unseen.
    if (const std::optional<QString> problem = files::jsonProblem(bytes, QStringLiteral("modello")))
        refuse(*problem);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()
        || doc.object().value(QString::fromUtf16(kFormatKey)).toString() != QString::fromUtf16(kFormatName))
        refuse(QStringLiteral("non è una dichiarazione ICI"));
    const QJsonObject o = doc.object();

    const QJsonValue version = o.value(QString::fromUtf16(kVersionKey));
    if (!version.isDouble() || (version.toDouble() != kOneModelVersion && version.toDouble() != kFormatVersion)) {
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
        const bool pageKey = std::any_of(pages::pageKinds().cbegin(), pages::pageKinds().cend(),
                                         [&k](const PageKind &kind) { return kind.fileKey == k; });
        if (k != kFormatKey && k != kVersionKey && k != kMunicipalityKey && k != kYearKey && k != kLocatorKey
            && k != kOriginKey && k != kArchiveOriginKey && !pageKey)
            refuse(QStringLiteral("contiene la voce sconosciuta «%1»").arg(k));
    }
    Declaration d;
    if (const QJsonValue locator = o.value(QString::fromUtf16(kLocatorKey)); !locator.isUndefined()) {
        const std::optional<Locator> read = locator.isString() ? Locator::parse(locator.toString()) : std::nullopt;
        // One place it came from: a locator beside the older entries would leave two.
        if (!read || o.contains(QString::fromUtf16(kOriginKey)) || o.contains(QString::fromUtf16(kArchiveOriginKey)))
            refuse(QStringLiteral("la voce «%1» non dice da dove viene").arg(QString::fromUtf16(kLocatorKey)));
        d.origin = *read;
    }
    const QJsonValue origin = o.value(QString::fromUtf16(kOriginKey));
    if (!origin.isUndefined() && !origin.isString())
        refuse(QStringLiteral("la voce «%1» non è un testo").arg(QString::fromUtf16(kOriginKey)));
    if (origin.isString())
        d.origin.file = origin.toString();
    if (const QJsonValue archived = o.value(QString::fromUtf16(kArchiveOriginKey)); !archived.isUndefined()) {
        const QJsonObject a = archived.toObject();
        const QJsonValue revision = a.value(QString::fromUtf16(kOriginRevision));
        if (!archived.isObject() || !a.value(QString::fromUtf16(kOriginArchive)).isString()
            || !a.value(QString::fromUtf16(kOriginProtocol)).isString() || !revision.isDouble()
            || revision.toDouble() < 1 || revision.toDouble() != double(revision.toInt()))
            refuse(QStringLiteral("la voce «%1» non dice da quale archivio viene")
                       .arg(QString::fromUtf16(kArchiveOriginKey)));
        d.origin.archive = a.value(QString::fromUtf16(kOriginArchive)).toString();
        d.origin.protocol = a.value(QString::fromUtf16(kOriginProtocol)).toString();
        d.origin.revision = revision.toInt();
    }
    for (const PageKind &kind : pages::pageKinds())
        d.pages.append(readKind(o.value(kind.fileKey), kind, int(version.toDouble())));
    return d;
}

QString RuleChange::field() const
{
    const auto kind = std::find_if(pages::pageKinds().cbegin(), pages::pageKinds().cend(),
                                   [this](const PageKind &k) { return k.fileKey == fileKey; });
    if (kind == pages::pageKinds().cend())
        return caption.isEmpty() ? name : caption;
    return fieldPlace(*kind, model, models, property, caption.isEmpty() ? name : caption);
}

QString RuleChange::change() const
{
    const auto shown = [](const QString &value) { return value.isEmpty() ? QStringLiteral("(vuoto)") : value; };
    return QStringLiteral("%1 diventa %2").arg(shown(before), shown(after));
}

QVector<RuleChange> apply(const Declaration &d, PageList &list)
{
    // What the program put on the pages itself before anything of `d`: the sheets' numbers.
    const Declaration numbered = capture(list);
    // The list must already have the pages `d` needs, because the loop goes by the list and a
    // sheet of `d` without a page would be passed over unreported. Models count from 1 and sheets
    // from 0: model 3 takes sheet 2, and a page of model 0 takes sheet 0.
    for (int i = 0; i < list.pageCount(); ++i) {
        const PageKind &kind = list.kindOf(i);
        putOnPage(d.values(kind, std::max(0, list.modelOf(i) - 1)), list.page(i));
    }
    const int models = list.models();
    QVector<RuleChange> changes;
    // A second pass, once all pages are filled, so that each field is compared as it finally
    // stands.
    for (int i = 0; i < list.pageCount(); ++i) {
        const PageKind &kind = list.kindOf(i);
        const int model = list.modelOf(i);
        const int sheet = std::max(0, model - 1);
        const PageValues wanted = d.values(kind, sheet), before = numbered.values(kind, sheet);
        const PageModel &m = list.page(i);
        const PageModel &fresh = freshPage(kind);
        // A field a declaration leaves out is as a fresh page has it.
        const auto valueIn = [&fresh](const PageValues &values, const QString &name, int e) {
            return values.contains(name) ? values.value(name) : valueOf(fresh.at(e));
        };
        // Page order: as the sheet is read.
        for (int e = 0; e < m.size(); ++e) {
            const PageElement &field = m.at(e);
            if (!field.isField())
                continue;
            const QString name = field.displayName();
            const QString given = valueIn(wanted, name, e), now = valueOf(field);
            // The second test spares what the program had put there: if `d` leaves out a field
            // that held "2" before and still does, nothing is reported, though a fresh page has it
            // empty. Had a rule turned it into "5", it would be listed as going from empty to "5".
            if (given == now || (!wanted.contains(name) && valueIn(before, name, e) == now))
                continue;
            // Filled by position in the order RuleChange declares its members; neighbours share a
            // type, so a swap would compile unnoticed.
            changes.append({i, e, kind.fileKey, kind.perModel ? model : 0, models, propertyOf(m, e), name,
                            fieldCaption(field), given, now});
        }
    }
    return changes;
}

} // namespace declaration
