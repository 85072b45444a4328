#pragma once
// What can go wrong with the archive, as the user is told: a reason in Italian that reads inside
// a sentence ("l'archivio è in sola lettura"), and the sentence the program shows, which names
// what could not be done. Never a password, never a statement's text.

#include <QString>

#include <stdexcept>

namespace archive {

enum class ErrorKind {
    Location,     // the archive's address is not one the program takes
    Unavailable,  // the server cannot be reached, or stopped answering
    Denied,       // the server refused the user
    ReadOnly,     // the user may only read
    Busy,         // another program holds the archive for longer than the program waits
    Full,         // no room left where the archive is
    NotAnArchive, // a file or database that is not an archive of declarations, or a damaged one
    Newer,        // made by a newer version of the program
    OtherEdition, // an archive of another municipality or year
    NotFound,     // no such declaration or revision
    Exhausted,    // no protocol number left in the year
    Damaged,      // a stored declaration that does not read back
    TimedOut,     // no answer within the time limit (answer_limit.h)
    Cancelled,    // stopped by the user
    Failed,       // anything else the database said
};

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ErrorKind kind, const QString &reason, const QString &message = {})
        : std::runtime_error(reason.toStdString()),
          kind_(kind),
          reason_(reason),
          message_(message.isEmpty() ? sentence(reason) : message)
    {}
    ErrorKind kind() const { return kind_; }
    // "l'archivio è in sola lettura"
    const QString &reason() const { return reason_; }
    // "Impossibile salvare la dichiarazione nell'archivio: l'archivio è in sola lettura."
    const QString &message() const { return message_; }
    // The same fault, said of what could not be done: "Impossibile registrare la dichiarazione".
    ArchiveError during(const QString &what) const
    {
        return ArchiveError(kind_, reason_, QStringLiteral("%1: %2.").arg(what, reason_));
    }

private:
    static QString sentence(const QString &reason)
    {
        return reason.isEmpty() ? reason : reason.at(0).toUpper() + reason.mid(1) + u'.';
    }
    ErrorKind kind_;
    QString reason_;
    QString message_;
};

} // namespace archive
