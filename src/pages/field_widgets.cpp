#include "pages/field_widgets.h"

#include "pages/field_input.h"
#include "pages/list_box_style.h"
#include "pages/page_window.h"
#include "pages/typefaces.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pages {

namespace {

// Where the caret of `edit` stands in its text, or the selection that typing replaces.
AroundCaret aroundCaret(const QLineEdit &edit)
{
    const QString text = edit.text();
    if (!edit.hasSelectedText())
        return {text.left(edit.cursorPosition()), text.mid(edit.cursorPosition())};
    return {text.left(edit.selectionStart()), text.mid(edit.selectionEnd())};
}

// Posts a Tab to `w`, handled after the current event as if the user had pressed it.
void queueTab(QWidget *w)
{
    QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

// The colours a field sets itself, the rest taken from the sheet it lies on: its row's text
// colour, and while the rules lock it those of a disabled field. A locked field looks as a
// disabled one does, but stays enabled: a disabled widget would leave the keyboard order, and
// the Tabs a clerk presses for the boxes copied from paper would land one box further on.
QPalette fieldPalette(const QWidget *w, const PageElement &e)
{
    QPalette own;
    if (!e.enabled) {
        const QPalette sheet = w->parentWidget() ? w->parentWidget()->palette() : QGuiApplication::palette();
        for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                         QPalette::Button, QPalette::ButtonText, QPalette::PlaceholderText})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                own.setColor(group, role, sheet.color(QPalette::Disabled, role));
    }
    if (e.foreColor) {
        own.setColor(QPalette::Text, e.foreColor->resolved());
        own.setColor(QPalette::ButtonText, e.foreColor->resolved());
    }
    return own;
}

void applyCommon(QWidget *w, const PageElement &e)
{
    w->setObjectName(e.displayName());
    // Most fields are in the default type, which they take from the sheet they lie on; setting
    // each field's own font costs the start-up a good part of its time.
    if (e.font != FontSpec{})
        w->setFont(fontFor(e.font));
    w->setToolTip(e.toolTip);
    w->setAccessibleName(e.toolTip.isEmpty() ? e.accessibleName : e.toolTip);
    w->setVisible(e.visible);
    // Most fields set no colour of their own, and a palette set costs the start-up its time.
    if (!e.enabled || e.foreColor)
        w->setPalette(fieldPalette(w, e));
}
// What every input widget takes over from its element when the model changes it.
void syncCommon(QWidget *w, const PageElement &e, Property what)
{
    switch (what) {
    case Property::Enabled:
        w->setPalette(fieldPalette(w, e));
        w->update();
        break;
    case Property::Visible:
        w->setVisible(e.visible);
        break;
    case Property::Font:
        w->setFont(fontFor(e.font, zoomOf(w)));
        break;
    default:
        break;
    }
}

} // namespace

void showProblem(QWidget *field, const PageElement &e, const checks::Problem &problem)
{
    const QString caption = e.toolTip.isEmpty() ? e.accessibleName : e.toolTip;
    if (!problem)
        field->setToolTip(e.toolTip);
    else
        field->setToolTip(caption.isEmpty() ? *problem : caption + QStringLiteral(": ") + *problem);
    field->setAccessibleDescription(problem.value_or(QString()));
    field->update();
}

void underlineProblem(QWidget *field)
{
    // Two pixels at real size, more when zoomed in: thin enough to leave the text alone, red
    // and long enough to be seen from across the page.
    const int thickness = std::max(2, int(std::lround(2 * zoomOf(field))));
    QPainter p(field);
    p.fillRect(QRect(0, field->height() - thickness, field->width(), thickness), QColor(220, 0, 0));
}

bool scrollsThePage(const QKeyEvent *e)
{
    return (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown)
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool altLetter(const QKeyEvent *e)
{
    const QList<uint> typed = e->text().toUcs4();
    return (e->modifiers() & Qt::AltModifier) && isCommandKey(e) && !typed.isEmpty()
           && QChar::isPrint(char32_t(typed.front()));
}

namespace {

// A key that would change a line's text: a character, a deletion, cutting, undoing.
bool changesText(const QKeyEvent *e)
{
    const QList<uint> typed = e->text().toUcs4();
    if (!isCommandKey(e) && !typed.isEmpty() && QChar::isPrint(char32_t(typed.front())))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    for (QKeySequence::StandardKey k :
         {QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteEndOfLine,
          QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord, QKeySequence::DeleteCompleteLine})
        if (e->matches(k))
            return true;
    return false;
}

// A key that would change a list's choice, or open the list to choose from.
bool changesChoice(const QKeyEvent *e)
{
    const QList<uint> typed = e->text().toUcs4();
    if (!isCommandKey(e) && !typed.isEmpty() && QChar::isPrint(char32_t(typed.front())))
        return true;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_F4:
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

} // namespace

FieldLineEdit::FieldLineEdit(PageModel &model, int element, FieldFlow &flow, QWidget *parent)
    : QLineEdit(parent), Field(element), model_(model), flow_(flow)
{
    const PageElement &e = model.at(element);
    applyCommon(this, e);
    setFrame(e.bordered);
    setMaxLength(e.maxLength > 0 ? e.maxLength : 32767);
    setText(e.text);
    setTextMargins(0, 0, 0, 0);
    applyLock();
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { model_.setText(this->element(), t); });
}

void FieldLineEdit::sync(Property what)
{
    const PageElement &e = model_.at(element());
    if (what == Property::Text && text() != e.text)
        setText(e.text);
    if (what == Property::Problem)
        showProblem(this, e, model_.problem(element()));
    if (what == Property::Enabled)
        applyLock();
    syncCommon(this, e, what);
}

bool FieldLineEdit::locked() const
{
    return !model_.at(element()).enabled;
}

void FieldLineEdit::setReadOnly(bool readOnly)
{
    changeable_ = !readOnly;
    applyLock();
}

// The line's own read-only state refuses every way of changing its text (keys, input methods,
// drops, its menu) and keeps the rest (moving, selecting, copying).
void FieldLineEdit::applyLock()
{
    QLineEdit::setReadOnly(!changeable_ || locked());
}

void FieldLineEdit::paintEvent(QPaintEvent *e)
{
    QLineEdit::paintEvent(e);
    if (model_.problem(element()))
        underlineProblem(this);
}

namespace {

// A command of the window answers this key (Ctrl+E, Esporta PDF).
bool windowCommandKey(const QWidget *field, const QKeyEvent *e)
{
    if (!(e->modifiers() & Qt::ControlModifier))
        return false;
    const QKeySequence typed(e->keyCombination());
    const QList<QAction *> commands = field->window()->findChildren<QAction *>();
    return std::any_of(commands.begin(), commands.end(),
                       [&typed](const QAction *a) { return a->isEnabled() && a->shortcuts().contains(typed); });
}

} // namespace

// The window's commands keep their keys in a field: the line-editing keys of some desktops
// would take Ctrl+E (end of line, on X11) from Esporta PDF. The End key still ends the line.
bool FieldLineEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride && windowCommandKey(this, static_cast<QKeyEvent *>(e)))
        return false;
    // Before the key handling, the same in every field: what a key types that is no text (a
    // direction mark, a line separator) goes, a non-breaking space is a plain one, and an
    // amount takes no separator beside another. A key left with nothing to type does nothing.
    if (e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (const auto typed = FieldInput(model_.at(element())).typedInstead(key, aroundCaret(*this))) {
            if (typed->isEmpty())
                return true;
            QKeyEvent changed = retyped(key, *typed);
            const bool handled = QLineEdit::event(&changed);
            key->setAccepted(changed.isAccepted());
            return handled;
        }
    }
    return QLineEdit::event(e);
}

void FieldLineEdit::focusInEvent(QFocusEvent *e)
{
    marked_ = true;
    QLineEdit::focusInEvent(e);
    flow_.focusIn(*this, e);
}

void FieldLineEdit::focusOutEvent(QFocusEvent *e)
{
    // A context menu opened over the field leaves it the one being typed into.
    if (e->reason() != Qt::PopupFocusReason)
        marked_ = false;
    QLineEdit::focusOutEvent(e);
    flow_.focusOut(*this, e);
}

void FieldLineEdit::initStyleOption(QStyleOptionFrame *option) const
{
    QLineEdit::initStyleOption(option);
    if (locked())
        option->state &= ~QStyle::State_Enabled;
    if (!marked_)
        return;
    // Asked for at every turn of the caret: the tinted colours are made once per palette.
    if (tintedFrom_ != option->palette.cacheKey()) {
        tintedFrom_ = option->palette.cacheKey();
        tinted_ = option->palette;
        const QColor base = tinted_.color(QPalette::Base), mark = tinted_.color(QPalette::Highlight);
        // A quarter of the highlight over the field's own background: light enough that the
        // text stays as readable as ever.
        tinted_.setColor(QPalette::Base, QColor::fromRgbF(base.redF() * 0.75f + mark.redF() * 0.25f,
                                                          base.greenF() * 0.75f + mark.greenF() * 0.25f,
                                                          base.blueF() * 0.75f + mark.blueF() * 0.25f));
    }
    option->palette = tinted_;
}

namespace {

// The page a field lies on scrolls for a turn of the wheel over it, whoever delivers the turn.
void turnPage(QWidget *field, QWheelEvent *e)
{
    for (QWidget *w = field->parentWidget(); w; w = w->parentWidget()) {
        if (auto *view = qobject_cast<PageView *>(w)) {
            view->scrollByWheel(e);
            e->accept();
            return;
        }
    }
    e->ignore();
}

} // namespace

void FieldLineEdit::wheelEvent(QWheelEvent *e)
{
    turnPage(this, e);
}

void FieldLineEdit::keyPressEvent(QKeyEvent *e)
{
    if (scrollsThePage(e)) {
        e->ignore();
        return;
    }
    // Pasting is no typed character, so the filter never sees the shortcut: every field takes
    // pasted text through the same way the field's menu does.
    if (e->matches(QKeySequence::Paste)) {
        pasteFiltered(QGuiApplication::clipboard()->text());
        return;
    }
    if (altLetter(e)) {
        e->ignore();
        return;
    }
    // The line, read-only while locked, refuses the key itself; the window says why.
    if (locked() && changesText(e))
        flow_.refused(*this);
    const FieldInput input(model_.at(element()));
    if (!input.filtered()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const auto code = input.code(e);
    if (!code) {
        // Looked at by whole characters: the first half of a character beyond 16 bits is not
        // printable by itself, and such a character must pass the filter all the same.
        const QList<uint> typed = e->text().toUcs4();
        const bool typesText = !isCommandKey(e) && !typed.isEmpty() && QChar::isPrint(char32_t(typed.front()));
        if (typesText) {
            // Several characters in one key event (a character beyond 16 bits, a dead key
            // resolving): each passes the filter.
            const QString text = input.filterText(e->text());
            if (!text.isEmpty()) {
                QKeyEvent changed = retyped(e, text);
                typeIn(&changed);
            }
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    const FilteredKey k = input.filter(*code);
    if (k.moveOn) {
        queueTab(this);
        return;
    }
    switch (k.code) {
    case 0:
    case kEnter: // a single-line field does not take Enter
    case kPaste: // pasting was handled above
        return;
    case kBackspace:
        if (text().isEmpty() && !isReadOnly() && flow_.backFrom(*this))
            return;
        QLineEdit::keyPressEvent(e);
        return;
    default: {
        QKeyEvent changed = retyped(e, QString(QChar(char16_t(k.code))));
        typeIn(&changed);
    }
    }
}

void FieldLineEdit::typeIn(QKeyEvent *e)
{
    const QString before = text();
    // A character typed over a selection takes its place and fills the box as typing it afresh
    // would, the same character as before included: a box typed over as Tab leaves it (all
    // selected) moves on whatever it held.
    const bool overSelection = hasSelectedText() && !isReadOnly();
    QLineEdit::keyPressEvent(e);
    const bool typed = !isReadOnly() && (text() != before || overSelection);
    if (typed && text().size() == maxLength() && FieldFlow::isRowBox(model_.at(element())))
        flow_.filled(*this);
}

void FieldLineEdit::pasteFiltered(const QString &text)
{
    if (locked())
        flow_.refused(*this);
    if (isReadOnly())
        return;
    // Text copied from a letter or a mail often brings a blank or a line break at either end,
    // which would take the place of a character at the end of a full field.
    const QString allowed = FieldInput(model_.at(element())).insertable(text.trimmed(), aroundCaret(*this));
    // Pasting nothing leaves a selection in place. insert() respects the maximum length.
    if (!allowed.isEmpty())
        insert(allowed);
}

void FieldLineEdit::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's paste item is known by its name where the toolkit gives one, else by the
    // shortcut it shows.
    const QString pasteKeys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *a : menu->actions()) {
        if (a->objectName() == u"edit-paste" || a->text().endsWith(pasteKeys)) {
            a->setObjectName(QStringLiteral("edit-paste"));
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { pasteFiltered(QGuiApplication::clipboard()->text()); });
        }
    }
    // The window's commands on this field ("Calcola valore…").
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<PageWindow *>(w)) {
            QList<QAction *> commands;
            for (QAction *a : page->fieldCommands())
                if (a->isEnabled())
                    commands << a;
            if (!commands.isEmpty()) {
                menu->addSeparator();
                menu->addActions(commands);
            }
            break;
        }
    }
    menu->popup(e->globalPos());
}

void FieldLineEdit::dropEvent(QDropEvent *e)
{
    if (e->source() == this || !e->mimeData()->hasText()) {
        QLineEdit::dropEvent(e);
        return;
    }
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    pasteFiltered(e->mimeData()->text());
    e->setDropAction(Qt::CopyAction);
    e->accept();
    setFocus(Qt::MouseFocusReason);
}

void FieldLineEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (e->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
        setCursorPosition(cursorPositionAt(e->position().toPoint()));
        pasteFiltered(clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void FieldLineEdit::inputMethodEvent(QInputMethodEvent *e)
{
    const FieldInput input(model_.at(element()));
    // Every field: what is no text goes from composed text too.
    if (e->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    QInputMethodEvent changed(e->preeditString(), e->attributes());
    changed.setCommitString(input.filterText(e->commitString()), e->replacementStart(), e->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
}

FieldComboBox::FieldComboBox(PageModel &model, int element, FieldFlow &flow, QWidget *parent)
    : QComboBox(parent), Field(element), model_(model), flow_(flow)
{
    const PageElement &e = model.at(element);
    applyCommon(this, e);
    setStyle(ListBoxStyle::instance());
    // Taken by Tab and by a click, never by the wheel: a list the page brings under the pointer
    // as it scrolls would otherwise take the keyboard from the field being typed into.
    setFocusPolicy(Qt::StrongFocus);
    addItems(e.items);
    setCurrentIndex(e.listIndex);
    // Every pick made here goes to the model, the item already chosen included: a list's rule
    // runs at each pick (picking "NO" again in one box blanks the boxes it rules again). A pick
    // the model makes comes back through sync.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (model_.at(this->element()).listIndex != i) {
            changedTo_ = i;
            model_.setListIndex(this->element(), i);
        }
    });
    connect(this, &QComboBox::activated, this, [this](int i) {
        // The activation that follows a change of choice is that same pick, passed on already.
        if (std::exchange(changedTo_, -2) != i)
            model_.setListIndex(this->element(), i);
    });
}

void FieldComboBox::sync(Property what)
{
    const PageElement &e = model_.at(element());
    if (what == Property::ListIndex && currentIndex() != e.listIndex) {
        const QSignalBlocker block(this);
        setCurrentIndex(e.listIndex);
    }
    if (what == Property::Problem)
        showProblem(this, e, model_.problem(element()));
    if (what == Property::Enabled && locked() && view()->isVisible())
        hidePopup();
    syncCommon(this, e, what);
}

bool FieldComboBox::locked() const
{
    return !model_.at(element()).enabled;
}

void FieldComboBox::setReadOnly(bool readOnly)
{
    // Still walked and read: only not changed.
    setEnabled(!readOnly);
}

void FieldComboBox::initStyleOption(QStyleOptionComboBox *option) const
{
    QComboBox::initStyleOption(option);
    if (locked())
        option->state &= ~QStyle::State_Enabled;
}

void FieldComboBox::paintEvent(QPaintEvent *e)
{
    QComboBox::paintEvent(e);
    if (model_.problem(element()))
        underlineProblem(this);
}

void FieldComboBox::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    flow_.focusIn(*this, e);
}

void FieldComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    // Opening the list hands the keyboard to its items: the user is still in this field.
    const QWidget *now = QApplication::focusWidget();
    const bool intoItsList = now && (now == view() || view()->isAncestorOf(now));
    if (!intoItsList)
        flow_.focusOut(*this, e);
}

// A list whose page was put away by the very click that opens it (leaving the front's last
// list shows the back) does not open over the other page.
void FieldComboBox::showPopup()
{
    if (locked()) {
        flow_.refused(*this);
        return;
    }
    if (isVisible())
        QComboBox::showPopup();
}

Field *createField(PageModel &model, int element, FieldFlow &flow, QWidget *parent)
{
    Field *field = nullptr;
    if (model.at(element).kind == ElementKind::ComboBox)
        field = new FieldComboBox(model, element, flow, parent);
    else
        field = new FieldLineEdit(model, element, flow, parent);
    flow.watch(*field);
    return field;
}

Field *fieldOf(QObject *widget)
{
    return dynamic_cast<Field *>(widget);
}

void FieldComboBox::wheelEvent(QWheelEvent *e)
{
    turnPage(this, e);
}

void FieldComboBox::keyPressEvent(QKeyEvent *e)
{
    if (scrollsThePage(e)) {
        e->ignore();
        return;
    }
    if (altLetter(e)) {
        e->ignore();
        return;
    }
    if (locked() && changesChoice(e)) {
        flow_.refused(*this);
        return;
    }
    const FieldInput input(model_.at(element()));
    const auto code = typedCode(e);
    if (!input.filtered() || !code) {
        QComboBox::keyPressEvent(e);
        return;
    }
    const FilteredKey k = input.filter(*code);
    if (k.moveOn) {
        queueTab(this);
        return;
    }
    // A list takes no Backspace, Enter or pasted text: only a letter that picks an item.
    if (k.code == 0 || k.code == kBackspace || k.code == kEnter || k.code == kPaste)
        return;
    pickByLetter(QChar(char16_t(k.code)));
}

void FieldComboBox::pickByLetter(QChar c)
{
    if (locked())
        return;
    const int n = count();
    for (int step = 1; step <= n; ++step) {
        const int i = (currentIndex() + step + n) % n;
        const QString item = itemText(i);
        if (!item.isEmpty() && QString(item.front()).compare(QString(c), Qt::CaseInsensitive) == 0) {
            model_.setListIndex(element(), i);
            return;
        }
    }
}

} // namespace pages
