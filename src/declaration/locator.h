#pragma once
// Where a declaration lives, as one line of text that names its store: a declaration file
// (file:///home/ufficio/rossi.ici) or a revision of a declaration in an archive
// (archivio:/home/ufficio/archivio.sqlite?protocollo=2004/000123&revisione=3, the archive's
// place as Location::toString() gives it, never with a password). The recovery copy and the
// recent files record it; the session's registry opens it into a declaration and its store.
//
// Every character of a path or a place is kept: what would end the part it is in ('?', '#',
// '&', '=', '%', a space, anything past ASCII) is written as %XX of its UTF-8 bytes, so that
// parse(toString()) gives back the same locator whatever the names hold.

#include <QString>

#include <optional>

namespace declaration {

struct Locator {
    QString file;     // absolute
    QString archive;  // Location::toString()
    QString protocol; // "2004/000123"
    int revision = 0;

    // Never saved: nowhere to go back to.
    bool isEmpty() const { return file.isEmpty() && protocol.isEmpty(); }
    bool fromArchive() const { return !protocol.isEmpty(); }
    bool operator==(const Locator &) const = default;

    // The file at `path`, made absolute.
    static Locator ofFile(const QString &path);
    static Locator ofArchive(const QString &archive, const QString &protocol, int revision);

    // "file:///…" or "archivio:…?protocollo=…&revisione=…"; empty for one never saved. A
    // locator of the archive names the archive only, even when an earlier record held a file
    // beside it.
    QString toString() const;
    // Reads what toString() wrote; nothing for any other text (a scheme not known, a part
    // missing or given twice, a %-escape that is not one, a revision that is no number ≥ 1).
    static std::optional<Locator> parse(const QString &text);
    // A record kept by the program: a locator, or the absolute path an earlier edition kept in
    // its list of recent files. Nothing for anything else.
    static std::optional<Locator> fromRecord(const QString &text);
};

} // namespace declaration
