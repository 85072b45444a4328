#include "pages/typefaces.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>

namespace pages {

const QVector<StandIn> &standIns()
{
    static const QVector<StandIn> table = {
        {"MS Sans Serif", "Liberation Sans", QFont::Normal}, {"Small Fonts", "Liberation Sans", QFont::Normal},
        {"MS Serif", "Liberation Serif", QFont::Normal},     {"Times New Roman", "Liberation Serif", QFont::Normal},
        {"Futura Lt BT", "League Spartan", QFont::Light},    {"Futura Md BT", "League Spartan", QFont::Medium},
        {"Futurab", "League Spartan", QFont::Bold},
    };
    return table;
}

size_t qHash(const FontSpec &f, size_t seed)
{
    return qHashMulti(seed, f.face, f.size, f.bold, f.italic);
}

namespace {

// Whether a family of that very name is installed. The font database's own question first
// resolves the name through fontconfig's aliases, a run of its whole configuration costing a
// few milliseconds a name at start-up; the pages name faces, never aliases, and a face is taken
// as installed only under its own name.
bool familyInstalled(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

const StandIn *standInFor(const QString &face)
{
    for (const StandIn &s : standIns())
        if (face.compare(QLatin1String(s.face), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QFont resolve(const FontSpec &font, bool installed)
{
    QFont f(font.face);
    f.setPointSizeF(font.size);
    f.setItalic(font.italic);
    QFont::Weight weight = QFont::Normal;
    // A stand-in family carries all the cuts, so the weight of the named cut is set here; an
    // installed face of that name already is its own cut.
    if (const StandIn *s = standInFor(font.face); s && !installed) {
        f.setFamilies({QLatin1String(s->family)});
        weight = s->weight;
    }
    if (font.bold)
        weight = std::max(weight, QFont::Bold);
    f.setWeight(weight);
    return f;
}

// A page draws hundreds of texts in a handful of types. Each type is resolved once, and again
// only after the fonts on the system or the program's own change.
class ResolvedTypes {
public:
    QFont fontFor(const FontSpec &type)
    {
        QMutexLocker lock(&mutex_);
        if (!watching_ && qGuiApp) {
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [this] { forget(); });
            QObject::connect(qGuiApp, &QObject::destroyed, [this] {
                QMutexLocker again(&mutex_);
                // The analyzer follows Qt's slot object into a call with no object, which Qt
                // never makes.
                // NOLINTNEXTLINE(clang-analyzer-core.NullDereference)
                watching_ = false;
                fonts_.clear();
                installed_.clear();
            });
            watching_ = true;
        }
        if (const auto it = fonts_.constFind(type); it != fonts_.constEnd())
            return *it;
        // The pages name a few faces in many sizes: whether a face is installed is asked once.
        auto face = installed_.constFind(type.face);
        if (face == installed_.constEnd())
            face = installed_.insert(type.face, familyInstalled(type.face));
        const QFont f = resolve(type, *face);
        // Without an application to say when fonts change, nothing is kept.
        if (watching_)
            fonts_.insert(type, f);
        else
            installed_.clear();
        return f;
    }

    void forget()
    {
        QMutexLocker lock(&mutex_);
        fonts_.clear();
        installed_.clear();
    }

private:
    // Recursive: resolving a type may itself announce a change of the font database.
    QRecursiveMutex mutex_;
    QHash<FontSpec, QFont> fonts_;
    QHash<QString, bool> installed_;
    bool watching_ = false;
};

ResolvedTypes &resolvedTypes()
{
    static ResolvedTypes types;
    return types;
}

} // namespace

void installSubstitutions()
{
    for (const StandIn &s : standIns())
        QFont::insertSubstitution(QLatin1String(s.face), QLatin1String(s.family));
    resolvedTypes().forget();
}

QFont fontFor(const FontSpec &font)
{
    return resolvedTypes().fontFor(font);
}

QFont fontFor(const FontSpec &font, double zoom)
{
    QFont f = resolvedTypes().fontFor(font);
    if (zoom != 1)
        f.setPointSizeF(f.pointSizeF() * zoom);
    return f;
}

bool standInsInstalled()
{
    for (const StandIn &s : standIns())
        if (!familyInstalled(QLatin1String(s.family)))
            return false;
    return true;
}

} // namespace pages
