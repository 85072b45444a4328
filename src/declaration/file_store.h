#pragma once
// A declaration file as a store. It keeps the file's stamp as this run opened or last saved it —
// modification time, size and a hash of the contents — and refuses to save over a file that
// another program changed since, even one that kept its time and size. While the file is this
// run's, a mark beside the run's recovery copies names it (open_marks.h), so that another copy of
// the program about to open it can say so.

#include "declaration/open_marks.h"
#include "declaration/store.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <utility>

namespace declaration {

// A file as it lies on disk.
struct FileStamp {
    qint64 modifiedNs = 0; // since the epoch
    qint64 size = -1;
    QByteArray hash; // SHA-256 of the contents
    bool operator==(const FileStamp &) const = default;
    // The file at `path` now; nothing when it is not there or cannot be read.
    static std::optional<FileStamp> of(const QString &path);
    // The file at `path` whose contents are known to be `bytes` (just read or written).
    static std::optional<FileStamp> of(const QString &path, const QByteArray &bytes);
};

class FileStore : public Store {
public:
    // A store for `path` as the file now is: its stamp is taken here (a file not there yet has
    // none, and nothing to protect).
    explicit FileStore(const QString &path);

    // Reads the declaration in `path` (see readFile), and the store that keeps its stamp as read.
    // Throws DeclarationError.
    static std::pair<Declaration, std::unique_ptr<FileStore>> open(const QString &path);

    // The file, absolute.
    const QString &path() const { return path_; }
    QString title() const override;
    Locator locator() const override;
    // Writes the file whole (see writeFile). "Changed" when the file on disk differs from the
    // stamp kept; a file that went away meanwhile is simply written again.
    SaveOutcome save(const Declaration &d, bool force) override;
    // Whether the file on disk is not as this store opened or last saved it.
    bool changedOnDisk() const;

private:
    FileStore(const QString &path, std::optional<FileStamp> stamp);
    QString path_;
    std::optional<FileStamp> stamp_;
    OpenMark mark_;
};

} // namespace declaration
