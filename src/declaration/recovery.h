#pragma once
// Recovery copies: while a declaration holds changes not saved, each running copy of the program
// keeps it in a file of its own in the user's data folder, beside a lock held for as long as the
// run lives. A run that ends without saving (killed, a power cut, a logout) leaves its copy
// behind; the next start offers every copy whose run is gone, and removes none before the user
// chose for it. A run only ever writes or removes the copy it holds the lock of.
//
// When the program is ended from outside and the data folder cannot be written, the copy goes
// to a second place: beside the declaration's own file, under a hidden name, else in the user's
// runtime folder. The next start looks there too, with the same lock, and only at copies of
// this user.

#include "declaration/declaration.h"

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace declaration {

// The folder the recovery copies live in, private to the user.
QString recoveryFolder();
// Creates the folder (mode 0700) where it is missing, and closes one an earlier version left
// open to others; one the user made read-only is left so and refused. False when it cannot be
// had, with the reason in `why` when given.
bool makeRecoveryFolder(QString *why = nullptr);

// The user's runtime folder for copies (XDG_RUNTIME_DIR), empty when there is none.
QString runtimeRecoveryFolder();

// One recovery copy and the lock that makes it this run's own.
class RecoveryCopy {
public:
    // A new copy for this run in the data folder, not written yet; nothing when its lock cannot
    // be had (the folder cannot be made or written), with the reason in `why` when given.
    static std::unique_ptr<RecoveryCopy> createForThisRun(QString *why = nullptr);
    // A new copy for this run in a second place: beside the declaration file `declarationFile`
    // (hidden), or in the runtime folder when it is empty. Nothing when it cannot be had.
    static std::unique_ptr<RecoveryCopy> createElsewhere(const QString &declarationFile);

    const QString &path() const { return path_; }
    // Whether it lies beside a declaration file, under a hidden name.
    bool hidden() const;
    // Writes `d` in place of the copy's content, whole or not at all, through a new file that
    // takes the copy's name: whatever lies at that name (a link included) is replaced, never
    // written through. Only its owner may read it. Returns the reason when it could not.
    std::optional<QString> write(const Declaration &d) const;
    // Removes the copy; the lock goes with this object.
    void remove() const;

    RecoveryCopy(QString path, std::unique_ptr<QLockFile> lock);
    ~RecoveryCopy();
    RecoveryCopy(const RecoveryCopy &) = delete;
    RecoveryCopy &operator=(const RecoveryCopy &) = delete;

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

// A copy left by a run that is gone, its lock now held by this run until the user chose.
struct LeftCopy {
    std::unique_ptr<RecoveryCopy> copy;
    QDateTime written;
    // The declaration it holds; empty when it cannot be read, and `error` says why.
    std::optional<Declaration> declaration;
    QString error;
};

// Every copy whose run is no longer alive, newest first: in the data folder, in the runtime
// folder, and beside the declaration files in `declarationFolders`. Copies a live run holds are
// left out, and so are those of other users. Locks left by runs that are gone, with no copy
// beside them, are cleared on the way.
std::vector<LeftCopy> leftCopies(const QStringList &declarationFolders = {});

// Moves an unreadable copy out of the way under a name of its own in its folder, keeping it for
// whoever wants to look at it; returns where it went, or nothing when it could not be moved.
QString setAside(const RecoveryCopy &copy);

} // namespace declaration
