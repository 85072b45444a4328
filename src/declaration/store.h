#pragma once
// Where a declaration lives between sessions: a declaration file, or a declaration of the office
// archive. The document (document.h) holds the store its declaration came from or was last saved
// to, saves through it and records it in the recovery copy; the window only asks the user and
// shows what came of it. A store never replaces what somebody else stored after this one was
// opened or last saved here without being told to (`force`).

#include "declaration/declaration.h"

#include <QDateTime>
#include <QString>

namespace declaration {

// What came of a save.
struct SaveOutcome {
    enum class Kind {
        Saved,
        // Somebody else stored the declaration after it was opened or last saved here; nothing
        // was stored. `message` says who and when, as far as the store knows.
        Changed,
        // Nothing was stored; `message` is the sentence to show.
        Failed,
    };
    Kind kind = Kind::Failed;
    QString message;
};

class Store {
public:
    virtual ~Store() = default;
    // How the window's title names it: "rossi.ici", "Archivio 2004/000123, revisione 3".
    virtual QString title() const = 0;
    // How it is named: what the recovery copy and the recent files record of it.
    virtual Locator locator() const = 0;
    // A declaration that may only be read here: never saved over (a revision opened to look at).
    virtual bool readOnly() const { return false; }
    // Stores `d` here. Unless `force`, refuses when somebody else stored it after this store
    // opened or last saved it.
    virtual SaveOutcome save(const Declaration &d, bool force) = 0;
};

} // namespace declaration
