#pragma once
// Print runs: which copy of which page of which model, in which order, each copy its own print
// job. The jobs come from a factory, so a run can be carried out on a print queue, into PDF
// files, or on recording surfaces that count them.

#include "pages/page_kind.h"
#include "pages/page_model.h"
#include "printing/print_surface.h"

#include <QFuture>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace printing {

enum class Copy { Comune, Meccanografica, Contribuente };

// "Copia per il Comune", "Copia per l'elaborazione meccanografica", "Copia per il Contribuente".
QString copyCaption(Copy copy);

// Where a run finds the declaration's pages, in order (see PageList).
using PageSource = pages::PageList;

struct JobSpec {
    // The page's position in the declaration.
    int page = 0;
    // The model the copy is part of (1-based): a page every model shares is printed for each.
    int model = 1;
    Copy copy = Copy::Comune;
    bool operator==(const JobSpec &) const = default;
};

// The name a job carries in the print queue, telling model, side and copy apart:
// "Dichiarazione ICI - Fronte - Copia per il Comune", and in a declaration of several models
// "Dichiarazione ICI - Modello 2 di 3 - Retro - Copia per il Comune".
QString documentName(const JobSpec &job, const PageSource &pages);
// "fronte", "retro del modello 2": the page of a job, in a sentence.
QString pageInSentence(const JobSpec &job, const PageSource &pages);

// Every page of every model, every copy: the toolbar's run.
QVector<JobSpec> fullRun(const PageSource &pages);

// What the print-options dialog asks for.
struct RunChoice {
    bool contribuente = true;
    bool comune = true;
    bool meccanografica = true;
    // The kinds of page printed ("Fronte", "Retro"), by their position among the kinds; a kind
    // past the end of the list is printed.
    QVector<bool> kinds;
    // "Fronte e retro insieme": each copy's back right after its front, for a document printed
    // on both sides of the sheet.
    bool frontAndBackTogether = false;
    bool printsKind(const pages::PageKind &kind) const { return kind.index >= kinds.size() || kinds.at(kind.index); }
};
// Kind by kind (every front, then every back, so that a stack printed on one side can be turned
// and fed again), model by model, the chosen copies in the order of printing (Comune,
// elaborazione meccanografica, Contribuente). With frontAndBackTogether: model by model, copy by
// copy, the front then the back.
QVector<JobSpec> chosenRun(const RunChoice &choice, const PageSource &pages);

// One print job: one copy of one side, a document of its own for the printer.
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // The surface to draw the job's page on, or nullptr when the job cannot start; error()
    // then says why.
    virtual PrintSurface *begin() = 0;
    // Ends the job and hands its document over. False when that failed; error() says why.
    virtual bool finish() = 0;
    // Why the job failed, in words for the user.
    virtual QString error() const = 0;
    // After a failed finish(): the whole document reached the printer but no answer came back,
    // so the copy may be printed all the same.
    virtual bool mayHavePrinted() const { return false; }
};

class PrintJobFactory {
public:
    virtual ~PrintJobFactory() = default;
    // Once before the jobs of a run: what holds for the whole run is asked for here, not for
    // each job.
    virtual void runStarting() {}
    virtual std::unique_ptr<PrintJob> create(const QString &documentName) = 0;
};

struct RunResult {
    bool ok = true;
    bool cancelled = false; // the user stopped the run before the copy `failed`
    int printed = 0;        // jobs handed over before the run stopped
    // Jobs whose document went out whole with no answer after it (the job `failed`, when so):
    // they may be printed, so they count neither as printed nor as not sent.
    int unconfirmed = 0;
    int notSent = 0;    // jobs of the run that surely did not reach the printer
    JobSpec failed{};   // the job the run stopped at, when not ok
    QString failedPage; // its page, in a sentence ("retro del modello 2")
    QString reason;     // why, in words for the user
};

// What the one who starts a run hears of it and says to it on the way.
struct RunControl {
    // Before each copy: how many went out, of how many.
    std::function<void(int done, int total)> progress;
    // Asked before each copy: true stops the run there.
    std::function<bool()> cancelled;
};

// Prints `jobs` in order, one job each, and stops at the first job that fails or when told to.
// The fields of the pages are never changed, whatever happens.
RunResult printRun(const QVector<JobSpec> &jobs, PageSource &pages, PrintJobFactory &factory,
                   const RunControl &control = {});

// The same run a copy at a time from the event loop of the thread that starts it, so that the
// window is served between copies without anyone pumping its events; the future answers with
// the run's result. The run asks the factory's runStarting() in start(). Gone before its end,
// the run stops where it is: the copy under way is finished, nothing more is drawn or sent.
//
//   SteppedRun run(jobs, pages, factory, control);
//   if (const std::optional<RunResult> r = progress.wait(work::Job<RunResult>{run.start(), {}})) ...
class SteppedRun {
public:
    SteppedRun(QVector<JobSpec> jobs, PageSource &pages, PrintJobFactory &factory, RunControl control = {});
    ~SteppedRun();
    SteppedRun(const SteppedRun &) = delete;
    SteppedRun &operator=(const SteppedRun &) = delete;

    QFuture<RunResult> start();

private:
    struct State;
    static void next(const std::weak_ptr<State> &run);
    std::shared_ptr<State> state_;
};

// The one message a failed run shows the user.
QString failureMessage(const RunResult &result);

} // namespace printing
