#pragma once
// Statements of the archive, run with their values bound, never pasted into the text; and
// transactions that end in a rollback unless committed. Every failure is thrown as the
// ArchiveError the dialect makes of it.

#include "archive/answer_limit.h"
#include "archive/dialect.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <utility>
#include <vector>

namespace archive {

class Sql {
public:
    Sql(QSqlDatabase &db, const Dialect &dialect) : db_(db), dialect_(dialect) {}

    // `statement` with its `?` bound to `values` in order, run; the query, positioned before its
    // first row.
    QSqlQuery run(const QString &statement, const QVariantList &values = {}) const;
    // The same, for a statement run often: prepared once per text and connection.
    QSqlQuery &runPrepared(const QString &statement, const QVariantList &values);
    // The first column of the first row, or an invalid value when there is no row.
    QVariant value(const QString &statement, const QVariantList &values = {}) const;

    [[noreturn]] void fail(const QSqlError &error) const;
    const Dialect &dialect() const { return dialect_; }
    QSqlDatabase &database() const { return db_; }
    // Forgets the prepared statements (before the connection is closed and opened again).
    void forget() { prepared_.clear(); }
    // The watch over the connection's work: a work it ended runs no further statement, and
    // fails with the watch's reason rather than the broken connection's.
    void watchedBy(AnswerWatch *watch) { watch_ = watch; }
    // Commits the transaction under way, noting for the watch that COMMIT went out.
    void commit() const;

private:
    void checkNotEnded() const;
    // Before each statement: refused when the work was ended, else given the limit anew.
    void starting() const;

    QSqlDatabase &db_;
    const Dialect &dialect_;
    AnswerWatch *watch_ = nullptr;
    std::vector<std::pair<QString, QSqlQuery>> prepared_;
};

// A transaction on the connection; rolled back when it ends without commit().
class Transaction {
public:
    enum Mode { Read, Write };
    Transaction(const Sql &sql, Mode mode);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    const Sql &sql_;
    bool open_ = false;
};

} // namespace archive
