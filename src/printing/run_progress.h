#pragma once
// How far a run drawn on the user-interface thread has gone (an export, a preview): a window
// with "Annulla" that shows itself once the run looks like taking more than half a second. Between
// pages the window is repainted and answers; what the user types waits for the run to end. A run
// also stops at the next page when the program is being ended.

#include "printing/print_run.h"

#include <QProgressDialog>
#include <QString>

#include <functional>

namespace printing {

class RunProgress {
public:
    // `doing`: "Esportazione", as the label starts ("Esportazione in corso: pagina 3 di 12").
    // `ending`: whether the program is being ended, asked between pages.
    RunProgress(QWidget *over, const QString &title, const QString &doing, int total,
                std::function<bool()> ending = {});
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;

    // What the run hears and asks on the way; valid as long as this object.
    RunControl control();
    // "Annulla" was pressed.
    bool cancelled() const { return dialog_.wasCanceled(); }
    QProgressDialog &dialog() { return dialog_; }

    // The time the run may take before it shows how far it is.
    static constexpr int kShownAfterMs = 500;

private:
    QProgressDialog dialog_;
    QString doing_;
    std::function<bool()> ending_;
};

} // namespace printing
