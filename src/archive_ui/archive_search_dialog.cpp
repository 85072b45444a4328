/*
 * Finds declarations in the archive and lets the clerk pick one, or one of its revisions, to open.
 * ArchiveSearchModel asks the front for one page at a time and matches each answer by ticket, so
 * an answer to a replaced query is dropped. ArchiveSearchDialog turns the box, the year and the
 * header into queries, and follows the model's signals to show progress, messages and buttons.
 * ArchiveRevisionsDialog does the same on a smaller scale for one declaration. Neither dialog
 * opens a declaration itself: the choice is recorded, the dialog accepted, and showArchiveSearch
 * hands the choice to its caller's function.
 */
#include "archive_ui/archive_search_dialog.h"

#include "archive_ui/archive_years.h"
#include "progress/job_progress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace archive_ui {

namespace {

// The order here is also that of kSortOf and of the titles in headerData, so a new column needs an
// entry at the same place in both, and a case in data(). `Columns` stays last because it serves as
// the count.
enum Column {
    ProtocolColumn,
    ReceivedColumn,
    TaxpayerColumn,
    TaxCodeColumn,
    PropertiesColumn,
    RevisionsColumn,
    Columns
};

// Indexed by Column; sort() checks the range before it reads from here.
const archive::SortColumn kSortOf[Columns] = {archive::SortColumn::Protocol,   archive::SortColumn::Received,
                                              archive::SortColumn::Taxpayer,   archive::SortColumn::TaxCode,
                                              archive::SortColumn::Properties, archive::SortColumn::Revisions};

QString dayOf(const QDate &date)
{
    // An invalid date gives an empty text, so the cell stays blank.
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// Buttons that Enter does not press: Enter opens what the table has chosen, wherever the focus.
QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter would then click
    // it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace

// --- the rows ---------------------------------------------------------------------------------

ArchiveSearchModel::ArchiveSearchModel(archive::ArchiveFront &front, QObject *parent)
    : QAbstractTableModel(parent), front_(front)
{
    // Connected once for the life of the model: queries are told apart by their tickets, not by
    // their connections. Nothing is asked until setQuery runs.
    connect(&front_, &archive::ArchiveFront::found, this, &ArchiveSearchModel::onFound);
    connect(&front_, &archive::ArchiveFront::failed, this,
            [this](quint64 ticket, archive::ErrorKind, const QString &message) {
                if (ticket != asked_)
                    return;
                asked_ = 0;
                // Asking again would fail again: the clerk changes the search, or closes.
                complete_ = true;
                // Sent once the state is settled, so a slot that questions the model finds it no
                // longer waiting and with no more pages to ask for.
                emit waitingChanged(false);
                emit failed(message);
            });
}

void ArchiveSearchModel::setQuery(const archive::SearchQuery &query)
{
    // The old rows go at once, not when the answer comes. onFound accepts a page only if its
    // offset equals the rows held, so they must be gone for the page at offset 0 to fit.
    beginResetModel();
    query_ = query;
    rows_.clear();
    complete_ = false;
    endResetModel();
    ask(0);
}

void ArchiveSearchModel::ask(int offset)
{
    // Read before the ticket is replaced. A query that takes the place of one still out sends no
    // second waitingChanged(true), so the signal alternates between true and false. The older
    // query is abandoned simply because its ticket no longer matches.
    const bool wasWaiting = isWaiting();
    asked_ = front_.search(query_, offset, kPage);
    if (!wasWaiting)
        emit waitingChanged(true);
}

void ArchiveSearchModel::onFound(quint64 ticket, const QVector<archive::SearchRow> &rows, int offset)
{
    // An answer to a query since replaced, or to a page of one.
    if (ticket != asked_ || offset != rows_.size())
        return;
    asked_ = 0;
    // A short page is the last one. When the matches fill their pages exactly, one more query is
    // needed, and its empty answer ends the list: with pages of 100, 200 matches would take three
    // queries.
    complete_ = rows.size() < kPage;
    if (!rows.isEmpty()) {
        // Both ends are inclusive: 40 rows after 100 already held are rows 100 to 139. An empty
        // page would put the end before the start, hence the test above.
        beginInsertRows({}, int(rows_.size()), int(rows_.size() + rows.size()) - 1);
        rows_ += rows;
        endInsertRows();
    }
    // The end of the wait is told first, because `answered` may lead the dialog to open a row and
    // close.
    emit waitingChanged(false);
    emit answered(offset == 0);
}

int ArchiveSearchModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: rows exist only under the invalid root index, and a cell has no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ArchiveSearchModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant ArchiveSearchModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const archive::SearchRow &r = rows_.at(index.row());
    if (role == Qt::TextAlignmentRole) {
        if (index.column() == PropertiesColumn || index.column() == RevisionsColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // The tooltip repeats the text of the cell, so what a narrow column cuts off can still be
    // read.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case ProtocolColumn:
        return r.protocol.toString();
    case ReceivedColumn:
        return dayOf(r.received);
    case TaxpayerColumn:
        // simplified() drops the space left over when one of the two is empty: "ROSSI" with no
        // name gives "ROSSI", not "ROSSI ".
        return (r.surname + u' ' + r.name).simplified();
    case TaxCodeColumn:
        return r.taxCode;
    case PropertiesColumn:
        return r.properties;
    case RevisionsColumn:
        return r.revisions;
    default:
        return {};
    }
}

QVariant ArchiveSearchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The header asks for this role when another section becomes the sorted one, to choose the
    // direction of the first click.
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        // Names and codes from A; dates and counts the newest and the most first.
        return int(section == TaxpayerColumn || section == TaxCodeColumn ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char *const titles[Columns] = {"Protocollo",     "Data",     "Contribuente",
                                                "Codice fiscale", "Immobili", "Revisioni"};
    return section >= 0 && section < Columns ? QString::fromUtf8(titles[section]) : QVariant();
}

bool ArchiveSearchModel::canFetchMore(const QModelIndex &parent) const
{
    // While a query is out the answer is no, so scrolling cannot ask for the same page twice.
    // After a failure complete_ is set, and the view stops asking too.
    return !parent.isValid() && !complete_ && !isWaiting();
}

void ArchiveSearchModel::fetchMore(const QModelIndex &parent)
{
    // The view calls this by itself as it nears the end of the rows. The offset asked is the
    // number of rows held, the same number onFound compares with.
    if (canFetchMore(parent))
        ask(int(rows_.size()));
}

void ArchiveSearchModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= Columns)
        return;
    // The archive does the sorting, since the rows held may be only the first pages of the answer.
    // Changing the order therefore drops them and starts again from the first page; text and year
    // are kept.
    archive::SearchQuery q = query_;
    q.sort = kSortOf[column];
    q.order = order;
    setQuery(q);
}

// --- the revisions of one declaration ---------------------------------------------------------

ArchiveRevisionsDialog::ArchiveRevisionsDialog(archive::ArchiveFront &front, const archive::SearchRow &declaration,
                                               ExportFromArchive exportPdf, QWidget *parent)
    : QDialog(parent), protocol_(declaration.protocol), exportPdf_(std::move(exportPdf))
{
    setObjectName(QStringLiteral("archiveRevisions"));
    setWindowTitle(QStringLiteral("Revisioni di %1").arg(protocol_.toString()));
    auto *layout = new QVBoxLayout(this);
    auto *title =
        new QLabel(QStringLiteral("Dichiarazione %1 — %2")
                       .arg(protocol_.toString(), (declaration.surname + u' ' + declaration.name).simplified()),
                   this);
    layout->addWidget(title);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("revisionList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Revisione"), QStringLiteral("Data e ora"), QStringLiteral("Autore")});
    list_->setAllColumnsShowFocus(true);
    layout->addWidget(list_);
    message_ = new QLabel(QStringLiteral("Lettura delle revisioni…"), this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    layout->addWidget(message_);

    auto *buttons = new QHBoxLayout;
    open_ = plainButton(QStringLiteral("&Apri in sola lettura"), this);
    export_ = plainButton(QStringLiteral("&Esporta PDF…"), this);
    auto *close = plainButton(QStringLiteral("Chiudi"), this);
    // Both stay off until the list has a current item, which happens when the revisions arrive.
    open_->setEnabled(false);
    export_->setEnabled(false);
    export_->setVisible(bool(exportPdf_));
    buttons->addWidget(open_);
    buttons->addWidget(export_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(open_, &QPushButton::clicked, this, &ArchiveRevisionsDialog::openSelected);
    connect(export_, &QPushButton::clicked, this, [this] {
        // Exporting leaves the dialog open, unlike opening, so several revisions can be exported
        // one after the other.
        if (const int n = selectedRevision(); n > 0 && exportPdf_)
            exportPdf_(protocol_, n);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemActivated, this, &ArchiveRevisionsDialog::openSelected);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        open_->setEnabled(item);
        export_->setEnabled(item);
    });

    connect(&front, &archive::ArchiveFront::revisionsListed, this,
            [this](quint64 ticket, const QVector<archive::Revision> &revisions) {
                if (ticket != asked_)
                    return;
                // The rows keep the order in which the front lists them, and the last one is taken
                // below as the newest.
                for (const archive::Revision &r : revisions) {
                    auto *item = new QTreeWidgetItem(list_);
                    item->setText(0, QString::number(r.number));
                    // selectedRevision reads the number from here, so the text of the cell can
                    // change its form freely.
                    item->setData(0, Qt::UserRole, r.number);
                    item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
                    item->setText(1, r.saved.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
                    item->setText(2, r.author);
                }
                // With an empty list this says "0 revisioni."; there is then no last item to
                // select, and the buttons stay off.
                message_->setText(revisions.size() == 1 ? QStringLiteral("Una revisione.")
                                                        : QStringLiteral("%1 revisioni.").arg(revisions.size()));
                // The newest first in the eye: it is the one most often wanted.
                if (QTreeWidgetItem *last = list_->topLevelItem(list_->topLevelItemCount() - 1))
                    list_->setCurrentItem(last);
                for (int c = 0; c < 3; ++c)
                    list_->resizeColumnToContents(c);
            });
    connect(&front, &archive::ArchiveFront::failed, this,
            [this](quint64 ticket, archive::ErrorKind, const QString &message) {
                if (ticket == asked_)
                    message_->setText(message);
            });
    // Asked after the connections are made. The slots compare with asked_, which is set only when
    // this call returns, so the answer has to come later than that.
    asked_ = front.revisions(protocol_);
    list_->setFocus();
    resize(560, 320);
}

int ArchiveRevisionsDialog::selectedRevision() const
{
    const QTreeWidgetItem *item = list_->currentItem();
    // Zero stands for no revision selected; the callers act only on numbers above it.
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void ArchiveRevisionsDialog::openSelected()
{
    if (const int n = selectedRevision(); n > 0) {
        // Set before accept(), since showRevisions reads it as soon as exec() returns.
        chosen_ = n;
        accept();
    }
}

// --- the search -------------------------------------------------------------------------------

ArchiveSearchDialog::ArchiveSearchDialog(archive::ArchiveFront &front, ExportFromArchive exportPdf, QWidget *parent)
    : QDialog(parent), front_(front), exportPdf_(std::move(exportPdf)), model_(new ArchiveSearchModel(front, this))
{
    setObjectName(QStringLiteral("archiveSearch"));
    setWindowTitle(QStringLiteral("Archivio"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *boxLabel = new QLabel(QStringLiteral("&Cerca:"), this);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("searchBox"));
    box_->setPlaceholderText(
        QStringLiteral("codice fiscale, cognome o nome, protocollo, indirizzo, foglio/particella"));
    box_->setClearButtonEnabled(true);
    boxLabel->setBuddy(box_);
    auto *yearLabel = new QLabel(QStringLiteral("&Anno di ricezione:"), this);
    year_ = new QComboBox(this);
    year_->setObjectName(QStringLiteral("yearFilter"));
    yearLabel->setBuddy(year_);
    top->addWidget(boxLabel);
    top->addWidget(box_, 1);
    top->addWidget(yearLabel);
    top->addWidget(year_);
    layout->addLayout(top);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("results"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->setWordWrap(false);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    QHeaderView *header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TaxpayerColumn, QHeaderView::Stretch);
    // Widths are counted in digits of the table's font, so the columns grow with it; the taxpayer
    // column takes what is left.
    const int digit = table_->fontMetrics().horizontalAdvance(u'0');
    header->resizeSection(ProtocolColumn, digit * 14);
    header->resizeSection(ReceivedColumn, digit * 12);
    header->resizeSection(TaxCodeColumn, digit * 20);
    header->resizeSection(PropertiesColumn, digit * 10);
    header->resizeSection(RevisionsColumn, digit * 10);
    layout->addWidget(table_, 1);

    auto *bottom = new QHBoxLayout;
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    busy_ = new QProgressBar(this);
    busy_->setObjectName(QStringLiteral("busy"));
    // An empty range makes the bar move without a percentage: how long a search takes is not
    // known.
    busy_->setRange(0, 0);
    busy_->setMaximumWidth(120);
    busy_->setTextVisible(false);
    busy_->hide();
    open_ = plainButton(QStringLiteral("A&pri"), this);
    revisions_ = plainButton(QStringLiteral("&Revisioni…"), this);
    auto *close = plainButton(QStringLiteral("Chiudi"), this);
    open_->setEnabled(false);
    revisions_->setEnabled(false);
    bottom->addWidget(message_, 1);
    bottom->addWidget(busy_);
    bottom->addWidget(open_);
    bottom->addWidget(revisions_);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(open_, &QPushButton::clicked, this, &ArchiveSearchDialog::openSelected);
    connect(revisions_, &QPushButton::clicked, this, &ArchiveSearchDialog::showRevisions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(table_, &QTableView::doubleClicked, this, &ArchiveSearchDialog::openSelected);
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = table_->indexAt(at);
        if (!index.isValid())
            return;
        // The actions work on the current row, so the row under the pointer has to become current
        // before the menu opens.
        table_->setCurrentIndex(index);
        QMenu menu(this);
        menu.addAction(QStringLiteral("Apri"), this, &ArchiveSearchDialog::openSelected);
        menu.addAction(QStringLiteral("Revisioni…"), this, &ArchiveSearchDialog::showRevisions);
        menu.exec(table_->viewport()->mapToGlobal(at));
    });
    // A reset empties the table, so there is nothing to open until rowsInserted turns the buttons
    // on again.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        open_->setEnabled(false);
        revisions_->setEnabled(false);
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        open_->setEnabled(true);
        revisions_->setEnabled(true);
    });

    // Each change of the text starts the timer afresh, so the search runs once, when the typing
    // pauses for kTypingPauseMs.
    typing_.setSingleShot(true);
    typing_.setInterval(kTypingPauseMs);
    connect(&typing_, &QTimer::timeout, this, &ArchiveSearchDialog::searchNow);
    connect(box_, &QLineEdit::textChanged, this, [this] { typing_.start(); });
    // Filled before its signal is connected, so that an index set during this call starts no
    // search.
    fillReceiptYears(year_, front_);
    connect(year_, &QComboBox::currentIndexChanged, this, &ArchiveSearchDialog::searchNow);

    busyDelay_.setSingleShot(true);
    busyDelay_.setInterval(progress::kShownAfterMs);
    connect(&busyDelay_, &QTimer::timeout, busy_, &QWidget::show);
    connect(model_, &ArchiveSearchModel::waitingChanged, this, [this](bool waiting) {
        if (waiting) {
            // The bar appears only if the wait outlasts the delay; a quick answer stops the timer
            // first and nothing flickers.
            if (!busyDelay_.isActive() && busy_->isHidden())
                busyDelay_.start();
        } else {
            busyDelay_.stop();
            busy_->hide();
        }
    });
    connect(model_, &ArchiveSearchModel::answered, this, &ArchiveSearchDialog::updateMessage);
    connect(model_, &ArchiveSearchModel::failed, this, [this](const QString &message) {
        // An Enter waiting for this search is forgotten, or it would open the first row of a later
        // one.
        openWhenFound_ = false;
        message_->setStyleSheet(QStringLiteral("color: #b00000"));
        message_->setText(message);
    });

    box_->installEventFilter(this);
    table_->installEventFilter(this);
    year_->installEventFilter(this);

    // The first query, newest protocol first, is asked by the header's sort.
    header->setSortIndicator(ProtocolColumn, Qt::DescendingOrder);
    // Enabling sorting makes the view sort at once by the header's indicator, and so calls the
    // model's sort(). The indicator must be set before this, and the model's signals connected, or
    // the start of the first wait would go unseen.
    table_->setSortingEnabled(true);
    box_->setFocus();
    resize(920, 540);
}

void ArchiveSearchDialog::searchNow()
{
    // A search started by Enter or by the year takes in the text typed so far; the timer, left
    // running, would ask the same again.
    typing_.stop();
    // Starts from the query in use, so the column and direction of the sort survive a change of
    // text or year.
    archive::SearchQuery q = model_->query();
    q.text = box_->text();
    q.year = chosenYear(year_);
    model_->setQuery(q);
}

void ArchiveSearchDialog::updateMessage(bool first)
{
    // Takes away the red left by an earlier failure.
    message_->setStyleSheet(QString());
    // What of the text was not looked for is said beside what was found.
    QString note = archive::readSearchText(model_->query().text).note();
    // The leading space lets the note follow a sentence: "abc" becomes " Abc". Where the note
    // stands alone, mid(1) removes that space.
    if (!note.isEmpty())
        note = u' ' + note.at(0).toUpper() + note.mid(1);
    if (model_->rowCount() == 0) {
        openWhenFound_ = false;
        message_->setText(note.isEmpty() ? QStringLiteral("Nessuna dichiarazione trovata.") : note.mid(1));
        return;
    }
    if (model_->isComplete())
        message_->setText((model_->rowCount() == 1 ? QStringLiteral("Una dichiarazione.")
                                                   : QStringLiteral("%1 dichiarazioni.").arg(model_->rowCount()))
                          + note);
    else
        message_->setText(
            QStringLiteral("Più di %1 dichiarazioni: le altre scorrendo l'elenco.").arg(model_->rowCount()) + note);
    // Only the first page answers a waiting Enter; pages fetched by scrolling never open anything.
    if (first && openWhenFound_) {
        openWhenFound_ = false;
        openSelected();
    }
}

std::optional<archive::SearchRow> ArchiveSearchDialog::selectedRow() const
{
    const QModelIndex current = table_->currentIndex();
    if (current.isValid() && current.row() < model_->rowCount())
        return model_->row(current.row());
    // Nothing chosen yet: Enter opens the first found, what a clerk who typed a tax code wants.
    if (model_->rowCount() > 0)
        return model_->row(0);
    return std::nullopt;
}

void ArchiveSearchDialog::openSelected()
{
    if (const auto row = selectedRow()) {
        // Revision 0 means that none was picked in particular; showRevisions gives a number above
        // zero and asks for read only.
        choice_ = Choice{row->protocol, 0, false};
        accept();
    }
}

void ArchiveSearchDialog::showRevisions()
{
    const auto row = selectedRow();
    if (!row)
        return;
    // `row` is a copy, so it holds whatever happens to the model while this dialog runs. Closing
    // it without a choice leads back to the search.
    ArchiveRevisionsDialog revisions(front_, *row, exportPdf_, this);
    if (revisions.exec() == QDialog::Accepted && revisions.chosen() > 0) {
        choice_ = Choice{row->protocol, revisions.chosen(), true};
        accept();
    }
}

void ArchiveSearchDialog::moveInTable(QKeyEvent *event)
{
    if (model_->rowCount() == 0)
        return;
    // With no current row the first key only selects the first one, whichever key it was; the
    // following keys move from there.
    if (!table_->currentIndex().isValid()) {
        table_->setCurrentIndex(model_->index(0, 0));
        return;
    }
    // The table gets a copy while the focus stays in the box, so typing can go on. The copy passes
    // through eventFilter again, but as a key of the table, which it lets through.
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
    QApplication::sendEvent(table_, &copy);
}

bool ArchiveSearchDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Shift is left out on purpose of this test: capitals typed on the table must reach the box as
    // well.
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the year box Enter keeps its ordinary handling.
        if (watched == year_)
            break;
        // Typed and Enter at once: the first of what the box now finds, once it is found.
        if (typing_.isActive() || (model_->isWaiting() && model_->rowCount() == 0)) {
            // If the typing pause is still running, the query for the present text has not been
            // asked yet: it is asked now. Otherwise the one already out is awaited.
            if (typing_.isActive())
                searchNow();
            // updateMessage reads this when the first page arrives, and drops it if nothing was
            // found.
            openWhenFound_ = true;
            return true;
        }
        openSelected();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Only the search box lends these keys to the table; the table and the year box use them
        // for themselves.
        if (watched == box_ && plain) {
            moveInTable(key);
            return true;
        }
        break;
    default:
        // Typed on the table: it goes to the box, as if the box had the focus.
        if (watched == table_ && plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            // The key is sent again as a copy, so the character that moved the focus is not lost,
            // and the changed text starts the typing timer. Escape and Tab carry no printable
            // character and keep their usual effect.
            box_->setFocus();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(box_, &copy);
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void showArchiveSearch(QWidget *parent, archive::ArchiveFront &front, const OpenFromArchive &open,
                       ExportFromArchive exportPdf)
{
    ArchiveSearchDialog dialog(front, std::move(exportPdf), parent);
    // Closing without a choice, or a caller that gave no function to open with, ends here quietly.
    if (dialog.exec() != QDialog::Accepted || !dialog.choice() || !open)
        return;
    const ArchiveSearchDialog::Choice choice = *dialog.choice();
    // Called once exec() has returned, so the modal search no longer stands in front of what is
    // opened.
    open(choice.protocol, choice.revision, choice.readOnly);
}

} // namespace archive_ui
