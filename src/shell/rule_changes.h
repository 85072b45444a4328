#pragma once
// The values a declaration read from a file came out with other than the file gives, as the
// form's rules settled them, shown when the declaration is opened: a list the user can scroll
// however long it is, each line naming the field as the sheet captions it.

#include "declaration/declaration.h"
#include "pages/page_kind.h"
#include "session/session.h"

#include <QStringList>

class QWidget;

namespace shell {

// "Retro – modello 2 di 3, immobile 1, % POSSESSO: 99999 diventa 100", one line per change.
QStringList describeChanges(const QVector<declaration::RuleChange> &changes);

// Where the values the rules changed were read from, as the list says it.
using session::ReadFrom;

// Shows `changes` over `parent` without waiting for it to be read (named "rulesChanged"); does
// nothing when there are none.
void showRuleChanges(QWidget *parent, const QVector<declaration::RuleChange> &changes, ReadFrom from = ReadFrom::File);

} // namespace shell
