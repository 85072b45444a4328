#pragma once
// What a field lets in: the keystroke filter of its row, applied the same way to typed keys and
// to text arriving any other way (pasted, dropped, composed by an input method).

#include "pages/key_filter.h"
#include "pages/page_element.h"

#include <QKeyEvent>

#include <optional>

namespace pages {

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

// Posts a Tab to `w`, handled after the current event as if the user had pressed it.
void queueTab(QWidget *w);

class FieldInput {
public:
    explicit FieldInput(const PageElement &e) : e_(e) {}

    bool filtered() const { return e_.field.filtered; }
    // typedCode, with the keypad's decimal key giving the decimal comma in an amount.
    std::optional<quint16> code(const QKeyEvent *e) const;
    FilteredKey filter(quint16 code) const;
    // Each character through the filter; line breaks, tabs and other control characters go.
    QString filterText(const QString &text) const;

private:
    const PageElement &e_;
};

} // namespace pages
