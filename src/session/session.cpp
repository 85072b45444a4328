#include "session/session.h"

#include "common/program_settings.h"
#include "declaration/file_store.h"
#include "declaration/keyed_values.h"
#include "declaration/open_marks.h"
#include "declaration/recovery.h"
#include "session/recent_stores.h"
#include "session/termination.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace session {

namespace {

const QString kDeclarationFolders = QStringLiteral("dichiarazioni");

} // namespace

QString RecoveryOffer::details() const
{
    QString text = QStringLiteral("Ultima modifica: %1.")
                       .arg(QLocale(QLocale::Italian).toString(written, QStringLiteral("d MMMM yyyy, HH:mm:ss")));
    if (!taxpayer.isEmpty())
        text += QStringLiteral("\nContribuente: %1.").arg(taxpayer);
    if (origin.fromArchive())
        text += QStringLiteral("\nArchivio: protocollo %1, modificata a partire dalla revisione %2 (%3).")
                    .arg(origin.protocol)
                    .arg(origin.revision)
                    .arg(origin.archive);
    else
        text += origin.file.isEmpty() ? QStringLiteral("\nNon ancora salvata in un file.")
                                      : QStringLiteral("\nFile: «%1».").arg(QDir::toNativeSeparators(origin.file));
    return text;
}

Session::Session(Questions &ask, QObject *parent) : QObject(parent), ask_(ask) {}

Session::~Session() = default;

void Session::clear()
{
    emit replacing();
    document_.clear();
    document_.setStore(nullptr);
    emit replaced();
    document_.markSaved();
    // What the status bar said was of the declaration that went.
    emit said({}, 0);
}

bool Session::newDeclaration()
{
    if (!maySaveChanges())
        return false;
    clear();
    return true;
}

bool Session::open(const declaration::Locator &where, bool readOnly)
{
    const bool fromArchive = where.fromArchive();
    // Two copies of the program on one file would each save over the other's work.
    if (!fromArchive && !declaration::otherRunsWith(where.file).isEmpty()
        && !ask_.askOpenElsewhere(QFileInfo(where.file).absoluteFilePath()))
        return false;
    Opened opened = stores_.open(where, readOnly);
    if (!opened.declaration) {
        if (!opened.error.isEmpty())
            emit failed({fromArchive ? Failure::Of::Archive : Failure::Of::File,
                         fromArchive ? QStringLiteral("Apri dall'archivio") : QStringLiteral("Apri"), opened.error});
        return false;
    }
    show(*opened.declaration, std::move(opened.store), nullptr, fromArchive ? ReadFrom::Archive : ReadFrom::File);
    return true;
}

bool Session::openAsking(const declaration::Locator &where, bool readOnly)
{
    return maySaveChanges() && open(where, readOnly);
}

void Session::show(const declaration::Declaration &d, std::unique_ptr<declaration::Store> store,
                   std::unique_ptr<declaration::RecoveryCopy> copy, ReadFrom from)
{
    emit replacing();
    const QVector<declaration::RuleChange> changes = document_.load(d);
    emit replaced();
    emit said({}, 0);
    document_.setStore(std::move(store));
    if (copy)
        // The copy becomes this run's own, rewritten as the work goes on.
        document_.adopt(std::move(copy));
    else
        document_.markSaved();
    if (from == ReadFrom::File)
        remember();
    // What the checks find is on the fields at once.
    emit opened(declaration::checkDeclaration(document_, QDate::currentDate()), changes, from);
}

void Session::remember()
{
    if (const declaration::Store *store = document_.store(); store && kindOf(store->locator()) == StoreKindOf::File) {
        rememberRecent(store->locator());
        emit recentChanged();
    }
}

bool Session::saveTo(const QString &path)
{
    // Saved as it will print: the field being edited is settled first, as leaving it would.
    emit settling();
    // Its own file is compared with what it was opened or last saved as; another is taken as it
    // now is, and becomes the declaration's once written.
    if (!fileName().isEmpty() && QFileInfo(path).absoluteFilePath() == fileName())
        return saved(
            document_.save(), [this](bool force) { return document_.save(force); }, false);
    const auto toFile = [this, path](bool force) {
        return document_.saveTo(std::make_unique<declaration::FileStore>(path), force);
    };
    return saved(toFile(false), toFile, false);
}

bool Session::save()
{
    if (!document_.store() || document_.readOnly())
        return saveAs();
    emit settling();
    const bool fromArchive = document_.store()->locator().fromArchive();
    // A revision the same as the last would only be one more to look through: nothing is stored.
    if (fromArchive && !document_.isModified()) {
        emit said(QStringLiteral("Nessuna modifica da salvare: %1 resta com'era.").arg(document_.storeTitle()), 10000);
        return true;
    }
    return saved(
        document_.save(), [this](bool force) { return document_.save(force); }, fromArchive);
}

bool Session::saved(declaration::SaveOutcome outcome, const std::function<declaration::SaveOutcome(bool force)> &again,
                    bool fromArchive)
{
    using Kind = declaration::SaveOutcome::Kind;
    if (outcome.kind == Kind::Changed) {
        switch (ask_.askChangedElsewhere(outcome.message, fromArchive)) {
        case Questions::ChangedElsewhere::SaveElsewhere:
            return saveAs();
        case Questions::ChangedElsewhere::Cancel:
            return false;
        case Questions::ChangedElsewhere::Overwrite:
            outcome = again(true);
            break;
        }
    }
    if (outcome.kind != Kind::Saved) {
        emit failed({fromArchive ? Failure::Of::Archive : Failure::Of::File, QStringLiteral("Salva"), outcome.message});
        return false;
    }
    if (!fileName().isEmpty())
        remember();
    else if (fromArchive)
        emit said(QStringLiteral("Salvata nell'archivio: %1.").arg(document_.storeTitle()), 10000);
    return true;
}

bool Session::saveAs()
{
    const QString path = ask_.askWhereToSave(fileName());
    if (path.isEmpty() || !saveTo(path))
        return false;
    files::rememberFolder(kDeclarationFolders, path);
    return true;
}

bool Session::registerInArchive()
{
    // A protocol number makes it the office's record: a problem is said before, not found later.
    if (!mayOutput(Output::Register))
        return false;
    StoreKind *archive = stores_.kind(StoreKindOf::Archive);
    Opened entered = archive ? archive->enter(document_.capture()) : Opened{};
    if (!entered.store) {
        if (!entered.error.isEmpty())
            emit failed({Failure::Of::Archive, QStringLiteral("Registra nell'archivio"), entered.error});
        return false;
    }
    const declaration::Locator where = entered.store->locator();
    document_.setStore(std::move(entered.store));
    document_.markSaved();
    emit said(QStringLiteral("Registrata nell'archivio con il protocollo %1.").arg(where.protocol), 0);
    return true;
}

bool Session::maySaveChanges()
{
    if (!isModified())
        return true;
    switch (ask_.askSaveChanges()) {
    case Questions::SaveChanges::Discard:
        return true;
    case Questions::SaveChanges::Save:
        return save();
    case Questions::SaveChanges::Cancel:
        break;
    }
    return false;
}

bool Session::close()
{
    // Changes not saved are never dropped without asking.
    if (!maySaveChanges())
        return false;
    // Ending with the changes discarded (or none): this run's recovery copy goes with them.
    document_.markSaved();
    return true;
}

void Session::offerRecovery(const QString &fileToOpen)
{
    // A copy that could not go to the data folder went beside its declaration file: the files
    // worked on lately are where to look.
    QStringList folders;
    for (const declaration::Locator &recent : recentStores())
        if (!recent.file.isEmpty())
            folders << QFileInfo(recent.file).absolutePath();
    if (!fileToOpen.isEmpty())
        folders << QFileInfo(fileToOpen).absolutePath();
    std::vector<declaration::LeftCopy> left = declaration::leftCopies(folders);
    int kept = 0;
    for (auto it = left.begin(); it != left.end(); ++it) {
        declaration::LeftCopy &c = *it;
        if (!c.declaration) {
            const QString aside = declaration::setAside(*c.copy);
            emit failed({Failure::Of::Recovery, QStringLiteral("Ripristino"),
                         QStringLiteral("Una dichiarazione lasciata da una sessione precedente non si può "
                                        "ripristinare. %1 %2")
                             .arg(c.error, aside.isEmpty() ? QString()
                                                           : QStringLiteral("Il file è stato conservato in «%1».")
                                                                 .arg(QDir::toNativeSeparators(aside)))});
            continue;
        }
        const RecoveryOffer offer{c.written, declaration::taxpayerName(*c.declaration), c.declaration->origin};
        const Questions::Restore answer = ask_.askRestore(offer);
        if (endRequested())
            return;
        if (answer == Questions::Restore::Discard) {
            c.copy->remove();
            continue;
        }
        if (answer != Questions::Restore::Restore) {
            ++kept;
            continue;
        }
        // The window holds one declaration: the copies not yet offered wait for the next start.
        kept += int(std::distance(it, left.end())) - 1;
        // Back to where it came from: a declaration of the archive saves as a new revision made
        // from the one it was based on, so that one stored meanwhile is said before a save.
        show(*c.declaration, stores_.reattach(offer.origin), std::move(c.copy), ReadFrom::Recovery);
        break;
    }
    if (kept > 0)
        emit said(
            kept == 1
                ? QStringLiteral("Un'altra dichiarazione non salvata sarà offerta al prossimo avvio.")
                : QStringLiteral("Altre %1 dichiarazioni non salvate saranno offerte al prossimo avvio.").arg(kept),
            15000);
}

bool Session::mayOutput(Output what)
{
    emit settling();
    const QVector<declaration::Warning> found = declaration::checkDeclaration(document_, QDate::currentDate());
    emit checked(found);
    if (found.isEmpty())
        return true;
    const Questions::DespiteWarnings answer = ask_.askOutputDespiteWarnings(what, found);
    if (answer == Questions::DespiteWarnings::ShowWarnings)
        emit warningsWanted();
    return answer == Questions::DespiteWarnings::Anyway;
}

void Session::endFromOutside()
{
    if (ending_)
        return;
    ending_ = true;
    emit ending();
    const declaration::Document::Ending kept = document_.keepForNextStart();
    if (kept.unsaved && kept.copy.isEmpty()) {
        // Nowhere to keep the work: said, in one line, where whoever ended the program reads it.
        const QString who = declaration::taxpayerName(document_.capture());
        const declaration::Locator origin = document_.store() ? document_.store()->locator() : declaration::Locator{};
        const QString lost =
            !fileName().isEmpty()
                ? QStringLiteral("le modifiche non salvate a «%1» sono perse").arg(QDir::toNativeSeparators(fileName()))
            : origin.fromArchive()
                ? QStringLiteral("le modifiche non salvate alla dichiarazione %1 dell'archivio sono perse")
                      .arg(origin.protocol)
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

bool Session::endRequested()
{
    if (!ending_ && Termination::pending() != 0)
        endFromOutside();
    return ending_;
}

} // namespace session
