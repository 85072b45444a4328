#pragma once
// A declaration as data: what was typed and picked on each of its pages, by element name, apart
// from any window. It is written to and read from a declaration file, and put back on fresh
// pages through the same setters and rules as typing and picking.
//
// The file is JSON text, one entry per kind of page under the kind's key:
//   {"formato": "dichiarazione-ici", "versione": 1, "comune": "VELDRIA", "anno": "2003",
//    "pagina1": {"Text1": "ROSSI", "Combo3": "M"}, "pagina2": {"Combo1(0)": "SI"}}
// A declaration of two or more models writes the sheets of a kind that has one per model as a
// list, in the order of the models, and is format version 2 (an edition that reads only version
// 1 refuses it as written by a newer one); a declaration of one model is written as version 1,
// as it always was.
//   {"formato": "dichiarazione-ici", "versione": 2, ..., "pagina2": [{"Text64(2)": "1"}, {}]}
// A field's value is its text, or the item chosen in a list; a field left as a fresh page has
// it is not written. The page definitions stay the one description of the sheet: nothing of
// the drawing is in the file.

#include "declaration/locator.h"
#include "pages/page_kind.h"
#include "pages/page_model.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace declaration {

// The newest format this edition writes and reads; it reads every older one.
inline constexpr int kFormatVersion = 2;
inline constexpr char16_t kFormatName[] = u"dichiarazione-ici";
inline constexpr char16_t kFileSuffix[] = u"ici";

// Element display name ("Text1", "Combo1(0)") → value.
using PageValues = QMap<QString, QString>;

struct Declaration {
    // Every page's values, by kind (in the kinds' order) and, within a kind, sheet by sheet in
    // the order of the models. Every kind has at least one sheet; a kind with one page for
    // every model has exactly one.
    QVector<QVector<PageValues>> pages;
    // The values of a kind's sheet, empty when the declaration has no such sheet.
    PageValues values(const pages::PageKind &kind, int sheet = 0) const;
    // How many models: the sheets of a kind with one per model.
    int models() const;
    // Only in a recovery file: where the work came from (locator.h), if anywhere.
    Locator origin;
    bool operator==(const Declaration &) const = default;
};

// A file refused: why, in Italian, without the file's name (the caller adds it).
class DeclarationError : public std::runtime_error {
public:
    // `unreadable`: the file could not be read at all (not there, a folder, no permission), as
    // against read and found to be no declaration of this edition.
    explicit DeclarationError(const QString &message, bool unreadable = false)
        : std::runtime_error(message.toStdString()), message_(message), unreadable_(unreadable)
    {}
    const QString &message() const { return message_; }
    bool unreadable() const { return unreadable_; }

private:
    QString message_;
    bool unreadable_ = false;
};

// A declaration of one model with nothing typed.
Declaration emptyDeclaration(int models = 1);

// The values of the pages that differ from those of a freshly loaded page.
Declaration capture(pages::PageList &pages);

// The file's text. Files are indented for whoever opens one in an editor; the archive keeps the
// same text without the blanks between its parts.
enum class JsonLayout { Indented, Compact };
QByteArray toJson(const Declaration &d, JsonLayout layout = JsonLayout::Indented);
// Reads a declaration written by this edition of the program and checks every value against the
// page it belongs to (known field, length, the characters the field lets in, a list's items).
// Throws DeclarationError at the first problem.
Declaration fromJson(const QByteArray &bytes);

// A value the pages' rules changed as a declaration was put on its pages: a share of 99999 that
// became 100, a box 20 emptied under a box 19 "NO", an amount formatted.
struct RuleChange {
    int page = -1;    // the page's position in the declaration
    int element = -1; // the field on it
    QString fileKey;  // the page's key in a file: "pagina2"
    int model = 0;    // the sheet's model (from 1), for a kind with a sheet per model; else 0
    int models = 1;   // the models of the declaration
    int property = 0; // the property (from 1) the field belongs to on a back sheet; else 0
    QString name;     // the field's name in a file: "Text23"
    QString caption;  // the caption the user knows it by: "% POSSESSO"
    QString before;   // the value as given, empty for none
    QString after;    // the value on the page, empty for none
    // As the sheet captions the field and where it stands: "Retro – modello 1, immobile 1, %
    // POSSESSO" (see fieldPlace).
    QString field() const;
    // "99999 diventa 100"
    QString change() const;
    bool operator==(const RuleChange &) const = default;
};

// Puts `d` on freshly loaded pages, as many as `d` has of each kind, field by field in keyboard
// order, through the model's setters, so that the pages' rules run as they do for typing and
// picking; a field a rule has disabled is left as the rule left it, and a text is settled as
// leaving the field would. Returns every field whose value came out other than `d` gives it,
// page by page in the pages' order; what the program put on the pages before (a sheet's
// numbers) where `d` gives nothing is no change.
QVector<RuleChange> apply(const Declaration &d, pages::PageList &pages);

} // namespace declaration
