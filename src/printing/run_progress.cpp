/*
 * Builds a run's first look and the callbacks that report its pages and ask whether to stop, both
 * wording the label through pageOf.
 */
#include "printing/run_progress.h"

namespace printing {

namespace {

QString pageOf(const QString &doing, int done, int total)
{
    // Pages are shown from one: `done` 2 of 12 reads "pagina 3 di 12".
    return QStringLiteral("%1 in corso: pagina %2 di %3").arg(doing).arg(done + 1).arg(total);
}

} // namespace

progress::Look runLook(const QString &title, const QString &doing, int total)
{
    return {QStringLiteral("runProgress"), title, pageOf(doing, 0, total), QString(), total, QStringLiteral("Annulla")};
}

RunControl runControl(progress::JobProgress &shown, const QString &doing, std::function<bool()> ending, bool inOneCall)
{
    RunControl control;
    control.progress = [&shown, doing, inOneCall](int done, int total) {
        shown.tell(done, pageOf(doing, done, total));
        if (inOneCall)
            shown.serve();
    };
    // Calling an empty `ending` would throw, so it is tested first.
    control.cancelled = [&shown, ending = std::move(ending)] { return shown.cancelled() || (ending && ending()); };
    return control;
}

} // namespace printing
