#pragma once
// Recovery copies: while a declaration holds changes not saved, each running copy of the program
// keeps it in a file of its own in the user's data folder, beside a lock held for as long as the
// run lives. A run that ends without saving (killed, a power cut, a logout) leaves its copy
// behind; the next start offers every copy whose run is gone, and removes none before the user
// chose for it. A run only ever writes or removes the copy it holds the lock of.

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
// Creates the folder (mode 0700) where it is missing; false when it cannot be had.
bool makeRecoveryFolder();

// One recovery copy and the lock that makes it this run's own.
class RecoveryCopy {
public:
    // A new copy for this run, not written yet; nothing when its lock cannot be had (the
    // folder cannot be made or written).
    static std::unique_ptr<RecoveryCopy> createForThisRun();

    const QString &path() const { return path_; }
    // Writes `d` in place of the copy's content, whole or not at all, through a new file that
    // takes the copy's name: whatever lies at that name (a link included) is replaced, never
    // written through. Returns the reason when it could not.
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

// Every copy whose run is no longer alive, newest first. Copies a live run holds are left out.
std::vector<LeftCopy> leftCopies();

// Moves an unreadable copy out of the way under a name of its own, keeping it for whoever
// wants to look at it; returns where it went, or nothing when it could not be moved.
QString setAside(const RecoveryCopy &copy);

} // namespace declaration
