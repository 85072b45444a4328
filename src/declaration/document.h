#pragma once
// The declaration being worked on, as the program keeps it between saves: its file, whether it
// holds changes not saved — whichever page they were typed on and whichever page is on screen —
// and the recovery copy kept while it does. The window shows this state and the command line
// and the recovery writer ask it; none of them keeps a modified flag of its own.

#include "declaration/recovery.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace declaration {

class Document : public QObject {
    Q_OBJECT
public:
    // `capture` gives the declaration as it stands, for the recovery copy.
    explicit Document(std::function<Declaration()> capture, QObject *parent = nullptr);
    ~Document() override;

    // The declaration file, absolute; empty for a declaration never saved.
    const QString &fileName() const { return file_; }
    void setFileName(const QString &path);

    bool isModified() const { return modified_; }
    // A field changed by the user: the declaration now differs from its file.
    void changed();
    // Saved, opened or cleared: nothing differs from the file any more, and this run's recovery
    // copy goes.
    void markSaved();
    // Restored from a recovery copy left by an earlier run: the copy becomes this run's, and
    // the declaration holds changes not saved.
    void adopt(std::unique_ptr<RecoveryCopy> copy);

    // Writes the recovery copy at once when there are changes not saved (the program is being
    // ended from outside). False when there were changes and they could not be written.
    bool writeRecoveryNow();

    // The recovery copy is written this long after the first change it does not hold...
    static constexpr int kFirstWriteMs = 2000;
    // ...and, while the typing goes on, at most this long after the copy written before.
    static constexpr int kWriteSpacingMs = 5000;

signals:
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &path);
    // The recovery copy cannot be kept: said once per run, naming the folder, until a copy is
    // written again.
    void recoveryUnavailable(const QString &message);
    void recoveryAvailable();

private:
    void setModified(bool modified);
    void scheduleWrite();
    bool write();

    std::function<Declaration()> capture_;
    QString file_;
    bool modified_ = false;
    QTimer writeTimer_;
    QElapsedTimer sinceWrite_;
    std::unique_ptr<RecoveryCopy> copy_;
    bool unavailableSaid_ = false;
};

} // namespace declaration
