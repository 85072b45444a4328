#pragma once
// Which declaration file each running copy of the program has open. A run that has a file open
// keeps a mark in the recovery folder, beside its recovery copies: a lock held for as long as the
// run lives, and beside it the file's path. Another run about to open the same file finds the
// mark of a run still alive and can say so; a mark whose run is gone is cleared on the way.

#include <QString>
#include <QVector>

#include <memory>

class QLockFile;

namespace declaration {

class OpenMark {
public:
    OpenMark();
    // The mark goes, and its lock with it.
    ~OpenMark();
    OpenMark(const OpenMark &) = delete;
    OpenMark &operator=(const OpenMark &) = delete;

    // Marks `path` as this run's open file; an empty path clears the mark. Best effort: a
    // recovery folder that cannot be written only means that other runs are not told.
    void set(const QString &path);

private:
    void clear();
    std::unique_ptr<QLockFile> lock_;
    QString note_;
};

// The process ids of the other runs, still alive, that have `path` open.
QVector<qint64> otherRunsWith(const QString &path);

} // namespace declaration
