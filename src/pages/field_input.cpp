#include "pages/field_input.h"

#include "pages/amount.h"

namespace pages {

bool isNotText(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

char32_t plainSpace(char32_t c)
{
    return c == 0x00A0 || c == 0x2007 || c == 0x202F ? U' ' : c;
}

QString withPlainSpaces(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = QChar(char16_t(plainSpace(c.unicode())));
    return out;
}

std::optional<quint16> typedCode(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste) && e->key() == Qt::Key_V)
        return kPaste;
    switch (e->key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnter;
    default:
        break;
    }
    if (isCommandKey(e))
        return std::nullopt;
    const QString text = e->text();
    if (text.size() != 1 || !text[0].isPrint())
        return std::nullopt;
    return text[0].unicode();
}

bool isCommandKey(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers m = e->modifiers();
    return !(m & Qt::GroupSwitchModifier) && (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

QKeyEvent retyped(const QKeyEvent *e, const QString &text)
{
    return QKeyEvent(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat());
}

std::optional<quint16> FieldInput::code(const QKeyEvent *e) const
{
    // Whatever the keyboard's layout puts on it, the keypad's decimal key is the decimal mark,
    // which an amount writes with the comma.
    const bool keypadDecimal =
        (e->modifiers() & Qt::KeypadModifier) && (e->key() == Qt::Key_Period || e->key() == Qt::Key_Comma);
    if (keypadDecimal && e_.field.hasFormat(u"amount") && !isCommandKey(e))
        return quint16(',');
    return typedCode(e);
}

// The field's row chooses the filter. The point keeps its meaning where it has one as typed:
// in names and addresses (A on) and in amounts, whose formatting tells a grouping point from a
// decimal one. In the other fields that take digits (shares, months) it is the decimal comma.
FilteredKey FieldInput::filter(quint16 code) const
{
    const FieldBehaviour &b = e_.field;
    const KeyFlags &f = b.flags;
    if (b.simpleFilter)
        return FiltraTastoSemplice(code, f.digits, f.all, f.upper, f.enterMovesOn);
    if (f.all || b.hasFormat(u"amount"))
        return filterKeepingPoint(code, f.digits, f.all, f.upper, f.enterMovesOn);
    return FiltraTasto(code, f.digits, f.all, f.upper, f.enterMovesOn);
}

QString FieldInput::filterText(const QString &text) const
{
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (isNotText(c))
            continue;
        c = plainSpace(c);
        const auto units = QChar::fromUcs4(c);
        const QStringView character = units;
        if (!filtered()) {
            out += character;
        } else if (c > 0xFFFF) {
            // Beyond the 16-bit codes the filters know: an "other character".
            if (e_.field.flags.all)
                out += character;
        } else if (const quint16 code = filter(quint16(c)).code) {
            out += QChar(char16_t(code));
        }
    }
    return out;
}

QString FieldInput::insertable(const QString &text, const AroundCaret &at) const
{
    const QString filtered = filterText(text);
    if (!e_.field.hasFormat(u"amount"))
        return filtered;
    return withoutDoubledSeparators(at.before, filtered, at.after);
}

std::optional<QString> FieldInput::typedInstead(const QKeyEvent *e, const AroundCaret &at) const
{
    const QString text = e->text();
    if (text.isEmpty() || isCommandKey(e) || text.front() < u' ' || text.front() == u'\x7F')
        return std::nullopt;
    QString typed;
    for (char32_t c : text.toUcs4()) {
        if (isNotText(c))
            continue;
        const auto units = QChar::fromUcs4(plainSpace(c));
        typed += QStringView(units);
    }
    // Judged on what the key carries: the keypad's decimal key, which an amount takes as the
    // comma, carries a point or a comma, a separator either way.
    if (e_.field.hasFormat(u"amount"))
        typed = withoutDoubledSeparators(at.before, typed, at.after);
    if (typed == text)
        return std::nullopt;
    return typed;
}

} // namespace pages
