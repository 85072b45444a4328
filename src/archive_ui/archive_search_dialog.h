#pragma once
// "Archivio": finding a declaration in the archive and opening it, driven by the keyboard alone.
// One search box (read as the archive reads it: tax code, surname or name, protocol number,
// address words, sheet and parcel) searched as the clerk types, a year of receipt, and a table of
// what was found that fetches its rows a page at a time as it scrolls, so that the first rows
// show without reading every row. The keys typed anywhere in the dialog go to the box; Down and
// Up move in the table, Enter opens the declaration chosen (the first found when none is),
// Escape closes. "Revisioni…" lists a declaration's revisions, to open one read-only or export
// it to PDF.
//
// Entry for the window (File menu, toolbar, Ctrl+Shift+O), with the window's open front:
//
//   archive_ui::showArchiveSearch(this, front,
//       [this](const archive::Protocol &p, int revision, bool readOnly) { openFromArchive(p, revision, readOnly); },
//       [this](const archive::Protocol &p, int revision) { exportArchivedPdf(p, revision); });
//
// `open` is called after the dialog closed: with revision 0 and readOnly false for the latest
// revision chosen with Enter, with a revision number and readOnly true for one chosen among the
// revisions. `exportPdf` is called while the dialogs stay open, so that more can be exported.

#include "archive/archive_front.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace archive_ui {

using OpenFromArchive = std::function<void(const archive::Protocol &, int revision, bool readOnly)>;
using ExportFromArchive = std::function<void(const archive::Protocol &, int revision)>;

// Shows "Archivio" over `parent` until the clerk opens a declaration or closes it; see above.
void showArchiveSearch(QWidget *parent, archive::ArchiveFront &front, const OpenFromArchive &open,
                       ExportFromArchive exportPdf);

// The rows a query finds, asked of the archive a page at a time as the view wants them. A new
// query (or a sort) starts again from the first page; the answers to earlier ones, still on
// their way, are dropped by their ticket.
class ArchiveSearchModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 100;

    explicit ArchiveSearchModel(archive::ArchiveFront &front, QObject *parent = nullptr);

    // Asks for the first page of `query`, the rows of the one before gone.
    void setQuery(const archive::SearchQuery &query);
    const archive::SearchQuery &query() const { return query_; }
    const archive::SearchRow &row(int i) const { return rows_.at(i); }
    // A page asked and not answered yet.
    bool isWaiting() const { return asked_ != 0; }
    // Every row of the query is here.
    bool isComplete() const { return complete_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Asks the archive again in that order: the archive sorts, since the rows are not all here.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void waitingChanged(bool waiting);
    // A page came (`first` is whether it is the query's first).
    void answered(bool first);
    void failed(const QString &message);

private:
    void ask(int offset);
    void onFound(quint64 ticket, const QVector<archive::SearchRow> &rows, int offset);

    archive::ArchiveFront &front_;
    archive::SearchQuery query_;
    QVector<archive::SearchRow> rows_;
    quint64 asked_ = 0;
    bool complete_ = false;
};

// The revisions of one declaration, oldest first: number, date and time here, who saved it.
// "Apri in sola lettura" (or Enter) closes it with the revision chosen; "Esporta PDF…" exports
// the one selected and leaves it open.
class ArchiveRevisionsDialog : public QDialog {
    Q_OBJECT
public:
    ArchiveRevisionsDialog(archive::ArchiveFront &front, const archive::SearchRow &declaration,
                           ExportFromArchive exportPdf, QWidget *parent = nullptr);
    // The revision to open read-only, once accepted.
    int chosen() const { return chosen_; }
    QTreeWidget *list() const { return list_; }

private:
    int selectedRevision() const;
    void openSelected();

    archive::Protocol protocol_;
    ExportFromArchive exportPdf_;
    QTreeWidget *list_;
    QLabel *message_;
    QPushButton *open_;
    QPushButton *export_;
    quint64 asked_ = 0;
    int chosen_ = 0;
};

class ArchiveSearchDialog : public QDialog {
    Q_OBJECT
public:
    struct Choice {
        archive::Protocol protocol;
        int revision = 0;
        bool readOnly = false;
    };

    ArchiveSearchDialog(archive::ArchiveFront &front, ExportFromArchive exportPdf, QWidget *parent = nullptr);
    // What to open, once the dialog was accepted.
    const std::optional<Choice> &choice() const { return choice_; }

    QLineEdit *searchBox() const { return box_; }
    QComboBox *yearFilter() const { return year_; }
    QTableView *table() const { return table_; }
    ArchiveSearchModel *model() const { return model_; }
    // The debounce of typing, for whoever wants the search now.
    void searchNow();

    // How long typing may pause before the archive is asked.
    static constexpr int kTypingPauseMs = 150;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openSelected();
    void showRevisions();
    std::optional<archive::SearchRow> selectedRow() const;
    void moveInTable(QKeyEvent *event);
    void updateMessage(bool first);

    archive::ArchiveFront &front_;
    ExportFromArchive exportPdf_;
    ArchiveSearchModel *model_;
    QLineEdit *box_;
    QComboBox *year_;
    QTableView *table_;
    QLabel *message_;
    QProgressBar *busy_;
    QPushButton *open_;
    QPushButton *revisions_;
    QTimer typing_;
    QTimer busyDelay_;
    std::optional<Choice> choice_;
    bool openWhenFound_ = false;
};

} // namespace archive_ui
