#pragma once
// The archive for the window: an Archive on a thread of its own, asked from the window's thread
// without waiting. Each call returns at once with a ticket; the jobs run one after another in
// the order asked, and each answers with a signal carrying its ticket, on the thread the front
// lives in — a result, or failed() with the message to show. Typing never waits on the database,
// whatever the server does.
//
//   auto *front = new archive::ArchiveFront(this);
//   connect(front, &ArchiveFront::found, this, &Dialog::showRows);
//   front->open(archive::Location::defaultLocation());
//   front->search({QStringLiteral("rossi")}, 0, 50);

#include "archive/archive.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace archive {

class ArchiveFront : public QObject {
    Q_OBJECT
public:
    explicit ArchiveFront(QObject *parent = nullptr);
    // Ends the job under way (its connection cut, as cancel() does), closes the archive on its
    // thread and ends the thread; answers not yet delivered are dropped.
    ~ArchiveFront() override;

    // Opens the archive at `where`, closing the one open before; `password`, if the server
    // asks for one, is kept only by the connection.
    quint64 open(const Location &where, const QString &password = {});
    quint64 close();
    quint64 registerDeclaration(const declaration::Declaration &d, const QDate &received = QDate::currentDate());
    quint64 saveRevision(const Protocol &protocol, const declaration::Declaration &d, int basedOn, bool force = false);
    quint64 revisions(const Protocol &protocol);
    quint64 load(const Protocol &protocol, int revision = 0);
    quint64 search(const SearchQuery &query, int offset, int limit);
    quint64 exportCsv(const QString &path, int year = 0);
    quint64 importFiles(const QStringList &files);
    // Stops the import under way, or asked for, before its next file.
    void cancelImport();
    // For a program that ends now, without its event loop: stops the imports under way or asked
    // for before their next file, and waits up to `ms` for the file in hand to be committed or
    // refused. What the last import did (cancelled when it did not reach its last file), as far
    // as it got by then; nothing when no import was asked.
    std::optional<ImportResult> stopImport(int ms);
    // Ends the job `ticket`: one not started yet fails at once with ErrorKind::Cancelled; one
    // under way has its work on the database ended (Archive::interrupt()) and answers as soon,
    // saying whether what it wrote is stored. A job that already answered is not touched.
    void cancel(quint64 ticket);

    // Whether some job has not answered yet.
    bool isBusy() const { return pending_ > 0; }

signals:
    void opened(quint64 ticket, const QString &location, const QString &user);
    void closed(quint64 ticket);
    void registered(quint64 ticket, const archive::Revision &revision);
    void saved(quint64 ticket, const archive::SaveResult &result);
    void revisionsListed(quint64 ticket, const QVector<archive::Revision> &revisions);
    void loaded(quint64 ticket, const archive::StoredDeclaration &stored);
    void found(quint64 ticket, const QVector<archive::SearchRow> &rows, int offset);
    void exported(quint64 ticket, int rows);
    void importProgress(quint64 ticket, int n, int total, const QString &file);
    void imported(quint64 ticket, const archive::ImportResult &result);
    // A job failed: nothing it was writing was stored. A job asked while no archive is open
    // fails too.
    void failed(quint64 ticket, archive::ErrorKind kind, const QString &message);
    void busyChanged(bool busy);

private:
    // What a job hands back to the front's thread, to be said there.
    using Delivery = std::function<void(ArchiveFront &)>;
    // Runs `work` on the archive's thread, with the ticket it returns; what `work` returns, or
    // the failure it throws, is then delivered on this object's thread.
    quint64 dispatch(std::function<Delivery(quint64 ticket)> work);
    // A job that needs the open archive.
    template<class Result, class Job, class Answer>
    quint64 post(Job job, Answer answer);
    void delivered(quint64 ticket);
    // Makes `archive` the open one, the one before closed; on thread_.
    void replace(std::unique_ptr<Archive> archive);

    QThread thread_;
    QObject *worker_;                  // lives on thread_
    std::unique_ptr<Archive> archive_; // touched only on thread_, but for interrupt() under mutex_
    // The job under way on thread_ (0 between jobs) and the jobs cancelled before they started.
    std::mutex mutex_;
    quint64 running_ = 0;
    QList<quint64> cancelled_;
    std::atomic_bool closing_{false}; // the front going: the jobs still queued are not run
    std::atomic_bool cancelImport_{false};
    quint64 lastTicket_ = 0;
    int pending_ = 0;
    QList<quint64> imports_; // imports asked and not answered yet
    // What the last import has done so far, told by the archive's thread after each file.
    enum class ImportState { None, Asked, Running, Ended };
    std::mutex importMutex_;
    std::condition_variable importEnded_;
    ImportState importState_ = ImportState::None;
    ImportResult importSoFar_;
};

} // namespace archive
