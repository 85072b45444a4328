#pragma once
// One face for every input widget of a page, whatever kind of widget its row asks for (a text
// box, a list): the page, its window and its rules deal with fields through it and never ask
// which kind a widget is. One factory makes the widget from the field's definition row.

#include "pages/page_model.h"

class QObject;
class QWidget;

namespace pages {

class FieldFlow;

class Field {
public:
    virtual ~Field() = default;
    Field(const Field &) = delete;
    Field &operator=(const Field &) = delete;

    virtual QWidget *widget() = 0;
    // The field's element on its page.
    int element() const { return element_; }
    // Takes over what the model changed of the field's element (its value, its state, the
    // problem its checks found).
    virtual void sync(Property what) = 0;
    // The whole value selected, so that what is typed next takes its place; a list has nothing
    // to select and is left as it is.
    virtual void selectAll() = 0;
    // Whether the page's rules lock the field (its element is not enabled). A locked field keeps
    // its place in the keyboard order and takes the focus, drawn as locked; it takes no typing
    // and no choice, and prints as the model holds it.
    virtual bool locked() const = 0;
    // The window shows a declaration it may not change: the field is still walked, read and
    // copied from, only not typed in or picked from. Apart from the rules' lock: lifting one
    // leaves the other.
    virtual void setReadOnly(bool readOnly) = 0;

protected:
    explicit Field(int element) : element_(element) {}

private:
    int element_;
};

// The widget of field `element` of `model`, as its row asks, on `parent`; it tells `flow` when
// the keyboard comes and goes and when it fills a box that moves on.
Field *createField(PageModel &model, int element, FieldFlow &flow, QWidget *parent);

// The field a widget is; nullptr for any other widget.
Field *fieldOf(QObject *widget);

} // namespace pages
