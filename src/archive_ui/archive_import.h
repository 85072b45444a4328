#pragma once
// "Importa file…": many declaration files registered in the archive at once, each with a protocol
// number of its own and in a transaction of its own. While they go, a progress window says
// which file of how many ("3/40 rossi.ici"), with "Annulla" stopping before the next file; at
// the end a summary lists the declarations registered with their protocol numbers, the values
// the form's rules changed in them, and the files refused with the reason of each, in lists that
// scroll however many there are. Ended from outside meanwhile, the import finishes the file in
// hand and its summary goes to standard error.
//
// Entry for the window's menu, with the window's open front:
//
//   archive_ui::importIntoArchive(this, front);

#include "archive/archive_front.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QAction;
class QListWidget;

namespace archive_ui {

// Asks for the files (in the folder of declaration files used last), imports them, and shows
// the summary. `command`, the action that asked, is off until the import is over.
void importIntoArchive(QWidget *parent, archive::ArchiveFront &front, QAction *command = nullptr);

// Imports `files` with the progress window over `parent`; the result, or nothing when the import
// failed as a whole (the failure shown).
std::optional<archive::ImportResult> runImport(QWidget *parent, archive::ArchiveFront &front, const QStringList &files,
                                               QAction *command = nullptr);

// What an import did.
class ImportSummaryDialog : public QDialog {
    Q_OBJECT
public:
    ImportSummaryDialog(const archive::ImportResult &result, int asked, QWidget *parent = nullptr);
    QListWidget *registered() const { return registered_; }
    QListWidget *refused() const { return refused_; }
    QListWidget *changed() const { return changed_; }
    QString headline() const;

private:
    QListWidget *registered_;
    QListWidget *refused_;
    QListWidget *changed_;
    QString headline_;
};

} // namespace archive_ui
