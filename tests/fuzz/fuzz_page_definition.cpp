// The page definition loader on any bytes: it refuses with a PageDefinitionError that names
// the file and the line, and what it accepts holds only finite places and sizes within its
// bounds, which the page window and the size rules take as they are, and only known checks and
// keys on fields, a property's key in a block.

#include "pages/field_checks.h"
#include "pages/field_keys.h"
#include "pages/page_definition.h"
#include "pages/page_model.h"
#include "pages/size_rules.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace pages;

namespace {

[[noreturn]] void fault(const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(detail));
    std::abort();
}

void within(double value, double low, double high, const QString &what, bool aboveLow = false)
{
    if (!std::isfinite(value) || value < low || value > high || (aboveLow && value == low))
        fault("a number out of bounds was accepted", QStringLiteral("%1 = %2").arg(what).arg(value));
}

void checkAccepted(const PageDefinition &def)
{
    within(def.windowWidth, 0, 100000, QStringLiteral("window width"), true);
    within(def.windowHeight, 0, 100000, QStringLiteral("window height"), true);
    for (const BalloonHeights &h : {def.balloon.shortHeights, def.balloon.tallHeights})
        for (double v : {h.label, h.shape, h.frame})
            within(v, 0, 100000, QStringLiteral("balloon height"), true);
    const PageElement *canvas = nullptr;
    for (int i = 0; i < def.elements.size(); ++i) {
        const PageElement &e = def.elements[i];
        const QString name = e.displayName();
        for (double v : {e.left, e.top, e.x1, e.y1, e.x2, e.y2})
            within(v, -100000, 100000, name + QStringLiteral(" place"));
        for (double v : {e.width, e.height})
            within(v, 0, 100000, name + QStringLiteral(" size"));
        within(e.font.size, 0, 1000, name + QStringLiteral(" pt"), true);
        within(e.maxLength, 0, 32767, name + QStringLiteral(" max"));
        within(e.borderWidth, 0, 100, name + QStringLiteral(" border width"));
        within(e.field.order, -1, 32767, name + QStringLiteral(" order"));
        within(e.index, -1, 32767, name + QStringLiteral(" index"));
        within(e.parent, -1, i - 1, name + QStringLiteral(" parent"));
        if (e.field.scrollOnFocus)
            within(*e.field.scrollOnFocus, 0, 1, name + QStringLiteral(" scroll fraction"));
        for (const QString &check : e.field.checks)
            if (!isFieldCheck(check) || !e.isField())
                fault("a check the program does not have, or on no field, was accepted", name + u' ' + check);
        if (!e.field.key.isEmpty()) {
            const FieldKey *key = findFieldKey(e.field.key);
            if (!key || !e.isField())
                fault("a key the program does not have, or on no field, was accepted", name + u' ' + e.field.key);
            if ((key->scope == KeyScope::Declaration) == (e.field.block > 0))
                fault("a key was given a block it cannot have", name + u' ' + e.field.key);
        }
        if (e.kind == ElementKind::PictureBox)
            canvas = &e;
    }
    if (!canvas)
        fault("a page without a canvas was accepted", def.source);
    // What the page window does with the geometry at once: look its elements up and lay out
    // the bars for a window of the page's own size.
    const PageModel model(def);
    for (int i = 0; i < model.size(); ++i)
        if (model.find(model.at(i).name, model.at(i).index) != i)
            fault("an element is found at another place", model.at(i).displayName());
    layoutBars(def.windowWidth, def.windowHeight, canvas->width, canvas->height, 15, 15);
    restoredSize(def.windowWidth, def.windowHeight);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        checkAccepted(parsePageDefinition(bytes, QStringLiteral("fixture.def")));
    } catch (const PageDefinitionError &e) {
        static const QRegularExpression where(QStringLiteral("^fixture\\.def:[0-9]+: "));
        if (!where.match(QString::fromUtf8(e.what())).hasMatch())
            fault("a refusal that names no line", QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        fault("an exception other than PageDefinitionError escaped", QString::fromUtf8(e.what()));
    } catch (...) {
        fault("something other than an exception escaped", QString());
    }
    return 0;
}
