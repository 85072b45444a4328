#pragma once
// Writing a file whole or not at all: a new file beside the target, which takes the target's
// place by a rename only once it is complete and on disk. Until then the target keeps whatever
// it held, and a file not made whole is removed. Written with the system's calls, so that every
// refusal (no permission, the folder gone, the disk full) comes with its own error number.
//
// A rename replaces whatever holds the name, so what must not be replaced is refused before
// anything is made: a file the work was read from, a device or a FIFO (a rename would put a
// plain file in place of /dev/null), a folder, and a file its permissions keep from being
// written, which a rename would otherwise replace regardless.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace files {

class WholeFile {
public:
    // What a symbolic link at the target's place stands for: a saved file reached through a
    // link is the file linked to; a file the program keeps for itself is its own name, and a
    // link found there is replaced, never written through.
    enum class Link { Follow, Replace };
    explicit WholeFile(const QString &path, Link link = Link::Follow);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Files the target must never take the place of, by whatever name it is reached (a link, a
    // second hard link, ".."), and what the refusal says of them: by default the files the work
    // was read from. A file not there yet is known by its place once links are resolved.
    void keepApart(const QStringList &paths, const QString &why = {});
    // A file only its owner may read or write even where one stood before with other
    // permissions: it holds a taxpayer's particulars in a folder others may read. A new file is
    // only its owner's anyway, whatever the mask allows; a file replaced keeps its permissions.
    void makePrivate() { private_ = true; }
    // What open() would refuse of the target, checked alone: nothing is made.
    bool check() { return !targetRefused(); }
    // Checks the target and creates the new file: what is wrong with either shows here, before
    // anything is made.
    bool open();
    bool write(const QByteArray &data);
    // On disk first, then in the target's place.
    bool commit();
    // The system's error number of the step that failed; 0 for a target refused by open().
    int error() const { return error_; }
    // Why the step that failed failed, in Italian as it reads inside a sentence; it names the
    // folder when the folder is what refused.
    QString reason() const;

private:
    bool failed(bool inFolder = false);
    bool refused(const QString &why);
    bool targetRefused();

    struct Apart {
        QString path;
        QString why;
    };

    QString target_;
    Link link_;
    QString named_; // the name as given, before its links were followed
    QList<Apart> apart_;
    QByteArray temporary_;
    int slot_ = -1; // where the temporary is noted for a signal's sake
    QString refusal_;
    int fd_ = -1;
    int error_ = 0;
    bool folderFailed_ = false;
    bool private_ = false;
    bool committed_ = false;
};

// Removes what writers of this program left in `folder` when they were killed mid-write: only
// regular files of this user named as its temporary files are (the whole name, with the
// program's mark and the writer's process), and only those whose process is gone and that no
// writer holds locked. A user's own file is never taken, whatever its name starts with.
void removeLeftoverTemporaries(const QString &folder);

// From now on SIGTERM, SIGINT and SIGHUP first remove the temporary files this process has not
// finished, then end it as the signal would have: for work that runs without an event loop to
// hear the signal, so that no half-written copy of a taxpayer's data stays behind.
void removeTemporariesOnSignal();

// Whether `a` and `b` name one file: the same device and inode when both are there, the same
// place once links and ".." are resolved when either is not there yet.
bool sameFile(const QString &a, const QString &b);

// Makes `folder` and every folder missing above it, each readable by its owner only (0700)
// whatever the mask: the program's folders hold taxpayers' particulars. Folders already there
// keep their permissions. False, with errno set, when one cannot be made.
bool makePrivateFolders(const QString &folder);

// An empty file at `path`, its owner's alone (0600), in folders made as makePrivateFolders
// makes them, for a writer that would otherwise follow the mask and keeps the permissions of a
// file it finds. Whatever is at `path` already is left as it is.
void makePrivateFile(const QString &path);

} // namespace files
