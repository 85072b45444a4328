#pragma once
// What the declaration's session asks the user, and nothing else: the window answers with its
// message boxes, a test with the answers it scripted. Each question names the choices the
// user has; how they are worded and which is the default is the window's.

#include "declaration/declaration_checks.h"
#include "declaration/locator.h"

#include <QDateTime>
#include <QString>
#include <QVector>

namespace session {

// What is about to go out of the program: printed, previewed, exported or registered in the
// archive, where a protocol number makes it the office's record.
enum class Output { Print, Preview, Export, Register };

// A declaration left by a run that ended without saving, as the offer to restore it describes it.
struct RecoveryOffer {
    QDateTime written;
    QString taxpayer; // as typed on the front; empty when nothing was
    declaration::Locator origin;
    // "Ultima modifica: …", the taxpayer and where the work came from, one line each.
    QString details() const;
};

class Questions {
public:
    virtual ~Questions() = default;

    // The declaration holds changes not saved and is about to be put away.
    enum class SaveChanges { Save, Discard, Cancel };
    virtual SaveChanges askSaveChanges() = 0;

    // Somebody else stored the declaration after it was opened here; `message` says who and
    // when. `fromArchive`: a revision of the archive, which is never overwritten, only followed.
    enum class ChangedElsewhere { Overwrite, SaveElsewhere, Cancel };
    virtual ChangedElsewhere askChangedElsewhere(const QString &message, bool fromArchive) = 0;

    // The file at `path` is open in another copy of the program: whether to open it here too.
    virtual bool askOpenElsewhere(const QString &path) = 0;

    // A declaration a run that is gone left in a recovery copy.
    enum class Restore { Restore, Discard, Later };
    virtual Restore askRestore(const RecoveryOffer &offer) = 0;

    // The checks found `found` (never empty) in a declaration about to go out.
    enum class DespiteWarnings { ShowWarnings, Anyway, Cancel };
    virtual DespiteWarnings askOutputDespiteWarnings(Output what, const QVector<declaration::Warning> &found) = 0;

    // The file to save the declaration in, `proposed` offered first (a name, or the path it
    // has); empty when the user chose none.
    virtual QString askWhereToSave(const QString &proposed) = 0;
};

} // namespace session
