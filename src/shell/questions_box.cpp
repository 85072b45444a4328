/*
 * Puts the program's questions to the user in modal boxes and file dialogs, and turns the button
 * clicked into an answer the caller can act on. The button questions go through ask(), which runs
 * question() and then gives the keyboard back to the window; the file dialogs do that step
 * themselves. An answer is the position of a button in its list of choices, so the order of a list
 * and the comparisons after it change together. A plain message, by contrast, is opened without
 * waiting for it to be read.
 */
#include "shell/questions_box.h"

#include "common/program_settings.h"
#include "shell/main_window.h"
#include "shell/output_commands.h"

#include <QDir>
#include <QFileDialog>
#include <QPushButton>

namespace shell {

namespace {

// One key for opening and saving, so that both start from the same remembered folder.
const QString kDeclarationFolders = QStringLiteral("dichiarazioni");

// The suffix is held without its dot: "ici" gives "Dichiarazioni ICI (*.ici)".
QString fileFilter()
{
    return QStringLiteral("Dichiarazioni ICI (*.%1)").arg(QString::fromUtf16(declaration::kFileSuffix));
}

} // namespace

// Returns the index in `choices` of the button clicked, or -1 when the box ends without one.
// `choices` may not be empty, and `byDefault` and `escape` must be positions in it. Callers test
// for the indices that do something and let every other value, -1 included, mean the harmless
// answer.
int question(QWidget *over, const QString &objectName, QMessageBox::Icon icon, const QString &title,
             const QString &text, const QString &details, const QVector<Choice> &choices, int byDefault, int escape)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, over);
    box.setObjectName(objectName);
    if (!details.isEmpty())
        box.setInformativeText(details);
    // Kept in the order of `choices`: the box arranges its buttons by role as the platform likes,
    // so their place on screen says nothing about the index.
    QVector<QPushButton *> buttons;
    for (const Choice &c : choices)
        buttons << box.addButton(c.text, c.role);
    box.setDefaultButton(buttons.at(byDefault));
    // Esc and the box's close button count as a click on this one, and so give its index.
    box.setEscapeButton(buttons.at(escape));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

void inform(QWidget *over, const QString &objectName, const QString &title, const QString &text, QMessageBox::Icon icon)
{
    // On the heap because open() returns at once: a local box would be gone before it was seen. It
    // deletes itself when closed.
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, over);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

int QuestionsBox::ask(const QString &objectName, QMessageBox::Icon icon, const QString &title, const QString &text,
                      const QString &details, const QVector<Choice> &choices, int byDefault, int escape)
{
    // The answer is held until the keyboard is back in the window, so the caller acts on it with
    // the focus already settled.
    const int chosen = question(&window_, objectName, icon, title, text, details, choices, byDefault, escape);
    window_.giveKeyboardBack();
    return chosen;
}

QuestionsBox::SaveChanges QuestionsBox::askSaveChanges()
{
    const int chosen = ask(QStringLiteral("askToSave"), QMessageBox::Warning, QStringLiteral("Dichiarazione ICI"),
                           QStringLiteral("La dichiarazione contiene modifiche non salvate."),
                           QStringLiteral("Salvarle prima di continuare?"),
                           {{QStringLiteral("&Salva"), QMessageBox::AcceptRole},
                            {QStringLiteral("&Non salvare"), QMessageBox::DestructiveRole},
                            {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
                           0, 2);
    // Only 0 and 1 lead to saving or discarding; Esc gives 2, and a box ended without a click -1,
    // both Cancel.
    return chosen == 0 ? SaveChanges::Save : chosen == 1 ? SaveChanges::Discard : SaveChanges::Cancel;
}

// `fromArchive` changes the captions, not the answers: Overwrite then stands for a new revision
// saved anyway, and SaveElsewhere for saving to a file.
QuestionsBox::ChangedElsewhere QuestionsBox::askChangedElsewhere(const QString &message, bool fromArchive)
{
    // Nothing of the other's work goes by a key pressed in haste.
    const int chosen =
        ask(QStringLiteral("changedElsewhere"), QMessageBox::Warning, QStringLiteral("Salva"), message, {},
            {{fromArchive ? QStringLiteral("Salva come nuova &revisione comunque") : QStringLiteral("&Sovrascrivi"),
              QMessageBox::DestructiveRole},
             {fromArchive ? QStringLiteral("Salva in un &file…") : QStringLiteral("Salva con &nome…"),
              QMessageBox::ActionRole},
             {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
            2, 2);
    return chosen == 0   ? ChangedElsewhere::Overwrite
           : chosen == 1 ? ChangedElsewhere::SaveElsewhere
                         : ChangedElsewhere::Cancel;
}

// True only for "Apri comunque". Annulla is both the default and the Esc button, so neither Enter
// nor Esc opens the file a second time.
bool QuestionsBox::askOpenElsewhere(const QString &path)
{
    return ask(QStringLiteral("openElsewhere"), QMessageBox::Question, QStringLiteral("Apri"),
               QStringLiteral("Il file «%1» è aperto in un'altra copia del programma.")
                   .arg(QDir::toNativeSeparators(path)),
               QStringLiteral("Aprirlo anche qui? Chi salva per secondo sarà avvisato delle modifiche dell'altro."),
               {{QStringLiteral("Apri &comunque"), QMessageBox::AcceptRole},
                {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
               1, 1)
           == 0;
}

QuestionsBox::Restore QuestionsBox::askRestore(const session::RecoveryOffer &offer)
{
    // Nothing is thrown away by a key pressed in haste.
    const int chosen =
        ask(QStringLiteral("offerRecovery"), QMessageBox::Question, QStringLiteral("Ripristino"),
            QStringLiteral("Una sessione precedente si è chiusa lasciando una dichiarazione non salvata."),
            offer.details() + QStringLiteral("\n\nRipristinarla?"),
            {{QStringLiteral("&Ripristina"), QMessageBox::AcceptRole},
             {QStringLiteral("&Scarta"), QMessageBox::DestructiveRole},
             {QStringLiteral("&Più tardi"), QMessageBox::RejectRole}},
            0, 2);
    // Discard needs its own button clicked: Enter restores, and Esc or no click at all leaves the
    // offer for later.
    return chosen == 0 ? Restore::Restore : chosen == 1 ? Restore::Discard : Restore::Later;
}

// `found` must hold at least one warning, as its first is quoted. With three, the box says "ha 3
// avvisi", then shows the first one's field and message with "…" on the line below.
QuestionsBox::DespiteWarnings QuestionsBox::askOutputDespiteWarnings(session::Output what,
                                                                     const QVector<declaration::Warning> &found)
{
    using Output = session::Output;
    const QString title = what == Output::Print      ? QStringLiteral("Stampa")
                          : what == Output::Preview  ? QStringLiteral("Anteprima di stampa")
                          : what == Output::Register ? QStringLiteral("Registra nell'archivio")
                                                     : QStringLiteral("Esporta PDF");
    // Enter goes to the warnings, not on with the output. Print and Preview share the caption
    // "Stampa comunque".
    const int chosen =
        ask(QStringLiteral("askAboutWarnings"), QMessageBox::Warning, title,
            found.size() == 1 ? QStringLiteral("La dichiarazione ha 1 avviso")
                              : QStringLiteral("La dichiarazione ha %1 avvisi").arg(found.size()),
            found.constFirst().field + QStringLiteral(": ") + found.constFirst().message
                + (found.size() > 1 ? QStringLiteral("\n…") : QString()),
            {{what == Output::Register ? QStringLiteral("&Mostra gli avvisi") : QStringLiteral("&Mostra avvisi"),
              QMessageBox::ActionRole},
             {what == Output::Export     ? QStringLiteral("Esporta &comunque")
              : what == Output::Register ? QStringLiteral("Registra &comunque")
                                         : QStringLiteral("Stampa &comunque"),
              QMessageBox::AcceptRole},
             {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
            0, 2);
    return chosen == 0   ? DespiteWarnings::ShowWarnings
           : chosen == 1 ? DespiteWarnings::Anyway
                         : DespiteWarnings::Cancel;
}

// Returns the path chosen, or an empty string when the dialog is cancelled.
QString QuestionsBox::askWhereToSave(const QString &proposed)
{
    QFileDialog dialog(&window_, QStringLiteral("Salva dichiarazione"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(fileFilter());
    // Added to a name typed without a suffix: "rossi" comes back as "rossi.ici".
    dialog.setDefaultSuffix(QString::fromUtf16(declaration::kFileSuffix));
    if (proposed.isEmpty()) {
        // Named as the PDF export names it: after the taxpayer.
        dialog.setDirectory(files::rememberedFolder(kDeclarationFolders));
        dialog.selectFile(proposedName(window_.document()) + u'.' + QString::fromUtf16(declaration::kFileSuffix));
    } else {
        // A full path brings its folder with it, so none is set here.
        dialog.selectFile(proposed);
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    window_.giveKeyboardBack();
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

// The text states that the model holds data without checking it, so that is for the caller to
// know. `model` is shown as given and must be the number the user sees, not an index from 0.
bool QuestionsBox::askRemoveModel(int model)
{
    return ask(QStringLiteral("askToRemoveModel"), QMessageBox::Warning, QStringLiteral("Elimina modello"),
               QStringLiteral("Il modello %1 contiene dati inseriti.").arg(model),
               QStringLiteral("Eliminare il modello %1 e i suoi dati?").arg(model),
               {{QStringLiteral("&Elimina"), QMessageBox::DestructiveRole},
                {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
               1, 1)
           == 0;
}

// Starts in the folder of the file now open, else in the remembered one. Returns an empty string
// when cancelled, and leaves the remembered folder alone: rememberOpened() is a separate call.
QString QuestionsBox::askWhichToOpen()
{
    const QString current = window_.currentFile();
    const QString folder = current.isEmpty() ? files::rememberedFolder(kDeclarationFolders) : QFileInfo(current).path();
    const QString path =
        QFileDialog::getOpenFileName(&window_, QStringLiteral("Apri dichiarazione"), folder, fileFilter());
    window_.giveKeyboardBack();
    return path;
}

void QuestionsBox::rememberOpened(const QString &path)
{
    files::rememberFolder(kDeclarationFolders, path);
}

} // namespace shell
