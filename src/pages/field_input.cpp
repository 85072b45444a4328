#include "pages/field_input.h"

#include <QCoreApplication>
#include <QWidget>

namespace pages {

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
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = e->text();
    if (text.size() != 1 || !text[0].isPrint())
        return std::nullopt;
    return text[0].unicode();
}

QKeyEvent retyped(const QKeyEvent *e, const QString &text)
{
    return QKeyEvent(e->type(), e->key(), e->modifiers(), text, e->isAutoRepeat());
}

void queueTab(QWidget *w)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

FilteredKey FieldInput::filter(quint16 code) const
{
    const KeyFlags &f = e_.field.flags;
    return e_.field.simpleFilter ? FiltraTastoSemplice(code, f.digits, f.all, f.upper, f.enterMovesOn)
                                 : FiltraTasto(code, f.digits, f.all, f.upper, f.enterMovesOn);
}

QString FieldInput::filterText(const QString &text) const
{
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            continue;
        // Appended a character at a time: QString::fromUcs4 would take a U+FEFF (a zero-width
        // no-break space) for a byte order mark and drop it.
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

} // namespace pages
