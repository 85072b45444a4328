#pragma once
// A print run drawn as the pages of one document (a PDF file, a preview) instead of one print
// job per copy: the same copies in the same order, each drawn by the same page printing, with
// its caption and its page's print hooks, on a page of its own.

#include "printing/print_run.h"

namespace printing {

// Draws `jobs` on `surface`, one page each, in order: the first on the surface's current page,
// each further one on a page the surface starts for it. Stops at the first copy that cannot be
// drawn, or before a page when `control` says so; the result says which and why, as for a run
// of print jobs. What the pages showed before (their copy captions, a heading printing
// realigns) is theirs again afterwards, so drawing a document changes nothing on screen.
RunResult printPages(const QVector<JobSpec> &jobs, PageSource &pages, PrintSurface &surface,
                     const RunControl &control = {});

// The same a page at a time from the event loop (see SteppedRun); the pages show what they
// showed before once this object is gone.
class SteppedPages {
public:
    SteppedPages(QVector<JobSpec> jobs, PageSource &pages, PrintSurface &surface, RunControl control = {});
    ~SteppedPages();
    SteppedPages(const SteppedPages &) = delete;
    SteppedPages &operator=(const SteppedPages &) = delete;

    QFuture<RunResult> start();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace printing
