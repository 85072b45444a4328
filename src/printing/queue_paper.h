#pragma once
// The paper a print queue uses unless told otherwise, as its scheduler names it. Jobs are drawn
// on that paper, not on A4 whatever the queue says, which would cut the sheet on Letter paper.

#include <QPageSize>
#include <QString>

namespace printing {

// The paper a media name stands for: a self-describing name ("na_letter_8.5x11in",
// "iso_a4_210x297mm") or an older one ("Letter", "A4"). Invalid for a name of no known size.
QPageSize paperNamed(const QString &media);

} // namespace printing
