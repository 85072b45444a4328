#pragma once
// How far a run drawn on the user-interface thread has gone (an export, a preview), shown as
// any slow work (progress/job_progress.h): after half a second, with "Annulla" stopping the run
// at the next page. A run also stops at the next page when the program is being ended.
//
//   progress::JobProgress shown(window, printing::runLook(title, QStringLiteral("Esportazione"), n));
//   exportPdf(path, jobs, pages, &error, {}, printing::runControl(shown, QStringLiteral("Esportazione")));

#include "printing/print_run.h"
#include "progress/job_progress.h"

#include <QString>

#include <functional>

namespace printing {

// The progress of a run of `total` pages, titled `title`; `doing` starts its label
// ("Esportazione in corso: pagina 3 di 12").
progress::Look runLook(const QString &title, const QString &doing, int total);

// What the run hears and asks on the way: each page told to `shown`, stopped by its Annulla or
// by `ending`, asked between pages. Valid as long as `shown`.
RunControl runControl(progress::JobProgress &shown, const QString &doing, std::function<bool()> ending = {});

} // namespace printing
