#pragma once
// A declaration as data: what was typed and picked on the two pages, by element name, apart
// from any window. It is written to and read from a declaration file, and put back on fresh
// pages through the same setters and rules as typing and picking.
//
// The file is JSON text:
//   {"formato": "dichiarazione-ici", "versione": 1, "comune": "VELDRIA", "anno": "2003",
//    "pagina1": {"Text1": "ROSSI", "Combo3": "M"}, "pagina2": {"Combo1(0)": "SI"}}
// A field's value is its text, or the item chosen in a list; a field left as a fresh page has
// it is not written. The page definitions stay the one description of the sheet: nothing of
// the drawing is in the file.

#include "pages/page_model.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace declaration {

inline constexpr int kFormatVersion = 1;
inline constexpr char16_t kFormatName[] = u"dichiarazione-ici";
inline constexpr char16_t kFileSuffix[] = u"ici";

// Element display name ("Text1", "Combo1(0)") → value.
using PageValues = QMap<QString, QString>;

struct Declaration {
    PageValues front, back;
    // Only in a recovery file: the declaration file the work came from, if any.
    QString origin;
    bool operator==(const Declaration &) const = default;
};

// A file refused: why, in Italian, without the file's name (the caller adds it).
class DeclarationError : public std::runtime_error {
public:
    explicit DeclarationError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The values of two pages that differ from those of a freshly loaded page.
Declaration capture(const pages::PageModel &front, const pages::PageModel &back);

QByteArray toJson(const Declaration &d);
// Reads a declaration written by this edition of the program and checks every value against the
// page it belongs to (known field, length, the characters the field lets in, a list's items).
// Throws DeclarationError at the first problem.
Declaration fromJson(const QByteArray &bytes);

// Puts `d` on two freshly loaded pages, field by field in keyboard order, through the model's
// setters, so that the pages' rules run as they do for typing and picking; a field a rule has
// disabled is left as the rule left it, and a text is settled as leaving the field would.
// Returns the fields (page and name) whose value came out other than the file's.
QStringList apply(const Declaration &d, pages::PageModel &front, pages::PageModel &back);

} // namespace declaration
