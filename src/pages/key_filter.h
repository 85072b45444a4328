#pragma once
// The keystroke filters every field passes each typed character through. A key code is the
// 16-bit code of the typed character; 0 means the character is swallowed.

#include <QtGlobal>

namespace pages {

constexpr quint16 kBackspace = 8;
constexpr quint16 kEnter = 13;
constexpr quint16 kPaste = 22; // the character the paste shortcut types

struct FilteredKey {
    quint16 code;
    bool moveOn; // Enter with E on: a Tab is to follow, queued behind the current event
};

// D digits (with comma and point), A all other characters, U upper case, E Enter moves on.
// A typed point becomes a comma.
FilteredKey FiltraTasto(quint16 keyCode, bool D, bool A, bool U, bool E);
// The same, keeping a typed point as a point.
FilteredKey FiltraTastoSemplice(quint16 keyCode, bool D, bool A, bool U, bool E);
// The filter of fields where a typed point means what it says: in names and addresses (A on)
// it is a point like any other character, D or not; in amounts it groups thousands until the
// field is left. Otherwise as FiltraTastoSemplice.
FilteredKey filterKeepingPoint(quint16 keyCode, bool D, bool A, bool U, bool E);

// The capital of a character: the Western European 8-bit table first (where a character of
// that table has no capital in it, it stays as it is), then Unicode's single-character capital.
quint16 upperCase(quint16 code);

} // namespace pages
