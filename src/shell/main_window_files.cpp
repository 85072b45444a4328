// The main window's declaration files: new, open, save, the recent files, the question before
// changes are discarded, and the recovery file kept while there are changes not saved.

#include "declaration/declaration_file.h"
#include "declaration/file_store.h"
#include "declaration/open_marks.h"
#include "archive_ui/archive_commands.h"
#include "archive_ui/archive_desk.h"
#include "shell/archive_store.h"
#include "declaration/keyed_values.h"
#include "declaration/recovery.h"
#include "shell/main_window.h"
#include "shell/output_commands.h"
#include "shell/remembered.h"
#include "shell/rule_changes.h"
#include "shell/termination.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>

namespace shell {

using pages::PageWindow;

namespace {

// As many as the menu shows.
constexpr int kRecentFiles = 10;

const QString kTitle = QStringLiteral("Dichiarazione di variazione");

QSettings settings()
{
    return programSettings();
}

const QString kDeclarationFolders = QStringLiteral("dichiarazioni");

QString fileFilter()
{
    return QStringLiteral("Dichiarazioni ICI (*.%1)").arg(QString::fromUtf16(declaration::kFileSuffix));
}

} // namespace

void MainWindow::buildFileCommands(QMenu *file)
{
    auto add = [this, file](const char *caption, const char *name, const QKeySequence &keys,
                            auto run) {
        QAction *a = file->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, run);
    };
    // "Nuovo" is what "Cancella Modulo" does.
    add("&Nuovo", "mnuNew", QKeySequence::New, [this] { command(QStringLiteral("Dell")); });
    add("&Apri…", "mnuOpen", QKeySequence::Open, [this] { askToOpen(); });
    add("&Salva", "mnuSave", QKeySequence::Save, [this] { save(); });
    saveAction_ = file->actions().constLast();
    add("Salva &con nome…", "mnuSaveAs", QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { saveAs(); });
    file->addSeparator();
    buildArchiveCommands(file);
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("File &recenti"));
    recentMenu_->setObjectName(QStringLiteral("mnuRecent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
}

QStringList MainWindow::recentFiles() const
{
    // A list grown long elsewhere (an older edition, an edited settings file) is read only as
    // far as the menu goes, and kept so.
    QSettings stored = settings();
    const QVariant value = stored.value(QStringLiteral("fileRecenti"));
    QStringList files = value.toStringList();
    files.removeAll(QString());
    if (files.size() <= kRecentFiles && value.toStringList() == files)
        return files;
    files = files.mid(0, kRecentFiles);
    stored.setValue(QStringLiteral("fileRecenti"), files);
    return files;
}

void MainWindow::rememberRecent(const QString &path)
{
    QStringList files = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFiles)
        files.removeLast();
    settings().setValue(QStringLiteral("fileRecenti"), files);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu()
{
    recentMenu_->clear();
    const QStringList files = recentFiles();
    int n = 0;
    for (const QString &path : files) {
        QAction *a = recentMenu_->addAction(
            QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(path).fileName()));
        a->setToolTip(QDir::toNativeSeparators(path));
        a->setStatusTip(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { openFileAsking(path); });
    }
    recentMenu_->setEnabled(!files.isEmpty());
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

bool MainWindow::maySaveChanges()
{
    if (!isModified())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Dichiarazione ICI"),
                    QStringLiteral("La dichiarazione contiene modifiche non salvate."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("askToSave"));
    box.setInformativeText(QStringLiteral("Salvarle prima di continuare?"));
    QPushButton *saveButton = box.addButton(QStringLiteral("&Salva"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Non salvare"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancel);
    box.exec();
    giveKeyboardBack();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() == saveButton)
        return save();
    return false;
}

void MainWindow::clearDeclaration()
{
    const pages::ProgramFocus placing;
    document_.clear();
    document_.setStore(nullptr);
    showPage(0);
    document_.markSaved();
    // What the status bar said was of the declaration that went.
    statusBar()->clearMessage();
}

QVector<declaration::RuleChange> MainWindow::showDeclaration(const declaration::Declaration &d)
{
    const pages::ProgramFocus placing;
    const QVector<declaration::RuleChange> changed = document_.load(d);
    showPage(0);
    return changed;
}

bool MainWindow::openFile(const QString &path)
{
    // Two copies of the program on one file would each save over the other's work.
    if (const QVector<qint64> others = declaration::otherRunsWith(path); !others.isEmpty()) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Apri"),
                        QStringLiteral("Il file «%1» è aperto in un'altra copia del programma.")
                            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("openElsewhere"));
        box.setInformativeText(QStringLiteral("Aprirlo anche qui? Chi salva per secondo sarà avvisato delle "
                                              "modifiche dell'altro."));
        QPushButton *open = box.addButton(QStringLiteral("Apri &comunque"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        giveKeyboardBack();
        if (box.clickedButton() != open)
            return false;
    }
    std::pair<declaration::Declaration, std::unique_ptr<declaration::FileStore>> opened;
    try {
        opened = declaration::FileStore::open(path);
    } catch (const declaration::DeclarationError &e) {
        inform(QStringLiteral("fileError"), QStringLiteral("Apri"), e.message(), QMessageBox::Warning);
        return false;
    }
    const declaration::Declaration &d = opened.first;
    const QVector<declaration::RuleChange> changes = showDeclaration(d);
    statusBar()->clearMessage();
    document_.setStore(std::move(opened.second));
    document_.markSaved();
    rememberRecent(path);
    reportOpened(changes, ReadFrom::File);
    return true;
}

void MainWindow::reportOpened(const QVector<declaration::RuleChange> &changes, ReadFrom from)
{
    // What the checks find is on the fields at once, and listed when there is anything.
    const QVector<declaration::Warning> found = declaration::checkDeclaration(document_, QDate::currentDate());
    checks_->list(found);
    checks_->setVisible(!found.isEmpty());
    showRuleChanges(this, changes, from);
}

bool MainWindow::openFileAsking(const QString &path)
{
    return maySaveChanges() && openFile(path);
}

void MainWindow::askToOpen()
{
    if (!maySaveChanges())
        return;
    const QString folder = currentFile().isEmpty() ? rememberedFolder(kDeclarationFolders)
                                                   : QFileInfo(currentFile()).path();
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Apri dichiarazione"), folder, fileFilter());
    giveKeyboardBack();
    if (!path.isEmpty() && openFile(path))
        rememberFolder(kDeclarationFolders, path);
}

bool MainWindow::saveTo(const QString &path)
{
    // Saved as it will print: the field being edited is settled first, as leaving it would.
    settleEditedFields();
    // Its own file is compared with what it was opened or last saved as; another is taken as it
    // now is, and becomes the declaration's once written.
    if (!currentFile().isEmpty() && QFileInfo(path).absoluteFilePath() == currentFile())
        return saved(document_.save(), [this](bool force) { return document_.save(force); }, false);
    const auto toFile = [this, path](bool force) {
        return document_.saveTo(std::make_unique<declaration::FileStore>(path), force);
    };
    return saved(toFile(false), toFile, false);
}

bool MainWindow::save()
{
    if (!document_.store() || document_.readOnly())
        return saveAs();
    settleEditedFields();
    const bool fromArchive = document_.store()->origin().fromArchive();
    // A revision the same as the last would only be one more to look through: nothing is stored.
    if (fromArchive && !document_.isModified()) {
        statusBar()->showMessage(
            QStringLiteral("Nessuna modifica da salvare: %1 resta com'era.").arg(document_.storeTitle()), 10000);
        return true;
    }
    return saved(document_.save(), [this](bool force) { return document_.save(force); }, fromArchive);
}

bool MainWindow::saved(declaration::SaveOutcome outcome,
                       const std::function<declaration::SaveOutcome(bool force)> &again, bool fromArchive)
{
    using Kind = declaration::SaveOutcome::Kind;
    if (outcome.kind == Kind::Changed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Salva"), outcome.message, QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("changedElsewhere"));
        QPushButton *force = box.addButton(fromArchive ? QStringLiteral("Salva come nuova &revisione comunque")
                                                       : QStringLiteral("&Sovrascrivi"),
                                           QMessageBox::DestructiveRole);
        QPushButton *elsewhere = box.addButton(fromArchive ? QStringLiteral("Salva in un &file…")
                                                           : QStringLiteral("Salva con &nome…"),
                                               QMessageBox::ActionRole);
        QPushButton *cancel = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
        // Nothing of the other's work goes by a key pressed in haste.
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        giveKeyboardBack();
        if (box.clickedButton() == elsewhere)
            return saveAs();
        if (box.clickedButton() != force)
            return false;
        outcome = again(true);
    }
    if (outcome.kind != Kind::Saved) {
        inform(fromArchive ? QStringLiteral("archiveError") : QStringLiteral("fileError"), QStringLiteral("Salva"),
               outcome.message, QMessageBox::Warning);
        return false;
    }
    if (const QString file = currentFile(); !file.isEmpty())
        rememberRecent(file);
    else if (fromArchive)
        statusBar()->showMessage(QStringLiteral("Salvata nell'archivio: %1.").arg(document_.storeTitle()), 10000);
    return true;
}

bool MainWindow::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Salva dichiarazione"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(fileFilter());
    dialog.setDefaultSuffix(QString::fromUtf16(declaration::kFileSuffix));
    if (currentFile().isEmpty()) {
        // Named as the PDF export names it: after the taxpayer.
        dialog.setDirectory(rememberedFolder(kDeclarationFolders));
        dialog.selectFile(proposedName(document_) + u'.' + QString::fromUtf16(declaration::kFileSuffix));
    } else {
        dialog.selectFile(currentFile());
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    giveKeyboardBack();
    if (!chosen)
        return false;
    const QString path = dialog.selectedFiles().constFirst();
    if (!saveTo(path))
        return false;
    rememberFolder(kDeclarationFolders, path);
    return true;
}

void MainWindow::offerRecovery(const QString &fileToOpen)
{
    // A copy that could not go to the data folder went beside its declaration file: the files
    // worked on lately are where to look.
    QStringList folders;
    for (const QString &file : recentFiles() + QStringList{fileToOpen})
        if (!file.isEmpty())
            folders << QFileInfo(file).absolutePath();
    std::vector<declaration::LeftCopy> left = declaration::leftCopies(folders);
    int kept = 0;
    for (auto it = left.begin(); it != left.end(); ++it) {
        declaration::LeftCopy &c = *it;
        if (!c.declaration) {
            const QString aside = declaration::setAside(*c.copy);
            inform(QStringLiteral("recoveryUnreadable"), QStringLiteral("Ripristino"),
                   QStringLiteral("Una dichiarazione lasciata da una sessione precedente non si può "
                                  "ripristinare. %1 %2")
                       .arg(c.error,
                            aside.isEmpty() ? QString()
                                            : QStringLiteral("Il file è stato conservato in «%1».")
                                                  .arg(QDir::toNativeSeparators(aside))),
                   QMessageBox::Warning);
            continue;
        }
        const QString who = declaration::taxpayerName(*c.declaration);
        const declaration::Origin origin = c.declaration->origin;
        QString details = QStringLiteral("Ultima modifica: %1.")
                              .arg(QLocale(QLocale::Italian).toString(c.written, QStringLiteral("d MMMM yyyy, HH:mm:ss")));
        if (!who.isEmpty())
            details += QStringLiteral("\nContribuente: %1.").arg(who);
        if (origin.fromArchive())
            details += QStringLiteral("\nArchivio: protocollo %1, modificata a partire dalla revisione %2 (%3).")
                           .arg(origin.protocol)
                           .arg(origin.revision)
                           .arg(origin.archive);
        else
            details += origin.file.isEmpty() ? QStringLiteral("\nNon ancora salvata in un file.")
                                             : QStringLiteral("\nFile: «%1».").arg(QDir::toNativeSeparators(origin.file));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ripristino"),
                        QStringLiteral("Una sessione precedente si è chiusa lasciando una dichiarazione "
                                       "non salvata."),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("offerRecovery"));
        box.setInformativeText(details + QStringLiteral("\n\nRipristinarla?"));
        QPushButton *restore = box.addButton(QStringLiteral("&Ripristina"), QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(QStringLiteral("&Scarta"), QMessageBox::DestructiveRole);
        QPushButton *later = box.addButton(QStringLiteral("&Più tardi"), QMessageBox::RejectRole);
        box.setDefaultButton(restore);
        // Nothing is thrown away by a key pressed in haste.
        box.setEscapeButton(later);
        box.exec();
        giveKeyboardBack();
        if (endRequested())
            return;
        if (box.clickedButton() == discard) {
            c.copy->remove();
            continue;
        }
        if (box.clickedButton() != restore) {
            ++kept;
            continue;
        }
        // The window holds one declaration: the copies not yet offered wait for the next start.
        kept += int(std::distance(it, left.end())) - 1;
        const QVector<declaration::RuleChange> changes = showDeclaration(*c.declaration);
        // Back to where it came from: a declaration of the archive saves as a new revision made
        // from the one it was based on, so that one stored meanwhile is said before a save.
        const std::optional<archive::Protocol> protocol = archive::Protocol::parse(origin.protocol);
        if (origin.fromArchive() && protocol)
            document_.setStore(std::make_unique<ArchiveStore>(archiveDesk(), *protocol, origin.revision, origin.archive));
        else
            document_.setFileName(origin.file);
        // The copy becomes this run's own, rewritten as the work goes on.
        document_.adopt(std::move(c.copy));
        reportOpened(changes, ReadFrom::Recovery);
        break;
    }
    if (kept > 0)
        statusBar()->showMessage(kept == 1 ? QStringLiteral("Un'altra dichiarazione non salvata sarà offerta al prossimo avvio.")
                                           : QStringLiteral("Altre %1 dichiarazioni non salvate saranno offerte al prossimo avvio.").arg(kept),
                                 15000);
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

bool MainWindow::registerInArchive()
{
    // A protocol number makes it the office's record: a problem is said before, not found later.
    if (!mayOutput(Output::Register))
        return false;
    archive_ui::ArchiveDesk &desk = archiveDesk();
    if (!desk.ready()) {
        if (!desk.lastError().isEmpty())
            inform(QStringLiteral("archiveError"), QStringLiteral("Registra nell'archivio"), desk.lastError(),
                   QMessageBox::Warning);
        return false;
    }
    const archive_ui::ArchiveDesk::Answer a = desk.ask(desk.front().registerDeclaration(document_.capture()),
                                            QStringLiteral("Registrazione nell'archivio…"));
    if (a.failed) {
        inform(QStringLiteral("archiveError"), QStringLiteral("Registra nell'archivio"), a.message, QMessageBox::Warning);
        return false;
    }
    const archive::Revision &r = std::get<archive::Revision>(a.value);
    document_.setStore(std::make_unique<ArchiveStore>(desk, r.protocol, r.number, desk.openLocation()));
    document_.markSaved();
    statusBar()->showMessage(QStringLiteral("Registrata nell'archivio con il protocollo %1.").arg(r.protocol.toString()));
    return true;
}

bool MainWindow::openFromArchive(const archive::Protocol &protocol, int revision, bool readOnly)
{
    if (!maySaveChanges())
        return false;
    archive_ui::ArchiveDesk &desk = archiveDesk();
    if (!desk.ready()) {
        if (!desk.lastError().isEmpty())
            inform(QStringLiteral("archiveError"), QStringLiteral("Apri dall'archivio"), desk.lastError(),
                   QMessageBox::Warning);
        return false;
    }
    const archive_ui::ArchiveDesk::Answer a =
        desk.ask(desk.front().load(protocol, revision), QStringLiteral("Lettura dall'archivio…"));
    if (a.failed) {
        inform(QStringLiteral("archiveError"), QStringLiteral("Apri dall'archivio"), a.message, QMessageBox::Warning);
        return false;
    }
    const archive::StoredDeclaration &stored = std::get<archive::StoredDeclaration>(a.value);
    const QVector<declaration::RuleChange> changes = showDeclaration(stored.declaration);
    document_.setStore(std::make_unique<ArchiveStore>(desk, stored.revision.protocol, stored.revision.number,
                                                      desk.openLocation(), readOnly));
    document_.markSaved();
    statusBar()->clearMessage();
    reportOpened(changes, ReadFrom::Archive);
    return true;
}

void MainWindow::applyReadOnly()
{
    const bool readOnly = document_.readOnly();
    for (const QPointer<PageWindow> &page : windows_)
        if (page)
            setFieldsReadOnly(page, readOnly);
    if (saveAction_)
        saveAction_->setEnabled(!readOnly);
    pagesChanged();
}

void MainWindow::setFieldsReadOnly(PageWindow *page, bool readOnly)
{
    // Still walked and read, and copied from: only not changed.
    for (QWidget *w : page->canvas()->fieldWidgets())
        if (pages::Field *field = pages::fieldOf(w))
            field->setChangeable(!readOnly);
}

void MainWindow::endFromOutside()
{
    if (ending_)
        return;
    ending_ = true;
    const declaration::Document::Ending kept = document_.keepForNextStart();
    if (kept.unsaved && kept.copy.isEmpty()) {
        // Nowhere to keep the work: said, in one line, where whoever ended the program reads it.
        const QString who = declaration::taxpayerName(document_.capture());
        const declaration::Origin origin = document_.store() ? document_.store()->origin() : declaration::Origin{};
        const QString lost =
            !currentFile().isEmpty()
                ? QStringLiteral("le modifiche non salvate a «%1» sono perse").arg(QDir::toNativeSeparators(currentFile()))
            : origin.fromArchive()
                ? QStringLiteral("le modifiche non salvate alla dichiarazione %1 dell'archivio sono perse").arg(origin.protocol)
                : QStringLiteral("la dichiarazione non salvata%1 è persa")
                      .arg(who.isEmpty() ? QString() : QStringLiteral(" (contribuente %1)").arg(who));
        const QString line = QStringLiteral("dichiarazione-ici: chiusura forzata: %1: nessuna copia di ripristino si è "
                                            "potuta scrivere (%2).")
                                 .arg(lost, kept.reason)
                                 .replace(u'\n', u' ');
        std::fprintf(stderr, "%s\n", qPrintable(line));
        endCode_ = 1;
    }
    // Every loop ends, the questions' and the runs' included, and none starts again: the
    // program ends where it stands. The recovery copy stays for the next start.
    QCoreApplication::exit(endCode_);
}

bool MainWindow::endRequested()
{
    if (!ending_ && Termination::pending() != 0)
        endFromOutside();
    return ending_;
}

} // namespace shell
