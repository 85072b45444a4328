// The keystroke filters applied to text that arrives in one piece (pasted, dropped, composed by
// an input method), under every combination of a field's input flags and of the rules that
// choose its filter: the text that comes out holds nothing the flags keep out, a point only
// where the field keeps points, and is never longer than the text that went in.

#include "pages/field_input.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pages;

namespace {

[[noreturn]] void fault(const char *what, const QString &in, const QString &out, const FieldBehaviour &f)
{
    std::fprintf(stderr, "%s\n  in:  %s\n  out: %s\n  filtered=%d simple=%d amount=%d D=%d A=%d U=%d E=%d\n", what,
                 qPrintable(in), qPrintable(out), f.filtered, f.simpleFilter, f.hasFormat(u"amount"), f.flags.digits,
                 f.flags.all, f.flags.upper, f.flags.enterMovesOn);
    std::abort();
}

bool isDigitCommaOrPoint(char32_t c)
{
    return (c >= U'0' && c <= U'9') || c == U',' || c == U'.';
}

// No field holds a control character, a line or paragraph separator or a format character.
bool isNoText(char32_t c)
{
    const QChar::Category k = QChar::category(c);
    return k == QChar::Other_Control || k == QChar::Other_Format || k == QChar::Separator_Line
           || k == QChar::Separator_Paragraph;
}

bool isNonBreakingSpace(char32_t c)
{
    return c == 0x00A0 || c == 0x2007 || c == 0x202F;
}

void check(const QString &in, const PageElement &e)
{
    const FieldBehaviour &f = e.field;
    const QString out = FieldInput(e).filterText(in);
    if (out.size() > in.size())
        fault("the text grew", in, out, f);
    for (char32_t c : out.toUcs4()) {
        if (isNoText(c))
            fault("a character that is no text came through", in, out, f);
        if (isNonBreakingSpace(c))
            fault("a non-breaking space came through", in, out, f);
        if (!f.filtered)
            continue;
        // With A on a point is a character of a name or an address, D or not.
        const bool pointAsCharacter = c == U'.' && f.flags.all;
        if (isDigitCommaOrPoint(c) && !f.flags.digits && !pointAsCharacter)
            fault("a digit, comma or point came through without D", in, out, f);
        if (!isDigitCommaOrPoint(c) && !f.flags.all)
            fault("another character came through without A", in, out, f);
        // Only shares and months (D without A, no amount) turn a point into the decimal comma.
        const bool keepsPoint = f.simpleFilter || f.flags.all || f.hasFormat(u"amount");
        if (c == U'.' && !keepsPoint)
            fault("a point came through the filter that makes it a comma", in, out, f);
        if (c == U',' && keepsPoint && !in.contains(u','))
            fault("a point became a comma in a field that keeps it", in, out, f);
        if (f.flags.upper && c <= 0xFFFF && upperCase(quint16(c)) != c)
            fault("a character U would capitalise came through", in, out, f);
    }
    // Unfiltered, only what is no text goes, and a non-breaking space is a plain one.
    if (!f.filtered && in.isValidUtf16()) {
        QString kept;
        for (char32_t c : in.toUcs4())
            if (!isNoText(c))
                kept += QStringView(QChar::fromUcs4(isNonBreakingSpace(c) ? U' ' : c));
        if (out != kept)
            fault("an unfiltered field changed the text", in, out, f);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The bytes as UTF-8, the way text mostly arrives, and as UTF-16 units, which may hold
    // surrogates that pair with nothing.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    if (!units.isEmpty())
        std::memcpy(units.data(), data, size_t(units.size()) * sizeof(QChar));
    const QString texts[] = {QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)), units};
    for (const QString &text : texts) {
        for (int bits = 0; bits < 128; ++bits) {
            PageElement e;
            e.kind = ElementKind::TextBox;
            e.field.filtered = bits & 1;
            e.field.simpleFilter = bits & 2;
            e.field.flags = KeyFlags{bool(bits & 4), bool(bits & 8), bool(bits & 16), bool(bits & 32)};
            if (bits & 64)
                e.field.formats = {{QStringLiteral("amount"), 0}};
            check(text, e);
        }
    }
    return 0;
}
