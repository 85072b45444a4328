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

} // namespace printing
