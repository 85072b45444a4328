#pragma once
// What a field lets in: the keystroke filter of its row, applied the same way to typed keys and
// to text arriving any other way (pasted, dropped, composed by an input method).

#include "pages/key_filter.h"
#include "pages/page_element.h"

#include <QKeyEvent>

#include <optional>

namespace pages {

// A character no field holds, wherever it comes from: a control character (a line break, a
// tab), a line or paragraph separator, or a format character (Unicode's Cf: the direction
// marks and overrides such as U+202E, the invisible joiners), which would show a name reversed
// or split where the paper prints it whole.
bool isNotText(char32_t c);
// A non-breaking space (U+00A0, U+2007, U+202F) as the plain space it looks like; any other
// character as it is.
char32_t plainSpace(char32_t c);
// `text` with each non-breaking space a plain one.
QString withPlainSpaces(const QString &text);

// The field's text on either side of the caret, or of the selection that typing replaces.
struct AroundCaret {
    QString before, after;
};

// The character a key press types, as the filters see it: Backspace, Enter, the paste shortcut
// or a character. Nothing for keys that type nothing (arrows, function keys) and for editing
// shortcuts other than paste.
std::optional<quint16> typedCode(const QKeyEvent *e);

// A key held with Ctrl, Alt or Meta is a command (a menu's Alt+letter, an editing shortcut),
// never a character to type. AltGr is not: the characters it gives are typed like any other,
// whether they come plain (X11) or with the group switch beside Ctrl and Alt.
bool isCommandKey(const QKeyEvent *e);

// A key event carrying `text` instead of what `e` typed.
QKeyEvent retyped(const QKeyEvent *e, const QString &text);

class FieldInput {
public:
    explicit FieldInput(const PageElement &e) : e_(e) {}

    bool filtered() const { return e_.field.filtered; }
    // typedCode, with the keypad's decimal key giving the decimal comma in an amount.
    std::optional<quint16> code(const QKeyEvent *e) const;
    FilteredKey filter(quint16 code) const;
    // Each character through the filter; what is no text (isNotText) goes, a non-breaking space
    // is a plain one.
    QString filterText(const QString &text) const;
    // What pasted or dropped text puts into the field at `at`: filterText, and in an amount no
    // separator beside another.
    QString insertable(const QString &text, const AroundCaret &at) const;
    // What key press `e` types at `at` when that is not what it carries: without what is no
    // text, with plain spaces, and in an amount without a second separator in a row; an empty
    // text when the key types nothing there. Nothing for a key that goes on as it is (the
    // field's filter still sees it), and for keys that are no characters (Backspace, Enter,
    // commands).
    std::optional<QString> typedInstead(const QKeyEvent *e, const AroundCaret &at) const;

private:
    const PageElement &e_;
};

} // namespace pages
