#include "pages/field_widgets.h"

#include "pages/typefaces.h"

#include <QFocusEvent>

namespace pages {

namespace {
void applyCommon(QWidget *w, const PageElement &e)
{
    w->setObjectName(e.displayName());
    w->setFont(fontFor(e.font));
    w->setToolTip(e.toolTip);
    w->setAccessibleName(e.toolTip.isEmpty() ? e.accessibleName : e.toolTip);
    w->setEnabled(e.enabled);
    w->setVisible(e.visible);
    if (e.foreColor) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Text, e.foreColor->resolved());
        pal.setColor(QPalette::ButtonText, e.foreColor->resolved());
        w->setPalette(pal);
    }
}
} // namespace

bool isLeaving(const QFocusEvent *e)
{
    return e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason;
}

FieldLineEdit::FieldLineEdit(PageModel &model, int element, QWidget *parent)
    : QLineEdit(parent), model_(model), element_(element)
{
    const PageElement &e = model.at(element);
    applyCommon(this, e);
    setFrame(e.bordered);
    setMaxLength(e.maxLength > 0 ? e.maxLength : 32767);
    setText(e.text);
    setTextMargins(0, 0, 0, 0);
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &t) { model_.setText(element_, t); });
    connect(&model, &PageModel::changed, this, &FieldLineEdit::sync);
}

void FieldLineEdit::sync(int element, Property what)
{
    if (element != element_)
        return;
    const PageElement &e = model_.at(element_);
    switch (what) {
    case Property::Text:
        if (text() != e.text)
            setText(e.text);
        break;
    case Property::Enabled:
        setEnabled(e.enabled);
        break;
    case Property::Visible:
        setVisible(e.visible);
        break;
    case Property::Font:
        setFont(fontFor(e.font));
        break;
    default:
        break;
    }
}

void FieldLineEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        emit focusEntered(element_);
}

void FieldLineEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (isLeaving(e))
        emit focusLeft(element_);
}

FieldComboBox::FieldComboBox(PageModel &model, int element, QWidget *parent)
    : QComboBox(parent), model_(model), element_(element)
{
    const PageElement &e = model.at(element);
    applyCommon(this, e);
    addItems(e.items);
    setCurrentIndex(e.listIndex);
    // A pick made here goes to the model; a pick the model makes comes back through sync.
    // Picking the item already chosen changes nothing, so it need not reach the rules.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (model_.at(element_).listIndex != i)
            model_.setListIndex(element_, i);
    });
    connect(&model, &PageModel::changed, this, &FieldComboBox::sync);
}

void FieldComboBox::sync(int element, Property what)
{
    if (element != element_)
        return;
    const PageElement &e = model_.at(element_);
    switch (what) {
    case Property::ListIndex:
        if (currentIndex() != e.listIndex) {
            const QSignalBlocker block(this);
            setCurrentIndex(e.listIndex);
        }
        break;
    case Property::Enabled:
        setEnabled(e.enabled);
        break;
    case Property::Visible:
        setVisible(e.visible);
        break;
    case Property::Font:
        setFont(fontFor(e.font));
        break;
    default:
        break;
    }
}

void FieldComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason && e->reason() != Qt::ActiveWindowFocusReason)
        emit focusEntered(element_);
}

void FieldComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (isLeaving(e))
        emit focusLeft(element_);
}

} // namespace pages
