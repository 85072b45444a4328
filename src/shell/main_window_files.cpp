// The main window's side of the declaration's life (session.h): the File menu's commands and
// recent files, the title, the session's questions asked in message boxes, and what the session
// tells shown on the status bar, the panel of problems and the boxes that say what went wrong.

#include "archive_ui/archive_commands.h"
#include "archive_ui/archive_desk.h"
#include "shell/archive_store.h"
#include "shell/main_window.h"
#include "shell/output_commands.h"
#include "shell/remembered.h"
#include "shell/rule_changes.h"
#include "session/recent_stores.h"

#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

namespace shell {

namespace {

const QString kTitle = QStringLiteral("Dichiarazione di variazione");

const QString kDeclarationFolders = QStringLiteral("dichiarazioni");

QString fileFilter()
{
    return QStringLiteral("Dichiarazioni ICI (*.%1)").arg(QString::fromUtf16(declaration::kFileSuffix));
}

} // namespace

void MainWindow::buildFileCommands(QMenu *file)
{
    auto add = [this, file](const char *caption, const char *name, const QKeySequence &keys, auto run) {
        QAction *a = file->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // "Nuovo" is the toolbar's "Cancella Modulo".
    file->addAction(newAction_);
    add("&Apri…", "mnuOpen", QKeySequence::Open, [this] { askToOpen(); });
    saveAction_ = add("&Salva", "mnuSave", QKeySequence::Save, [this] { session_->save(); });
    add("Salva &con nome…", "mnuSaveAs", QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { session_->saveAs(); });
    file->addSeparator();
    buildArchiveCommands(file);
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("File &recenti"));
    recentMenu_->setObjectName(QStringLiteral("mnuRecent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
}

void MainWindow::fillRecentMenu()
{
    recentMenu_->clear();
    const QVector<declaration::Locator> recent = session::recentStores();
    int n = 0;
    for (const declaration::Locator &where : recent) {
        const QString named = where.fromArchive() ? where.protocol : QDir::toNativeSeparators(where.file);
        QAction *a = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(where.fromArchive() ? named : QFileInfo(where.file).fileName()));
        a->setToolTip(named);
        a->setStatusTip(named);
        connect(a, &QAction::triggered, this, [this, where] { session_->openAsking(where); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

void MainWindow::updateTitle()
{
    QString where = document_.storeTitle();
    if (document_.readOnly())
        where += QStringLiteral(" (sola lettura)");
    // "[*]" is where the window shows its modified mark.
    title_ = where.isEmpty() ? QStringLiteral(" %1[*]").arg(kTitle) : QStringLiteral("%1[*] - %2").arg(where, kTitle);
    setWindowTitle(title_);
    // The frame hands its own mark to the page it maximises, and back: the declaration's state
    // is put back over whatever a page switch left.
    setWindowModified(document_.isModified());
}

void MainWindow::connectDocument()
{
    session_->stores().add(std::make_unique<ArchiveStores>([this]() -> archive_ui::ArchiveDesk & { return archiveDesk(); }));
    connect(&document_, &declaration::Document::modifiedChanged, this, &MainWindow::updateTitle);
    connect(&document_, &declaration::Document::fileNameChanged, this, &MainWindow::updateTitle);
    connect(&document_, &declaration::Document::storeChanged, this, [this] {
        updateTitle();
        applyReadOnly();
    });
    connect(&document_, &declaration::Document::recoveryUnavailable, this, [this](const QString &message) {
        statusBar()->showMessage(message);
    });
    connect(&document_, &declaration::Document::recoveryAvailable, this, [this] { statusBar()->clearMessage(); });
    session::Session *s = session_.get();
    connect(s, &session::Session::settling, this, &MainWindow::settleEditedFields);
    connect(s, &session::Session::replacing, this, [this] { placing_.emplace(); });
    connect(s, &session::Session::replaced, this, [this] {
        showPage(0);
        placing_.reset();
    });
    connect(s, &session::Session::opened, this,
            [this](const QVector<declaration::Warning> &found, const QVector<declaration::RuleChange> &changes,
                   session::ReadFrom from) {
                // What the checks find is listed when there is anything.
                checks_->list(found);
                checks_->setVisible(!found.isEmpty());
                showRuleChanges(this, changes, from);
            });
    connect(s, &session::Session::checked, this, [this](const QVector<declaration::Warning> &found) { checks_->list(found); });
    connect(s, &session::Session::warningsWanted, this, [this] {
        checks_->show();
        checks_->lines()->setFocus(Qt::OtherFocusReason);
        checks_->lines()->setCurrentRow(0);
    });
    connect(s, &session::Session::failed, this, [this](const session::Failure &f) {
        using Of = session::Failure::Of;
        inform(f.of == Of::Archive    ? QStringLiteral("archiveError")
               : f.of == Of::Recovery ? QStringLiteral("recoveryUnreadable")
                                      : QStringLiteral("fileError"),
               f.title, f.message, QMessageBox::Warning);
    });
    connect(s, &session::Session::said, this, [this](const QString &text, int ms) {
        if (text.isEmpty())
            statusBar()->clearMessage();
        else
            statusBar()->showMessage(text, ms);
    });
    connect(s, &session::Session::recentChanged, this, &MainWindow::fillRecentMenu);
    connect(s, &session::Session::ending, this, [this] {
        ending_ = true;
        mdi_->stop();
    });
}

void MainWindow::inform(const QString &objectName, const QString &title, const QString &text,
                        QMessageBox::Icon icon)
{
    // Not waited for: it only tells what happened, and the window goes on answering.
    auto *box = new QMessageBox(icon, title, text, QMessageBox::Ok, this);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

int MainWindow::question(const QString &objectName, QMessageBox::Icon icon, const QString &title, const QString &text,
                         const QString &details, const QVector<Choice> &choices, int byDefault, int escape)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, this);
    box.setObjectName(objectName);
    if (!details.isEmpty())
        box.setInformativeText(details);
    QVector<QPushButton *> buttons;
    for (const Choice &c : choices)
        buttons << box.addButton(c.text, c.role);
    box.setDefaultButton(buttons.at(byDefault));
    box.setEscapeButton(buttons.at(escape));
    box.exec();
    giveKeyboardBack();
    return int(buttons.indexOf(box.clickedButton()));
}

MainWindow::SaveChanges MainWindow::askSaveChanges()
{
    const int chosen = question(QStringLiteral("askToSave"), QMessageBox::Warning, QStringLiteral("Dichiarazione ICI"),
                                QStringLiteral("La dichiarazione contiene modifiche non salvate."),
                                QStringLiteral("Salvarle prima di continuare?"),
                                {{QStringLiteral("&Salva"), QMessageBox::AcceptRole},
                                 {QStringLiteral("&Non salvare"), QMessageBox::DestructiveRole},
                                 {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
                                0, 2);
    return chosen == 0 ? SaveChanges::Save : chosen == 1 ? SaveChanges::Discard : SaveChanges::Cancel;
}

MainWindow::ChangedElsewhere MainWindow::askChangedElsewhere(const QString &message, bool fromArchive)
{
    // Nothing of the other's work goes by a key pressed in haste.
    const int chosen = question(
        QStringLiteral("changedElsewhere"), QMessageBox::Warning, QStringLiteral("Salva"), message, {},
        {{fromArchive ? QStringLiteral("Salva come nuova &revisione comunque") : QStringLiteral("&Sovrascrivi"),
          QMessageBox::DestructiveRole},
         {fromArchive ? QStringLiteral("Salva in un &file…") : QStringLiteral("Salva con &nome…"), QMessageBox::ActionRole},
         {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
        2, 2);
    return chosen == 0 ? ChangedElsewhere::Overwrite : chosen == 1 ? ChangedElsewhere::SaveElsewhere : ChangedElsewhere::Cancel;
}

bool MainWindow::askOpenElsewhere(const QString &path)
{
    return question(QStringLiteral("openElsewhere"), QMessageBox::Question, QStringLiteral("Apri"),
                    QStringLiteral("Il file «%1» è aperto in un'altra copia del programma.").arg(QDir::toNativeSeparators(path)),
                    QStringLiteral("Aprirlo anche qui? Chi salva per secondo sarà avvisato delle modifiche dell'altro."),
                    {{QStringLiteral("Apri &comunque"), QMessageBox::AcceptRole},
                     {QStringLiteral("&Annulla"), QMessageBox::RejectRole}},
                    1, 1)
           == 0;
}

MainWindow::Restore MainWindow::askRestore(const session::RecoveryOffer &offer)
{
    // Nothing is thrown away by a key pressed in haste.
    const int chosen = question(
        QStringLiteral("offerRecovery"), QMessageBox::Question, QStringLiteral("Ripristino"),
        QStringLiteral("Una sessione precedente si è chiusa lasciando una dichiarazione non salvata."),
        offer.details() + QStringLiteral("\n\nRipristinarla?"),
        {{QStringLiteral("&Ripristina"), QMessageBox::AcceptRole},
         {QStringLiteral("&Scarta"), QMessageBox::DestructiveRole},
         {QStringLiteral("&Più tardi"), QMessageBox::RejectRole}},
        0, 2);
    return chosen == 0 ? Restore::Restore : chosen == 1 ? Restore::Discard : Restore::Later;
}

MainWindow::DespiteWarnings MainWindow::askOutputDespiteWarnings(Output what, const QVector<declaration::Warning> &found)
{
    const QString title = what == Output::Print      ? QStringLiteral("Stampa")
                          : what == Output::Preview  ? QStringLiteral("Anteprima di stampa")
                          : what == Output::Register ? QStringLiteral("Registra nell'archivio")
                                                     : QStringLiteral("Esporta PDF");
    const int chosen = question(
        QStringLiteral("askAboutWarnings"), QMessageBox::Warning, title,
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
    return chosen == 0 ? DespiteWarnings::ShowWarnings : chosen == 1 ? DespiteWarnings::Anyway : DespiteWarnings::Cancel;
}

QString MainWindow::askWhereToSave(const QString &proposed)
{
    QFileDialog dialog(this, QStringLiteral("Salva dichiarazione"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(fileFilter());
    dialog.setDefaultSuffix(QString::fromUtf16(declaration::kFileSuffix));
    if (proposed.isEmpty()) {
        // Named as the PDF export names it: after the taxpayer.
        dialog.setDirectory(rememberedFolder(kDeclarationFolders));
        dialog.selectFile(proposedName(document_) + u'.' + QString::fromUtf16(declaration::kFileSuffix));
    } else {
        dialog.selectFile(proposed);
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    giveKeyboardBack();
    return chosen ? dialog.selectedFiles().constFirst() : QString();
}

void MainWindow::askToOpen()
{
    if (!session_->maySaveChanges())
        return;
    const QString folder = currentFile().isEmpty() ? rememberedFolder(kDeclarationFolders) : QFileInfo(currentFile()).path();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Apri dichiarazione"), folder, fileFilter());
    giveKeyboardBack();
    if (!path.isEmpty() && session_->open(declaration::Locator::ofFile(path)))
        rememberFolder(kDeclarationFolders, path);
}

archive_ui::ArchiveDesk &MainWindow::archiveDesk()
{
    return archiveCommands().desk();
}

archive_ui::ArchiveCommands &MainWindow::archiveCommands()
{
    if (!archive_)
        archive_ = new archive_ui::ArchiveCommands(this);
    return *archive_;
}

bool MainWindow::openFromArchive(const archive::Protocol &protocol, int revision, bool readOnly)
{
    // In the archive in use.
    return session_->openAsking(declaration::Locator::ofArchive({}, protocol.toString(), revision), readOnly);
}

void MainWindow::applyReadOnly()
{
    mdi_->applyReadOnly();
    // Save follows in the actions' state.
    pagesChanged();
}

} // namespace shell
