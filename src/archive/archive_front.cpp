/*
 * Runs archive work on a thread of its own and brings the answers back to the thread the front
 * lives on. The calls that need an open archive go through post() to dispatch(), while open() and
 * close() use dispatch() directly. A job returns a Delivery, a closure posted back to the front,
 * where it emits the signal and delivered() does the counting. Tickets, pending_ and imports_
 * belong to the front's thread and need no lock, so the public calls must come from there. mutex_
 * covers the handshake between cancelling and running, importMutex_ the progress of an import.
 */
#include "archive/archive_front.h"

#include "common/queued_handoff.h"

namespace archive {

ArchiveFront::ArchiveFront(QObject *parent) : QObject(parent), worker_(new QObject)
{
    thread_.setObjectName(QStringLiteral("archivio"));
    // worker_ has no parent because moveToThread() refuses an object that has one. It serves as
    // the receiver that makes invokeMethod() run its functor on thread_.
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
}

ArchiveFront::~ArchiveFront()
{
    // Both flags go up before mutex_ is taken. A job that passed its check of closing_ has then
    // already set running_ and is interrupted below; a later one sees closing_ and throws.
    cancelImport_ = true;
    closing_ = true;
    {
        const std::lock_guard lock(mutex_);
        if (running_ != 0 && archive_)
            archive_->interrupt();
    }
    // After the jobs queued before it, on the archive's own thread: the connection belongs there.
    queued::handedOver(&worker_);
    // The call blocks until the queue ahead of it has drained, so no job can still be using `this`
    // when the members are destroyed.
    QMetaObject::invokeMethod(
        worker_,
        [this] {
            queued::takenOver(&worker_);
            archive_.reset();
            queued::handedOver(this);
        },
        Qt::BlockingQueuedConnection);
    queued::takenOver(this);
    thread_.quit();
    thread_.wait();
}

quint64 ArchiveFront::dispatch(std::function<Delivery(quint64)> work)
{
    const quint64 ticket = ++lastTicket_;
    // Only the step from 0 to 1 emits busyChanged(true); jobs asked while others are pending stay
    // silent.
    if (pending_++ == 0)
        emit busyChanged(true);
    // The front outlives every job (its destructor waits for them); an answer still on its way
    // when the front goes is dropped with the front's posted events.
    queued::handedOver(&worker_);
    QMetaObject::invokeMethod(
        worker_,
        [this, ticket, work = std::move(work)] {
            queued::takenOver(&worker_);
            Delivery deliver;
            try {
                {
                    const std::lock_guard lock(mutex_);
                    // removeOne() also takes the ticket off the list, since a ticket is checked
                    // once, just before its job would run.
                    if (cancelled_.removeOne(ticket) || closing_)
                        throw ArchiveError(ErrorKind::Cancelled, QStringLiteral("operazione annullata"));
                    // Set under the same lock that clears the old interrupt. A cancel() coming
                    // later finds this ticket in running_, and its interrupt cannot be wiped out
                    // by the clearing.
                    running_ = ticket;
                    if (archive_)
                        archive_->clearInterrupt();
                }
                // Runs without mutex_, so that cancel() and the destructor can take it and
                // interrupt the work.
                deliver = work(ticket);
            } catch (const ArchiveError &e) {
                // The kind and the message are copied out because the exception is gone by the
                // time the closure runs on the other thread.
                deliver = [ticket, kind = e.kind(), message = e.message()](ArchiveFront &front) {
                    emit front.failed(ticket, kind, message);
                };
            } catch (const std::exception &e) {
                deliver = [ticket, what = QString::fromLocal8Bit(e.what())](ArchiveFront &front) {
                    emit front.failed(ticket, ErrorKind::Failed,
                                      QStringLiteral("Errore imprevisto dell'archivio: %1.").arg(what));
                };
            }
            {
                const std::lock_guard lock(mutex_);
                // Cleared before the answer is posted: a cancel() for this ticket from here on no
                // longer interrupts the connection.
                running_ = 0;
            }
            queued::handedOver(this);
            QMetaObject::invokeMethod(
                this,
                [this, ticket, deliver = std::move(deliver)] {
                    queued::takenOver(this);
                    // The signal goes out before the count drops. If a slot asks for another job,
                    // pending_ goes 1, 2, 1 and busyChanged(false) is not emitted in between.
                    deliver(*this);
                    delivered(ticket);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // The answer is queued to the front's event loop, so the caller has the ticket in hand before
    // any signal carries it.
    return ticket;
}

template<class Result, class Job, class Answer>
quint64 ArchiveFront::post(Job job, Answer answer)
{
    return dispatch([this, job = std::move(job), answer = std::move(answer)](quint64 ticket) -> Delivery {
        // Checked when the job runs, not when it is asked: a search() asked right after open()
        // finds the archive that open() made.
        if (!archive_)
            throw ArchiveError(ErrorKind::Unavailable, QStringLiteral("nessun archivio aperto"));
        Result result = job(*archive_, ticket);
        return [answer, ticket, result = std::move(result)](ArchiveFront &front) { answer(front, ticket, result); };
    });
}

void ArchiveFront::delivered(quint64 ticket)
{
    // One flag stops all the imports, so it stays up until the last of them has answered. With
    // imports 4 and 5 cancelled, the answer of 4 leaves it set for 5.
    if (imports_.removeOne(ticket) && imports_.isEmpty())
        cancelImport_ = false;
    if (--pending_ == 0)
        emit busyChanged(false);
}

quint64 ArchiveFront::open(const Location &where, const QString &password)
{
    return dispatch([this, where, password](quint64 ticket) -> Delivery {
        // The old archive is closed first. If making the new one throws, archive_ stays null and
        // later jobs fail with ErrorKind::Unavailable.
        replace(nullptr);
        replace(std::make_unique<Archive>(where, password));
        return [ticket, location = where.toString(), user = archive_->user()](ArchiveFront &front) {
            emit front.opened(ticket, location, user);
        };
    });
}

quint64 ArchiveFront::close()
{
    // Uses dispatch() and not post(), so closing with nothing open still answers with closed().
    return dispatch([this](quint64 ticket) -> Delivery {
        replace(nullptr);
        return [ticket](ArchiveFront &front) { emit front.closed(ticket); };
    });
}

quint64 ArchiveFront::registerDeclaration(const declaration::Declaration &d, const QDate &received)
{
    return post<Revision>([d, received](Archive &a, quint64) { return a.registerDeclaration(d, received); },
                          [](ArchiveFront &f, quint64 ticket, const Revision &r) { emit f.registered(ticket, r); });
}

quint64 ArchiveFront::saveRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn, bool force)
{
    return post<SaveResult>([=](Archive &a, quint64) { return a.saveRevision(protocol, d, basedOn, force); },
                            [](ArchiveFront &f, quint64 ticket, const SaveResult &r) { emit f.saved(ticket, r); });
}

quint64 ArchiveFront::revisions(const Protocol &protocol)
{
    return post<QVector<Revision>>([protocol](Archive &a, quint64) { return a.revisions(protocol); },
                                   [](ArchiveFront &f, quint64 ticket, const QVector<Revision> &r) {
                                       emit f.revisionsListed(ticket, r);
                                   });
}

quint64 ArchiveFront::load(const Protocol &protocol, int revision)
{
    return post<StoredDeclaration>([=](Archive &a, quint64) { return a.load(protocol, revision); },
                                   [](ArchiveFront &f, quint64 ticket, const StoredDeclaration &s) {
                                       emit f.loaded(ticket, s);
                                   });
}

quint64 ArchiveFront::search(const SearchQuery &query, int offset, int limit)
{
    return post<QVector<SearchRow>>([=](Archive &a, quint64) { return a.search(query, offset, limit); },
                                    [offset](ArchiveFront &f, quint64 ticket, const QVector<SearchRow> &rows) {
                                        emit f.found(ticket, rows, offset);
                                    });
}

quint64 ArchiveFront::exportCsv(const QString &path, int year)
{
    return post<int>([=](Archive &a, quint64) { return a.exportCsv(path, year); },
                     [](ArchiveFront &f, quint64 ticket, const int &rows) { emit f.exported(ticket, rows); });
}

quint64 ArchiveFront::importFiles(const QStringList &files)
{
    {
        const std::lock_guard lock(importMutex_);
        // Set before the job is posted, so that stopImport() knows of the import even if it has
        // not started.
        importState_ = ImportState::Asked;
        importSoFar_ = {};
    }
    const quint64 asked = post<ImportResult>(
        [this, files](Archive &a, quint64 ticket) {
            auto progress = [this, ticket](int n, int total, const QString &file) {
                queued::handedOver(this);
                QMetaObject::invokeMethod(
                    this,
                    [this, ticket, n, total, file] {
                        queued::takenOver(this);
                        emit importProgress(ticket, n, total, file);
                    },
                    Qt::QueuedConnection);
            };
            auto done = [this](const ImportResult &sofar) {
                const std::lock_guard lock(importMutex_);
                importSoFar_ = sofar;
            };
            {
                const std::lock_guard lock(importMutex_);
                importState_ = ImportState::Running;
            }
            ImportResult result;
            try {
                // The flag is passed by address, so a cancelImport() made during the import is
                // seen by it.
                result = a.importFiles(files, progress, &cancelImport_, done);
            } catch (...) {
                const std::lock_guard lock(importMutex_);
                // Marked as ended on failure too, which wakes stopImport() before its time runs
                // out; the rethrow lets dispatch() turn the error into failed().
                importState_ = ImportState::Ended;
                importEnded_.notify_all();
                throw;
            }
            const std::lock_guard lock(importMutex_);
            importSoFar_ = result;
            importState_ = ImportState::Ended;
            importEnded_.notify_all();
            return result;
        },
        [](ArchiveFront &f, quint64 ticket, const ImportResult &result) { emit f.imported(ticket, result); });
    imports_.append(asked);
    return asked;
}

void ArchiveFront::cancelImport()
{
    // Without an import there would be no answer to clear the flag, and the next import would stop
    // at once.
    if (!imports_.isEmpty())
        cancelImport_ = true;
}

std::optional<ImportResult> ArchiveFront::stopImport(int ms)
{
    cancelImport_ = true;
    std::unique_lock lock(importMutex_);
    if (importState_ == ImportState::None)
        return std::nullopt;
    // The wait releases importMutex_, so the archive's thread can go on recording files; an import
    // already ended returns immediately.
    importEnded_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return importState_ == ImportState::Ended; });
    ImportResult sofar = importSoFar_;
    if (importState_ != ImportState::Ended)
        sofar.cancelled = true;
    return sofar;
}

void ArchiveFront::cancel(quint64 ticket)
{
    const std::lock_guard lock(mutex_);
    if (running_ == ticket) {
        // With running_ 7 and lastTicket_ 9, cancel(7) interrupts, cancel(8) is noted for later,
        // and cancel(5) and cancel(10) do nothing.
        if (archive_)
            archive_->interrupt();
    } else if (ticket > running_ && ticket <= lastTicket_ && !cancelled_.contains(ticket)) {
        // Not started yet (the jobs run in the order of their tickets).
        cancelled_.append(ticket);
    }
}

void ArchiveFront::replace(std::unique_ptr<Archive> archive)
{
    // Made or closed outside the lock (it waits on the server); only the swap is under it.
    std::unique_ptr<Archive> old;
    {
        // The lock keeps the archive alive while another thread calls interrupt() on it: the old
        // one is destroyed only after it has left archive_.
        const std::lock_guard lock(mutex_);
        old = std::exchange(archive_, std::move(archive));
    }
}

} // namespace archive
