#pragma once
// The keyboard focus of the moment, given back once a dialog or a run is over.

#include "pages/field_rules.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace shell {

// The keyboard goes back where it was, as it was left: not as a field entered anew. Asked for,
// not left to a window manager, which a bare display does not have.
class FocusKept {
public:
    FocusKept() : focused_(QApplication::focusWidget()) {}
    void restore() const
    {
        if (!focused_)
            return;
        const pages::ProgramFocus placing;
        focused_->window()->activateWindow();
        focused_->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> focused_;
};

} // namespace shell
