/*
 * Maps one typed code to the code a field receives, keeping no state between calls. Both full
 * filters test Backspace, then Enter, then digits, comma and point, and the first match decides
 * which flag counts. The remaining codes share one rule, and the point-keeping filter only steps
 * in ahead of this chain.
 */
#include "pages/key_filter.h"

#include <QChar>

namespace pages {

namespace {

// The characters of the Western European 8-bit table (Windows-1252) above Latin-1's ASCII half
// that Latin-1 does not have at the same place.
constexpr char16_t kWesternExtras[] = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178,
};

bool inWesternTable(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (char16_t x : kWesternExtras)
        if (x == c)
            return true;
    return false;
}

bool isDigitCommaOrPoint(quint16 code)
{
    return (code >= '0' && code <= '9') || code == ',' || code == '.';
}

FilteredKey otherCharacter(quint16 code, bool A, bool U)
{
    if (!A)
        return {0, false};
    return {U ? upperCase(code) : code, false};
}

} // namespace

quint16 upperCase(quint16 code)
{
    const char16_t upper = QChar(char16_t(code)).toUpper().unicode();
    // The capital of 0xFF is 0x178, which the table has, so it is used; that of 0xB5 is 0x39C,
    // outside it, so 0xB5 stays.
    if (inWesternTable(char16_t(code)))
        return inWesternTable(upper) ? upper : code;
    return upper;
}

FilteredKey FiltraTasto(quint16 keyCode, bool D, bool A, bool U, bool E)
{
    if (keyCode == kBackspace)
        return {keyCode, false};
    // With E off, Enter falls through to otherCharacter: 13 passes if A is on, else 0.
    if (keyCode == kEnter && E)
        return {keyCode, true};
    if (isDigitCommaOrPoint(keyCode)) {
        if (!D)
            return {0, false};
        return {keyCode == '.' ? quint16(',') : keyCode, false};
    }
    return otherCharacter(keyCode, A, U);
}

FilteredKey FiltraTastoSemplice(quint16 keyCode, bool D, bool A, bool U, bool E)
{
    if (keyCode == kBackspace)
        return {keyCode, false};
    if (keyCode == kEnter && E)
        return {keyCode, true};
    if (isDigitCommaOrPoint(keyCode))
        return {D ? keyCode : quint16(0), false};
    return otherCharacter(keyCode, A, U);
}

FilteredKey filterKeepingPoint(quint16 keyCode, bool D, bool A, bool U, bool E)
{
    // Must precede the call below, which would swallow the point when D is off.
    if (keyCode == '.' && A)
        return {keyCode, false};
    return FiltraTastoSemplice(keyCode, D, A, U, E);
}

} // namespace pages
