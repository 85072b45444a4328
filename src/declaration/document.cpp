#include "declaration/document.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace declaration {

Document::Document(std::function<Declaration()> capture, QObject *parent)
    : QObject(parent), capture_(std::move(capture))
{
    writeTimer_.setSingleShot(true);
    connect(&writeTimer_, &QTimer::timeout, this, [this] { write(); });
}

// A run that ends leaves its recovery copy where it is: only a save, an open or a clear, or the
// user's own choice to discard, removes it.
Document::~Document() = default;

void Document::setFileName(const QString &path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute == file_)
        return;
    file_ = absolute;
    emit fileNameChanged(file_);
}

void Document::setModified(bool modified)
{
    if (modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged(modified_);
}

void Document::changed()
{
    setModified(true);
    scheduleWrite();
}

// The first change not yet in the copy is written within kFirstWriteMs; while the typing goes
// on, copies follow each other kWriteSpacingMs apart, never on every key.
void Document::scheduleWrite()
{
    if (writeTimer_.isActive())
        return;
    qint64 delay = kFirstWriteMs;
    if (sinceWrite_.isValid())
        delay = std::max<qint64>(kFirstWriteMs, kWriteSpacingMs - sinceWrite_.elapsed());
    writeTimer_.start(int(delay));
}

void Document::markSaved()
{
    writeTimer_.stop();
    sinceWrite_.invalidate();
    setModified(false);
    if (copy_)
        copy_->remove();
}

void Document::adopt(std::unique_ptr<RecoveryCopy> copy)
{
    if (copy_ && copy_ != copy)
        copy_->remove();
    copy_ = std::move(copy);
    setModified(true);
    scheduleWrite();
}

bool Document::writeRecoveryNow()
{
    writeTimer_.stop();
    return !modified_ || write();
}

bool Document::write()
{
    if (!modified_)
        return true;
    if (!copy_)
        copy_ = RecoveryCopy::createForThisRun();
    std::optional<QString> failure;
    if (!copy_) {
        failure = QStringLiteral("la cartella non si può creare o non è scrivibile");
    } else {
        Declaration d = capture_();
        d.origin = file_;
        failure = copy_->write(d);
    }
    if (failure) {
        // The work goes on regardless; the next change tries again. The user hears it once.
        if (!unavailableSaid_) {
            unavailableSaid_ = true;
            emit recoveryUnavailable(
                QStringLiteral("Attenzione: la copia di ripristino non si può scrivere in «%1» (%2); "
                               "salvare spesso la dichiarazione.")
                    .arg(QDir::toNativeSeparators(recoveryFolder()), *failure));
        }
        return false;
    }
    sinceWrite_.start();
    if (unavailableSaid_) {
        unavailableSaid_ = false;
        emit recoveryAvailable();
    }
    return true;
}

} // namespace declaration
