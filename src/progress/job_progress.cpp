#include "progress/job_progress.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

#include <limits>
#include <utility>

namespace progress {

namespace {

// The window whose status bar says why a key was not taken: the one the progress stands over,
// or the one that window was opened from.
QMainWindow *mainWindowOf(QWidget *w)
{
    for (; w; w = w->parentWidget())
        if (auto *main = qobject_cast<QMainWindow *>(w))
            return main;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<QMainWindow *>(top))
            return main;
    return nullptr;
}

} // namespace

JobProgress *JobProgress::shown_ = nullptr;

JobProgress::JobProgress(QWidget *over, Look look, QAction *command)
    : over_(over), look_(std::move(look)), command_(command)
{
    if (command_) {
        commandWasEnabled_ = command_->isEnabled();
        command_->setEnabled(false);
    }
    if (look_.objectName.isEmpty() || shown_)
        return;
    outer_ = std::exchange(shown_, this);
    holding_ = true;
    dialog_ = new QProgressDialog(look_.doing, look_.cancelText, 0, look_.steps, over);
    dialog_->setObjectName(look_.objectName);
    dialog_->setWindowTitle(look_.title);
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Shown by this helper alone, after the one delay: never by the toolkit's own estimate.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    connect(dialog_, &QProgressDialog::canceled, this, &JobProgress::cancel);
    connect(dialog_, &QDialog::rejected, this, &JobProgress::cancel);
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &JobProgress::show);
    later_.start(kShownAfterMs);
    qApp->installEventFilter(this);
}

JobProgress::~JobProgress()
{
    if (holding_) {
        qApp->removeEventFilter(this);
        shown_ = outer_;
    }
    delete dialog_.data();
    if (command_)
        command_->setEnabled(commandWasEnabled_);
}

void JobProgress::show()
{
    // A stop that closes the progress keeps it closed until the work has stopped.
    if (dialog_ && !(cancelled_ && look_.stopping.isEmpty()) && !dialog_->isVisible())
        dialog_->show();
}

void JobProgress::cancel()
{
    // Work that cannot be stopped is waited for to its end.
    if (waiting_ && !stop_) {
        later_.stop();
        show();
        return;
    }
    if (!cancelled_) {
        cancelled_ = true;
        if (stop_)
            stop_();
        if (dialog_ && !look_.stopping.isEmpty()) {
            dialog_->setLabelText(look_.stopping);
            if (auto *button = dialog_->findChild<QPushButton *>())
                button->setEnabled(false);
        }
    }
    later_.stop();
    if (dialog_ && !look_.stopping.isEmpty())
        dialog_->show();
}

bool JobProgress::cancelled() const
{
    // QProgressDialog::cancel(), called on the progress itself, says so only there.
    return cancelled_ || (dialog_ && dialog_->wasCanceled());
}

void JobProgress::held(bool sayWhy)
{
    // Once the progress is up it is modal: the window takes no input, and the progress says why.
    later_.stop();
    show();
    if (!sayWhy || told_)
        return;
    told_ = true;
    if (QMainWindow *main = mainWindowOf(over_))
        main->statusBar()->showMessage(
            QStringLiteral("Attendere la fine di «%1»: tasti e clic non vengono presi finché dura.").arg(look_.title),
            10000);
}

bool JobProgress::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod: {
        auto *w = qobject_cast<QWidget *>(watched);
        // The progress itself answers: Annulla, Escape.
        if (!w || (dialog_ && (w == dialog_ || dialog_->isAncestorOf(w))))
            return false;
        // A key is first offered as a shortcut: once the progress is up, the key itself never
        // reaches a window the progress holds, so the first sign of it says why.
        held(e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress
             || e->type() == QEvent::MouseButtonPress);
        return true;
    }
    default:
        return false;
    }
}

bool JobProgress::waitFor(const QFuture<void> &done, const std::function<void()> &cancel)
{
    if (done.isFinished())
        return true;
    stop_ = cancel;
    waiting_ = true;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    if (dialog_ && look_.steps > 0) {
        // Once stopping, the progress says so, not how far the work still gets.
        connect(&watcher, &QFutureWatcher<void>::progressValueChanged, dialog_, [this](int value) {
            if (!cancelled_)
                dialog_->setValue(value);
        });
        connect(&watcher, &QFutureWatcher<void>::progressTextChanged, dialog_, [this](const QString &text) {
            if (!cancelled_)
                dialog_->setLabelText(text);
        });
    }
    watcher.setFuture(done);
    // Ended by the answer, or by the program ending (every loop is asked to end then).
    if (!done.isFinished())
        loop.exec();
    stop_ = nullptr;
    waiting_ = false;
    return done.isFinished();
}

void JobProgress::tell(int done, const QString &text)
{
    if (dialog_) {
        dialog_->setLabelText(text);
        dialog_->setValue(done);
    }
}

void JobProgress::serve()
{
    // The window is repainted and the progress answers; what is meant for the window is held.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace progress
