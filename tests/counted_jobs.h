#pragma once
// Print jobs that draw on recording surfaces and are written down, for tests that count the
// jobs of a run and read what each copy drew, without a printer.

#include "printing/print_run.h"
#include "recording_surface.h"

#include <functional>
#include <memory>

namespace support {

using printing::PrintJob;
using printing::PrintJobFactory;
using printing::PrintSurface;
using printing::RecordingSurface;

// What each job received: its document name and the copy captions drawn on it.
struct JobLog {
    QString name;
    QStringList captions;
    bool finished = false;
    QStringList texts; // every text drawn
};

struct Jobs {
    QVector<JobLog> log;
    int failAt = -1;                        // the job (from 0) that fails, -1 for none
    bool failAtBegin = true;                // or when it is ended
    bool unanswered = false;                // a job failing when ended went out whole, with no answer after
    std::function<void(int job)> whileSent; // what the user does while a job is being sent
};

class CountedJob : public PrintJob {
public:
    CountedJob(Jobs &jobs, int n) : jobs_(jobs), n_(n) {}
    PrintSurface *begin() override { return jobs_.failAt == n_ && jobs_.failAtBegin ? nullptr : &surface_; }
    bool finish() override
    {
        JobLog &j = jobs_.log[n_];
        for (const QString &entry : surface_.log()) {
            if (entry.contains(QLatin1String(" Copia per ")))
                j.captions << entry.section(u' ', 2, -1);
            if (entry.startsWith(QLatin1String("text ")))
                j.texts << entry.section(u' ', 2, -1);
        }
        j.finished = !(jobs_.failAt == n_ && !jobs_.failAtBegin);
        if (jobs_.whileSent)
            jobs_.whileSent(n_);
        return j.finished;
    }
    QString error() const override { return QStringLiteral("la coda di prova è ferma"); }
    bool mayHavePrinted() const override { return jobs_.unanswered && jobs_.failAt == n_ && !jobs_.failAtBegin; }

private:
    Jobs &jobs_;
    int n_;
    RecordingSurface surface_;
};

class CountedJobs : public PrintJobFactory {
public:
    explicit CountedJobs(std::shared_ptr<Jobs> jobs) : jobs_(std::move(jobs)) {}
    std::unique_ptr<PrintJob> create(const QString &name) override
    {
        jobs_->log.append({name, {}, false, {}});
        return std::make_unique<CountedJob>(*jobs_, int(jobs_->log.size()) - 1);
    }

private:
    std::shared_ptr<Jobs> jobs_;
};

inline const QString kComune = QStringLiteral("Copia per il Comune");
inline const QString kMecc = QStringLiteral("Copia per l'elaborazione meccanografica");
inline const QString kContr = QStringLiteral("Copia per il Contribuente");

// The names of the jobs, in the order they were made.
inline QStringList names(const QVector<JobLog> &log)
{
    QStringList n;
    for (const JobLog &j : log)
        n << j.name;
    return n;
}

} // namespace support
