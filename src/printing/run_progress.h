#pragma once
// How far a run drawn on the user-interface thread has gone (an export, a preview), shown as
// any slow work (progress/job_progress.h): after half a second, with "Annulla" stopping the run
// at the next page. A run also stops at the next page when the program is being ended.
//
//   progress::JobProgress shown(window, printing::runLook(title, QStringLiteral("Esportazione"), n));
//   PdfExport out(path, jobs, pages, {}, printing::runControl(shown, QStringLiteral("Esportazione")));
//   const std::optional<bool> written = shown.wait(printing::runJob(out.start()));

#include "printing/print_run.h"
#include "progress/job_progress.h"

#include <QString>

#include <functional>

namespace printing {

// The progress of a run of `total` pages, titled `title`; `doing` starts its label
// ("Esportazione in corso: pagina 3 di 12").
progress::Look runLook(const QString &title, const QString &doing, int total);

// What the run hears and asks on the way: each page told to `shown`, stopped by its Annulla or
// by `ending`, asked between pages. A run drawn in one call (a preview's, which the toolkit asks
// for whole) is `inOneCall`: the window is served between its pages. Valid as long as `shown`.
RunControl runControl(progress::JobProgress &shown, const QString &doing, std::function<bool()> ending = {},
                      bool inOneCall = false);

// What a stepped run (SteppedRun, PdfExport) is waited for with: its stop is asked by the run
// itself before each page (RunControl::cancelled), so stopping it asks nothing more.
template<class T>
work::Job<T> runJob(QFuture<T> future)
{
    return {std::move(future), [] {}};
}

} // namespace printing
