#include "printing/pdf_export.h"

#include "parametri.h"
#include "printing/paged_run.h"
#include "printing/painter_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>
#include <exception>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

QString documentTitle()
{
    return QStringLiteral("Dichiarazione ICI - Comune di ") + Parametri::NomeComune;
}

QPageLayout documentLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Point);
}

namespace {

// The resolution copies are drawn at, as for a print queue.
constexpr int kDotsPerInch = 1200;

// Why the system refused, in words for the user. The toolkit's own messages are English, and
// the system's follow the machine's language: the reason is named here, in Italian, from the
// error number itself.
QString systemReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Permesso negato");
    case ENOENT:
        return QStringLiteral("La cartella non esiste");
    case ENOTDIR:
        return QStringLiteral("Una parte del percorso non è una cartella");
    case EISDIR:
        return QStringLiteral("Esiste già una cartella con questo nome");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Spazio su disco esaurito");
    case EROFS:
        return QStringLiteral("Il disco è in sola lettura");
    case ENAMETOOLONG:
        return QStringLiteral("Nome del file troppo lungo");
    case EIO:
        return QStringLiteral("Errore di lettura o scrittura sul disco");
    default:
        break;
    }
    return QStringLiteral("Errore di sistema %1 (%2)").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)));
}

// A new file beside the target that becomes the target, by a rename, only once it is complete
// and on disk. Until then the target keeps whatever it held; a file not made whole is removed.
// Written with the system's calls, so that every refusal comes with its own reason.
class WholeFile {
public:
    explicit WholeFile(const QString &path)
    {
        // Through a link to a file, the file is what gets replaced, as a save in place does.
        const QFileInfo info(path);
        target_ = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    }
    ~WholeFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temporary_.isEmpty() && !committed_)
            ::unlink(temporary_.constData());
    }
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    // Creates the new file: what is wrong with the folder shows here, before anything is drawn.
    bool open()
    {
        const QFileInfo info(target_);
        QByteArray name =
            QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
        fd_ = ::mkstemp(name.data());
        if (fd_ < 0)
            return failed();
        temporary_ = name;
        // The permissions a file at the target has, or those a new file gets.
        struct stat existing {};
        mode_t mode;
        if (::stat(QFile::encodeName(target_).constData(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd_, mode) != 0)
            return failed();
        return true;
    }

    bool write(const QByteArray &data)
    {
        const char *at = data.constData();
        qsizetype left = data.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, at, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return failed();
            at += n;
            left -= n;
        }
        return true;
    }

    // On disk first, then in the target's place.
    bool commit()
    {
        if (::fsync(fd_) != 0)
            return failed();
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return failed();
        if (::rename(temporary_.constData(), QFile::encodeName(target_).constData()) != 0)
            return failed();
        committed_ = true;
        return true;
    }

    int error() const { return error_; }

private:
    bool failed()
    {
        error_ = errno;
        return false;
    }

    QString target_;
    QByteArray temporary_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Draws the copies into an A4 PDF document in memory; nothing when that went through,
// otherwise why not.
std::optional<QString> draw(QBuffer &out, const QVector<JobSpec> &jobs, PageSource &pages)
{
    QPdfWriter writer(&out);
    writer.setResolution(kDotsPerInch);
    writer.setPageLayout(documentLayout());
    writer.setTitle(documentTitle());
    writer.setCreator(QStringLiteral("Dichiarazione ICI"));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("il documento PDF non si è potuto preparare");
    RunResult result;
    {
        PainterSurface surface(painter, writer);
        result = printPages(jobs, pages, surface);
    }
    if (!painter.end())
        return QStringLiteral("il documento PDF non si è potuto completare");
    if (!result.ok)
        return QStringLiteral("la %1 del %2 non si è potuta disegnare (%3)")
            .arg(copyCaption(result.failed.copy),
                 result.failed.side == Side::Front ? QStringLiteral("fronte") : QStringLiteral("retro"),
                 result.reason);
    return std::nullopt;
}

} // namespace

bool exportPdf(const QString &path, const QVector<JobSpec> &jobs, PageSource &pages, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere «%1»: %2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (QFileInfo(path).fileName().isEmpty())
        return fail(QStringLiteral("Nome del file mancante"));
    if (jobs.isEmpty())
        return fail(QStringLiteral("nessuna copia da esportare"));
    WholeFile file(path);
    if (!file.open())
        return fail(systemReason(file.error()));
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    // Whatever goes wrong on the way must end the export, not the program: the declaration
    // exists only in the fields on screen.
    try {
        if (const std::optional<QString> reason = draw(document, jobs, pages))
            return fail(*reason);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("errore interno (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    if (!file.write(document.data()) || !file.commit())
        return fail(systemReason(file.error()));
    return true;
}

} // namespace printing
