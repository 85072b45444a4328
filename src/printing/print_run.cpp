/*
 * Turns a print choice into an ordered list of jobs, carries them out one at a time and words the
 * outcome for the user. The stepping logic is shared: the blocking run loops over it, while the
 * stepped run queues one call per copy on the event loop, so both count and stop alike. Either way
 * the factory's runStarting() comes before the first copy, and the first failure or cancellation
 * ends the run. The result keeps printed, unconfirmed and unsent copies apart, and the failure
 * message is built from those counts.
 */
#include "printing/print_run.h"

#include "printing/page_printing.h"

#include <QPromise>

#include <exception>
#include <optional>

namespace printing {

QString copyCaption(Copy copy)
{
    // No default case, so a compiler can point out a Copy value added later; Contribuente leaves
    // the switch so that every path returns a caption.
    switch (copy) {
    case Copy::Comune:
        return QStringLiteral("Copia per il Comune");
    case Copy::Meccanografica:
        return QStringLiteral("Copia per l'elaborazione meccanografica");
    case Copy::Contribuente:
        break;
    }
    return QStringLiteral("Copia per il Contribuente");
}

QString documentName(const JobSpec &job, const PageSource &pages)
{
    const QString name = pages.kindOf(job.page).name;
    const int models = pages.models();
    if (models < 2)
        return QStringLiteral("Dichiarazione ICI - %1 - %2").arg(name, copyCaption(job.copy));
    // The numbers go in one by one, then both strings in a single arg() call, so a "%" sequence
    // inside a name is not taken for a place marker.
    return QStringLiteral("Dichiarazione ICI - Modello %1 di %2 - %3 - %4")
        .arg(job.model)
        .arg(models)
        .arg(name, copyCaption(job.copy));
}

QString pageInSentence(const JobSpec &job, const PageSource &pages)
{
    const QString name = pages.kindOf(job.page).name.toLower();
    return pages.models() < 2 ? name : QStringLiteral("%1 del modello %2").arg(name).arg(job.model);
}

namespace {
// The innermost order of a one-sided run: the copies of one page come out together, in this
// sequence.
constexpr Copy kPrintOrder[] = {Copy::Comune, Copy::Meccanografica, Copy::Contribuente};
} // namespace

QVector<JobSpec> fullRun(const PageSource &pages)
{
    // A default RunChoice has all three copies on, an empty kinds list, which lets every kind
    // through, and the sides apart.
    return chosenRun(RunChoice{}, pages);
}

// Both orders pass through the same filter, so they hold the same jobs and differ only in
// sequence. With two models, a front and a back for each and all copies chosen, there are 12 jobs:
// sides apart, six fronts then six backs; together, front and back alternate.
QVector<JobSpec> chosenRun(const RunChoice &choice, const PageSource &pages)
{
    auto chosen = [&choice](Copy c) {
        return c == Copy::Comune           ? choice.comune
               : c == Copy::Meccanografica ? choice.meccanografica
                                           : choice.contribuente;
    };
    const int models = pages.models();
    QVector<JobSpec> jobs;
    auto add = [&](const pages::PageKind &kind, int model, Copy c) {
        // A negative position means this model has no page of that kind; it is skipped, not
        // counted as a failure.
        const int page = pages.pageOf(kind, model);
        if (page >= 0 && chosen(c) && choice.printsKind(kind))
            jobs.append({page, model, c});
    };
    if (choice.frontAndBackTogether) {
        for (int model = 1; model <= models; ++model)
            for (Copy c : kPrintOrder)
                for (const pages::PageKind &kind : pages::pageKinds())
                    add(kind, model, c);
        return jobs;
    }
    for (const pages::PageKind &kind : pages::pageKinds())
        for (int model = 1; model <= models; ++model)
            for (Copy c : kPrintOrder)
                add(kind, model, c);
    return jobs;
}

namespace {

struct JobFailure {
    QString reason;
    bool mayHavePrinted = false;
};

// Carries out one job; nothing when it went through, otherwise why it did not.
std::optional<JobFailure> printOne(const JobSpec &copy, PageSource &pages, PrintJobFactory &factory)
{
    // The job owns the surface and lives until this function returns, so its error text is read
    // before it goes. A failed begin() leaves mayHavePrinted false, since no document was handed
    // over yet.
    const std::unique_ptr<PrintJob> job = factory.create(documentName(copy, pages));
    PrintSurface *surface = job->begin();
    if (!surface)
        return JobFailure{job->error()};
    StampaPagina(pages, copy.page, *surface, copyCaption(copy.copy));
    if (!job->finish())
        return JobFailure{job->error(), job->mayHavePrinted()};
    return std::nullopt;
}

} // namespace

namespace {

// A run, one copy a step.
class Steps {
public:
    // Pages and factory are kept by reference and must outlive the run; the jobs and the control
    // are its own.
    Steps(QVector<JobSpec> jobs, PageSource &pages, PrintJobFactory &factory, RunControl control)
        : jobs_(std::move(jobs)), pages_(pages), factory_(factory), control_(std::move(control))
    {}
    // Carries out the next copy; false once the run is over, result() saying how.
    bool step();
    const RunResult &result() const { return result_; }

private:
    QVector<JobSpec> jobs_;
    PageSource &pages_;
    PrintJobFactory &factory_;
    RunControl control_;
    // Index of the next job. Stopping sets it to the total, so a further step() returns false and
    // leaves the result alone.
    int next_ = 0;
    RunResult result_;
};

// Returns true only while copies remain: three good jobs give true, true, false, with ok still
// true. An empty list is over at once, also with ok true.
bool Steps::step()
{
    const int total = int(jobs_.size());
    if (next_ >= total)
        return false;
    const JobSpec job = jobs_.at(next_);
    // Asked before anything is drawn, so the job recorded here is itself unsent: stopping before
    // the third of 6 gives printed 2, notSent 4.
    if (control_.cancelled && control_.cancelled()) {
        result_.ok = false;
        result_.cancelled = true;
        result_.failed = job;
        result_.failedPage = pageInSentence(job, pages_);
        result_.notSent = total - result_.printed;
        next_ = total;
        return false;
    }
    if (control_.progress)
        control_.progress(result_.printed, total);
    std::optional<JobFailure> failure;
    // Whatever goes wrong on the way to the printer must end the run, not the program: the
    // declaration exists only in the fields on screen.
    try {
        failure = printOne(job, pages_, factory_);
    } catch (const std::exception &e) {
        failure = JobFailure{QStringLiteral("errore interno (%1)").arg(QString::fromLocal8Bit(e.what()))};
    }
    if (failure) {
        result_.ok = false;
        result_.failed = job;
        result_.failedPage = pageInSentence(job, pages_);
        result_.reason = failure->reason.isEmpty() ? QStringLiteral("errore sconosciuto") : failure->reason;
        result_.unconfirmed = failure->mayHavePrinted ? 1 : 0;
        // The three counts add up to the total. If the third of 6 fails, notSent is 6 - 2 - 0 = 4;
        // if it may have printed, 6 - 2 - 1 = 3.
        result_.notSent = total - result_.printed - result_.unconfirmed;
        next_ = total;
        return false;
    }
    ++result_.printed;
    return ++next_ < total;
}

} // namespace

RunResult printRun(const QVector<JobSpec> &jobs, PageSource &pages, PrintJobFactory &factory, const RunControl &control)
{
    factory.runStarting();
    Steps steps(jobs, pages, factory, control);
    while (steps.step()) {
    }
    return steps.result();
}

// SteppedRun holds the lasting reference to this state; queued steps hold weak ones. Members are
// destroyed in reverse order, so context, declared last, goes first and drops its pending calls
// before the promise and the steps disappear.
struct SteppedRun::State {
    State(QVector<JobSpec> jobs, PageSource &pages, PrintJobFactory &jobFactory, RunControl control)
        : steps(std::move(jobs), pages, jobFactory, std::move(control)), factory(jobFactory)
    {}
    Steps steps;
    PrintJobFactory &factory;
    QPromise<RunResult> promise;
    // The steps are queued on it: gone with the run, it takes the steps not taken yet along.
    QObject context;
};

SteppedRun::SteppedRun(QVector<JobSpec> jobs, PageSource &pages, PrintJobFactory &factory, RunControl control)
    : state_(std::make_shared<State>(std::move(jobs), pages, factory, std::move(control)))
{}

// If a step is under way, its own reference keeps the state alive until that copy is finished;
// otherwise the state goes here, and an unfinished promise cancels its future.
SteppedRun::~SteppedRun() = default;

// To be called once per run. runStarting() is carried out within this call; the first copy is only
// queued, so the caller has the future before anything is drawn.
QFuture<RunResult> SteppedRun::start()
{
    QFuture<RunResult> future = state_->promise.future();
    state_->promise.start();
    state_->factory.runStarting();
    next(state_);
    return future;
}

void SteppedRun::next(const std::weak_ptr<State> &run)
{
    const std::shared_ptr<State> state = run.lock();
    if (!state)
        return;
    // Queued even from the same thread, so control returns to the event loop between copies.
    // Capturing the weak pointer keeps a pending call from prolonging the run's life.
    QMetaObject::invokeMethod(
        &state->context,
        [run] {
            // Held for the whole step: waiting for a copy may serve events that destroy the
            // SteppedRun. A next step queued after that goes with the context when this reference
            // is released.
            const std::shared_ptr<State> s = run.lock();
            if (!s)
                return;
            if (s->steps.step()) {
                next(run);
                return;
            }
            s->promise.addResult(s->steps.result());
            s->promise.finish();
        },
        Qt::QueuedConnection);
}

namespace {

// A copy that may have been printed is not offered for printing again: that could print it
// twice. What went out before it, and what did not go out after it, is said apart.
QString unconfirmedMessage(const RunResult &result, const QString &side)
{
    QString text = QStringLiteral("Stampa interrotta: la %1 del %2 potrebbe essere stata stampata: "
                                  "controllare la coda della stampante prima di stamparla di nuovo.\n"
                                  "Motivo: %3.\n\n")
                       .arg(copyCaption(result.failed.copy), side, result.reason);
    if (result.printed == 0)
        text += QStringLiteral("Nessuna copia precedente è stata inviata alla stampante.");
    else if (result.printed == 1)
        text += QStringLiteral("La copia precedente è stata inviata alla stampante.");
    else
        text += QStringLiteral("Le %1 copie precedenti sono state inviate alla stampante.").arg(result.printed);
    // With 6 jobs and the third unconfirmed, this speaks of 3 following copies and the text above
    // of 2 preceding ones; when none follow, nothing is added.
    if (result.notSent == 1)
        text += QStringLiteral("\nLa copia seguente non è stata inviata.");
    else if (result.notSent > 1)
        text += QStringLiteral("\nLe %1 copie seguenti non sono state inviate.").arg(result.notSent);
    text += QStringLiteral("\nI dati del modulo sono intatti.");
    return text;
}

} // namespace

QString failureMessage(const RunResult &result)
{
    const QString &side = result.failedPage;
    // Checked first because the text below says the copy was not printed and invites printing
    // again, which could duplicate an unconfirmed one.
    if (result.unconfirmed > 0 && !result.cancelled)
        return unconfirmedMessage(result, side);
    QString text =
        result.cancelled
            ? QStringLiteral("Stampa annullata prima della %1 del %2.\n\n").arg(copyCaption(result.failed.copy), side)
            : QStringLiteral("Stampa interrotta: la %1 del %2 non è stata stampata.\n"
                             "Motivo: %3.\n\n")
                  .arg(copyCaption(result.failed.copy), side, result.reason);
    if (result.printed == 0)
        text += QStringLiteral("Nessuna copia è stata inviata alla stampante.");
    else if (result.printed == 1)
        text += QStringLiteral("La copia precedente è stata inviata alla stampante.");
    else
        text += QStringLiteral("Le %1 copie precedenti sono state inviate alla stampante.").arg(result.printed);
    text += QStringLiteral("\nI dati del modulo sono intatti: si può stampare di nuovo.");
    return text;
}

} // namespace printing
