#pragma once
// "Archivio…": which archive the window works with — an SQLite file (the desk's own by default)
// or a database on a PostgreSQL server (host, port, database, user, SSL mode, the file of the
// authority that signed the server's certificate, or a service of ~/.pg_service.conf). There is no
// password here: the program never keeps one; libpq finds it (~/.pgpass, PGPASSWORD, a service
// file) or it is asked when the archive is opened and kept in memory only. OK keeps the choice
// (chooseArchiveLocation) after checking what was written; what is wrong is said under the
// fields and the dialog stays open. "Prova connessione" opens the place off the window's thread
// and says what came of it.
//
// Entry for the window's menu:
//
//   if (const auto chosen = archive_ui::showArchiveSettings(this))
//       reopenArchive(*chosen); // already kept for the next runs
//
// An address given with --archivio for this run is shown as the current choice, and replaced
// by what is chosen here.

#include "archive/archive_front.h"
#include "archive/location.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace archive_ui {

// Shows "Archivio…" over `parent`; the location chosen with OK, already kept, or nothing.
std::optional<archive::Location> showArchiveSettings(QWidget *parent);

class ArchiveSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveSettingsDialog(const archive::Location &current, QWidget *parent = nullptr);
    ~ArchiveSettingsDialog() override;

    // The place the fields describe; the reason when they describe none (also shown).
    std::optional<archive::Location> written(QString *why = nullptr) const;
    // The place chosen with OK (kept by then).
    const std::optional<archive::Location> &chosen() const { return chosen_; }

    void accept() override;
    // Opens the place written, off the window's thread; the result is said under the fields.
    void testConnection();

private:
    void showEngine();
    void say(const QString &text, bool wrong);

    QRadioButton *sqlite_;
    QRadioButton *postgres_;
    QWidget *sqlitePart_;
    QWidget *postgresPart_;
    QLineEdit *path_;
    QLineEdit *host_;
    QLineEdit *port_;
    QLineEdit *database_;
    QLineEdit *user_;
    QComboBox *sslMode_;
    QLineEdit *rootCert_;
    QLineEdit *service_;
    QPushButton *test_;
    QLabel *message_;
    // What the address had that the fields do not show (a time limit, a desk's certificate), kept.
    archive::Location kept_;
    std::optional<archive::Location> chosen_;
    std::unique_ptr<archive::ArchiveFront> trial_;
    quint64 trialTicket_ = 0;
};

} // namespace archive_ui
