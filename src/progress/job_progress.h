#pragma once
// How the window waits for slow work, whatever the work: the archive's calls, an import, the
// CSV, the print scheduler, the copies of a print run or of an export. A quick answer shows
// nothing; after half a second a modal progress says what is being done, with "Annulla" wired
// to the work's own stop. Meanwhile the window takes no input: a key or a click meant for it is
// held back, never in silence — the progress comes up at once and the status bar says why the
// key was not taken. The event loop goes on meanwhile (the window repaints, a signal still ends
// the program), and a program being ended ends the wait. The command that started the work is
// off until it is over, so that a second click asks for nothing.
//
//   progress::JobProgress shown(window, {QStringLiteral("csvProgress"), QStringLiteral("Esporta CSV"),
//                                        QStringLiteral("Esportazione in corso…")}, csvAction);
//   if (const std::optional<int> rows = shown.wait(job)) ...

#include "common/job.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QAction;
class QWidget;

namespace progress {

// How long slow work goes unseen before its progress shows.
constexpr int kShownAfterMs = 500;

struct Look {
    // The progress window's object name; empty for a wait that shows nothing of its own.
    QString objectName;
    QString title;
    // What the progress says first ("Salvataggio nell'archivio…").
    QString doing;
    // What it says once Annulla was pressed, staying up until the work has answered what
    // became of it; empty: the progress goes at Annulla and the work stops at its next step.
    QString stopping;
    // How many steps the work has; 0 when it is not counted.
    int steps = 0;
    // Empty for work that cannot be stopped: no button, and Escape does nothing.
    QString cancelText = QStringLiteral("&Annulla");
};

class JobProgress : public QObject {
    Q_OBJECT
public:
    // `over`: what the progress stands over; `command`: the action off while the work runs.
    JobProgress(QWidget *over, Look look, QAction *command = nullptr);
    ~JobProgress() override;
    JobProgress(const JobProgress &) = delete;
    JobProgress &operator=(const JobProgress &) = delete;

    // Waits as said above for work done elsewhere (another thread) and returns its answer;
    // nothing when the wait was ended first (the program being ended).
    template<class T>
    std::optional<T> wait(const work::Job<T> &job)
    {
        if (!waitFor(QFuture<void>(job.future), job.cancel))
            return std::nullopt;
        return job.future.result();
    }

    // The same for work that answers nothing but its end; false when the wait was ended first.
    bool wait(const work::Job<void> &job) { return waitFor(job.future, job.cancel); }

    // How far work done on this thread a step at a time has got (the copies of a run, drawn
    // from the pages on screen), said at once: the toolkit passes on a future's progress at
    // most 25 times a second, and each copy is worth its line.
    void tell(int done, const QString &text);
    // For work that must be done in one call the toolkit makes (a preview's pages): lets the
    // window be served between its steps, its input still held.
    void serve();
    // Annulla was pressed (or Escape, or the progress closed).
    bool cancelled() const;

    // The progress window; nullptr for a wait inside another's.
    QProgressDialog *dialog() const { return dialog_.data(); }

private:
    bool waitFor(const QFuture<void> &done, const std::function<void()> &cancel);
    void show();
    void cancel();
    void held(bool sayWhy);
    bool eventFilter(QObject *watched, QEvent *e) override;

    // The one showing now: a wait inside it (a print job waiting on the scheduler, in a run)
    // shows nothing of its own, and the outer one holds the input.
    static JobProgress *shown_;
    JobProgress *outer_ = nullptr;
    QPointer<QWidget> over_;
    Look look_;
    QPointer<QAction> command_;
    bool commandWasEnabled_ = false;
    // Gone with what it stands over, should that go first.
    QPointer<QProgressDialog> dialog_;
    bool holding_ = false;
    QTimer later_;
    std::function<void()> stop_;
    bool waiting_ = false;
    bool cancelled_ = false;
    bool told_ = false;
};

} // namespace progress
