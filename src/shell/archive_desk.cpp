#include "shell/archive_desk.h"

#include "shell/archive_place.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <limits>

#include <utility>

namespace shell {

namespace {

// While the window waits for the archive, what the user types or clicks in it is held back:
// nothing typed during a save may pass for saved. Never in silence: the first key or click held
// brings the progress window up at once (`held`), and once it is up it is modal, so that the
// window takes no input and the progress says why.
class InputHold : public QObject {
public:
    InputHold(QWidget *window, std::function<void()> held) : window_(window), held_(std::move(held))
    {
        qApp->installEventFilter(this);
    }
    ~InputHold() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *e) override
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
            if (!w || !window_ || w->window() != window_)
                return false;
            held_();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> held_;
};

} // namespace

ArchiveDesk::ArchiveDesk(QWidget *window) : QObject(window), window_(window)
{
    using archive::ArchiveFront;
    connect(&front_, &ArchiveFront::opened, this, [this](quint64 t, const QString &location, const QString &) {
        answer(t, of(location));
    });
    connect(&front_, &ArchiveFront::registered, this, [this](quint64 t, const archive::Revision &r) { answer(t, of(r)); });
    connect(&front_, &ArchiveFront::saved, this, [this](quint64 t, const archive::SaveResult &r) { answer(t, of(r)); });
    connect(&front_, &ArchiveFront::loaded, this,
            [this](quint64 t, const archive::StoredDeclaration &s) { answer(t, of(s)); });
    connect(&front_, &ArchiveFront::failed, this, [this](quint64 t, archive::ErrorKind kind, const QString &message) {
        Answer a;
        a.failed = true;
        a.kind = kind;
        a.message = message;
        answer(t, a);
    });
}

ArchiveDesk::~ArchiveDesk() = default;

void ArchiveDesk::answer(quint64 ticket, const Answer &a)
{
    // The dialogs' own work is theirs to hear of.
    if (!awaited_.contains(ticket))
        return;
    answers_.insert(ticket, a);
    if (loop_)
        loop_->quit();
}

ArchiveDesk::Answer ArchiveDesk::wait(quint64 ticket, const QString &doing)
{
    awaited_ << ticket;
    if (!answers_.contains(ticket)) {
        QEventLoop loop;
        QProgressDialog progress(doing, QStringLiteral("&Annulla"), 0, 0, window_);
        progress.setObjectName(QStringLiteral("archiveProgress"));
        progress.setWindowTitle(QStringLiteral("Archivio"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        // Shown only once the wait lasts: a quick answer shows nothing.
        progress.setMinimumDuration(std::numeric_limits<int>::max());
        const InputHold hold(window_, [&progress] {
            if (!progress.isVisible())
                progress.show();
        });
        QTimer later;
        later.setSingleShot(true);
        connect(&later, &QTimer::timeout, &progress, &QWidget::show);
        later.start(kProgressDelayMs);
        // Annulla (or Escape, or closing the progress) ends the job; the progress stays up, without
        // Annulla, until the job has answered what became of it.
        bool cancelling = false;
        auto cancel = [&] {
            if (!cancelling) {
                cancelling = true;
                front_.cancel(ticket);
                progress.setLabelText(doing + QStringLiteral("\nAnnullamento: si verifica che cosa è stato scritto…"));
                if (auto *button = progress.findChild<QPushButton *>())
                    button->setEnabled(false);
            }
            later.stop();
            progress.show();
        };
        connect(&progress, &QProgressDialog::canceled, &loop, cancel);
        connect(&progress, &QDialog::rejected, &loop, cancel);
        QEventLoop *outer = std::exchange(loop_, &loop);
        // Ended by an answer, or by the program ending (every loop is asked to end then).
        loop.exec();
        loop_ = outer;
    }
    awaited_.removeOne(ticket);
    if (!answers_.contains(ticket)) {
        Answer none;
        none.failed = true;
        none.kind = archive::ErrorKind::Failed;
        none.message = QStringLiteral("Operazione sull'archivio interrotta.");
        return none;
    }
    return answers_.take(ticket);
}

bool ArchiveDesk::ready()
{
    const archive::Location where = archiveLocation();
    if (!opened_.isEmpty() && opened_ == where.toString())
        return true;
    // Cleared before trying: after a failure openLocation() is empty, and after a cancelled
    // password lastError() is too.
    opened_.clear();
    lastError_.clear();
    for (;;) {
        const Answer a = wait(front_.open(where, password_), QStringLiteral("Apertura dell'archivio…"));
        if (!a.failed) {
            opened_ = std::get<QString>(a.value);
            return true;
        }
        if (a.kind != archive::ErrorKind::Denied || where.engine != archive::Engine::PostgreSQL) {
            lastError_ = a.message;
            return false;
        }
        // The server wants a password: asked, kept for this run only.
        QInputDialog ask(window_);
        ask.setObjectName(QStringLiteral("archivePassword"));
        ask.setWindowTitle(QStringLiteral("Archivio"));
        // A password not empty was just refused, so the question says so.
        ask.setLabelText(password_.isEmpty()
                             ? QStringLiteral("Password per l'archivio «%1»:").arg(where.toString())
                             : QStringLiteral("Il server non ha accettato la password. Password per l'archivio «%1»:")
                                   .arg(where.toString()));
        ask.setTextEchoMode(QLineEdit::Password);
        ask.setOkButtonText(QStringLiteral("&Accedi"));
        ask.setCancelButtonText(QStringLiteral("&Annulla"));
        if (ask.exec() != QDialog::Accepted)
            return false;
        password_ = ask.textValue();
    }
}

} // namespace shell
