#include "printing/run_progress.h"

#include <QCoreApplication>

namespace printing {

RunProgress::RunProgress(QWidget *over, const QString &title, const QString &doing, int total,
                         std::function<bool()> ending)
    : dialog_(QString(), QStringLiteral("Annulla"), 0, total, over), doing_(doing), ending_(std::move(ending))
{
    dialog_.setObjectName(QStringLiteral("runProgress"));
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(kShownAfterMs);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    dialog_.setLabelText(QStringLiteral("%1 in corso: pagina 1 di %2").arg(doing_).arg(total));
}

RunControl RunProgress::control()
{
    RunControl control;
    control.progress = [this](int done, int total) {
        dialog_.setLabelText(QStringLiteral("%1 in corso: pagina %2 di %3").arg(doing_).arg(done + 1).arg(total));
        dialog_.setValue(done);
        // The window is repainted and the progress answers; until the progress is on screen to
        // hold it off, what the user types waits for the run to end.
        QCoreApplication::processEvents(dialog_.isVisible() ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
    };
    control.cancelled = [this] { return dialog_.wasCanceled() || (ending_ && ending_()); };
    return control;
}

} // namespace printing
