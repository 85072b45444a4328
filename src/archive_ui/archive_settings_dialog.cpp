/*
 * Lets the clerk pick where the archive lives, an SQLite file or a PostgreSQL database, and keeps
 * the choice. The fields are filled once from the current location, and written() turns them back
 * into an archive::Location or a reason for refusing. OK and the connection test both go through
 * written(), so they accept the same input. The test runs on an ArchiveFront of its own, whose
 * signals bring the answer later, matched by ticket. The dialog owns that front while it waits,
 * and hands it to the application if it closes first.
 */
#include "archive_ui/archive_settings_dialog.h"

#include "archive/archive_error.h"
#include "archive_ui/archive_place.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace archive_ui {

namespace {

// The combo cannot be edited, so its text is one of these. A mode missing here could not be shown:
// setCurrentText() finds no match and leaves the selection as it was. "prefer" has to stay in the
// list, since the constructor selects it by its text and written() compares with it.
const QStringList kSslModes = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};

} // namespace

// Widgets come first, then the connections, then the values of `current`, because checking an
// engine can call showEngine(), which needs both parts and the message label. The whole location
// is copied to kept_, so that written() can carry over the fields that have no widget.
ArchiveSettingsDialog::ArchiveSettingsDialog(const archive::Location &current, QWidget *parent)
    : QDialog(parent), kept_(current)
{
    setObjectName(QStringLiteral("archiveSettings"));
    setWindowTitle(QStringLiteral("Archivio"));
    auto *layout = new QVBoxLayout(this);

    sqlite_ = new QRadioButton(QStringLiteral("File &SQLite, su questo computer"), this);
    sqlite_->setObjectName(QStringLiteral("sqlite"));
    layout->addWidget(sqlite_);
    sqlitePart_ = new QWidget(this);
    auto *sqliteRow = new QHBoxLayout(sqlitePart_);
    sqliteRow->setContentsMargins(24, 0, 0, 0);
    path_ = new QLineEdit(sqlitePart_);
    path_->setObjectName(QStringLiteral("path"));
    // An empty box means this default: written() returns the default location for blank text.
    path_->setPlaceholderText(archive::Location::defaultLocation().path);
    path_->setToolTip(
        QStringLiteral("Vuoto: l'archivio di questo computer, %1").arg(archive::Location::defaultLocation().path));
    auto *browse = new QPushButton(QStringLiteral("S&foglia…"), sqlitePart_);
    // Push buttons in a dialog are auto-default, so Enter could press this one; switched off, it
    // leaves Enter to OK.
    browse->setAutoDefault(false);
    sqliteRow->addWidget(path_, 1);
    sqliteRow->addWidget(browse);
    layout->addWidget(sqlitePart_);

    postgres_ = new QRadioButton(QStringLiteral("Database &PostgreSQL, condiviso dall'ufficio"), this);
    postgres_->setObjectName(QStringLiteral("postgresql"));
    layout->addWidget(postgres_);
    postgresPart_ = new QWidget(this);
    auto *form = new QFormLayout(postgresPart_);
    form->setContentsMargins(24, 0, 0, 0);
    auto field = [this](const char *name) {
        auto *edit = new QLineEdit(postgresPart_);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    host_ = field("host");
    port_ = field("port");
    port_->setPlaceholderText(QStringLiteral("5432"));
    // Five characters are enough for the highest port, 65535; written() checks the range itself.
    port_->setMaxLength(5);
    database_ = field("database");
    user_ = field("user");
    user_->setPlaceholderText(QStringLiteral("l'utente di questo computer"));
    sslMode_ = new QComboBox(postgresPart_);
    sslMode_->setObjectName(QStringLiteral("sslMode"));
    sslMode_->addItems(kSslModes);
    rootCert_ = field("sslRootCert");
    rootCert_->setPlaceholderText(QStringLiteral("~/.postgresql/root.crt"));
    rootCert_->setToolTip(QStringLiteral("Il file del certificato dell'autorità che ha firmato quello del server, "
                                         "per SSL verify-ca e verify-full"));
    // Made without a parent; the form takes ownership of it in addRow() below.
    auto *rootCertRow = new QHBoxLayout;
    auto *browseCert = new QPushButton(QStringLiteral("Sfogl&ia…"), postgresPart_);
    browseCert->setAutoDefault(false);
    rootCertRow->addWidget(rootCert_, 1);
    rootCertRow->addWidget(browseCert);
    service_ = field("service");
    service_->setToolTip(
        QStringLiteral("Un servizio di ~/.pg_service.conf: ciò che il servizio indica vale per i campi "
                       "lasciati vuoti"));
    form->addRow(QStringLiteral("Ser&ver:"), host_);
    form->addRow(QStringLiteral("P&orta:"), port_);
    form->addRow(QStringLiteral("&Database:"), database_);
    form->addRow(QStringLiteral("&Utente:"), user_);
    form->addRow(QStringLiteral("SS&L:"), sslMode_);
    form->addRow(QStringLiteral("&Certificato dell'autorità:"), rootCertRow);
    form->addRow(QStringLiteral("Se&rvizio:"), service_);
    auto *noPassword =
        new QLabel(QStringLiteral("La password non viene conservata: se il server la chiede, il programma "
                                  "la domanda all'apertura dell'archivio (oppure si indica in ~/.pgpass)."),
                   postgresPart_);
    noPassword->setWordWrap(true);
    form->addRow(noPassword);
    layout->addWidget(postgresPart_);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_);
    layout->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    // The action role neither accepts nor rejects, so the dialog stays open while a test runs.
    test_ = buttons->addButton(QStringLiteral("Prova co&nnessione"), QDialogButtonBox::ActionRole);
    test_->setObjectName(QStringLiteral("testConnection"));
    test_->setAutoDefault(false);
    layout->addWidget(buttons);

    auto *engines = new QButtonGroup(this);
    engines->addButton(sqlite_);
    engines->addButton(postgres_);
    // One connection covers both buttons: they exclude each other, so choosing either one toggles
    // sqlite_ once one of them is checked.
    connect(sqlite_, &QRadioButton::toggled, this, &ArchiveSettingsDialog::showEngine);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString start =
            path_->text().trimmed().isEmpty() ? archive::Location::defaultLocation().path : path_->text();
        // A save dialog, because the archive file may not exist yet. The overwrite question is
        // turned off, since an existing file is picked to be used, not replaced.
        const QString file =
            QFileDialog::getSaveFileName(this, QStringLiteral("File dell'archivio"), start,
                                         QStringLiteral("Archivio SQLite (*.sqlite *.db);;Tutti i file (*)"), nullptr,
                                         QFileDialog::DontConfirmOverwrite);
        // The name is empty when the file dialog was cancelled; the box then keeps its text.
        if (!file.isEmpty())
            path_->setText(QDir::toNativeSeparators(file));
    });
    connect(browseCert, &QPushButton::clicked, this, [this] {
        const QString file =
            QFileDialog::getOpenFileName(this, QStringLiteral("Certificato dell'autorità"), rootCert_->text().trimmed(),
                                         QStringLiteral("Certificati (*.crt *.pem);;Tutti i file (*)"));
        if (!file.isEmpty())
            rootCert_->setText(QDir::toNativeSeparators(file));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &ArchiveSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(test_, &QPushButton::clicked, this, &ArchiveSettingsDialog::testConnection);

    if (current.engine == archive::Engine::SQLite) {
        sqlite_->setChecked(true);
        // The default path is left to the placeholder, so the box stays empty and written() gives
        // the default back.
        if (current.path != archive::Location::defaultLocation().path)
            path_->setText(current.path);
        // Chosen ahead for a clerk who then switches to PostgreSQL; otherwise the combo would
        // stand at its first entry, "disable".
        sslMode_->setCurrentText(QStringLiteral("prefer"));
    } else {
        postgres_->setChecked(true);
        host_->setText(current.host);
        // A negative port means that none is set, so the box stays empty and the placeholder
        // shows.
        if (current.port >= 0)
            port_->setText(QString::number(current.port));
        database_->setText(current.database);
        user_->setText(current.user);
        // A location without a mode is shown as "prefer"; with a service, written() can turn that
        // back into no mode.
        sslMode_->setCurrentText(current.sslMode.isEmpty() ? QStringLiteral("prefer") : current.sslMode);
        rootCert_->setText(current.sslRootCert);
        service_->setText(current.service);
    }
    // Called by hand because checking postgres_ at the start does not toggle sqlite_, which was
    // never checked, so no signal would disable the SQLite part.
    showEngine();
    (sqlite_->isChecked() ? path_ : host_)->setFocus();
    resize(560, sizeHint().height());
}

ArchiveSettingsDialog::~ArchiveSettingsDialog()
{
    // A test still waiting on a server ends by itself, without holding the window up meanwhile.
    if (trial_) {
        // Released so that the unique_ptr does not destroy a front still at work. It gets the
        // application as parent and deletes itself once it is no longer busy. The answer's
        // handlers have the dialog as their context, so they are disconnected with it and cannot
        // touch its widgets.
        archive::ArchiveFront *front = trial_.release();
        front->setParent(qApp);
        connect(front, &archive::ArchiveFront::busyChanged, front, [front](bool busy) {
            if (!busy)
                front->deleteLater();
        });
    }
}

// The other engine's part is disabled, not cleared, so switching back finds what was typed. The
// message goes too, as it spoke of the engine left behind.
void ArchiveSettingsDialog::showEngine()
{
    sqlitePart_->setEnabled(sqlite_->isChecked());
    postgresPart_->setEnabled(postgres_->isChecked());
    say(QString(), false);
}

// An empty style sheet brings back the normal text colour after an error in red.
void ArchiveSettingsDialog::say(const QString &text, bool wrong)
{
    message_->setStyleSheet(wrong ? QStringLiteral("color: #b00000") : QString());
    message_->setText(text);
}

// Each check returns at the first fault, so `why` holds one reason, and it is left untouched on
// success. Nothing is stored or opened here, so it can be called at any time.
std::optional<archive::Location> ArchiveSettingsDialog::written(QString *why) const
{
    // `why` may be null for a caller that only wants to know whether the fields are valid.
    auto refuse = [why](const QString &reason) -> std::optional<archive::Location> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (sqlite_->isChecked()) {
        const QString text = path_->text().trimmed();
        if (text.isEmpty())
            return archive::Location::defaultLocation();
        const QFileInfo file(text);
        if (file.isDir())
            return refuse(QStringLiteral("«%1» è una cartella: indicare il file dell'archivio.").arg(text));
        // Only the folder has to exist; a file not there yet is accepted. A relative name is
        // resolved against the working directory, and the absolute path is what gets kept.
        if (!file.absoluteDir().exists())
            return refuse(
                QStringLiteral("La cartella «%1» non esiste.").arg(QDir::toNativeSeparators(file.absolutePath())));
        try {
            return archive::Location::parse(file.absoluteFilePath());
        } catch (const archive::ArchiveError &e) {
            return refuse(e.message());
        }
    }
    archive::Location l;
    l.engine = archive::Engine::PostgreSQL;
    l.host = host_->text().trimmed();
    l.database = database_->text().trimmed();
    l.user = user_->text().trimmed();
    l.sslMode = sslMode_->currentText();
    l.sslRootCert = rootCert_->text().trimmed();
    l.service = service_->text().trimmed();
    // These have no field in the dialog; without the copy, pressing OK would silently drop them
    // from the address. Coming from SQLite there is nothing to carry over.
    if (kept_.engine == archive::Engine::PostgreSQL) {
        l.connectTimeout = kept_.connectTimeout;
        l.sslCert = kept_.sslCert;
        l.sslKey = kept_.sslKey;
        l.sslCrl = kept_.sslCrl;
        l.applicationName = kept_.applicationName;
        l.keepalivesIdle = kept_.keepalivesIdle;
    }
    // A service names the server and the database itself, and its SSL mode unless another than
    // libpq's default is chosen here.
    const bool byService = !l.service.isEmpty();
    // Example: a service is given, the combo shows "prefer" and the kept address had no mode. The
    // mode is cleared, so the service's own one applies. If the kept address said "require" and
    // the clerk picks "prefer", that is a real choice and stays.
    if (byService && l.sslMode == u"prefer" && (kept_.engine != archive::Engine::PostgreSQL || kept_.sslMode.isEmpty()))
        l.sslMode.clear();
    if (l.host.isEmpty() && !byService)
        return refuse(QStringLiteral("Manca il server PostgreSQL (il nome o l'indirizzo del computer che lo ospita), "
                                     "o il servizio che lo indica."));
    // Blanks and the characters that separate the parts of an address are refused, so
    // "server/ufficio" does not pass as a host.
    if (l.host.contains(QRegularExpression(QStringLiteral("[\\s/?#@]"))))
        return refuse(QStringLiteral("Il server «%1» non è un nome di computer valido.").arg(l.host));
    const QString port = port_->text().trimmed();
    if (!port.isEmpty()) {
        bool ok = false;
        const int number = port.toInt(&ok);
        // toInt() also takes a sign: "+5432" gives 5432 and is refused only by the first-character
        // test. "0" and "70000" fail the range. front() is valid because the text is not empty
        // here.
        if (!ok || number < 1 || number > 65535 || !port.front().isDigit())
            return refuse(
                QStringLiteral("La porta «%1» non è valida: un numero da 1 a 65535 (di solito 5432).").arg(port));
        l.port = number;
    }
    if (l.database.isEmpty() && !byService)
        return refuse(QStringLiteral("Manca il nome del database."));
    // Checked whichever SSL mode is chosen, as long as the field is filled.
    if (!l.sslRootCert.isEmpty() && !(QFileInfo(l.sslRootCert).isFile() && QFileInfo(l.sslRootCert).isReadable()))
        return refuse(
            QStringLiteral("Il certificato dell'autorità «%1» non è un file che si possa leggere.").arg(l.sslRootCert));
    // What is kept is the address: it must read back as these same fields.
    try {
        if (archive::Location::parse(l.toString()) != l)
            return refuse(QStringLiteral("Il server, il database, l'utente o il certificato contengono caratteri che "
                                         "l'indirizzo non può conservare."));
    } catch (const archive::ArchiveError &e) {
        return refuse(e.message());
    }
    return l;
}

// Replaces QDialog's own accept, so a refused input returns before the dialog can close. The
// location is kept and stored in chosen_ before QDialog::accept(), so both are in place when
// exec() returns.
void ArchiveSettingsDialog::accept()
{
    QString why;
    const std::optional<archive::Location> where = written(&why);
    if (!where) {
        say(why, true);
        return;
    }
    chooseArchiveLocation(*where);
    chosen_ = where;
    QDialog::accept();
}

// Either answers at once, for wrong fields or a missing SQLite file, or starts an opening and
// returns; the signal handlers then report the outcome.
void ArchiveSettingsDialog::testConnection()
{
    QString why;
    const std::optional<archive::Location> where = written(&why);
    if (!where) {
        say(why, true);
        return;
    }
    // A file not there yet is not made by a test: it is made when the archive is first used.
    if (where->engine == archive::Engine::SQLite && !QFileInfo::exists(where->path)) {
        const QFileInfo folder(QFileInfo(where->path).absolutePath());
        // The default file is not held to the writable folder check; for another one the folder
        // must be writable.
        if (where->path == archive::Location::defaultLocation().path || folder.isWritable())
            say(QStringLiteral("Il file non c'è ancora: sarà creato al primo uso dell'archivio."), false);
        else
            say(QStringLiteral("Impossibile creare l'archivio: la cartella «%1» non è scrivibile.")
                    .arg(QDir::toNativeSeparators(folder.absoluteFilePath())),
                true);
        return;
    }
    // A front of its own, so that the window's archive stays as it is; gone with the answer.
    trial_ = std::make_unique<archive::ArchiveFront>();
    connect(trial_.get(), &archive::ArchiveFront::opened, this,
            [this](quint64 ticket, const QString &, const QString &user) {
                if (ticket != trialTicket_)
                    return;
                say(QStringLiteral("Connessione riuscita: l'archivio è pronto (utente %1).").arg(user), false);
                test_->setEnabled(true);
                // The front is still emitting this signal, so it must not be deleted here;
                // deleteLater() waits for the event loop. Releasing it also leaves trial_ empty,
                // so the destructor has nothing to hand over.
                trial_.release()->deleteLater();
            });
    connect(trial_.get(), &archive::ArchiveFront::failed, this,
            [this](quint64 ticket, archive::ErrorKind kind, const QString &message) {
                if (ticket != trialTicket_)
                    return;
                // A denial may only mean that the server wants a password, which nothing in this
                // dialog asks for, hence the added hint.
                say(kind == archive::ErrorKind::Denied
                        ? message
                              + QStringLiteral(" Se il server chiede una password, il programma la domanderà "
                                               "all'apertura dell'archivio.")
                        : message,
                    true);
                test_->setEnabled(true);
                trial_.release()->deleteLater();
            });
    // Disabled until the answer comes: a second press would replace trial_ and destroy the front
    // still waiting.
    test_->setEnabled(false);
    say(QStringLiteral("Connessione in corso…"), false);
    // The handlers compare with this ticket, so they count on the answer arriving after open() has
    // returned.
    trialTicket_ = trial_->open(*where);
}

// Runs modally; the location is copied out before the dialog on the stack is destroyed.
std::optional<archive::Location> showArchiveSettings(QWidget *parent)
{
    ArchiveSettingsDialog dialog(archiveLocation(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace archive_ui
