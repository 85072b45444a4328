#pragma once
// The paper of a print job. The sheet is an A4 form: each job asks its queue for A4, whatever
// paper the queue uses unless told otherwise, so that a printer loaded with both prints the
// sheet at its real size. Only a queue that has no A4 gets the sheet drawn on its own paper,
// fitted to it, rather than cut.

#include <QPageSize>
#include <QString>
#include <QStringList>

namespace printing {

// The paper a media name stands for: a self-describing name ("na_letter_8.5x11in",
// "iso_a4_210x297mm") or an older one ("Letter", "A4"). Invalid for a name of no known size.
QPageSize paperNamed(const QString &media);

// The media a job of the sheet asks for on a queue that states these `supported` media names
// and this default: the queue's own name for A4 when it has A4, and A4 by its self-describing
// name when the queue states no media at all; otherwise its default paper (empty when it names
// none either: the queue's own choice).
QString sheetMedia(const QStringList &supported, const QString &defaultMedia);

} // namespace printing
