#pragma once
// The paper a print queue uses unless told otherwise, as its scheduler states it. The toolkit
// starts every job on A4 whatever the queue says, which cuts the sheet on Letter paper.

#include <QPageSize>
#include <QString>

namespace printing {

// The queue's default paper, or an invalid size when the scheduler names none (or none it is
// asked about can be read).
QPageSize queueDefaultPaper(const QString &queue);

// The paper a media name stands for: a self-describing name ("na_letter_8.5x11in",
// "iso_a4_210x297mm") or an older one ("Letter", "A4"). Invalid for a name of no known size.
QPageSize paperNamed(const QString &media);

} // namespace printing
