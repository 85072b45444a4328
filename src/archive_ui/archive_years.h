#pragma once
// The years of receipt the archive holds, for the filters of the archive's dialogs.

#include "archive/archive_front.h"

#include <QComboBox>
#include <QString>

namespace archive_ui {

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

} // namespace archive_ui
