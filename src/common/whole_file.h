#pragma once
// Writing a file whole or not at all: a new file beside the target, which takes the target's
// place by a rename only once it is complete and on disk. Until then the target keeps whatever
// it held, and a file not made whole is removed. Written with the system's calls, so that every
// refusal (no permission, the folder gone, the disk full) comes with its own error number.

#include <QByteArray>
#include <QString>

namespace files {

class WholeFile {
public:
    explicit WholeFile(const QString &path);
    ~WholeFile();
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Creates the new file: what is wrong with the folder shows here, before anything is made.
    bool open();
    bool write(const QByteArray &data);
    // On disk first, then in the target's place.
    bool commit();
    // The system's error number of the step that failed.
    int error() const { return error_; }
    // Why the step that failed failed, in Italian as it reads inside a sentence; it names the
    // folder when the folder is what refused.
    QString reason() const;

private:
    bool failed(bool inFolder = false);

    QString target_;
    QByteArray temporary_;
    int fd_ = -1;
    int error_ = 0;
    bool folderFailed_ = false;
    bool committed_ = false;
};

} // namespace files
