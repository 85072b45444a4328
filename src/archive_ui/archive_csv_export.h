#pragma once
// "Esporta CSV…": the archive's declarations for the municipality's tax system, one row per
// declared property of each declaration's latest revision, received in the year chosen (or in
// every year), written to the file chosen — proposed as archivio-ANNO.csv in the folder used
// last for it. A wait longer than half a second shows itself; at the end the window is told how
// many rows were written, or why the file could not be written, naming it.
//
// Entry for the window's menu, with the window's open front:
//
//   if (const auto done = archive_ui::exportArchiveCsv(this, front))
//       statusBar()->showMessage(*done);

#include "archive/archive_front.h"

#include <QDialog>

#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;

namespace archive_ui {

// Asks the year and the file, exports, and gives the sentence to show in the status bar
// ("Esportate 120 righe in …"); nothing when cancelled or failed (the failure shown in a box).
std::optional<QString> exportArchiveCsv(QWidget *parent, archive::ArchiveFront &front, QAction *command = nullptr);

// Writes the CSV of `year` (0: every year) to `path` with the wait shown over `parent`; the
// rows written, or the failure's sentence in `error`.
std::optional<int> runCsvExport(QWidget *parent, archive::ArchiveFront &front, const QString &path, int year,
                                QString *error, QAction *command = nullptr);

// The year of receipt and the file.
class CsvExportDialog : public QDialog {
    Q_OBJECT
public:
    CsvExportDialog(archive::ArchiveFront &front, QWidget *parent = nullptr);
    int year() const;
    QString path() const;
    QComboBox *yearChoice() const { return year_; }
    QLineEdit *file() const { return file_; }

    // The name proposed for a year (0: every year): "archivio-2004.csv", "archivio.csv".
    static QString proposedName(int year);

    void accept() override;

private:
    void proposeFile();

    QComboBox *year_;
    QLineEdit *file_;
    QLabel *message_;
    // The last name proposed: a name the clerk wrote is not replaced when the year changes.
    QString proposed_;
};

} // namespace archive_ui
