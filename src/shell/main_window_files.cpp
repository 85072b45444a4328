// The main window's declaration files: new, open, save, the recent files, the question before
// changes are discarded, and the recovery file kept while there are changes not saved.

#include "declaration/declaration_file.h"
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace shell {

using pages::PageId;
using pages::PageWindow;

namespace {

constexpr int kRecentFiles = 5;
// The recovery file follows the typing: written once it pauses this long...
constexpr int kRecoveryPauseMs = 2000;
// ...and at the latest this long after the first change it does not hold yet.
constexpr int kRecoveryLatestMs = 10000;

const QString kTitle = QStringLiteral("Dichiarazione di variazione");

QSettings settings()
{
    return QSettings(QStringLiteral("dichiarazione-ici"), QStringLiteral("dichiarazione-ici"));
}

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
    add("Nuovo", "mnuNew", QKeySequence::New, [this] { command(QStringLiteral("Dell")); });
    add("Apri…", "mnuOpen", QKeySequence::Open, [this] { askToOpen(); });
    add("Salva", "mnuSave", QKeySequence::Save, [this] { save(); });
    add("Salva con nome…", "mnuSaveAs", QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { saveAs(); });
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("File recenti"));
    recentMenu_->setObjectName(QStringLiteral("mnuRecent"));
    connect(recentMenu_, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    fillRecentMenu();
    file->addSeparator();
}

QStringList MainWindow::recentFiles() const
{
    return settings().value(QStringLiteral("fileRecenti")).toStringList();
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
    // "[*]" is where the window shows its modified mark.
    setWindowTitle(file_.isEmpty()
                       ? QStringLiteral(" %1[*]").arg(kTitle)
                       : QStringLiteral("%1[*] - %2").arg(QFileInfo(file_).fileName(), kTitle));
}

void MainWindow::setCurrentFile(const QString &path)
{
    file_ = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    updateTitle();
}

void MainWindow::setModified(bool modified)
{
    setWindowModified(modified);
    if (modified) {
        // Written a moment after the typing stops, never on every key; and at the latest a few
        // seconds after the first change not yet written, however long the typing goes on.
        if (!recoveryTimer_.isActive())
            unwrittenSince_.start();
        const qint64 left = kRecoveryLatestMs - unwrittenSince_.elapsed();
        recoveryTimer_.start(int(std::clamp<qint64>(left, 0, kRecoveryPauseMs)));
    } else {
        discardRecovery();
    }
}

void MainWindow::fieldChanged(int element, pages::Property what)
{
    if (loading_ || ending_ || (what != pages::Property::Text && what != pages::Property::ListIndex))
        return;
    const auto *model = qobject_cast<const pages::PageModel *>(sender());
    if (model && model->at(element).isField())
        setModified(true);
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
    QPushButton *saveButton = box.addButton(QStringLiteral("Salva"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Non salvare"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    box.setDefaultButton(saveButton);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == discard)
        return true;
    if (box.clickedButton() == saveButton)
        return save();
    return false;
}

declaration::Declaration MainWindow::currentDeclaration()
{
    return declaration::capture(page1()->model(), page2()->model());
}

void MainWindow::clearPages()
{
    const QScopedValueRollback<bool> loading(loading_, true);
    const pages::ProgramFocus placing;
    for (PageWindow *p : {page1_.data(), page2_.data()})
        if (p)
            p->close();
    page1_ = nullptr;
    page2_ = nullptr;
    page2()->show();
    page1()->show();
    showOnly(PageId::Front);
}

void MainWindow::clearDeclaration()
{
    clearPages();
    setCurrentFile({});
    setModified(false);
}

QStringList MainWindow::showDeclaration(const declaration::Declaration &d)
{
    clearPages();
    const QScopedValueRollback<bool> loading(loading_, true);
    return declaration::apply(d, page1()->model(), page2()->model());
}

bool MainWindow::openFile(const QString &path)
{
    declaration::Declaration d;
    try {
        d = declaration::readFile(path);
    } catch (const declaration::DeclarationError &e) {
        inform(QStringLiteral("fileError"), QStringLiteral("Apri"), e.message(), QMessageBox::Warning);
        return false;
    }
    const QStringList changed = showDeclaration(d);
    setCurrentFile(path);
    setModified(false);
    rememberRecent(path);
    if (!changed.isEmpty())
        inform(QStringLiteral("rulesChanged"), QStringLiteral("Apri"),
               QStringLiteral("Le regole del modulo hanno cambiato il valore scritto nel file di "
                              "questi campi: %1.")
                   .arg(changed.join(QStringLiteral(", "))),
               QMessageBox::Information);
    return true;
}

bool MainWindow::openFileAsking(const QString &path)
{
    return maySaveChanges() && openFile(path);
}

void MainWindow::askToOpen()
{
    if (!maySaveChanges())
        return;
    const QString folder = file_.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : QFileInfo(file_).path();
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Apri dichiarazione"), folder, fileFilter());
    if (!path.isEmpty())
        openFile(path);
}

bool MainWindow::saveTo(const QString &path)
{
    // Saved as it will print: the field being edited is settled first, as leaving it would.
    settleEditedFields();
    try {
        declaration::writeFile(path, currentDeclaration());
    } catch (const declaration::DeclarationError &e) {
        inform(QStringLiteral("fileError"), QStringLiteral("Salva"), e.message(), QMessageBox::Warning);
        return false;
    }
    setCurrentFile(path);
    setModified(false);
    rememberRecent(path);
    return true;
}

bool MainWindow::save()
{
    return file_.isEmpty() ? saveAs() : saveTo(file_);
}

bool MainWindow::saveAs()
{
    QFileDialog dialog(this, QStringLiteral("Salva dichiarazione"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(fileFilter());
    dialog.setDefaultSuffix(QString::fromUtf16(declaration::kFileSuffix));
    if (file_.isEmpty())
        dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    else
        dialog.selectFile(file_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().constFirst());
}

bool MainWindow::ownRecoveryFile()
{
    if (!recoveryLock_) {
        const QString path = declaration::recoveryFilePath();
        QDir().mkpath(QFileInfo(path).path());
        auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
        // The lock of a run that was killed is taken over once its process is gone.
        if (!lock->tryLock(0))
            return false;
        recoveryLock_ = std::move(lock);
    }
    return true;
}

void MainWindow::writeRecovery()
{
    if (!isModified() || ending_ || !ownRecoveryFile())
        return;
    declaration::Declaration d = currentDeclaration();
    d.origin = file_;
    // A recovery file that cannot be written costs nothing typed: the work goes on, and the
    // next change tries again.
    declaration::writeRecoveryFile(d);
}

void MainWindow::discardRecovery()
{
    recoveryTimer_.stop();
    if (ownRecoveryFile())
        declaration::removeRecoveryFile();
}

void MainWindow::offerRecovery()
{
    const QString path = declaration::recoveryFilePath();
    // Another run of the program holds it: that run's work, not this one's to offer.
    if (!QFileInfo::exists(path) || !ownRecoveryFile())
        return;
    declaration::Declaration d;
    try {
        d = declaration::readFile(path);
    } catch (const declaration::DeclarationError &e) {
        const QString aside = declaration::setRecoveryFileAside();
        inform(QStringLiteral("recoveryUnreadable"), QStringLiteral("Ripristino"),
               QStringLiteral("La dichiarazione lasciata dall'ultima sessione non si può "
                              "ripristinare. %1 %2")
                   .arg(e.message(),
                        aside.isEmpty() ? QString()
                                        : QStringLiteral("Il file è stato conservato in «%1».")
                                              .arg(QDir::toNativeSeparators(aside))),
               QMessageBox::Warning);
        return;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Ripristino"),
                    QStringLiteral("L'ultima sessione si è chiusa lasciando una dichiarazione "
                                   "non salvata."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("offerRecovery"));
    box.setInformativeText(QStringLiteral("Ripristinarla?"));
    QPushButton *restore = box.addButton(QStringLiteral("Ripristina"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Scarta"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.setEscapeButton(restore);
    box.exec();
    if (box.clickedButton() == discard) {
        declaration::removeRecoveryFile();
        return;
    }
    // The recovery file stays where it is until the restored declaration is written over it.
    showDeclaration(d);
    setCurrentFile(d.origin);
    setModified(true);
    writeRecovery();
}

} // namespace shell
