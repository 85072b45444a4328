#pragma once
// What the archive's dialogs share while they wait on the archive's thread: how long a wait may
// last before it is shown, a failure caught by its ticket, and the years of receipt the archive
// holds, for the filters.

#include "archive/archive_front.h"

#include <QComboBox>
#include <QEventLoop>
#include <QString>

#include <optional>

namespace shell {

// The time a wait on the archive may take before it is shown.
constexpr int kArchiveBusyAfterMs = 500;

// A failure of one job of the front: the sentence the archive gave.
struct ArchiveFailure {
    archive::ErrorKind kind;
    QString message;
};

// Keeps in `failure` the failure of the job `*ticket` (read when the answer comes, so that it
// can be set after this call) and ends `loop`. Lives as long as `loop`.
void endOnFailure(QEventLoop &loop, archive::ArchiveFront &front, const quint64 *ticket,
                  std::optional<ArchiveFailure> &failure);

// Fills `combo` with "Tutti gli anni" and the years of receipt from this one back to the
// oldest the archive holds (the item's data is the year, 0 for every year). The oldest year is
// asked of the archive without waiting; until it comes, the combo holds this year and the two
// before. The choice made meanwhile is kept.
void fillReceiptYears(QComboBox *combo, archive::ArchiveFront &front);

// The year the combo filled above has chosen; 0 for every year.
inline int chosenYear(const QComboBox *combo)
{
    return combo->currentData().toInt();
}

} // namespace shell
