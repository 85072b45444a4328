/*
 * Runs SQL text with bound values on one connection and throws when a statement cannot be prepared
 * or executed. run() makes a fresh query each time while runPrepared() keeps queries by their
 * text, and both pass through starting() before executing, so that a watch, when set, can refuse
 * the work or restart its limit. Transaction sends BEGIN and COMMIT the same way, but its
 * destructor rolls back with a plain query, since run() can throw.
 */
#include "archive/sql.h"

#include <QSqlError>

#include <algorithm>

namespace archive {

namespace {

void bind(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
}

} // namespace

void Sql::fail(const QSqlError &error) const
{
    checkNotEnded();
    throw dialect_.classify(error);
}

void Sql::checkNotEnded() const
{
    if (watch_ && watch_->ended() != AnswerWatch::End::None)
        throw watch_->error();
}

void Sql::starting() const
{
    checkNotEnded();
    if (watch_)
        watch_->restart();
}

QSqlQuery Sql::run(const QString &statement, const QVariantList &values) const
{
    starting();
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // A statement without values is run as it is: PostgreSQL's driver prepares with PREPARE,
    // which takes no BEGIN, COMMIT or CREATE.
    if (values.isEmpty()) {
        if (!q.exec(statement))
            fail(q.lastError());
        return q;
    }
    if (!q.prepare(statement))
        fail(q.lastError());
    bind(q, values);
    if (!q.exec())
        fail(q.lastError());
    return q;
}

// The reference points into prepared_: adding another statement or calling forget() can invalidate
// it, so finish with one result before asking for a new text.
QSqlQuery &Sql::runPrepared(const QString &statement, const QVariantList &values)
{
    auto it = std::find_if(prepared_.begin(), prepared_.end(), [&](const auto &p) { return p.first == statement; });
    if (it == prepared_.end()) {
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(statement))
            fail(q.lastError());
        prepared_.emplace_back(statement, q);
        it = prepared_.end() - 1;
    }
    starting();
    QSqlQuery &q = it->second;
    bind(q, values);
    if (!q.exec()) {
        // Copied before finish(), which can clear the query's last error.
        const QSqlError error = q.lastError();
        q.finish();
        fail(error);
    }
    return q;
}

QVariant Sql::value(const QString &statement, const QVariantList &values) const
{
    QSqlQuery q = run(statement, values);
    return q.next() ? q.value(0) : QVariant();
}

Transaction::Transaction(const Sql &sql, Mode mode) : sql_(sql)
{
    sql_.run(mode == Write ? sql_.dialect().beginWrite : sql_.dialect().beginRead);
    // Set only once BEGIN has succeeded. A commit() that throws leaves it set, so the destructor
    // still sends ROLLBACK.
    open_ = true;
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    // A connection that broke has no transaction left to end; nothing else can be done here.
    QSqlQuery q(sql_.database());
    q.exec(QStringLiteral("ROLLBACK"));
}

void Sql::commit() const
{
    // Checked before noteCommit(), so that a work already ended is not noted as having sent
    // COMMIT.
    checkNotEnded();
    if (watch_)
        watch_->noteCommit();
    run(QStringLiteral("COMMIT"));
}

void Transaction::commit()
{
    sql_.commit();
    open_ = false;
}

} // namespace archive
