#include "pages/field_flow.h"

#include "pages/field.h"
#include "pages/page_rules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace pages {

std::optional<CountBoxes> countOf(const PageModel &m, int element)
{
    const PageRules &rules = rulesFor(m.definition());
    if (const int tens = rules.neighbour(m, element, Neighbour::Tens); tens >= 0)
        return CountBoxes{tens, element};
    // A units box is a box of one character whose tens the rules know, and so is its tens box.
    if (m.at(element).maxLength != 1)
        return std::nullopt;
    for (int i = 0; i < m.size(); ++i)
        if (m.at(i).maxLength == 1 && m.at(i).isField() && rules.neighbour(m, i, Neighbour::Tens) == element)
            return CountBoxes{element, i};
    return std::nullopt;
}

bool settleCount(PageModel &m, int element)
{
    const std::optional<CountBoxes> count = countOf(m, element);
    if (!count)
        return false;
    const QString tens = m.at(count->tens).text.trimmed();
    if (tens.size() != 1 || !m.at(count->units).text.trimmed().isEmpty() || !m.at(count->units).enabled)
        return false;
    m.setText(count->units, tens);
    m.setText(count->tens, QString());
    return true;
}

bool isLeaving(const QFocusEvent *e)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

bool isEntering(const QFocusEvent *e)
{
    switch (e->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::ShortcutFocusReason:
        return true;
    default:
        return false;
    }
}

FieldFlow::FieldFlow(PageModel &model, QObject *parent) : QObject(parent), model_(model)
{
    // The toolkit tells of a focus change once the old widget has lost the keyboard and the new
    // one has it.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!moving_)
            return;
        moving_ = false;
        emit moved();
    });
}

bool FieldFlow::isRowBox(const PageElement &e)
{
    return e.kind == ElementKind::TextBox && e.field.order >= 0 && (e.maxLength == 1 || e.maxLength == 2);
}

void FieldFlow::watch(Field &field)
{
    field.widget()->installEventFilter(this);
}

void FieldFlow::focusIn(Field &field, const QFocusEvent *e)
{
    // Coming back from its own list, or from a menu over it, the field never went.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    told_ = nullptr;
    emit focused(field.element(), isEntering(e));
}

void FieldFlow::focusOut(Field &field, const QFocusEvent *e)
{
    if (field.widget() == movedTo_)
        movedTo_ = nullptr;
    if (isLeaving(e)) {
        moving_ = true;
        emit left(field.element());
    }
}

namespace {

// Moves the keyboard on from `from` as a Tab would; the widget it lands in.
QWidget *tabFrom(QWidget *from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
    return QApplication::focusWidget();
}

// A digit no count's tens box can hold: the count is that many months.
bool isWholeCount(const QString &tens)
{
    return tens.size() == 1 && tens.front() >= u'2' && tens.front() <= u'9';
}

} // namespace

void FieldFlow::filled(Field &field)
{
    QWidget *from = field.widget();
    const std::optional<CountBoxes> count = countOf(model_, field.element());
    const bool wholeCount = count && count->tens == field.element() && model_.at(count->units).enabled
                            && isWholeCount(model_.at(count->tens).text);
    if (wholeCount) {
        model_.setText(count->units, model_.at(count->tens).text);
        model_.setText(count->tens, QString());
    }
    QWidget *now = tabFrom(from);
    if (const Field *arrived = fieldOf(now); wholeCount && arrived && arrived->element() == count->units)
        now = tabFrom(now);
    if (now != from)
        movedTo_ = now;
}

void FieldFlow::refused(Field &field)
{
    if (told_ == field.widget())
        return;
    told_ = field.widget();
    emit lockedKey(field.element());
}

bool FieldFlow::backFrom(Field &field)
{
    if (!isRowBox(model_.at(field.element())))
        return false;
    QKeyEvent backtab(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::sendEvent(field.widget(), &backtab);
    return true;
}

namespace {

// Keys pressed on their own that type nothing and mean nothing yet.
bool onlyAModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

bool FieldFlow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !movedTo_)
        return QObject::eventFilter(watched, e);
    const auto *key = static_cast<QKeyEvent *>(e);
    if (onlyAModifier(key->key()))
        return false;
    const bool wasMovedTo = watched == movedTo_;
    movedTo_ = nullptr;
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool moveKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The move this key asks for was made already.
    return wasMovedTo && moveKey && mods == Qt::NoModifier;
}

} // namespace pages
