#include "printing/queue_paper.h"

#include <QSizeF>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace printing {

QPageSize paperNamed(const QString &media)
{
    const QByteArray name = media.toUtf8();
    const pwg_media_t *size = pwgMediaForPWG(name.constData());
    if (!size)
        size = pwgMediaForLegacy(name.constData());
    if (!size || size->width <= 0 || size->length <= 0)
        return {};
    // Hundredths of a millimetre; a size within rounding of a standard one takes its name.
    return QPageSize(QSizeF(size->width / 100.0, size->length / 100.0), QPageSize::Millimeter,
                     QString(), QPageSize::FuzzyMatch);
}

QPageSize queueDefaultPaper(const QString &queue)
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QPageSize paper;
    if (const cups_dest_t *dest = cupsGetDest(queue.toUtf8().constData(), nullptr, count, dests)) {
        for (const char *option : {"media", "media-default", "PageSize"}) {
            if (const char *value = cupsGetOption(option, dest->num_options, dest->options)) {
                paper = paperNamed(QString::fromUtf8(value));
                if (paper.isValid())
                    break;
            }
        }
    }
    cupsFreeDests(count, dests);
    return paper;
}

} // namespace printing
