/*
 * Looks media names up in the CUPS PWG tables and chooses the media a job asks for, recognising A4
 * by its size, not its spelling.
 */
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
    // The invalid size returned here never counts as A4, so sheetMedia passes over unknown names.
    if (!size || size->width <= 0 || size->length <= 0)
        return {};
    // Hundredths of a millimetre; a size within rounding of a standard one takes its name.
    return QPageSize(QSizeF(size->width / 100.0, size->length / 100.0), QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

QString sheetMedia(const QStringList &supported, const QString &defaultMedia)
{
    if (supported.isEmpty())
        return QStringLiteral("iso_a4_210x297mm");
    const auto isA4 = [](const QString &media) { return paperNamed(media).id() == QPageSize::A4; };
    // Tried before the list, so a default that is already A4 keeps its own name.
    if (isA4(defaultMedia))
        return defaultMedia;
    for (const QString &media : supported)
        if (isA4(media))
            return media;
    return defaultMedia;
}

} // namespace printing
